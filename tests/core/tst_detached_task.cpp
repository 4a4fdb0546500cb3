// startDetached: a task nobody awaits still runs to its end, and what escapes it is logged in
// the caller's category instead of vanishing.

#include "detached_task.h"
#include "errors.h"

#include <QCoroTimer>
#include <QLoggingCategory>
#include <QTest>
#include <QTimer>

#include <chrono>

Q_LOGGING_CATEGORY(lcTest, "kovalinth.test")

namespace {

QCoro::Task<> throwingAfterAWait(bool& reached) {
    QTimer timer;
    timer.start(std::chrono::milliseconds(10));
    co_await timer;
    reached = true;
    throw Failure(QStringLiteral("servidor fora do ar"));
}

QCoro::Task<> endingAfterAWait(bool& reached) {
    QTimer timer;
    timer.start(std::chrono::milliseconds(10));
    co_await timer;
    reached = true;
}

}  // namespace

class TestDetachedTask : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void escapingFailureIsLogged() {
        bool reached = false;
        QTest::ignoreMessage(QtWarningMsg, "send failed: servidor fora do ar");
        startDetached(throwingAfterAWait(reached), lcTest(), "send");
        // The warning is written in the same resumption that throws, before the loop runs on.
        QTRY_VERIFY(reached);
    }

    void taskThatEndsWellLogsNothing() {
        bool reached = false;
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        startDetached(endingAfterAWait(reached), lcTest(), "load");
        QTRY_VERIFY(reached);
    }
};

QTEST_GUILESS_MAIN(TestDetachedTask)
#include "tst_detached_task.moc"
