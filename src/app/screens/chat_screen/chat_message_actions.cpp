// ChatScreenState: what a message offers when it is long-pressed (or right-clicked): reactions,
// reply, forward, edit and delete; and the full-window preview of a picture.
#include "screens/chat_screen/chat_screen_state.h"

#include "auth_state.h"
#include "dialogs.h"
#include "detached_task.h"
#include "failure_text.h"
#include "screens/chat_screen/forward_target_model.h"
#include "ticket_reading.h"
#include "ticket_status.h"

namespace {

// These keys tie an entry of the sheet to the branch that handles it in showActions(). The
// translated label is a separate field, so changing a label does not affect the matching.
const QString kReply = QStringLiteral("reply");
const QString kForward = QStringLiteral("forward");
const QString kEdit = QStringLiteral("edit");
const QString kDelete = QStringLiteral("delete");

}  // namespace

const QStringList& ChatScreenState::reactionSet() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. showActions() takes a copy, which it can then move into the dialog.
    static const QStringList set{
        QStringLiteral("\U0001F44D"),        // thumbs up
        QStringLiteral("\u2764\uFE0F"),      // red heart, emoji presentation
        QStringLiteral("\U0001F602"),        // tears of joy
        QStringLiteral("\U0001F62E"),        // open mouth
        QStringLiteral("\U0001F622"),        // crying
        QStringLiteral("\U0001F64F"),        // folded hands
        QStringLiteral("\U0001F525"),        // fire
        QStringLiteral("\U0001F389"),        // party popper
    };
    return set;
}

bool ChatScreenState::mayChange(const Message& message) const {
    return message.isSent() && message.user_id == me() && !message.deleted_at;
}

QCoro::Task<> ChatScreenState::showActions(int row) {
    if (row < 0 || row >= m_messages.rowCount()) co_return;
    // The sheet acts on the message as it was when it opened.
    const Message message = m_messages.messages().at(row);
    // Only messages drawn in the normal form have a sheet; for the others the press does nothing.
    if (bubble::formOf(message) != bubble::Form::Normal) co_return;
    const bool changeable = mayChange(message);
    const TicketScope scope = m_scope.current();

    QStringList reactions = reactionSet();
    // The entries depend on the message: the attendant's own sent message gets all four, another
    // person's gets reply and forward, and a deleted one gets reply alone.
    QList<ActionSheetEntry> entries{{kReply, tr("Responder"), QStringLiteral("reply"), false}};
    if (!message.deleted_at)
        entries.append({kForward, tr("Encaminhar"), QStringLiteral("forward"), false});
    if (changeable) {
        entries.append({kEdit, tr("Editar"), QStringLiteral("edit"), false});
        entries.append({kDelete, tr("Apagar"), QStringLiteral("delete"), true});
    }
    const ActionSheetChoice choice =
        co_await m_dialogs.showActionSheet(std::move(reactions), std::move(entries));
    // The handlers below use the ticket held at that moment, so a choice made for a conversation
    // that has since been left must not reach them.
    if (!scope) co_return;

    // A reaction is looked at first, then the keys. A choice with neither matches no branch and
    // nothing happens.
    if (!choice.reaction.isEmpty())
        co_await react(message, choice.reaction);
    else if (choice.entry == kReply)
        startReply(message);
    else if (choice.entry == kForward)
        co_await forwardMessage(message);
    else if (choice.entry == kEdit)
        startEdit(message);
    else if (choice.entry == kDelete)
        co_await deleteMessage(message);
}

void ChatScreenState::startShowActions(int row) {
    startDetached(showActions(row), lcChat(), "showing a message's actions");
}

// Message and emoji are taken by value: the coroutine's frame then owns them across each wait,
// whatever becomes of the caller's copies.
QCoro::Task<> ChatScreenState::react(Message message, QString emoji) {
    if (!m_hasTicket) co_return;
    const TicketScope scope = m_scope.current();
    auto reacting = m_auth.api().reactMessage(m_ticket.id, message.id, std::move(emoji));
    std::optional<QString> failure = co_await failureOf(std::move(reacting));
    // A failure that arrives after a switch is dropped too, so no error appears over a
    // conversation it does not belong to.
    if (!scope) co_return;
    if (failure) {
        co_await showError(std::move(*failure));
        co_return;
    }
    // Nothing was changed in the list here; the reaction shows through the reload. If a load is
    // already in flight, another follows it, as its answer may have been computed before the
    // reaction.
    co_await reloadMessages();
}

QCoro::Task<> ChatScreenState::deleteMessage(Message message) {
    if (!m_hasTicket) co_return;
    QString title = tr("Apagar mensagem");
    QString text = tr("A mensagem aparecerá como \"Mensagem apagada\".");
    QString confirmText = tr("Apagar");
    // This is false also when the ticket changed during the question, so m_ticket below is still
    // the one the message was chosen in.
    if (!co_await confirmedEnding(std::move(title), std::move(text), std::move(confirmText)))
        co_return;

    const TicketScope scope = m_scope.current();
    auto deleting = m_auth.api().deleteMessage(m_ticket.id, message.id);
    std::optional<QString> failure = co_await failureOf(std::move(deleting));
    if (!scope) co_return;
    if (failure) {
        co_await showError(std::move(*failure));
        co_return;
    }
    co_await reloadMessages();
}

QCoro::Task<> ChatScreenState::forwardMessage(Message message) {
    if (!m_hasTicket) co_return;
    const TicketScope scope = m_scope.current();
    // Kept as a local so that the filter and the request below name the ticket the message came
    // from.
    const qint64 ticketId = m_ticket.id;
    ApiService& api = m_auth.api();

    // Read off the interface's thread: an attendant may have thousands of open tickets.
    QList<Ticket> open;
    QString status = inServiceStatus().code;
    // The lambda captures nothing on purpose. Captures would live in the temporary lambda object,
    // gone at the end of this statement, while the coroutine runs on; parameters are kept in its
    // own frame.
    auto loading = [](ApiService& api, QString status) -> QCoro::Task<QList<Ticket>> {
        HttpResponse answer = co_await api.ticketsAnswer(std::move(status));
        co_return co_await readTickets(std::move(answer));
    }(api, std::move(status));
    // The list read is delivered into `open`, which is used only once a failure has been ruled
    // out.
    std::optional<QString> failure = co_await failureOf(std::move(loading), open);
    if (!scope) co_return;
    if (failure) {
        co_await showError(std::move(*failure));
        co_return;
    }
    // The current ticket is no target: with 7, 9 and 12 open and 9 on screen, 7 and 12 are
    // offered. If nothing remains, the picker is not shown at all.
    QList<Ticket> targets;
    for (const Ticket& ticket : open)
        if (ticket.id != ticketId) targets.append(ticket);
    if (targets.isEmpty()) {
        QString none = tr("Nenhum outro atendimento em andamento para encaminhar.");
        co_await showError(std::move(none));
        co_return;
    }

    // The model lives in this coroutine's frame, so the pointer given to the picker stays valid
    // for as long as the picker is awaited.
    ForwardTargetModel rows(std::move(targets));
    QString title = tr("Encaminhar para");
    const int chosen = co_await m_dialogs.pickRow(std::move(title), &rows);
    // A negative row means that no target was chosen. The row counts within `rows`, not within
    // `open`, hence the lookup through the model.
    if (chosen < 0 || !scope) co_return;
    const Ticket target = rows.ticketAt(chosen);

    auto forwarding = api.forwardMessage(ticketId, message.id, target.id);
    failure = co_await failureOf(std::move(forwarding));
    // From here only the state's existence matters, since m_dialogs is reached through it. The
    // request has already been sent, so the attendant is told how it went even after moving to
    // another ticket.
    if (!scope.stateExists()) co_return;
    if (failure) {
        co_await showError(std::move(*failure));
        co_return;
    }
    QString notice =
        tr("Mensagem encaminhada para %1!").arg(ForwardTargetModel::noticeNameOf(target));
    co_await m_dialogs.showSnackBar(std::move(notice));
}

QCoro::Task<> ChatScreenState::openImagePreview(QString url) {
    QUrl address(url);
    // No scope is taken, because nothing of the state is used once the preview ends.
    co_await m_dialogs.showImagePreview(std::move(address));
}

void ChatScreenState::startImagePreview(const QString& url) {
    startDetached(openImagePreview(url), lcChat(), "previewing a picture");
}
