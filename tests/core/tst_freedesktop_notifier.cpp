// FreedesktopNotifier against a notification service on a private session bus: the calls it
// makes, replacing a ticket's notification, activation, and a bus with no service at all.

#include <QtGlobal>

#ifndef Q_OS_WIN
#include "fake_notification_service.h"
#include "platform/linux/freedesktop_notifier.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

class TestFreedesktopNotifier : public QObject {
    Q_OBJECT

private:
    PrivateSessionBus m_bus;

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
        if (!m_bus.start()) QSKIP("no private session bus (dbus-daemon)");
    }

    void notifiesReplacesAndOpensTheTicket() {
        FakeNotificationService service;
        QVERIFY(service.serveOn(m_bus.address()));

        QDBusConnection appBus =
            QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("app"));
        FreedesktopNotifier notifier(appBus);
        QSignalSpy activated(&notifier, &DesktopNotifier::activated);

        notifier.show(41, QStringLiteral("Maria"), QStringLiteral("Oi, tudo bem?"));
        QTRY_COMPARE(service.calls.size(), 1);
        const FakeNotificationService::NotifyCall first = service.calls.at(0);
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
        QVERIFY(service.emitSignal(QStringLiteral("ActionInvoked"), {99u, QStringLiteral("default")}));
        QVERIFY(service.emitSignal(QStringLiteral("ActionInvoked"), {2u, QStringLiteral("other")}));
        QVERIFY(service.emitSignal(QStringLiteral("ActionInvoked"), {1u, QStringLiteral("default")}));
        QTRY_COMPARE(activated.size(), 1);
        QCOMPARE(activated.at(0).at(0).toLongLong(), 41);

        // Closed by the attendant: the next one for that ticket is a new notification.
        QVERIFY(service.emitSignal(QStringLiteral("NotificationClosed"), {2u, 2u}));
        roundTrip(service.bus());
        roundTrip(appBus);
        notifier.show(52, QStringLiteral("João"), QStringLiteral("?"));
        QTRY_COMPARE(service.calls.size(), 4);
        QCOMPARE(service.calls.at(3).replacesId, 0u);

        notifier.withdraw(41);
        QTRY_COMPARE(service.closed, QList<uint>{1u});
    }

    // No notification service on the bus: nothing shown, nothing thrown, nothing activated.
    void busWithoutServiceShowsNothing() {
        QDBusConnection appBus = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("alone"));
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
