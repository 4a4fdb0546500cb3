// ChatScreenState: loading the ticket's messages and the 3-second refresh.
#include "screens/chat_screen/chat_screen_state.h"

#include "auth_state.h"
#include "errors.h"

#include <QLoggingCategory>

#include <utility>

Q_LOGGING_CATEGORY(lcChat, "kovalinth.chat")

QCoro::Task<> ChatScreenState::loadMessages(bool silent) {
    if (m_fetching || !m_hasTicket) co_return;
    m_fetching = true;
    QPointer self(this);
    const quint64 session = m_session;
    const qint64 ticketId = m_ticket.id;

    std::optional<HttpResponse> answer;
    try {
        answer = co_await m_auth.api().messagesAnswer(ticketId);
    } catch (const std::exception& error) {
        qCInfo(lcChat).noquote() << "messages of ticket" << ticketId
                                 << "not loaded:" << errorMessage(error);
    }
    // Another ticket (or none) since: openTicket() has reset the flags for the new one.
    if (!self || session != m_session) co_return;

    if (answer) {
        Q_EMIT messagesArrived();
        bool changed = false;
        try {
            const bool hadMessages = m_messages.rowCount() > 0;
            const MessageListRead read = m_reader.read(*answer);
            if (!read.same) changed = m_messages.update(read.messages, read.unchanged);
            if (changed) followEnd(hadMessages);
        } catch (const std::exception& error) {
            qCInfo(lcChat).noquote() << "messages of ticket" << ticketId
                                     << "not read:" << errorMessage(error);
        }
        Q_EMIT messagesApplied(changed);
    }
    m_fetching = false;
    if (!silent) setLoading(false);
    if (std::exchange(m_reloadWanted, false)) loadMessages(true);
}

QCoro::Task<> ChatScreenState::reloadMessages() {
    if (m_fetching) {
        m_reloadWanted = true;
        co_return;
    }
    co_await loadMessages(false);
}
