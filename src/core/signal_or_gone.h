#pragma once
// SignalOrGone: awaiting one signal of an object that may be destroyed before it comes.
//
// `co_await` on it resumes when the object emits the signal (from the event loop, as QCoro's
// qCoro(object, signal) does), or at once when the object is destroyed first, and then yields
// false. QCoro's own wait never ends in that case: the coroutine's frame, and the frames of
// every caller waiting on it, would stay allocated for good (a request still on its way, or a
// dialog still open, when the program closes).

#include <QMetaObject>
#include <QObject>

#include <coroutine>

template <typename T, typename Signal>
class SignalOrGone {
public:
    SignalOrGone(T* object, Signal signal) : m_object(object), m_signal(signal) {}
    // QCoro's promise may await a copy of a named awaiter. Only an awaiter that is not waiting
    // yet is ever copied; the copy waits on its own connections.
    SignalOrGone(const SignalOrGone& other) : m_object(other.m_object), m_signal(other.m_signal) {}
    SignalOrGone& operator=(const SignalOrGone&) = delete;
    ~SignalOrGone() {
        QObject::disconnect(m_emitted);
        QObject::disconnect(m_destroyed);
    }

    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) {
        m_emitted = QObject::connect(
            m_object, m_signal, m_object,
            [this, waiting] {
                QObject::disconnect(m_destroyed);
                waiting.resume();
            },
            Qt::QueuedConnection);
        // Direct: a call queued to an object that is going away is never delivered.
        m_destroyed = QObject::connect(m_object, &QObject::destroyed, [this, waiting] {
            QObject::disconnect(m_emitted);
            m_gone = true;
            waiting.resume();
        });
    }
    // False when the object was destroyed before the signal came.
    [[nodiscard]] bool await_resume() const noexcept { return !m_gone; }

private:
    T* m_object;
    Signal m_signal;
    QMetaObject::Connection m_emitted;
    QMetaObject::Connection m_destroyed;
    bool m_gone = false;
};
