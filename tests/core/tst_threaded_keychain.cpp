// The keychain asked from a thread of its own: every operation runs there and its answer or its
// error (of the same kind) comes back; a prefetched read answers the first read alone, and a
// change made before that read drops it; closing ends an operation that would never answer.
#include "signal_or_gone.h"
#include "threaded_keychain.h"
#include "wait_for.h"

#include <QMutex>
#include <QTest>

#include <atomic>

namespace {

// What the keychain holds, shared by the test and the fake on the keychain thread.
struct Shelf {
    QMutex mutex;
    QMap<QString, QByteArray> entries;
    std::atomic<int> calls = 0;
    std::atomic<bool> offThread = true;  // every call so far came on a thread other than the test's
    std::atomic<bool> hold = false;      // operations wait until the keychain is deleted
    std::atomic<bool> refuse = false;    // operations fail as a refusing keychain's do
    std::atomic<bool> absent = false;    // operations fail as a missing keychain's do
};

class FakeKeychain : public KeychainAccess {
public:
    FakeKeychain(Shelf& shelf, QThread* testThread) : m_shelf(shelf), m_testThread(testThread) {}

    QCoro::Task<std::optional<QByteArray>> read(QString key) override {
        co_await answer();
        const QMutexLocker lock(&m_shelf.mutex);
        if (!m_shelf.entries.contains(key)) co_return std::nullopt;
        co_return m_shelf.entries.value(key);
    }
    QCoro::Task<> write(QString key, QByteArray value) override {
        co_await answer();
        const QMutexLocker lock(&m_shelf.mutex);
        m_shelf.entries.insert(key, value);
    }
    QCoro::Task<> remove(QString key) override {
        co_await answer();
        const QMutexLocker lock(&m_shelf.mutex);
        m_shelf.entries.remove(key);
    }

private:
    QCoro::Task<> answer() {
        ++m_shelf.calls;
        if (QThread::currentThread() == m_testThread) m_shelf.offThread = false;
        if (m_shelf.absent) throw KeychainUnavailable(QStringLiteral("no keychain"));
        if (m_shelf.refuse) throw Failure(QStringLiteral("locked"));
        if (m_shelf.hold) {
            // As a job still waiting when its keychain is deleted.
            SignalOrGone never(&m_pending, &QObject::objectNameChanged);
            if (!co_await never) throw KeychainUnavailable(QStringLiteral("closed"));
        }
    }

    Shelf& m_shelf;
    QThread* m_testThread;
    QObject m_pending;
};

const QString kKey = QStringLiteral("zelvorn_token");

}  // namespace

class TestThreadedKeychain : public QObject {
    Q_OBJECT

    Shelf m_shelf;

    std::unique_ptr<ThreadedKeychain> makeKeychain() {
        QThread* testThread = QThread::currentThread();
        return std::make_unique<ThreadedKeychain>(
            [this, testThread] { return std::make_unique<FakeKeychain>(m_shelf, testThread); });
    }

private Q_SLOTS:
    void init() {
        const QMutexLocker lock(&m_shelf.mutex);
        m_shelf.entries.clear();
        m_shelf.calls = 0;
        m_shelf.offThread = true;
        m_shelf.hold = m_shelf.refuse = m_shelf.absent = false;
    }

    void operationsRunOnTheKeychainThread() {
        auto keychain = makeKeychain();
        QVERIFY(!waitOrThrow(keychain->read(kKey)).has_value());
        waitOrThrow(keychain->write(kKey, "stored"));
        QCOMPARE(waitOrThrow(keychain->read(kKey)).value_or("none"), QByteArray("stored"));
        waitOrThrow(keychain->remove(kKey));
        QVERIFY(!waitOrThrow(keychain->read(kKey)).has_value());
        QCOMPARE(m_shelf.calls.load(), 5);
        QVERIFY(m_shelf.offThread);
    }

    // The fallback store tells a missing keychain (use the file) from a refusing one (an error).
    void errorsKeepTheirKind() {
        auto keychain = makeKeychain();
        m_shelf.absent = true;
        QVERIFY_THROWS_EXCEPTION(KeychainUnavailable, waitOrThrow(keychain->read(kKey)));
        QVERIFY_THROWS_EXCEPTION(KeychainUnavailable, waitOrThrow(keychain->write(kKey, "x")));
        m_shelf.absent = false;
        m_shelf.refuse = true;
        try {
            waitOrThrow(keychain->remove(kKey));
            QFAIL("a refusal reads as success");
        } catch (const KeychainUnavailable&) {
            QFAIL("a refusal reads as a missing keychain");
        } catch (const Failure& failure) {
            QCOMPARE(failure.textForm(), QStringLiteral("locked"));
        }
    }

    void prefetchAnswersTheFirstReadOnly() {
        m_shelf.entries.insert(kKey, "before");
        auto keychain = makeKeychain();
        keychain->prefetch(kKey);
        QTRY_COMPARE(m_shelf.calls.load(), 1);
        {
            const QMutexLocker lock(&m_shelf.mutex);
            m_shelf.entries.insert(kKey, "after");
        }
        QCOMPARE(waitOrThrow(keychain->read(kKey)).value_or("none"), QByteArray("before"));
        QCOMPARE(m_shelf.calls.load(), 1);
        QCOMPARE(waitOrThrow(keychain->read(kKey)).value_or("none"), QByteArray("after"));
        QCOMPARE(m_shelf.calls.load(), 2);
        // Another entry is asked for, not answered from the prefetch.
        keychain->prefetch(kKey);
        QVERIFY(!waitOrThrow(keychain->read(QStringLiteral("other"))).has_value());
    }

    // A signed-out session must not come back from a read made before its removal.
    void aChangeBeforeTheReadDropsThePrefetch_data() {
        QTest::addColumn<bool>("removal");
        QTest::newRow("removal") << true;
        QTest::newRow("write") << false;
    }
    void aChangeBeforeTheReadDropsThePrefetch() {
        QFETCH(bool, removal);
        m_shelf.entries.insert(kKey, "old");
        auto keychain = makeKeychain();
        keychain->prefetch(kKey);
        if (removal)
            waitOrThrow(keychain->remove(kKey));
        else
            waitOrThrow(keychain->write(kKey, "new"));
        const std::optional<QByteArray> read = waitOrThrow(keychain->read(kKey));
        QCOMPARE(read.value_or("none"), removal ? QByteArray("none") : QByteArray("new"));
        QCOMPARE(m_shelf.calls.load(), 3);
    }

    void closingEndsWhatIsWaiting() {
        auto keychain = makeKeychain();
        m_shelf.hold = true;
        keychain->prefetch(kKey);
        bool ended = false;
        bool unavailable = false;
        auto reading = [](ThreadedKeychain& keychain, bool& ended, bool& unavailable) -> QCoro::Task<> {
            try {
                QCoro::Task<std::optional<QByteArray>> read = keychain.read(kKey);
                co_await std::move(read);
            } catch (const KeychainUnavailable&) {
                unavailable = true;
            }
            ended = true;
        };
        reading(*keychain, ended, unavailable);
        QTRY_COMPARE(m_shelf.calls.load(), 1);
        keychain.reset();
        QTRY_VERIFY(ended);
        QVERIFY(unavailable);
    }
};

QTEST_GUILESS_MAIN(TestThreadedKeychain)
#include "tst_threaded_keychain.moc"
