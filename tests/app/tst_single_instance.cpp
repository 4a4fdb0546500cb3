// One running copy per user. The running copy's side in-process (what it answers to each
// request, how it brings its window back); then the program itself, offscreen, in processes of
// its own sharing one home: later starts hand over, another server is refused, a socket left by a
// killed copy does not block the next start, and two starts at once leave one copy.

#include "single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

const QString kOrigin = QStringLiteral("http://127.0.0.1:9");
const QString kOtherOrigin = QStringLiteral("http://127.0.0.1:10");
constexpr int kStartMs = 60000;  // a deadline against hangs only

// The program in a process of its own, its output and errors merged into one log.
class AppProcess {
public:
    AppProcess(const QProcessEnvironment& env, const QStringList& arguments) {
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(KOVALINTH_APP_PATH), arguments);
        m_process.waitForStarted(kStartMs);
    }
    ~AppProcess() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();
        m_process.waitForFinished(kStartMs);
    }

    QString log() {
        m_log += QString::fromLocal8Bit(m_process.readAll());
        return m_log;
    }
    // Waits until the log holds `text` or the process ends.
    bool waitFor(const QString& text) {
        QDeadlineTimer deadline(kStartMs);
        while (!log().contains(text)) {
            if (m_process.state() == QProcess::NotRunning || deadline.hasExpired()) return false;
            m_process.waitForReadyRead(100);
        }
        return true;
    }
    bool waitForSignIn() { return waitFor(QStringLiteral("signin-shown")); }
    // The exit code, or -1 when it did not end by itself in time.
    int exitCode() {
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(kStartMs))
            return -1;
        if (m_process.exitStatus() != QProcess::NormalExit) return -1;
        log();
        return m_process.exitCode();
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    void killHard() {
        m_process.kill();  // SIGKILL: no clean-up at all, as in a crash
        m_process.waitForFinished(kStartMs);
    }

private:
    QProcess m_process;
    QString m_log;
};

}  // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;

    QString runtimeDir() const { return m_home->filePath(QStringLiteral("run")); }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "KOVALINTH_SERVER",
                                 "DBUS_SESSION_BUS_ADDRESS"})
            env.remove(QString::fromLatin1(name));
        const auto set = [&env](const char* name, const QString& value) {
            env.insert(QString::fromLatin1(name), value);
        };
        set("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
        set("HOME", m_home->path());
        set("XDG_CONFIG_HOME", m_home->filePath(QStringLiteral("config")));
        set("XDG_DATA_HOME", m_home->filePath(QStringLiteral("data")));
        set("XDG_CACHE_HOME", m_home->filePath(QStringLiteral("cache")));
        set("XDG_RUNTIME_DIR", runtimeDir());
        set("KOVALINTH_TOKEN_DIR", m_home->filePath(QStringLiteral("token")));
        set("KOVALINTH_STARTUP_MARKERS", QStringLiteral("1"));
        set("QT_LOGGING_RULES", QStringLiteral("kovalinth.app.info=true"));
        return env;
    }

    static QStringList server(const QString& origin) { return {QStringLiteral("--server"), origin}; }

    // The sockets in the runtime folder (lock files aside).
    QStringList sockets() const {
        QStringList found;
        for (const QString& name : QDir(runtimeDir()).entryList(QDir::System | QDir::Files)) {
            if (name.startsWith(QStringLiteral(KOVALINTH_DESKTOP_ID)) &&
                !name.endsWith(QLatin1String(".lock")))
                found << name;
        }
        return found;
    }

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        QVERIFY(QDir().mkpath(runtimeDir()));
        QVERIFY(QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner |
                                                        QFile::ExeOwner));
    }

    // --- the running copy's side, in-process ---

    void answersEachRequest_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");  // empty: the connection is closed unanswered
        QTest::addColumn<int>("raised");
        QTest::newRow("no server given") << QByteArray("raise\t\n") << QByteArray("raised\n") << 1;
        QTest::newRow("bare request") << QByteArray("raise\n") << QByteArray("raised\n") << 1;
        QTest::newRow("the same server")
            << ("raise\t" + kOrigin.toUtf8() + "\n") << QByteArray("raised\n") << 1;
        QTest::newRow("another server")
            << ("raise\t" + kOtherOrigin.toUtf8() + "\n") << ("other\t" + kOrigin.toUtf8() + "\n")
            << 0;
        QTest::newRow("unknown request") << QByteArray("quit\n") << QByteArray() << 0;
        QTest::newRow("endless line") << QByteArray(5000, 'r') << QByteArray() << 0;
    }
    void answersEachRequest() {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        QFETCH(int, raised);

        const QString name = runtimeDir() + QStringLiteral("/instance");
        SingleInstance running(name);
        QCOMPARE(running.claim(kOrigin, QString()), SingleInstance::Role::Primary);
        QSignalSpy raises(&running, &SingleInstance::raiseRequested);

        QLocalSocket peer;
        QSignalSpy closed(&peer, &QLocalSocket::disconnected);
        peer.connectToServer(name);
        QVERIFY(peer.waitForConnected(5000));
        peer.write(request);
        QVERIFY(closed.wait(15000));
        QCOMPARE(peer.readAll(), reply);
        QCOMPARE(raises.size(), raised);
    }

    void raisingBringsTheWindowBack() {
        QWindow hidden;
        hidden.resize(300, 200);
        raiseWindow(hidden);
        QVERIFY(hidden.isVisible());

        QWindow minimised;
        minimised.resize(300, 200);
        minimised.showMinimized();
        QVERIFY(minimised.windowStates() & Qt::WindowMinimized);
        raiseWindow(minimised);
        QVERIFY(minimised.isVisible());
        QVERIFY(!(minimised.windowStates() & Qt::WindowMinimized));
    }

    // --- the program, in processes ---

    void laterStartsHandOverToTheRunningCopy() {
        AppProcess first(environment(), server(kOrigin));
        QVERIFY2(first.waitForSignIn(), qPrintable(first.log()));
        QCOMPARE(sockets().size(), 1);

        // From a terminal with the same server, from the menu (no server), with the same
        // server through the environment: each raises the running window and leaves.
        QProcessEnvironment fromEnvironment = environment();
        fromEnvironment.insert(QStringLiteral("KOVALINTH_SERVER"), kOrigin);
        for (auto [env, arguments] : {std::pair{environment(), server(kOrigin)},
                                      std::pair{environment(), QStringList()},
                                      std::pair{fromEnvironment, QStringList()}}) {
            AppProcess later(env, arguments);
            QCOMPARE(later.exitCode(), 0);
            QVERIFY2(!later.log().contains(QLatin1String("first-frame")), qPrintable(later.log()));
        }
        QTRY_COMPARE(first.log().count(QLatin1String("another start asked for the window")), 3);

        // Another server: refused in Portuguese on standard error, naming both.
        AppProcess other(environment(), server(kOtherOrigin));
        QCOMPARE(other.exitCode(), 2);
        QVERIFY2(other.log().contains(QStringLiteral(
                     "o Kovalinth já está aberto com o servidor %1. Feche-o antes de abrir com %2.")
                                          .arg(kOrigin, kOtherOrigin)),
                 qPrintable(other.log()));
        QVERIFY(first.running());
        QCOMPARE(first.log().count(QLatin1String("another start asked for the window")), 3);
    }

    void aSocketLeftByAKilledCopyDoesNotBlock() {
        {
            AppProcess crashed(environment(), server(kOrigin));
            QVERIFY2(crashed.waitForSignIn(), qPrintable(crashed.log()));
            crashed.killHard();
        }
        QCOMPARE(sockets().size(), 1);  // left behind

        AppProcess next(environment(), server(kOtherOrigin));
        QVERIFY2(next.waitForSignIn(), qPrintable(next.log()));
        // And it is the running copy now: a later start hands over to it.
        AppProcess later(environment(), QStringList());
        QCOMPARE(later.exitCode(), 0);
        QTRY_VERIFY(next.log().contains(QLatin1String("another start asked for the window")));
    }

    void twoStartsAtOnceLeaveOneCopy() {
        AppProcess one(environment(), server(kOrigin));
        AppProcess two(environment(), server(kOrigin));
        // Whichever took the socket runs; the other hands over to it and ends with 0.
        QVERIFY(one.running() && two.running());
        QTRY_VERIFY_WITH_TIMEOUT(!one.running() || !two.running(), kStartMs);
        AppProcess& left = one.running() ? two : one;
        AppProcess& stayed = one.running() ? one : two;
        QCOMPARE(left.exitCode(), 0);
        QVERIFY2(stayed.waitForSignIn(), qPrintable(stayed.log()));
        QVERIFY(stayed.waitFor(QStringLiteral("another start asked for the window")));
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
