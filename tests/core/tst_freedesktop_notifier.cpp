// FreedesktopNotifier against a notification service on a private session bus: the calls it
// makes, replacing a ticket's notification, activation, and a bus with no service at all.

#include <QtGlobal>

#ifndef Q_OS_WIN
#include "platform/linux/freedesktop_notifier.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

struct NotifyCall {
    QString appName;
    uint replacesId = 0;
    QString icon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
};

}  // namespace

// A notification service that records every Notify and hands out ids from 1.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<NotifyCall> calls;
    QList<uint> closed;
    uint lastId = 0;

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& icon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int) {
        calls.append({appName, replacesId, icon, summary, body, actions, hints});
        return replacesId ? replacesId : ++lastId;
    }
    void CloseNotification(uint id) { closed.append(id); }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
};

class TestFreedesktopNotifier : public QObject {
    Q_OBJECT

private:
    QProcess m_bus;
    QString m_address;

    static bool emitSignal(QDBusConnection& bus, const QString& name, const QVariantList& args) {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, name);
        signal.setArguments(args);
        return bus.send(signal);
    }
    // A blocking call to the bus itself: everything `bus` sent before has reached the bus, and
    // everything the bus had for it before the answer has arrived.
    static void roundTrip(QDBusConnection& bus) {
        const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) QSKIP("dbus-daemon is not installed");
        m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                             QStringLiteral("--print-address=1")});
        QVERIFY(m_bus.waitForStarted());
        QVERIFY(m_bus.waitForReadyRead(5000));
        m_address = QString::fromUtf8(m_bus.readLine().trimmed());
        QVERIFY(!m_address.isEmpty());
    }
    void cleanupTestCase() {
        m_bus.terminate();
        m_bus.waitForFinished(2000);
    }

    void notifiesReplacesAndOpensTheTicket() {
        FakeNotificationService service;
        QDBusConnection serviceBus =
            QDBusConnection::connectToBus(m_address, QStringLiteral("service"));
        auto leave = qScopeGuard([&] {
            serviceBus.unregisterService(kInterface);
            serviceBus.unregisterObject(kPath);
            QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        });
        QVERIFY(serviceBus.registerObject(kPath, &service, QDBusConnection::ExportAllSlots));
        QVERIFY(serviceBus.registerService(kInterface));

        QDBusConnection appBus = QDBusConnection::connectToBus(m_address, QStringLiteral("app"));
        FreedesktopNotifier notifier(appBus);
        QSignalSpy activated(&notifier, &DesktopNotifier::activated);

        notifier.show(41, QStringLiteral("Maria"), QStringLiteral("Oi, tudo bem?"));
        QTRY_COMPARE(service.calls.size(), 1);
        const NotifyCall first = service.calls.at(0);
        QCOMPARE(first.appName, QStringLiteral("Kovalinth"));
        QCOMPARE(first.replacesId, 0u);
        QCOMPARE(first.icon, QStringLiteral(KOVALINTH_DESKTOP_ID));
        QCOMPARE(first.summary, QStringLiteral("Maria"));
        QCOMPARE(first.body, QStringLiteral("Oi, tudo bem?"));
        QCOMPARE(first.actions.value(0), QStringLiteral("default"));
        QCOMPARE(first.hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral(KOVALINTH_DESKTOP_ID));
        QCOMPARE(first.hints.value(QStringLiteral("category")).toString(),
                 QStringLiteral("x-kovalinth"));

        // Another ticket gets its own; the same ticket replaces its own.
        notifier.show(52, QStringLiteral("João"), QStringLiteral("Bom dia"));
        QTRY_COMPARE(service.calls.size(), 2);
        QCOMPARE(service.calls.at(1).replacesId, 0u);
        notifier.show(41, QStringLiteral("Maria"), QStringLiteral("Alguém aí?"));
        QTRY_COMPARE(service.calls.size(), 3);
        QCOMPARE(service.calls.at(2).replacesId, 1u);

        // A click on the ticket's notification; another program's id and other actions are
        // not ours.
        QVERIFY(emitSignal(serviceBus, QStringLiteral("ActionInvoked"), {99u, QStringLiteral("default")}));
        QVERIFY(emitSignal(serviceBus, QStringLiteral("ActionInvoked"), {2u, QStringLiteral("other")}));
        QVERIFY(emitSignal(serviceBus, QStringLiteral("ActionInvoked"), {1u, QStringLiteral("default")}));
        QTRY_COMPARE(activated.size(), 1);
        QCOMPARE(activated.at(0).at(0).toLongLong(), 41);

        // Closed by the attendant: the next one for that ticket is a new notification.
        QVERIFY(emitSignal(serviceBus, QStringLiteral("NotificationClosed"), {2u, 2u}));
        roundTrip(serviceBus);
        roundTrip(appBus);
        notifier.show(52, QStringLiteral("João"), QStringLiteral("?"));
        QTRY_COMPARE(service.calls.size(), 4);
        QCOMPARE(service.calls.at(3).replacesId, 0u);

        notifier.withdraw(41);
        QTRY_COMPARE(service.closed, QList<uint>{1u});
    }

    // No notification service on the bus: nothing shown, nothing thrown, nothing activated.
    void busWithoutServiceShowsNothing() {
        QDBusConnection appBus = QDBusConnection::connectToBus(m_address, QStringLiteral("alone"));
        QVERIFY(appBus.isConnected());
        FreedesktopNotifier notifier(appBus);
        QSignalSpy activated(&notifier, &DesktopNotifier::activated);
        // The bus answers the call with an error before it answers the round trip.
        notifier.show(41, QStringLiteral("Maria"), QStringLiteral("Oi"));
        notifier.withdraw(41);
        roundTrip(appBus);
        QCOMPARE(activated.size(), 0);

        // And a connection to no bus at all.
        FreedesktopNotifier disconnected(
            QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                          QStringLiteral("nowhere")));
        disconnected.show(41, QStringLiteral("Maria"), QStringLiteral("Oi"));
        disconnected.withdraw(41);
    }
};

QTEST_GUILESS_MAIN(TestFreedesktopNotifier)
#include "tst_freedesktop_notifier.moc"
#else
#include <QTest>
// Windows notifications go through the tray icon; there is no bus to test here.
class TestFreedesktopNotifier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void notOnThisPlatform() { QSKIP("no D-Bus notifications on Windows"); }
};
QTEST_GUILESS_MAIN(TestFreedesktopNotifier)
#include "tst_freedesktop_notifier.moc"
#endif
