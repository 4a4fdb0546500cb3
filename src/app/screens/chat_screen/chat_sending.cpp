// ChatScreenState: the composer's actions: sending, the attachment (picker, drop, paste), and
// the reply and edit modes.
#include "screens/chat_screen/chat_screen_state.h"

#include "auth_state.h"
#include "detached_task.h"
#include "dialogs.h"
#include "failure_text.h"
#include "screens/chat_screen/draft_store.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSet>
#include <QStandardPaths>

#include <functional>

void ChatScreenState::startSend() { startDetached(send(), lcChat(), "sending"); }

QCoro::Task<> ChatScreenState::send() {
    const QString typed = m_composer.text();
    const QString text = typed.trimmed();
    const std::optional<Attachment> attachment = m_composer.draft().attachment;
    if (text.isEmpty() && !attachment) co_return;
    if (m_composer.sending() || !m_hasTicket || !open()) co_return;

    const TicketScope scope = m_scope.current();
    const qint64 ticketId = m_ticket.id;
    const SentDraft sent{typed, attachment, m_composer.draft().replyTo, m_composer.draft().editing};
    QPointer<DraftStore> drafts = m_drafts;
    ApiService& api = m_auth.api();

    m_composer.setSending(true);
    m_composer.modify([](ComposerDraft& d) {
        d.text.clear();
        d.attachment.reset();
    });

    auto sending = [&]() -> QCoro::Task<Message> {
        // The attachment is not part of an edit: only the text goes, even an empty one.
        if (sent.editing) return api.editMessage(ticketId, sent.editing->id, text);
        const std::optional<qint64> repliedTo =
            sent.replyTo ? std::optional<qint64>(sent.replyTo->id) : std::nullopt;
        if (!attachment) return api.sendMessage(ticketId, text, repliedTo);
        const std::optional<QString> caption =
            text.isEmpty() ? std::nullopt : std::optional<QString>(text);
        return api.uploadMedia(ticketId, attachment->path, caption, repliedTo);
    }();
    Message created;
    std::optional<QString> failure = co_await failureOf(std::move(sending), created);

    // The outcome belongs to the ticket it was for, wherever its composer is now: on screen
    // (this screen or another), or put away in its draft. Never to the ticket now shown.
    const auto applyToTicket = [&](const std::function<void(ComposerDraft&)>& change) {
        if (drafts)
            drafts->update(ticketId, change);
        else if (scope)
            m_composer.modify(change);
    };
    if (failure)
        applyToTicket([&sent](ComposerDraft& d) { d.restoreFailed(sent); });
    else
        applyToTicket([&sent](ComposerDraft& d) { d.finishSent(sent.replyTo, sent.editing); });
    if (!scope.stateExists()) co_return;
    if (failure) {
        if (scope) m_composer.setSending(false);
        co_await showError(std::move(*failure));
        co_return;
    }
    if (!scope) co_return;
    putOwnMessage(created);
    // The send ends with the list that shows it: a refresh in flight may have left before it.
    co_await reloadMessages();
    if (scope) m_composer.setSending(false);
}

QCoro::Task<> ChatScreenState::pickAttachment() {
    if (!m_hasTicket) co_return;
    const TicketScope scope = m_scope.current();
    const qint64 ticketId = m_ticket.id;
    QPointer<DraftStore> drafts = m_drafts;
    // No title of our own: the dialog shows its usual one.
    QString title;
    QStringList filters{tr("All Files (*.*)")};
    auto picking = m_dialogs.pickFile(std::move(title), std::move(filters));
    QString path;
    std::optional<QString> failure = co_await failureOf(std::move(picking), path);
    if (!scope.stateExists()) co_return;
    if (failure) {
        co_await showError(std::move(*failure));
        co_return;
    }
    if (path.isEmpty()) co_return;
    // The picked file belongs to the ticket the dialog was opened for.
    if (scope) {
        attachFile(path);
    } else if (drafts && QFileInfo(path).isFile()) {
        drafts->update(ticketId, [&path](ComposerDraft& d) { d.attachment = Attachment::ofFile(path); });
    }
}

void ChatScreenState::startPickAttachment() {
    startDetached(pickAttachment(), lcChat(), "picking an attachment");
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

// When this run of the program started: pasted pictures from before are leftovers.
const QDateTime kRunStarted = QDateTime::currentDateTimeUtc();

// Pasted pictures have a folder of their own: the cache folder also holds Qt's compiled QML and
// shader caches, which must not be touched. Made private to the user; empty on failure.
QString pastedImagesFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty()) return {};
    const QString folder = QDir(cache).filePath(QStringLiteral("imagens-coladas"));
    if (!QDir().mkpath(folder)) return {};
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner);
    return folder;
}

// A crash, or a close while a pasted picture was still attached, leaves its file behind. The
// first paste of a run clears what earlier runs left in `folder`; files of this run belong to
// drafts that still hold them.
void removeLeftoversOnce(const QString& folder) {
    static QSet<QString> cleared;
    if (cleared.contains(folder)) return;
    cleared.insert(folder);
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files)
        if (file.lastModified().toUTC() < kRunStarted) QFile::remove(file.filePath());
}

// A fresh 0600 file for a pasted picture; empty on failure.
QString writePastedImage(const QImage& image) {
    const QString folder = pastedImagesFolder();
    if (folder.isEmpty()) return {};
    removeLeftoversOnce(folder);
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
    // Cells copied from a spreadsheet carry their text and a picture of it: the text wins.
    if (!data || data->hasText() || !data->hasImage()) return false;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull()) return false;
    const QString path = writePastedImage(image);
    if (path.isEmpty()) {
        QString message = tr("Não foi possível guardar a imagem colada.");
        startDetached(showError(std::move(message)), lcChat(), "reporting a paste");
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
