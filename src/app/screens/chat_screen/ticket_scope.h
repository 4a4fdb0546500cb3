#pragma once
// TicketScope: "is this still wanted?" for a coroutine of the conversation. A screen state
// serves one ticket session at a time (a new one with every switch to another ticket); a
// coroutine takes the scope before it awaits anything, and after each co_await asks it before
// touching the state:
//
//     const TicketScope scope = m_scope.current();
//     co_await ...;
//     if (!scope) co_return;
//
// The scope converts to false once the state is gone or shows another ticket (or none).
// stateExists() is the weaker question, for outcomes that belong to the screen whatever it
// shows now.

#include <QObject>
#include <QPointer>

class TicketScope {
public:
    [[nodiscard]] explicit operator bool() const { return m_state && *m_current == m_session; }
    [[nodiscard]] bool stateExists() const { return !m_state.isNull(); }

private:
    friend class TicketSession;
    TicketScope(const QObject* state, const quint64* current)
        : m_state(state), m_current(current), m_session(*current) {}

    QPointer<const QObject> m_state;
    // The session counter of the state, read only while m_state exists (it is the state's member).
    const quint64* m_current;
    quint64 m_session;
};

// The state's side: the session now held. Kept as a member of the state it names.
class TicketSession {
public:
    explicit TicketSession(const QObject* state) : m_state(state) {}
    TicketSession(const TicketSession&) = delete;
    TicketSession& operator=(const TicketSession&) = delete;

    // Another ticket (or none) from now on: every scope taken so far converts to false.
    void next() { ++m_counter; }
    [[nodiscard]] TicketScope current() const { return TicketScope(m_state, &m_counter); }

private:
    const QObject* m_state;
    quint64 m_counter = 0;
};
