// ChatScreenState: loading the ticket's messages and the 3-second refresh.
//
// One load at a time: a tick that finds a load in flight is dropped, and a reload asked for by
// the attendant's own change (a send, a reaction, a deletion) is queued behind it. The answer of
// a load that left before the last row the attendant put into the list was computed before that
// change; applying it would take the row away again, or put an old text back, until the next
// refresh. Such an answer is dropped and one more load follows.
//
// A changed answer is read on a worker (megabytes of JSON for a long conversation); only the
// rows it changes are brought into the list here.
#include "screens/chat_screen/chat_screen_state.h"

#include "auth_state.h"
#include "detached_task.h"
#include "errors.h"
#include "worker_task.h"

#include <utility>

Q_LOGGING_CATEGORY(lcChat, "kovalinth.chat", QtWarningMsg)

QCoro::Task<> ChatScreenState::loadMessages(bool silent) {
    if (m_fetching || !m_hasTicket) co_return;
    m_fetching = true;
    const TicketScope scope = m_scope.current();
    const qint64 ticketId = m_ticket.id;
    const quint64 changesBefore = m_localChanges;

    std::optional<HttpResponse> answer;
    // The list read last is named, so an unchanged list costs a 304 and no reading. (Declared
    // outside the try block: g++ 12 mishandles a local of a try block that lives across a
    // suspension.)
    const std::shared_ptr<MessageListReader> reader = m_reader;
    QByteArray validator = reader->validator();
    try {
        answer = co_await m_auth.api().messagesAnswer(ticketId, std::move(validator));
    } catch (const std::exception& error) {
        // The refresh fails every few seconds while offline: the log keeps that out of sight.
        if (silent)
            qCDebug(lcChat).noquote() << "messages of ticket" << ticketId
                                      << "not loaded:" << errorMessage(error);
        else
            qCInfo(lcChat).noquote() << "messages of ticket" << ticketId
                                     << "not loaded:" << errorMessage(error);
    }
    // Another ticket (or none) since: openTicket() has reset the flags for the new one.
    if (!scope) co_return;
    noteAnswer(answer.has_value());

    if (answer && changesBefore != m_localChanges) {
        m_reloadWanted = true;
    } else if (answer) {
        Q_EMIT messagesArrived();
        // A refresh's body is read on a worker, to which the reader belongs until it ends (one
        // load at a time), so the conversation on screen is never held. A 304 costs nothing to
        // read, and a first load is read at once: the attendant is waiting for its rows, with
        // nothing else to do meanwhile. Declared outside the try block, as above.
        const bool atOnce = answer->notModified() || !silent;
        auto work = [reader, response = std::move(*answer)] { return reader->read(response); };
        std::optional<MessageListRead> read;
        try {
            if (atOnce)
                read = work();
            else
                read = co_await onWorker(std::move(work));
        } catch (const std::exception& error) {
            qCInfo(lcChat).noquote() << "messages of ticket" << ticketId
                                     << "not read:" << errorMessage(error);
        }
        if (!scope) co_return;
        if (read && changesBefore != m_localChanges) {
            // The attendant changed a row while it was read: dropped as above. The reader has
            // moved on to an answer the list never got, so the next one is read whole.
            reader->reset();
            m_reloadWanted = true;
        } else {
            bool changed = false;
            const bool hadMessages = m_messages.rowCount() > 0;
            m_messages.setMe(me());
            if (read && !read->same) changed = m_messages.update(read->messages, read->unchanged);
            if (changed) followEnd(hadMessages);
            Q_EMIT messagesApplied(changed);
        }
    }
    m_fetching = false;
    if (!silent) setLoading(false);
    if (std::exchange(m_reloadWanted, false)) {
        // That load wakes the reloads waiting when it ends.
        startDetached(loadMessages(true), lcChat(), "reloading the messages");
        co_return;
    }
    m_loadsEnded.wakeAll();
}

void ChatScreenState::noteAnswer(bool good) {
    if (good)
        m_backoff.answered();
    else
        m_backoff.failed();
    // Changing the period restarts the timer: only when it changes.
    if (const int interval = m_backoff.intervalMs(kRefreshMs); interval != m_timer.interval())
        m_timer.setInterval(interval);
    if (!m_freshness) return;
    if (good)
        m_freshness->answered();
    else
        m_freshness->failed();
}

QCoro::Task<> ChatScreenState::reloadMessages() {
    if (!m_fetching) {
        co_await loadMessages(false);
        co_return;
    }
    m_reloadWanted = true;
    co_await m_loadsEnded.wait();
}

void ChatScreenState::putOwnMessage(const Message& message) {
    ++m_localChanges;
    const bool hadMessages = m_messages.rowCount() > 0;
    if (m_messages.put(message)) followEnd(hadMessages);
}
