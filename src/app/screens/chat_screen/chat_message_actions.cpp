// ChatScreenState: what a message offers when it is long-pressed (or right-clicked), and the
// full-window preview of a picture.
#include "screens/chat_screen/chat_screen_state.h"

#include "dialogs.h"

namespace {

const QString kReply = QStringLiteral("reply");
const QString kEdit = QStringLiteral("edit");

}  // namespace

bool ChatScreenState::mayChange(const Message& message) const {
    return message.isSent() && message.user_id == me() && !message.deleted_at;
}

QCoro::Task<> ChatScreenState::showActions(int row) {
    if (row < 0 || row >= m_messages.rowCount()) co_return;
    // The sheet acts on the message as it was when it opened.
    const Message message = m_messages.messages().at(row);
    if (bubble::formOf(message) != bubble::Form::Normal) co_return;
    const bool changeable = mayChange(message);
    QPointer self(this);
    const quint64 session = m_session;

    QStringList reactions;
    QList<ActionSheetEntry> entries{{kReply, tr("Responder"), QStringLiteral("reply"), false}};
    if (changeable) entries.append({kEdit, tr("Editar"), QStringLiteral("edit"), false});
    const ActionSheetChoice choice =
        co_await m_dialogs.showActionSheet(std::move(reactions), std::move(entries));
    if (!self || session != m_session) co_return;

    if (choice.entry == kReply)
        startReply(message);
    else if (choice.entry == kEdit)
        startEdit(message);
}

void ChatScreenState::startShowActions(int row) {
    [](QPointer<ChatScreenState> self, int row) -> QCoro::Task<> {
        try {
            co_await self->showActions(row);
        } catch (...) {
        }
    }(this, row);
}

QCoro::Task<> ChatScreenState::openImagePreview(QString url) {
    QUrl address(url);
    co_await m_dialogs.showImagePreview(std::move(address));
}

void ChatScreenState::startImagePreview(const QString& url) {
    [](QPointer<ChatScreenState> self, QString url) -> QCoro::Task<> {
        try {
            co_await self->openImagePreview(std::move(url));
        } catch (...) {
        }
    }(this, url);
}
