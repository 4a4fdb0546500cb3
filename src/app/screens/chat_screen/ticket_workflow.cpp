/*
 * Runs the ticket actions as coroutines that share one ending. Each checks that a ticket is open,
 * asks for confirmation or a choice where needed, creates the API operation and passes it to
 * end(), which reports a failure or emits the signals. The start functions launch these coroutines
 * detached. Since the screen can switch tickets during a wait, reject() and transfer() take a
 * TicketScope first and ask it again before they read the ticket id for the request.
 */
#include "screens/chat_screen/ticket_workflow.h"

#include "auth_state.h"
#include "detached_task.h"
#include "dialogs.h"
#include "failure_text.h"
#include "screens/chat_screen/chat_screen_state.h"

#include <QJsonDocument>

namespace {

// The attendant id of a transfer entry: a whole number under "id", else none.
std::optional<qint64> attendantIdOf(const AttendantEntry& entry) {
    // Only integer variants count: a text "12" or a floating-point 12.0 gives none. Such an entry
    // is still listed by transfer(), but choosing it sends nothing.
    const QVariant id = entry.value(QStringLiteral("id"));
    switch (id.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
            return id.toLongLong();
        case QMetaType::ULongLong:
        case QMetaType::UInt: {
            bool ok = false;
            const qint64 value = id.toLongLong(&ok);
            return ok ? std::optional<qint64>(value) : std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

// The name of a transfer entry as shown: its text form, "—" when it has none.
QString attendantNameOf(const AttendantEntry& entry) {
    const QVariant name = entry.value(QStringLiteral("name"));
    if (!name.isValid()) return QStringLiteral("—");
    // QVariant has no plain text form for a map or a list, so these are written as compact JSON
    // instead of coming out empty.
    if (name.typeId() == QMetaType::QVariantMap || name.typeId() == QMetaType::QVariantList)
        return QString::fromUtf8(QJsonDocument::fromVariant(name).toJson(QJsonDocument::Compact));
    if (name.typeId() == QMetaType::Bool) return name.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return name.toString();
}

}  // namespace

TicketWorkflow::TicketWorkflow(ChatScreenState& chat, AuthState& auth, Dialogs& dialogs)
    : m_chat(chat), m_auth(auth), m_dialogs(dialogs) {}

// The scope and the contact's name are taken before the wait, while the chat still shows the
// ticket the operation is for. Callers therefore must not await anything between reading the
// ticket id and calling this.
QCoro::Task<> TicketWorkflow::end(QCoro::Task<> operation) {
    const TicketScope scope = m_chat.scope();
    const QString contactName = m_chat.shownName();
    std::optional<QString> failure = co_await failureOf(std::move(operation));
    // The members and signals used below need a living screen, so this weaker check comes first;
    // whether the ticket is still shown only changes the wording and the closing.
    if (!scope.stateExists()) co_return;
    if (failure) {
        if (scope) {
            co_await m_chat.showError(std::move(*failure));
        } else {
            // The screen shows another ticket now: say which one was refused.
            QString message = tr("O atendimento de %1 não foi alterado.\n\n%2")
                                  .arg(contactName, *failure);
            co_await m_chat.showError(std::move(message));
        }
        co_return;
    }
    Q_EMIT changed();
    // The scope is asked afresh after changed(), so a page that has moved to another ticket is not
    // closed by the old one's outcome. An embedded conversation has no page of its own to close.
    if (scope && !m_chat.embedded()) Q_EMIT closeRequested();
}

QCoro::Task<> TicketWorkflow::accept() {
    if (!m_chat.hasTicket()) co_return;
    auto accepting = m_auth.api().acceptTicket(m_chat.ticketId());
    co_await end(std::move(accepting));
}

QCoro::Task<> TicketWorkflow::reject() {
    if (!m_chat.hasTicket()) co_return;
    const TicketScope scope = m_chat.scope();
    QString title = tr("Rejeitar Atendimento");
    QString text = tr("Deseja rejeitar este atendimento? Você pode enviar a mensagem padrão de "
                      "conclusão ou cancelar sem enviar mensagem.");
    QStringList choices{tr("Cancelar"), tr("Sem mensagem"), tr("Enviar mensagem")};
    // The position of "Enviar mensagem" in `choices`. It is passed to the dialog and compared with
    // the answer below, so reordering the buttons means changing this number too.
    const int withMessage = 2;
    const int choice = co_await m_dialogs.choose(std::move(title), std::move(text),
                                                 std::move(choices), withMessage);
    // -1: dismissed; 0: "Cancelar".
    if (choice <= 0 || !scope) co_return;
    // Choice 1 sends false and choice 2 sends true for the message flag.
    auto rejecting = m_auth.api().rejectTicket(m_chat.ticketId(), choice == withMessage);
    co_await end(std::move(rejecting));
}

QCoro::Task<> TicketWorkflow::close() {
    if (!m_chat.hasTicket()) co_return;
    QString title = tr("Finalizar");
    QString text = tr("Finalizar e concluir este ticket?");
    QString confirmText = tr("Finalizar");
    // A refusal ends here with nothing sent; the ticket id is read only after the answer.
    if (!co_await m_chat.confirmedEnding(std::move(title), std::move(text), std::move(confirmText)))
        co_return;
    auto closing = m_auth.api().closeTicket(m_chat.ticketId());
    co_await end(std::move(closing));
}

QCoro::Task<> TicketWorkflow::returnToQueue() {
    if (!m_chat.hasTicket()) co_return;
    QString title = tr("Voltar para a fila");
    QString text = tr("Devolver este ticket para a fila de espera?");
    QString confirmText = tr("Voltar");
    // The same confirmation step as in close(): without a yes, the ticket is left as it is.
    if (!co_await m_chat.confirmedEnding(std::move(title), std::move(text), std::move(confirmText)))
        co_return;
    auto returning = m_auth.api().returnToQueue(m_chat.ticketId());
    co_await end(std::move(returning));
}

// Waits twice before the transfer is sent, for the attendants and for the dialog, and asks the
// scope after each, so a choice made for one ticket is never applied to another.
QCoro::Task<> TicketWorkflow::transfer() {
    if (!m_chat.hasTicket()) co_return;
    const TicketScope scope = m_chat.scope();

    QList<AttendantEntry> entries;
    auto loading = m_auth.api().attendants();
    std::optional<QString> failure = co_await failureOf(std::move(loading), entries);
    // Asked before the failure is looked at: a list that failed to load for a ticket no longer
    // shown changed nothing, so it is dropped without a dialog.
    if (!scope) co_return;
    if (failure) {
        co_await m_chat.showError(std::move(*failure));
        co_return;
    }
    // An empty list gets its own message, and stopping here also guarantees that options.first()
    // below has an element.
    if (entries.isEmpty()) {
        QString none = tr("Nenhum atendente disponível no momento.");
        co_await m_chat.showError(std::move(none));
        co_return;
    }

    QList<TransferOption> options;
    for (const AttendantEntry& entry : entries)
        options.append({attendantIdOf(entry), attendantNameOf(entry)});
    // Read before `options` is moved into the dialog. A first entry without a usable id leaves
    // nothing preselected.
    const std::optional<qint64> preselected = options.first().userId;
    QString title = tr("Transferir Atendimento");
    const std::optional<TransferAnswer> answer =
        co_await m_dialogs.askTransfer(std::move(title), std::move(options), preselected);
    // Stops on a dismissed dialog, on an entry without an id, or when the ticket is no longer the
    // one shown.
    if (!answer || !answer->userId || !scope) co_return;

    // `answer` is const, so its message is copied to have a string that can be moved into the
    // request.
    QString message = answer->message;
    auto transferring =
        m_auth.api().transferTicket(m_chat.ticketId(), *answer->userId, std::move(message));
    co_await end(std::move(transferring));
}

// Returns without waiting for the result, as the other start functions do; QML learns the outcome
// from the signals and dialogs.
void TicketWorkflow::startAccept() { startDetached(accept(), lcChat(), "accepting the ticket"); }

void TicketWorkflow::startReject() { startDetached(reject(), lcChat(), "rejecting the ticket"); }

void TicketWorkflow::startClose() { startDetached(close(), lcChat(), "closing the ticket"); }

void TicketWorkflow::startReturnToQueue() {
    startDetached(returnToQueue(), lcChat(), "returning the ticket to the queue");
}

void TicketWorkflow::startTransfer() {
    startDetached(transfer(), lcChat(), "transferring the ticket");
}
