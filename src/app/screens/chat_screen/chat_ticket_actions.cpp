// ChatScreenState: the ticket's workflow: accept, reject, close, return to the queue and
// transfer. Each asks what it needs, sends one operation, and ends the same way: the inbox
// reloads (changed()) and a page of its own closes; a failure shows the error dialog and changes
// nothing.
#include "screens/chat_screen/chat_screen_state.h"

#include "auth_state.h"
#include "dialogs.h"
#include "errors.h"

#include <QJsonDocument>

namespace {

// The attendant id of a transfer entry: a whole number under "id", else none.
std::optional<qint64> attendantIdOf(const AttendantEntry& entry) {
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
    if (name.typeId() == QMetaType::QVariantMap || name.typeId() == QMetaType::QVariantList)
        return QString::fromUtf8(QJsonDocument::fromVariant(name).toJson(QJsonDocument::Compact));
    if (name.typeId() == QMetaType::Bool) return name.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return name.toString();
}

}  // namespace

void ChatScreenState::finishTicketAction() {
    QPointer self(this);
    Q_EMIT changed();
    if (self && !m_embedded) Q_EMIT closeRequested();
}

QCoro::Task<> ChatScreenState::runTicketAction(TicketOperation operation) {
    QPointer self(this);
    const quint64 session = m_session;
    const qint64 ticketId = m_ticket.id;
    QString failure;
    bool failed = false;
    try {
        co_await operation(m_auth.api(), ticketId);
    } catch (const std::exception& error) {
        failed = true;
        failure = errorMessage(error);
    }
    // The screen went away, or shows another ticket now: the inbox's own poll tells the rest.
    if (!self || session != m_session) co_return;
    if (failed) {
        co_await snack(std::move(failure));
        co_return;
    }
    finishTicketAction();
}

QCoro::Task<> ChatScreenState::accept() {
    if (!m_hasTicket) co_return;
    TicketOperation operation = [](ApiService& api, qint64 id) -> QCoro::Task<> {
        co_await api.acceptTicket(id);
    };
    co_await runTicketAction(std::move(operation));
}

QCoro::Task<> ChatScreenState::reject() {
    if (!m_hasTicket) co_return;
    QPointer self(this);
    const quint64 session = m_session;
    QString title = tr("Rejeitar Atendimento");
    QString text = tr("Deseja rejeitar este atendimento? Você pode enviar a mensagem padrão de "
                      "conclusão ou cancelar sem enviar mensagem.");
    QStringList choices{tr("Cancelar"), tr("Sem mensagem"), tr("Enviar mensagem")};
    const int choice =
        co_await m_dialogs.choose(std::move(title), std::move(text), std::move(choices), 2);
    if (choice <= 0 || !self || session != m_session) co_return;
    const bool sendMessage = choice == 2;
    TicketOperation operation = [sendMessage](ApiService& api, qint64 id) -> QCoro::Task<> {
        co_await api.rejectTicket(id, sendMessage);
    };
    co_await runTicketAction(std::move(operation));
}

QCoro::Task<> ChatScreenState::close() {
    if (!m_hasTicket) co_return;
    QPointer self(this);
    const quint64 session = m_session;
    QString title = tr("Finalizar");
    QString text = tr("Finalizar e concluir este ticket?");
    QString confirmText = tr("Finalizar");
    QString cancelText = tr("Cancelar");
    const bool yes = co_await m_dialogs.confirm(std::move(title), std::move(text),
                                                std::move(confirmText), std::move(cancelText));
    if (!yes || !self || session != m_session) co_return;
    TicketOperation operation = [](ApiService& api, qint64 id) -> QCoro::Task<> {
        co_await api.closeTicket(id);
    };
    co_await runTicketAction(std::move(operation));
}

QCoro::Task<> ChatScreenState::returnToQueue() {
    if (!m_hasTicket) co_return;
    QPointer self(this);
    const quint64 session = m_session;
    QString title = tr("Voltar para a fila");
    QString text = tr("Devolver este ticket para a fila de espera?");
    QString confirmText = tr("Voltar");
    QString cancelText = tr("Cancelar");
    const bool yes = co_await m_dialogs.confirm(std::move(title), std::move(text),
                                                std::move(confirmText), std::move(cancelText));
    if (!yes || !self || session != m_session) co_return;
    TicketOperation operation = [](ApiService& api, qint64 id) -> QCoro::Task<> {
        co_await api.returnToQueue(id);
    };
    co_await runTicketAction(std::move(operation));
}

QCoro::Task<> ChatScreenState::transfer() {
    if (!m_hasTicket) co_return;
    QPointer self(this);
    const quint64 session = m_session;

    QList<AttendantEntry> entries;
    QString failure;
    bool failed = false;
    try {
        entries = co_await m_auth.api().attendants();
    } catch (const std::exception& error) {
        failed = true;
        failure = errorMessage(error);
    }
    if (!self || session != m_session) co_return;
    if (failed) {
        co_await snack(std::move(failure));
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
    const std::optional<qint64> preselected = options.first().userId;
    QString title = tr("Transferir Atendimento");
    const std::optional<TransferAnswer> answer =
        co_await m_dialogs.askTransfer(std::move(title), std::move(options), preselected);
    if (!answer || !answer->userId || !self || session != m_session) co_return;

    const qint64 userId = *answer->userId;
    const QString message = answer->message;
    TicketOperation operation = [userId, message](ApiService& api, qint64 id) -> QCoro::Task<> {
        QString text = message;
        co_await api.transferTicket(id, userId, std::move(text));
    };
    co_await runTicketAction(std::move(operation));
}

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
