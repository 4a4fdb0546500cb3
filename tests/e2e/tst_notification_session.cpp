// The watch against the demo server with its simulated clientele on: a customer joining the
// queue and a customer writing in one of the attendant's tickets reach a notification service
// on a private session bus, each in the poll that first sees it.

#include "api_fixture.h"
#include "fake_notification_service.h"
#include "http_client.h"
#include "platform/linux/freedesktop_notifier.h"
#include "preferences.h"
#include "ticket_watch.h"
#include "tst_devserver_harness.h"
#include "wait_for.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

class TestNotificationSession : public QObject {
    Q_OBJECT

    DevServer m_server;
    PrivateSessionBus m_bus;

private Q_SLOTS:
    void initTestCase() {
        if (!m_bus.start()) QSKIP("no private session bus (dbus-daemon)");
        QVERIFY2(m_server.start({QStringLiteral("--life")}), qPrintable(m_server.error));
    }

    void arrivalsReachTheBus() {
        FakeNotificationService service;
        QVERIFY(service.serveOn(m_bus.address()));

        QTemporaryDir dir;
        HttpClient http;
        MemoryTokenStore tokens;
        ApiService api(*ServerOrigin::parse(m_server.origin), http, tokens);
        const AppUser me = waitOrThrow(api.login(QString::fromLatin1(kDemoEmail),
                                                 QString::fromLatin1(kDemoPassword)));
        Preferences preferences(dir.filePath(QStringLiteral("preferences.json")));
        FreedesktopNotifier notifier(QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("app")));
        TicketWatch watch(api, preferences, notifier, dir.filePath(QStringLiteral("attendants")));
        constexpr int kPollMs = 1000;
        watch.setPollInterval(kPollMs);

        QSignalSpy shown(&watch, &TicketWatch::notificationShown);
        QSignalSpy polls(&watch, &TicketWatch::pollEnded);
        watch.start(me);
        QVERIFY(polls.wait(10000));
        QCOMPARE(shown.size(), 0);  // what was there at sign-in is not news
        QCOMPARE(service.calls.size(), 0);

        const auto sawQueueEntry = [&] {
            for (const auto& call : std::as_const(service.calls))
                if (call.summary == QLatin1String("Novo atendimento na fila")) return true;
            return false;
        };
        const auto sawCustomerMessage = [&] {
            for (const auto& call : std::as_const(service.calls))
                if (call.summary != QLatin1String("Novo atendimento na fila")) return true;
            return false;
        };
        // The clientele acts every 3 to 7 seconds, at random: long enough for both kinds.
        QElapsedTimer waited;
        waited.start();
        QTRY_VERIFY_WITH_TIMEOUT(sawQueueEntry() && sawCustomerMessage(), 180000);
        qInfo("both kinds on the bus after %lld s, %lld polls, %lld notifications",
              static_cast<long long>(waited.elapsed() / 1000),
              static_cast<long long>(polls.size()), static_cast<long long>(service.calls.size()));

        for (const auto& call : std::as_const(service.calls)) {
            QCOMPARE(call.hints.value(QStringLiteral("category")).toString(),
                     QStringLiteral("x-kovalinth"));
            QVERIFY(!call.body.isEmpty());
        }
        // Every Notify came from a notificationShown of the watch, one per ticket per poll.
        QTRY_COMPARE(service.calls.size(), shown.size());
    }
};

QTEST_GUILESS_MAIN(TestNotificationSession)
#include "tst_notification_session.moc"
