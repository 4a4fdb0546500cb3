/*
 * Turns the kept drafts and notes into one JSON object and back. Writing leaves out optional
 * values that are not set, and reading takes an absent or wrongly typed value as not set, so the
 * two directions must agree on their keys. A draft and the failed sends inside it share the
 * helpers for mode and attachment, so both come back by the same rules. Attached files are looked
 * up on disk while reading, which is where missingAttachment gets its value.
 */
#include "screens/chat_screen/draft_file.h"

#include <QFileInfo>
#include <QJsonArray>

namespace {

// What a draft needs of the answered or edited message: the context bar's text, the edit's
// target and text, the sent mark.
QJsonObject messageToJson(const Message& m) {
    QJsonObject o{{QStringLiteral("id"), m.id}, {QStringLiteral("type"), m.type}};
    if (m.body) o.insert(QStringLiteral("body"), *m.body);
    if (m.media_url) o.insert(QStringLiteral("media_url"), *m.media_url);
    if (m.user_id) o.insert(QStringLiteral("user_id"), *m.user_id);
    return o;
}

std::optional<Message> messageFromJson(const QJsonValue& value) {
    const QJsonObject o = value.toObject();
    // An absent key gives an empty object and ends here too, which is how a draft in normal mode
    // reads. isDouble() holds for any JSON number, whole ones included.
    if (!o.value(QStringLiteral("id")).isDouble()) return std::nullopt;
    Message m;
    m.id = o.value(QStringLiteral("id")).toInteger();
    // An absent type leaves the one a new Message starts with.
    m.type = o.value(QStringLiteral("type")).toString(m.type);
    if (o.value(QStringLiteral("body")).isString())
        m.body = o.value(QStringLiteral("body")).toString();
    if (o.value(QStringLiteral("media_url")).isString())
        m.media_url = o.value(QStringLiteral("media_url")).toString();
    if (o.value(QStringLiteral("user_id")).isDouble())
        m.user_id = o.value(QStringLiteral("user_id")).toInteger();
    return m;
}

void putMode(QJsonObject& o, const std::optional<Message>& replyTo,
             const std::optional<Message>& editing) {
    if (replyTo) o.insert(QStringLiteral("reply_to"), messageToJson(*replyTo));
    if (editing) o.insert(QStringLiteral("editing"), messageToJson(*editing));
}

// The attached file when it is still there; else none, its name kept in `missing`.
std::optional<Attachment> attachmentFrom(const QJsonValue& value, std::optional<QString>& missing) {
    const QString path = value.toString();
    // No path means nothing was attached, so no missing file is reported.
    if (path.isEmpty()) return std::nullopt;
    if (QFileInfo(path).isFile()) return Attachment::ofFile(path);
    missing = QFileInfo(path).fileName();
    return std::nullopt;
}

QJsonObject draftToJson(const ComposerDraft& d) {
    QJsonObject o;
    if (!d.text.isEmpty()) o.insert(QStringLiteral("text"), d.text);
    // Only the path is stored: ofFile() works the name out again on reading and sets no owner, so
    // the restored attachment does not remove its file when it goes away.
    if (d.attachment) o.insert(QStringLiteral("attachment"), d.attachment->path);
    putMode(o, d.replyTo, d.editing);
    // Tested for being set, not for having text: an edit begun over an empty field comes back with
    // an empty text set aside.
    if (d.asideText) o.insert(QStringLiteral("aside_text"), *d.asideText);
    QJsonArray failed;
    for (const SentDraft& sent : d.failedAside) {
        QJsonObject f{{QStringLiteral("text"), sent.text}};
        if (sent.attachment) f.insert(QStringLiteral("attachment"), sent.attachment->path);
        putMode(f, sent.replyTo, sent.editing);
        failed.append(f);
    }
    if (!failed.isEmpty()) o.insert(QStringLiteral("failed_aside"), failed);
    return o;
}

ComposerDraft draftFromJson(const QJsonObject& o) {
    ComposerDraft d;
    d.text = o.value(QStringLiteral("text")).toString();
    d.attachment = attachmentFrom(o.value(QStringLiteral("attachment")), d.missingAttachment);
    d.replyTo = messageFromJson(o.value(QStringLiteral("reply_to")));
    d.editing = messageFromJson(o.value(QStringLiteral("editing")));
    // Keeps the rule of one mode at a time for what comes from disk; if both were stored, the edit
    // wins.
    if (d.editing) d.replyTo.reset();
    if (o.value(QStringLiteral("aside_text")).isString())
        d.asideText = o.value(QStringLiteral("aside_text")).toString();
    for (const QJsonValue& value : o.value(QStringLiteral("failed_aside")).toArray()) {
        const QJsonObject f = value.toObject();
        SentDraft sent;
        sent.text = f.value(QStringLiteral("text")).toString();
        sent.attachment =
            attachmentFrom(f.value(QStringLiteral("attachment")), d.missingAttachment);
        sent.replyTo = messageFromJson(f.value(QStringLiteral("reply_to")));
        sent.editing = messageFromJson(f.value(QStringLiteral("editing")));
        // A failed send with neither text nor file has nothing to give back, so a mode alone does
        // not keep it.
        if (!sent.text.isEmpty() || sent.attachment) d.failedAside.append(std::move(sent));
    }
    return d;
}

}  // namespace

QJsonObject draftsToJson(const KeptDrafts& kept) {
    QJsonObject drafts;
    for (auto it = kept.drafts.cbegin(); it != kept.drafts.cend(); ++it)
        if (!it->isEmpty()) drafts.insert(QString::number(it.key()), draftToJson(*it));
    QJsonObject notes;
    for (auto it = kept.notes.cbegin(); it != kept.notes.cend(); ++it)
        notes.insert(QString::number(it.key()), *it);
    return {{QStringLiteral("drafts"), drafts}, {QStringLiteral("notes"), notes}};
}

KeptDrafts draftsFromJson(const QJsonObject& object) {
    KeptDrafts kept;
    const QJsonObject drafts = object.value(QStringLiteral("drafts")).toObject();
    for (auto it = drafts.constBegin(); it != drafts.constEnd(); ++it) {
        bool isNumber = false;
        const qint64 ticket = it.key().toLongLong(&isNumber);
        // A key such as "abc", or one too large for 64 bits, costs only its own entry.
        if (!isNumber || !it->isObject()) continue;
        ComposerDraft draft = draftFromJson(it->toObject());
        // isEmpty() does not count missingAttachment, so it is asked for separately: a draft that
        // held only a file now gone still comes back to show the notice.
        if (!draft.isEmpty() || draft.missingAttachment)
            kept.drafts.insert(ticket, std::move(draft));
    }
    const QJsonObject notes = object.value(QStringLiteral("notes")).toObject();
    for (auto it = notes.constBegin(); it != notes.constEnd(); ++it) {
        bool isNumber = false;
        const qint64 ticket = it.key().toLongLong(&isNumber);
        // An empty note is kept as well; only values that are not strings are skipped.
        if (isNumber && it->isString()) kept.notes.insert(ticket, it->toString());
    }
    return kept;
}
