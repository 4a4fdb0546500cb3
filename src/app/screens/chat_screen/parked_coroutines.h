#pragma once
// ParkedCoroutines: coroutines waiting for something that has no Qt signal of its own to await
// (the conversation's loads settling). They are resumed from the event loop, never inside the
// code that wakes them, and always: the owner going away wakes them too, and each one checks
// after its co_await whether it is still wanted (its owner gone reads as "no").

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <utility>
#include <vector>

class ParkedCoroutines {
public:
    ParkedCoroutines() = default;
    ParkedCoroutines(const ParkedCoroutines&) = delete;
    ParkedCoroutines& operator=(const ParkedCoroutines&) = delete;
    ~ParkedCoroutines() { wakeAll(); }

    // co_await parked.wait() suspends until the next wakeAll().
    [[nodiscard]] auto wait() {
        struct Awaiter {
            ParkedCoroutines& list;
            [[nodiscard]] bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> waiting) { list.m_waiting.push_back(waiting); }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }

    void wakeAll() {
        for (std::coroutine_handle<> waiting : std::exchange(m_waiting, {}))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [waiting] { waiting.resume(); },
                                      Qt::QueuedConnection);
    }

private:
    std::vector<std::coroutine_handle<>> m_waiting;
};
