// ChatScreenState: the ticket's workflow: accept, reject, close, return to the queue and
// transfer. Each asks what it needs, sends one operation, and ends the same way
// (endTicketAction): the inbox reloads (changed()) and a page of its own closes; a failure shows
// the error dialog and changes nothing.
#include "screens/chat_screen/chat_screen_state.h"

#include "auth_state.h"
#include "dialogs.h"
#include "failure_text.h"

#include <QJsonDocument>

namespace {

// The attendant id of a transfer entry: a whole number under "id", else none.
std::optional<qint64> attendantIdOf(const AttendantEntry& entry) {
    // Only integer variants pass: a double 7.0 or a string "7" gives none, although QVariant could
    // convert either. Such an entry still appears in the transfer list, without an id.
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
    // A missing key yields an invalid QVariant and so the dash; an empty string is valid and stays
    // empty.
    const QVariant name = entry.value(QStringLiteral("name"));
    if (!name.isValid()) return QStringLiteral("—");
    // QVariant::toString() returns an empty string for maps and lists, so these are written as
    // JSON: a map with first = Ana shows as {"first":"Ana"}.
    if (name.typeId() == QMetaType::QVariantMap || name.typeId() == QMetaType::QVariantList)
        return QString::fromUtf8(QJsonDocument::fromVariant(name).toJson(QJsonDocument::Compact));
    if (name.typeId() == QMetaType::Bool) return name.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return name.toString();
}

}  // namespace

// True only when the user agreed and m_session still has its value from before the dialog. The
// wait lets the screen be destroyed or move to another ticket, so after true the callers can read
// m_ticket.id and get the ticket the question was about.
QCoro::Task<bool> ChatScreenState::confirmed(QString title, QString text, QString confirmText,
                                             bool destructive) {
    QPointer self(this);
    const quint64 session = m_session;
    QString cancelText = tr("Cancelar");
    const bool yes = co_await m_dialogs.confirm(std::move(title), std::move(text),
                                                std::move(confirmText), std::move(cancelText),
                                                destructive);
    // self comes before m_session, a member that is gone once the screen is destroyed.
    co_return yes && self && session == m_session;
}

// The caller creates the operation after its own checks; the session kept here covers only the
// wait for its outcome. If the ticket changes meanwhile, success and failure alike are dropped
// without a signal or a notice.
QCoro::Task<> ChatScreenState::endTicketAction(QCoro::Task<> operation) {
    QPointer self(this);
    const quint64 session = m_session;
    std::optional<QString> failure = co_await failureOf(std::move(operation));
    // The screen went away, or shows another ticket now: the inbox's own poll tells the rest.
    if (!self || session != m_session) co_return;
    if (failure) {
        co_await snack(std::move(*failure));
        co_return;
    }
    Q_EMIT changed();
    // A slot connected to changed() may destroy the screen, so self is tested again before
    // m_embedded is read.
    if (self && !m_embedded) Q_EMIT closeRequested();
}

// Asks nothing first, so no wait separates the ticket check from reading its id.
QCoro::Task<> ChatScreenState::accept() {
    if (!m_hasTicket) co_return;
    auto accepting = m_auth.api().acceptTicket(m_ticket.id);
    co_await endTicketAction(std::move(accepting));
}

QCoro::Task<> ChatScreenState::reject() {
    if (!m_hasTicket) co_return;
    QPointer self(this);
    const quint64 session = m_session;
    QString title = tr("Rejeitar Atendimento");
    QString text = tr("Deseja rejeitar este atendimento? Você pode enviar a mensagem padrão de "
                      "conclusão ou cancelar sem enviar mensagem.");
    QStringList choices{tr("Cancelar"), tr("Sem mensagem"), tr("Enviar mensagem")};
    // An index into choices, so the order of that list matters: 1 passes false to rejectTicket, 2
    // passes true, and 0 or less never reaches it.
    const int withMessage = 2;
    const int choice = co_await m_dialogs.choose(std::move(title), std::move(text),
                                                 std::move(choices), withMessage);
    // -1: dismissed; 0: "Cancelar".
    if (choice <= 0 || !self || session != m_session) co_return;
    auto rejecting = m_auth.api().rejectTicket(m_ticket.id, choice == withMessage);
    co_await endTicketAction(std::move(rejecting));
}

QCoro::Task<> ChatScreenState::close() {
    if (!m_hasTicket) co_return;
    QString title = tr("Finalizar");
    QString text = tr("Finalizar e concluir este ticket?");
    QString confirmText = tr("Finalizar");
    // The id is read after this wait, once confirmed() has ruled out a change of ticket.
    if (!co_await confirmed(std::move(title), std::move(text), std::move(confirmText))) co_return;
    auto closing = m_auth.api().closeTicket(m_ticket.id);
    co_await endTicketAction(std::move(closing));
}

QCoro::Task<> ChatScreenState::returnToQueue() {
    if (!m_hasTicket) co_return;
    QString title = tr("Voltar para a fila");
    QString text = tr("Devolver este ticket para a fila de espera?");
    QString confirmText = tr("Voltar");
    if (!co_await confirmed(std::move(title), std::move(text), std::move(confirmText))) co_return;
    auto returning = m_auth.api().returnToQueue(m_ticket.id);
    co_await endTicketAction(std::move(returning));
}

// Waits for the attendants and then for the answer, testing one session snapshot after each, so a
// change of ticket during either wait ends the action quietly.
QCoro::Task<> ChatScreenState::transfer() {
    if (!m_hasTicket) co_return;
    QPointer self(this);
    const quint64 session = m_session;

    QList<AttendantEntry> entries;
    auto loading = m_auth.api().attendants();
    std::optional<QString> failure = co_await failureOf(std::move(loading), entries);
    if (!self || session != m_session) co_return;
    if (failure) {
        co_await snack(std::move(*failure));
        co_return;
    }
    if (entries.isEmpty()) {
        QString none = tr("Nenhum atendente disponível no momento.");
        co_await snack(std::move(none));
        co_return;
    }

    QList<TransferOption> options;
    for (const AttendantEntry& entry : entries)
        options.append({attendantIdOf(entry), attendantNameOf(entry)});
    // Read before options is moved into the dialog call. The list is not empty here, so first()
    // exists, but its id may be none.
    const std::optional<qint64> preselected = options.first().userId;
    QString title = tr("Transferir Atendimento");
    const std::optional<TransferAnswer> answer =
        co_await m_dialogs.askTransfer(std::move(title), std::move(options), preselected);
    // Entries without a usable id are offered too, so an answer may lack one; it must stop here,
    // before userId is dereferenced.
    if (!answer || !answer->userId || !self || session != m_session) co_return;

    QString message = answer->message;
    auto transferring = m_auth.api().transferTicket(m_ticket.id, *answer->userId, std::move(message));
    co_await endTicketAction(std::move(transferring));
}

// An unknown action does nothing. The lambda takes parameters instead of captures because a
// coroutine keeps its parameters in its own frame, while captures would vanish with the temporary
// lambda at the first suspension.
void ChatScreenState::startTicketAction(const QString& action) {
    [](QPointer<ChatScreenState> self, QString action) -> QCoro::Task<> {
        try {
            if (action == QLatin1String("accept"))
                co_await self->accept();
            else if (action == QLatin1String("reject"))
                co_await self->reject();
            else if (action == QLatin1String("transfer"))
                co_await self->transfer();
            else if (action == QLatin1String("queue"))
                co_await self->returnToQueue();
            else if (action == QLatin1String("close"))
                co_await self->close();
        } catch (...) {
            // Each action reports its own failures.
        }
    }(this, action);
}
