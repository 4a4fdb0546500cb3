// ChatScreenState: the composer's actions: sending, the attachment (picker, drop, paste), and
// the reply and edit modes.
#include "screens/chat_screen/chat_screen_state.h"

#include "auth_state.h"
#include "dialogs.h"
#include "screens/chat_screen/draft_store.h"
#include "errors.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QStandardPaths>

#include <functional>

void ChatScreenState::startSend() {
    [](QPointer<ChatScreenState> self) -> QCoro::Task<> {
        try {
            co_await self->send();
        } catch (...) {
            // send() reports its own failures; nothing else can escape it.
        }
    }(this);
}

QCoro::Task<> ChatScreenState::send() {
    const QString typed = m_composer.text();
    const QString text = typed.trimmed();
    const std::optional<Attachment> attachment = m_composer.draft().attachment;
    if (text.isEmpty() && !attachment) co_return;
    if (m_composer.sending() || !m_hasTicket || !open()) co_return;

    QPointer self(this);
    const quint64 session = m_session;
    const qint64 ticketId = m_ticket.id;
    const std::optional<Message> replyTo = m_composer.draft().replyTo;
    const std::optional<Message> editing = m_composer.draft().editing;
    QPointer<DraftStore> drafts = m_drafts;
    ApiService& api = m_auth.api();

    m_composer.setSending(true);
    m_composer.modify([](ComposerDraft& d) {
        d.text.clear();
        d.attachment.reset();
    });

    std::optional<Message> created;
    QString failure;
    bool failed = false;
    try {
        if (editing) {
            // The attachment is not part of an edit: only the text goes, even an empty one.
            created = co_await api.editMessage(ticketId, editing->id, text);
        } else {
            const std::optional<qint64> repliedTo =
                replyTo ? std::optional<qint64>(replyTo->id) : std::nullopt;
            if (!attachment) {
                created = co_await api.sendMessage(ticketId, text, repliedTo);
            } else {
                const std::optional<QString> caption =
                    text.isEmpty() ? std::nullopt : std::optional<QString>(text);
                created = co_await api.uploadMedia(ticketId, attachment->path, caption, repliedTo);
            }
        }
    } catch (const std::exception& error) {
        failed = true;
        failure = errorMessage(error);
    } catch (...) {
        failed = true;
    }

    // The outcome belongs to the ticket it was for, wherever its composer is now: on screen
    // (this screen or another), or put away in its draft. Never to the ticket now shown.
    const bool here = self && session == m_session;
    const auto applyToTicket = [&](const std::function<void(ComposerDraft&)>& change) {
        if (drafts)
            drafts->update(ticketId, change);
        else if (here)
            m_composer.modify(change);
    };
    if (failed)
        applyToTicket([&](ComposerDraft& d) { d.restoreFailed(typed, attachment); });
    else
        applyToTicket([&](ComposerDraft& d) { d.finishSent(replyTo, editing); });
    if (!self) co_return;
    if (here) {
        m_composer.setSending(false);
        if (!failed && created) {
            const bool hadMessages = m_messages.rowCount() > 0;
            if (m_messages.put(*created)) followEnd(hadMessages);
        }
    }
    if (failed) {
        co_await snack(std::move(failure));
        co_return;
    }
    if (here) co_await loadMessages(false);
}

QCoro::Task<> ChatScreenState::pickAttachment() {
    if (!m_hasTicket) co_return;
    QPointer self(this);
    const qint64 ticketId = m_ticket.id;
    QPointer<DraftStore> drafts = m_drafts;
    QString path;
    QString failure;
    bool failed = false;
    try {
        // No title of our own: the dialog shows its usual one.
        QString title;
        QStringList filters{tr("All Files (*.*)")};
        path = co_await m_dialogs.pickFile(std::move(title), std::move(filters));
    } catch (const std::exception& error) {
        failed = true;
        failure = errorMessage(error);
    }
    if (!self) co_return;
    if (failed) {
        co_await snack(std::move(failure));
        co_return;
    }
    if (path.isEmpty()) co_return;
    // The picked file belongs to the ticket the dialog was opened for.
    if (ticketId == m_ticket.id) {
        attachFile(path);
    } else if (drafts && QFileInfo(path).isFile()) {
        drafts->update(ticketId, [&path](ComposerDraft& d) { d.attachment = Attachment::ofFile(path); });
    }
}

void ChatScreenState::startPickAttachment() {
    [](QPointer<ChatScreenState> self) -> QCoro::Task<> {
        try {
            co_await self->pickAttachment();
        } catch (...) {
        }
    }(this);
}

bool ChatScreenState::attachFile(const QString& path) {
    const QFileInfo info(path);
    if (!m_hasTicket || path.isEmpty() || !info.isFile()) return false;
    m_composer.modify([&path](ComposerDraft& d) { d.attachment = Attachment::ofFile(path); });
    return true;
}

bool ChatScreenState::attachDropped(const QUrl& url) {
    if (!url.isLocalFile() || !open() || m_composer.sending()) return false;
    return attachFile(url.toLocalFile());
}

namespace {

// A fresh 0600 file for a pasted picture in the per-user cache folder; empty on failure.
QString writePastedImage(const QImage& image) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) return {};
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n < 100; ++n) {
        const QString name = n == 1 ? QStringLiteral("imagem-colada-%1.png").arg(stamp)
                                    : QStringLiteral("imagem-colada-%1-%2.png").arg(stamp).arg(n);
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            if (file.exists()) continue;
            return {};
        }
        if (!image.save(&file, "PNG") || !file.flush()) {
            file.close();
            file.remove();
            return {};
        }
        return file.fileName();
    }
    return {};
}

}  // namespace

bool ChatScreenState::attachPastedImage() {
    if (!m_hasTicket) return false;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage()) return false;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull()) return false;
    const QString path = writePastedImage(image);
    if (path.isEmpty()) {
        QString message = tr("Não foi possível guardar a imagem colada.");
        snack(std::move(message));
        return true;
    }
    Attachment attachment = Attachment::ofFile(path);
    attachment.owned = std::make_shared<const OwnedFile>(path);
    m_composer.modify([&attachment](ComposerDraft& d) { d.attachment = std::move(attachment); });
    return true;
}

bool ChatScreenState::pasteImage() {
    if (!open() || m_composer.sending()) return false;
    return attachPastedImage();
}

void ChatScreenState::startReply(const Message& message) {
    m_composer.modify([&message](ComposerDraft& d) { d.startReply(message); });
    Q_EMIT focusComposerRequested();
}

void ChatScreenState::startEdit(const Message& message) {
    m_composer.modify([&message](ComposerDraft& d) { d.startEdit(message); });
    Q_EMIT focusComposerRequested();
}
