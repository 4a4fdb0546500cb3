/*
 * Turns a message's fields into what its bubble shows, without keeping state or changing the
 * message. The kind that mediaKindOf returns is an input of showsText and mediaLabel, so a caller
 * works it out first and hands the same kind to both.
 */
#include "screens/chat_screen/message_presentation.h"

#include <QCoreApplication>

namespace bubble {

namespace {

// Free functions have no class context for translation, so these texts are looked up under
// "MessageBubble".
QString tr(const char* text) { return QCoreApplication::translate("MessageBubble", text); }

bool endsWithAny(const QString& text, std::initializer_list<QLatin1String> endings) {
    for (const QLatin1String ending : endings)
        if (text.endsWith(ending)) return true;
    return false;
}

}  // namespace

Form formOf(const Message& message) {
    if (message.isSystem()) return Form::System;
    if (message.deleted_at) return Form::Deleted;
    return Form::Normal;
}

MediaKind mediaKindOf(const Message& message, const QString& mediaAddress) {
    if (!message.media_url || message.media_url->isEmpty()) return MediaKind::None;
    const QString address = mediaAddress.toLower();
    // A missing type becomes an empty string, which matches neither declared kind and leaves the
    // choice to the address ending.
    const QString declared = message.media_type.value_or(QString());
    if (declared == QLatin1String("image") ||
        endsWithAny(address, {QLatin1String(".jpg"), QLatin1String(".jpeg"),
                              QLatin1String(".png"), QLatin1String(".webp"),
                              QLatin1String(".gif")}))
        return MediaKind::Image;
    if (declared == QLatin1String("audio") ||
        endsWithAny(address, {QLatin1String(".mp3"), QLatin1String(".ogg"),
                              QLatin1String(".opus"), QLatin1String(".m4a")}))
        return MediaKind::Audio;
    // What matches neither list ends here: a declared "video" at "clip.mp4" is a Document.
    return MediaKind::Document;
}

bool showsText(const Message& message, MediaKind kind) {
    if (!message.body || message.body->isEmpty()) return false;
    return kind == MediaKind::None || kind == MediaKind::Image;
}

QString timeText(const QDateTime& createdAt) {
    // For example, 14:30Z on a computer at UTC-3 is shown as "11:30", while a 14:30 without an
    // offset stays "14:30".
    const QDateTime shown =
        createdAt.timeSpec() == Qt::LocalTime ? createdAt : createdAt.toLocalTime();
    return shown.toString(QStringLiteral("HH:mm"));
}

QString mediaLabel(const Message& message, MediaKind kind) {
    // A body that is present but empty counts here, and gives an empty label rather than the
    // fallback; replyContextOf treats the same body as no text.
    const bool hasBody = message.body.has_value();
    switch (kind) {
    case MediaKind::Image:
        return hasBody ? *message.body : tr("Imagem");
    case MediaKind::Audio:
        return tr("Mensagem de voz / Áudio");
    case MediaKind::Document:
        return hasBody ? *message.body : tr("Arquivo / Documento");
    case MediaKind::None:
        break;
    }
    return {};
}

QString replyContextOf(const Message& message) {
    if (message.body && !message.body->isEmpty()) return *message.body;
    if (message.media_url) return tr("Mídia");
    return tr("Mensagem");
}

}  // namespace bubble
