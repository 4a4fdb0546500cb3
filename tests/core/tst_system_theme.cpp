// SystemTheme: the theme code chosen from the system's appearance and, on Linux, the reading of
// the desktop portal's settings from a fake portal on a private session bus.

#include "system_theme.h"

#include <QTest>

#ifndef Q_OS_WIN
#include "platform/linux/portal_appearance.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <map>

// Lets this type be a test data column: addColumn and QFETCH pass values through the meta-type
// system.
Q_DECLARE_METATYPE(std::optional<unsigned>)
Q_DECLARE_METATYPE(std::optional<SystemAppearance>)

// The part of org.freedesktop.portal.Settings the client uses. `settings` maps a key of
// org.freedesktop.appearance to its number; a key not in it is answered with the portal's
// NotFound error.
class FakePortalSettings : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // Read by the slots on the portal's thread, so the test changes it only through a blocking
    // call into that thread.
    std::map<QString, uint> settings;
    // When false, ReadOne answers UnknownMethod, as a portal that has only Read would, and a value
    // can be had through Read alone.
    bool hasReadOne = true;

public Q_SLOTS:
    QDBusVariant ReadOne(const QString& nameSpace, const QString& key) {
        if (!hasReadOne) {
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("no ReadOne here"));
            // Once an error reply is sent, Qt D-Bus ignores what the slot returns, so this empty
            // value never reaches the caller.
            return {};
        }
        return QDBusVariant(lookUp(nameSpace, key));
    }
    // The older method wraps the value in a second variant.
    QDBusVariant Read(const QString& nameSpace, const QString& key) {
        // For a contrast of 1 the caller gets a variant holding a variant holding 1, and has to
        // unwrap twice where ReadOne needs one step.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(lookUp(nameSpace, key))));
    }

private:
    // Shared by both read methods, so they differ only in wrapping. It sends the error reply
    // itself, and the caller's wrapped return value is then ignored.
    QVariant lookUp(const QString& nameSpace, const QString& key) {
        const auto found = settings.find(key);
        if (nameSpace != QLatin1String("org.freedesktop.appearance") || found == settings.end()) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("Requested setting not found"));
            return QVariant(0u);
        }
        // The unsigned type matters: it goes over the bus as a D-Bus uint32, not as a signed
        // number.
        return QVariant(found->second);
    }
};
#endif

Q_DECLARE_METATYPE(SystemAppearance)

class TestSystemTheme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void themeCodeFor_data() {
        QTest::addColumn<bool>("highContrast");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("code");
        QTest::newRow("light") << false << false << QStringLiteral("light");
        QTest::newRow("dark") << false << true << QStringLiteral("dark");
        QTest::newRow("high contrast, light") << true << false << QStringLiteral("hc");
        QTest::newRow("high contrast wins over dark") << true << true << QStringLiteral("hc");
    }
    void themeCodeFor() {
        QFETCH(bool, highContrast);
        QFETCH(bool, dark);
        QFETCH(QString, code);
        // The leading :: is needed because the test slot of the same name hides the free function
        // inside this class.
        QCOMPARE(::themeCodeFor(SystemAppearance{.highContrast = highContrast, .dark = dark}),
                 code);
    }

#ifndef Q_OS_WIN
    // An empty optional stands for a key the portal did not answer. Contrast 1 gives "hc" whatever
    // the scheme; otherwise scheme 1 is dark and 2 is light, and other values give no appearance
    // at all rather than a default of light.
    void appearanceFromPortal_data() {
        QTest::addColumn<std::optional<unsigned>>("colorScheme");
        QTest::addColumn<std::optional<unsigned>>("contrast");
        QTest::addColumn<QString>("code");  // empty: the portal said nothing useful
        const std::optional<unsigned> none;
        QTest::newRow("prefer dark") << std::optional(1u) << std::optional(0u) << "dark";
        QTest::newRow("prefer light") << std::optional(2u) << std::optional(0u) << "light";
        QTest::newRow("dark, no contrast key") << std::optional(1u) << none << "dark";
        QTest::newRow("high contrast and dark") << std::optional(1u) << std::optional(1u) << "hc";
        QTest::newRow("high contrast, no colour preference")
            << std::optional(0u) << std::optional(1u) << "hc";
        QTest::newRow("no preference") << std::optional(0u) << std::optional(0u) << "";
        // A number outside the known ones is treated like no preference, so 7 with contrast 0
        // gives an empty result.
        QTest::newRow("unknown scheme value") << std::optional(7u) << std::optional(0u) << "";
        QTest::newRow("nothing answered") << none << none << "";
    }
    void appearanceFromPortal() {
        QFETCH(std::optional<unsigned>, colorScheme);
        QFETCH(std::optional<unsigned>, contrast);
        QFETCH(QString, code);
        const auto appearance = ::appearanceFromPortal(colorScheme, contrast);
        // No appearance is mapped to an empty string, which no theme code in these rows uses, so
        // one column covers both outcomes.
        QCOMPARE(appearance ? ::themeCodeFor(*appearance) : QString(), code);
    }

    void readsThePortalOverDBus() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) QSKIP("dbus-daemon is not installed");

        // A private session bus for this test alone, set before the first use of sessionBus().
        QProcess bus;
        // With --nofork the daemon stays the direct child of this QProcess, so terminate() reaches
        // it. Its address is printed to descriptor 1, standard output, where the test reads it.
        bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                           QStringLiteral("--print-address=1")});
        QVERIFY(bus.waitForStarted());
        QVERIFY(bus.waitForReadyRead(5000));
        const QByteArray address = bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        // Guards also run when a QVERIFY returns early. Locals are destroyed in reverse order, so
        // the portal's thread is stopped first and the bus last.
        auto stopBus = qScopeGuard([&] {
            bus.terminate();
            bus.waitForFinished(2000);
        });

        // No portal on the bus: nothing to say, and no long wait for it.
        QElapsedTimer timer;
        timer.start();
        // Has to run before the service is registered below, or the case without a portal would
        // not be tested.
        QCOMPARE(readSystemAppearance(), std::nullopt);
        qInfo("without a portal: %lld ms", static_cast<long long>(timer.elapsed()));

        // The fake portal answers from its own thread, since the client's calls block this one.
        QThread portalThread;
        // Declared after the thread and before stopThread: on the way out the thread has ended
        // before this object is destroyed, and the QThread is no longer running when its own
        // destructor runs.
        FakePortalSettings portal;
        portal.moveToThread(&portalThread);
        portalThread.start();
        auto stopThread = qScopeGuard([&] {
            portalThread.quit();
            portalThread.wait();
        });
        // The portal gets a named connection of its own, separate from the default session
        // connection.
        QDBusConnection portalBus =
            QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("portal"));
        QVERIFY(portalBus.isConnected());
        // ReadOne and Read are not marked scriptable, so ExportAllSlots is needed to make them
        // callable over the bus. The object is registered before the service name, so whoever sees
        // the name also finds the object.
        QVERIFY(portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                         QDBusConnection::ExportAllSlots));
        QVERIFY(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

        // One portal state and the theme code expected from it. Keys left out of settings are
        // answered with NotFound.
        struct Case {
            const char* name;
            std::map<QString, uint> settings;
            bool hasReadOne;
            QString code;  // empty: nullopt
        };
        const Case cases[] = {
            {"dark through ReadOne", {{"color-scheme", 1}, {"contrast", 0}}, true, "dark"},
            {"light through ReadOne", {{"color-scheme", 2}, {"contrast", 0}}, true, "light"},
            {"high contrast through ReadOne", {{"color-scheme", 1}, {"contrast", 1}}, true, "hc"},
            {"dark through Read", {{"color-scheme", 1}, {"contrast", 0}}, false, "dark"},
            {"high contrast through Read", {{"color-scheme", 0}, {"contrast", 1}}, false, "hc"},
            {"portal without contrast", {{"color-scheme", 1}}, true, "dark"},
            {"portal without appearance settings", {}, true, ""},
        };
        for (const Case& c : cases) {
            // Runs the change on the portal's thread and waits for it, so the reference to c stays
            // valid and no slot reads the map meanwhile. The thread has to be running, and has to
            // be a different one, or this call would block for good.
            QMetaObject::invokeMethod(
                &portal,
                [&] {
                    portal.settings = c.settings;
                    portal.hasReadOne = c.hasReadOne;
                },
                Qt::BlockingQueuedConnection);
            // The settings are read afresh each time: a result remembered from the first case,
            // dark, would fail the second, light.
            const auto appearance = readSystemAppearance();
            // The loop has no data rows to name a failure, so the message carries the case name.
            // The first failure ends the test.
            QVERIFY2((appearance ? ::themeCodeFor(*appearance) : QString()) == c.code, c.name);
        }

        portalBus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        // Qt keeps named connections in a process-wide list, so this one is removed by name;
        // letting the variable go out of scope would not do it.
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    }
#endif
};

QTEST_GUILESS_MAIN(TestSystemTheme)
#include "tst_system_theme.moc"
