#pragma once
// Waiting inside the event loop, for the programs that drive the app without QtTest (the
// benchmarks, the screenshots).

#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the event loop until `done` holds or `ms` pass; false on time-out. It sleeps in the event
// loop between checks: a busy loop would burn the very CPU time a benchmark measures.
inline bool spinUntil(const std::function<bool()>& done, int ms) {
    if (done()) return true;
    QEventLoop loop;
    QTimer check;
    check.setInterval(10);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    check.start();
    deadline.start(ms);
    loop.exec();
    return done();
}

// Runs the event loop for `ms`.
inline void spinFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
