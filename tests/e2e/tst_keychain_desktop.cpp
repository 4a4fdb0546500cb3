// Signing in on Linux desktops with the real keychain machinery: a private session bus with no
// services at all (a plain window manager, Xfce or LXQt without a keyring daemon), and one with
// GNOME Keyring running, unlocked or locked with no prompter. Each start of the program is a
// process of its own (kovalinth-keychain-step) on that bus, against the demo server; the token's
// whereabouts are checked from outside: the token folder, and secret-tool for the keyring.
// The daemons this suite starts are stopped when each test ends.

#include "tst_devserver_harness.h"

#include "platform/linux/keychain_bus.h"
#include "test_files.h"
#include "wait_for.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/prctl.h>

#include <csignal>

#ifndef KOVALINTH_KEYCHAIN_STEP_PATH
#error "KOVALINTH_KEYCHAIN_STEP_PATH must name the step program"
#endif

namespace {

const QString kSecrets = QStringLiteral("org.freedesktop.secrets");

// The daemons started here die with this process, even when it crashes or is killed.
void dieWithThisProcess(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// Stops a process started here: SIGTERM, then SIGKILL when it lingers.
void stopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// A session bus of its own: a dbus-daemon that offers no services but those in `serviceDir`
// (empty unless a test puts a .service file there).
class PrivateBus {
public:
    PrivateBus() { QDir().mkpath(serviceDir()); }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    ~PrivateBus() {
        if (!m_connectionName.isEmpty()) QDBusConnection::disconnectFromBus(m_connectionName);
        stopProcess(m_daemon);
    }

    [[nodiscard]] QString serviceDir() const { return m_dir.filePath(QStringLiteral("services")); }

    bool start(const QString& daemon) {
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return false;
        file.write(QStringLiteral(
                       "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                       "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/"
                       "busconfig.dtd\">\n"
                       "<busconfig><type>session</type>"
                       "<listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                       "<servicedir>%2</servicedir>"
                       "<policy context=\"default\">"
                       "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                       "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                       .arg(m_dir.path(), serviceDir())
                       .toUtf8());
        file.close();
        dieWithThisProcess(m_daemon);
        m_daemon.start(daemon, {QStringLiteral("--config-file=") + config,
                                QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(10000)) return false;
        while (!m_daemon.canReadLine()) {
            if (!m_daemon.waitForReadyRead(10000)) return false;
        }
        address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        return !address.isEmpty();
    }

    // This process's own connection to the bus (the steps use theirs).
    QDBusConnection connection() {
        if (m_connectionName.isEmpty()) {
            static int counter = 0;
            m_connectionName = QStringLiteral("private-bus-%1").arg(++counter);
        }
        return QDBusConnection::connectToBus(address, m_connectionName);
    }

    QString address;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_connectionName;
};

// A desktop user's environment in a temporary home, on `bus`, with no display (so nothing can
// prompt) and no trace of the machine's own session.
QProcessEnvironment desktopEnvironment(const QString& home, const QString& busAddress) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "KDE_FULL_SESSION",
                             "KDE_SESSION_VERSION", "DESKTOP_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "GNOME_KEYRING_CONTROL", "SSH_AUTH_SOCK", "KOVALINTH_TOKEN_DIR"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("XFCE"));
    env.insert(QStringLiteral("HOME"), home);
    for (const auto& [name, folder] : {std::pair{"XDG_DATA_HOME", "data"},
                                       std::pair{"XDG_CONFIG_HOME", "config"},
                                       std::pair{"XDG_CACHE_HOME", "cache"},
                                       std::pair{"XDG_RUNTIME_DIR", "run"}}) {
        const QString path = home + QLatin1Char('/') + QLatin1String(folder);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QString::fromLatin1(name), path);
    }
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// GNOME Keyring's secret service on a bus, with its keyring files in the home of `env`.
class KeyringDaemon {
public:
    KeyringDaemon() = default;
    KeyringDaemon(const KeyringDaemon&) = delete;
    KeyringDaemon& operator=(const KeyringDaemon&) = delete;
    ~KeyringDaemon() { stop(); }

    // `unlocked`: the login keyring is unlocked (made when missing) with a password given on
    // standard input; otherwise it stays as it is on disk, locked.
    bool start(const QString& program, const QProcessEnvironment& env, PrivateBus& bus,
               bool unlocked) {
        m_process.setProcessEnvironment(env);
        dieWithThisProcess(m_process);
        QStringList arguments{QStringLiteral("--foreground"), QStringLiteral("--components=secrets")};
        if (unlocked) arguments << QStringLiteral("--unlock");
        m_process.start(program, arguments);
        if (!m_process.waitForStarted(10000)) return false;
        if (unlocked) m_process.write("kovalinth-test-keyring");
        m_process.closeWriteChannel();
        QDBusConnectionInterface* names = bus.connection().interface();
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (names && names->isServiceRegistered(kSecrets).value()) return true;
            if (m_process.state() == QProcess::NotRunning) return false;
            QTest::qWait(50);
        }
        return false;
    }
    void stop() { stopProcess(m_process); }
    QByteArray errors() { return m_process.readAllStandardError(); }

private:
    QProcess m_process;
};

// What one start of the program showed.
struct StepResult {
    QString state;         // "signed-in", "signed-out", or empty when the step did not finish
    QStringList dialogs;   // "TITLE | MESSAGE"
    QStringList failures;  // sign-out failures
    QByteArray errors;     // the step's standard error, for the test log
};

}  // namespace

class TestKeychainDesktop : public QObject {
    Q_OBJECT

    DevServer m_server;
    QString m_dbusDaemon;
    QString m_keyringDaemon;
    QString m_secretTool;

    StepResult step(const QProcessEnvironment& env, const QString& home, QStringList arguments) {
        QProcess process;
        process.setProcessEnvironment(env);
        dieWithThisProcess(process);
        process.start(QStringLiteral(KOVALINTH_KEYCHAIN_STEP_PATH),
                      QStringList{m_server.origin, home} + arguments);
        StepResult result;
        if (!process.waitForFinished(90000)) {
            stopProcess(process);
            result.errors = "the step did not finish in time";
            return result;
        }
        result.errors = process.readAllStandardError();
        const QStringList lines =
            QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String("state ")))
                result.state = line.mid(6);
            else if (line.startsWith(QLatin1String("dialog ")))
                result.dialogs << line.mid(7);
            else if (line.startsWith(QLatin1String("failure ")))
                result.failures << line.mid(8);
        }
        return result;
    }

    StepResult signIn(const QProcessEnvironment& env, const QString& home) {
        return step(env, home,
                    {QStringLiteral("signin"), QString::fromLatin1(kDemoEmail),
                     QString::fromLatin1(kDemoPassword)});
    }

    // The stored value secret-tool finds in the keyring for the program's entry; empty when none.
    QByteArray keyringEntry(const QProcessEnvironment& env) {
        QProcess lookup;
        lookup.setProcessEnvironment(env);
        lookup.start(m_secretTool, {QStringLiteral("lookup"), QStringLiteral("user"),
                                    QStringLiteral("zelvorn_token"), QStringLiteral("server"),
                                    QStringLiteral("zelvorn_token")});
        if (!lookup.waitForFinished(20000)) {
            stopProcess(lookup);
            return {};
        }
        return QByteArray::fromBase64(lookup.readAllStandardOutput().trimmed());
    }

    // A stored value names this server's API base and carries a token (not shown).
    bool holdsThisServersToken(const QByteArray& stored) {
        const QJsonObject object = QJsonDocument::fromJson(stored).object();
        return object.value(QLatin1String("api")).toString() == m_server.origin + "/api" &&
               !object.value(QLatin1String("token")).toString().isEmpty();
    }

    void requireKeyringTools() {
        if (m_keyringDaemon.isEmpty() || m_secretTool.isEmpty())
            QSKIP("gnome-keyring-daemon or secret-tool is not installed (./run setup installs "
                  "gnome-keyring and libsecret-tools)");
    }

private Q_SLOTS:
    void initTestCase() {
        m_dbusDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        m_keyringDaemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        m_secretTool = QStandardPaths::findExecutable(QStringLiteral("secret-tool"));
        if (m_dbusDaemon.isEmpty())
            QSKIP("dbus-daemon is not installed (./run setup installs dbus-daemon)");
        QVERIFY2(m_server.start(), qPrintable(m_server.error));
    }

    // What the bus says decides whether a keychain is there: a name with an owner, or one the
    // bus can start; nothing else.
    void busTellsWhichKeychainsItOffers() {
        PrivateBus bus;
        QVERIFY(bus.start(m_dbusDaemon));
        // What the first sign-in or start pays for the question: connecting, then asking.
        QElapsedTimer timer;
        timer.start();
        QDBusConnection connection = bus.connection();
        QVERIFY(connection.isConnected());
        BusKeychains found = waitOrThrow(keychainsOnBus(connection));
        qInfo("connecting to the bus and asking it for keychains: %.2f ms",
              timer.nsecsElapsed() / 1e6);
        QVERIFY(!found.secretService);
        QVERIFY(!found.kwallet);

        // Owned by someone right now.
        QDBusConnection owner = QDBusConnection::connectToBus(bus.address, QStringLiteral("owner"));
        QVERIFY(owner.registerService(kSecrets));
        found = waitOrThrow(keychainsOnBus(connection));
        QVERIFY(found.secretService);
        QVERIFY(!found.kwallet);
        QVERIFY(owner.registerService(QStringLiteral("org.kde.kwalletd5")));
        found = waitOrThrow(keychainsOnBus(connection));
        QVERIFY(found.kwallet);
        QDBusConnection::disconnectFromBus(QStringLiteral("owner"));

        QVERIFY(!waitOrThrow(keychainsOnBus(QDBusConnection(QStringLiteral("no such bus"))))
                     .secretService);
    }

    void activatableServiceCountsAsThere() {
        PrivateBus bus;
        writeServiceFile(bus.serviceDir());
        QVERIFY(bus.start(m_dbusDaemon));
        QDBusConnection connection = bus.connection();
        const BusKeychains found = waitOrThrow(keychainsOnBus(connection));
        QVERIFY(found.secretService);
        QVERIFY(!connection.interface()->isServiceRegistered(kSecrets).value());
    }

    // A desktop with a session bus and no keyring: signing in works, the token lands in the
    // private file, a restart restores it, and sign-out leaves nothing behind.
    void desktopWithoutKeyring() {
        PrivateBus bus;
        QVERIFY(bus.start(m_dbusDaemon));
        QTemporaryDir home;
        const QProcessEnvironment env = desktopEnvironment(home.path(), bus.address);
        const QString tokenFile = home.filePath(QStringLiteral("token/zelvorn_token"));

        StepResult result = signIn(env, home.path());
        QVERIFY2(result.dialogs.isEmpty(), qPrintable(result.dialogs.join('\n')));
        QVERIFY2(result.state == QLatin1String("signed-in"), result.errors.constData());
        QVERIFY(holdsThisServersToken(readFile(tokenFile)));
        QCOMPARE(QFile::permissions(tokenFile) & 0x0077, QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(home.filePath(QStringLiteral("token"))) & 0x0077,
                 QFileDevice::Permissions());

        result = step(env, home.path(), {QStringLiteral("start")});
        QVERIFY2(result.state == QLatin1String("signed-in"), result.errors.constData());

        result = step(env, home.path(), {QStringLiteral("signout")});
        QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join('\n')));
        QCOMPARE(result.state, QStringLiteral("signed-out"));
        QCOMPARE(QDir(home.filePath(QStringLiteral("token")))
                     .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());

        result = step(env, home.path(), {QStringLiteral("start")});
        QCOMPARE(result.state, QStringLiteral("signed-out"));
    }

    // A desktop with an unlocked keyring: the token is kept there and nowhere else, a restart
    // restores it from there, and sign-out removes it.
    void desktopWithKeyring() {
        requireKeyringTools();
        PrivateBus bus;
        QVERIFY(bus.start(m_dbusDaemon));
        QTemporaryDir home;
        const QProcessEnvironment env = desktopEnvironment(home.path(), bus.address);
        KeyringDaemon keyring;
        QVERIFY2(keyring.start(m_keyringDaemon, env, bus, true), keyring.errors().constData());
        const QDir tokenFolder(home.filePath(QStringLiteral("token")));
        const auto filesIn = [&] {
            return tokenFolder.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        };

        StepResult result = signIn(env, home.path());
        QVERIFY2(result.dialogs.isEmpty(), qPrintable(result.dialogs.join('\n')));
        QVERIFY2(result.state == QLatin1String("signed-in"), result.errors.constData());
        QVERIFY(holdsThisServersToken(keyringEntry(env)));
        QCOMPARE(filesIn(), QStringList());

        result = step(env, home.path(), {QStringLiteral("start")});
        QVERIFY2(result.state == QLatin1String("signed-in"), result.errors.constData());

        result = step(env, home.path(), {QStringLiteral("signout")});
        QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join('\n')));
        QCOMPARE(result.state, QStringLiteral("signed-out"));
        QCOMPARE(keyringEntry(env), QByteArray());
        QCOMPARE(filesIn(), QStringList());

        result = step(env, home.path(), {QStringLiteral("start")});
        QCOMPARE(result.state, QStringLiteral("signed-out"));
    }

    // A keyring that is there but locked, with nobody to unlock it: that is a refusal, shown
    // as "Falha ao entrar" in Portuguese, and the token is not slipped into a file instead.
    void lockedKeyringRefuses() {
        requireKeyringTools();
        PrivateBus bus;
        QVERIFY(bus.start(m_dbusDaemon));
        QTemporaryDir home;
        const QProcessEnvironment env = desktopEnvironment(home.path(), bus.address);
        {
            // Makes the login keyring with a password, then leaves it on disk.
            KeyringDaemon first;
            QVERIFY2(first.start(m_keyringDaemon, env, bus, true), first.errors().constData());
        }
        KeyringDaemon keyring;
        QVERIFY2(keyring.start(m_keyringDaemon, env, bus, false), keyring.errors().constData());

        const StepResult result = signIn(env, home.path());
        QCOMPARE(result.state, QStringLiteral("signed-out"));
        QCOMPARE(result.dialogs,
                 QStringList{QStringLiteral(
                     "Falha ao entrar | Não foi possível guardar a sessão neste computador: o "
                     "cofre de senhas do sistema negou o acesso (ele pode estar bloqueado).")});
        QVERIFY(!QFile::exists(home.filePath(QStringLiteral("token/zelvorn_token"))));
        QCOMPARE(keyringEntry(env), QByteArray());
    }

    // Sign-out while the keyring is locked: the keyring reports the removal as done but keeps
    // its locked entry. The session still ends in the window, the failure is told, and the
    // removal is owed: no start restores the session, and the first start with the keyring
    // unlocked again removes the token.
    void signOutWhileTheKeyringIsLocked() {
        requireKeyringTools();
        PrivateBus bus;
        QVERIFY(bus.start(m_dbusDaemon));
        QTemporaryDir home;
        const QProcessEnvironment env = desktopEnvironment(home.path(), bus.address);
        const QDir tokenFolder(home.filePath(QStringLiteral("token")));
        {
            KeyringDaemon keyring;
            QVERIFY2(keyring.start(m_keyringDaemon, env, bus, true), keyring.errors().constData());
            const StepResult result = signIn(env, home.path());
            QVERIFY2(result.state == QLatin1String("signed-in"), result.errors.constData());
            QVERIFY(holdsThisServersToken(keyringEntry(env)));
        }
        {
            KeyringDaemon keyring;
            QVERIFY2(keyring.start(m_keyringDaemon, env, bus, false), keyring.errors().constData());
            StepResult result = step(env, home.path(), {QStringLiteral("signout")});
            QCOMPARE(result.state, QStringLiteral("signed-out"));
            QCOMPARE(result.failures,
                     QStringList{QStringLiteral(
                         "Não foi possível apagar a sessão guardada neste computador: o cofre de "
                         "senhas do sistema está bloqueado.")});
            QVERIFY(tokenFolder.exists(QStringLiteral("zelvorn_token.pending-removal")));

            result = step(env, home.path(), {QStringLiteral("start")});
            QCOMPARE(result.state, QStringLiteral("signed-out"));
        }
        KeyringDaemon keyring;
        QVERIFY2(keyring.start(m_keyringDaemon, env, bus, true), keyring.errors().constData());
        const StepResult result = step(env, home.path(), {QStringLiteral("start")});
        QCOMPARE(result.state, QStringLiteral("signed-out"));
        QCOMPARE(keyringEntry(env), QByteArray());
        QCOMPARE(tokenFolder.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

private:
    static void writeServiceFile(const QString& folder) {
        QFile file(folder + QStringLiteral("/org.freedesktop.secrets.service"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[D-BUS Service]\nName=org.freedesktop.secrets\nExec=/bin/false\n");
    }
};

QTEST_GUILESS_MAIN(TestKeychainDesktop)
#include "tst_keychain_desktop.moc"
