// TicketWatch against a scripted server: what it asks, the unread marks and their file, the
// window title, and which arrivals reach the notifier.

#include "api_fixture.h"
#include "desktop_notifier.h"
#include "preferences.h"
#include "record_json.h"
#include "ticket_watch.h"
#include "wait_for.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace {

// Records what it is asked to show.
class RecordingNotifier : public DesktopNotifier {
public:
    struct Shown {
        qint64 ticketId;
        QString title;
        QString body;
    };
    QList<Shown> shown;
    QList<qint64> withdrawn;
    void show(qint64 ticketId, const QString& title, const QString& body) override {
        shown.append({ticketId, title, body});
    }
    void withdraw(qint64 ticketId) override { withdrawn.append(ticketId); }
};

const QString kT1 = QStringLiteral("2026-12-14T10:00:00Z");
const QString kT2 = QStringLiteral("2026-12-14T10:05:00Z");
const QString kT3 = QStringLiteral("2026-12-14T10:06:00Z");

// What the scripted server holds: both lists and each ticket's messages. Lists carry an ETag
// made from their bytes and answer a matching If-None-Match with a 304.
struct FakeServer {
    QJsonArray queue;
    QJsonArray open;
    std::map<qint64, QJsonArray> messages;
    int failMessages = 0;  // the next message reads that answer 500

    CannedReply answer(const RecordedRequest& request) {
        const QByteArray target = request.target;
        if (target.startsWith("/api/tickets?status=")) {
            const QByteArray body = compact(target.endsWith("queue") ? queue : open);
            const QByteArray tag = '"' + QByteArray::number(qHash(body)) + '"';
            if (request.header("If-None-Match") == tag) {
                CannedReply unchanged;
                unchanged.status = 304;
                unchanged.headers = {{"ETag", tag}};
                return unchanged;
            }
            CannedReply reply = CannedReply::json(200, body);
            reply.headers.append({"ETag", tag});
            return reply;
        }
        const QList<QByteArray> parts = target.split('/');  // "", api, tickets, id, messages
        if (parts.size() == 5 && parts[4] == "messages") {
            if (failMessages > 0) {
                --failMessages;
                return CannedReply::json(500, "{}");
            }
            const auto found = messages.find(parts[3].toLongLong());
            return CannedReply::json(200, compact(found == messages.end() ? QJsonArray()
                                                                          : found->second));
        }
        return CannedReply::json(404, "{}");
    }
};

QJsonObject ticket(qint64 id, const QString& name, const QString& at, const QJsonObject& extra = {}) {
    return ticketJson(id, withKeys({{"user_id", kMe},
                                    {"last_message_at", at},
                                    {"last_message", "…"},
                                    {"contact", QJsonObject{{"name", name}, {"phone", "5511"}}}},
                                   extra));
}

AppUser me() {
    AppUser user;
    user.id = kMe;
    user.name = QStringLiteral("Ana");
    return user;
}

}  // namespace

class TestTicketWatch : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ApiFixture> m_api;
    FakeServer m_server;
    std::unique_ptr<Preferences> m_preferences;
    RecordingNotifier m_notifier;

    std::unique_ptr<TicketWatch> makeWatch() {
        auto watch = std::make_unique<TicketWatch>(*m_api->api, *m_preferences, m_notifier,
                                                   m_dir.filePath(QStringLiteral("attendants")));
        watch->setPollInterval(3600 * 1000);  // the test polls
        return watch;
    }
    static void pollOnce(TicketWatch& watch) { waitOrThrow(watch.poll()); }
    int requestsTo(const QByteArray& part) const {
        int n = 0;
        for (const RecordedRequest& request : m_api->server.requests())
            if (request.target.contains(part)) ++n;
        return n;
    }

private Q_SLOTS:
    void init() {
        QDir(m_dir.path()).removeRecursively();
        m_api = std::make_unique<ApiFixture>();
        m_api->signIn(QStringLiteral("token"));
        m_api->server.setHandler([this](const RecordedRequest& r) { return m_server.answer(r); });
        m_preferences = std::make_unique<Preferences>(m_dir.filePath(QStringLiteral("prefs.json")));
        m_notifier.shown.clear();
        m_notifier.withdrawn.clear();
        m_server = {};
        // A colleague's open ticket, listed as a supervisor sees it: never marked or read.
        m_server.open = {ticket(41, QStringLiteral("Maria"), kT1),
                         ticket(60, QStringLiteral("Carla"), kT1, {{"user_id", kMe + 1}})};
        m_server.messages[41] = {messageJson(1, QStringLiteral("received"), QStringLiteral("Oi"))};
        m_server.messages[60] = {messageJson(5, QStringLiteral("received"), QStringLiteral("Olá"))};
    }

    // Only what arrives while the program runs is notified, one per ticket per poll; an
    // unchanged list costs a 304 and no message is read twice.
    void notifiesOnlyArrivalsAfterTheFirstLoad() {
        auto watch = makeWatch();
        QSignalSpy shown(watch.get(), &TicketWatch::notificationShown);
        watch->start(me());
        QTRY_VERIFY(!watch->ticket(41).isNull());
        QCOMPARE(shown.size(), 0);
        QCOMPARE(watch->unreadCount(), 1);  // never seen, and the customer wrote last
        QVERIFY(watch->isUnread(41));
        QCOMPARE(watch->windowTitle(), QStringLiteral("(1) Kovalinth"));
        QCOMPARE(requestsTo("/messages"), 1);

        m_server.queue = {ticket(52, QStringLiteral("João"), kT2,
                                 {{"status", "pending"}, {"user_id", QJsonValue()},
                                  {"last_message", "Bom dia\nquero um orçamento"}})};
        m_server.open = {ticket(41, QStringLiteral("Maria"), kT2)};
        m_server.messages[41].append(messageJson(2, QStringLiteral("received"), QStringLiteral("Alguém aí?")));
        m_server.messages[52] = {messageJson(3, QStringLiteral("received"), QStringLiteral("Bom dia"))};
        pollOnce(*watch);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(m_notifier.shown.size(), 2);
        std::map<qint64, RecordingNotifier::Shown> byTicket;
        for (const auto& s : m_notifier.shown) byTicket.insert({s.ticketId, s});
        QCOMPARE(byTicket.at(41).title, QStringLiteral("Maria"));
        QCOMPARE(byTicket.at(41).body, QStringLiteral("Alguém aí?"));
        QCOMPARE(byTicket.at(52).title, QStringLiteral("Novo atendimento na fila"));
        QCOMPARE(byTicket.at(52).body, QStringLiteral("João: Bom dia"));
        QCOMPARE(watch->unreadCount(), 2);
        QCOMPARE(watch->unreadByTab(), (QVariantMap{{QStringLiteral("queue"), 1}, {QStringLiteral("open"), 1}}));

        // The same lists again: 304s, nothing read, nothing notified.
        const int messageReads = requestsTo("/messages");
        pollOnce(*watch);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(requestsTo("/messages"), messageReads);
        const RecordedRequest& last = m_api->server.requests().constLast();
        QVERIFY(!last.header("If-None-Match").isEmpty());

        // The attendant answers: no notification for an own send, and the mark goes.
        m_server.open = {ticket(41, QStringLiteral("Maria"), kT3)};
        m_server.messages[41].append(messageJson(4, QStringLiteral("sent"), QStringLiteral("Estou aqui")));
        pollOnce(*watch);
        QCOMPARE(shown.size(), 2);
        QVERIFY(!watch->isUnread(41));
        QCOMPARE(watch->unreadCount(), 1);
    }

    // A message whose conversation could not be read is told of at the next poll that can.
    void messageReadFailureIsToldOfLater() {
        auto watch = makeWatch();
        QSignalSpy shown(watch.get(), &TicketWatch::notificationShown);
        watch->start(me());
        QTRY_VERIFY(!watch->ticket(41).isNull());
        m_server.open = {ticket(41, QStringLiteral("Maria"), kT2)};
        m_server.messages[41].append(messageJson(2, QStringLiteral("received"), QStringLiteral("Alguém aí?")));
        m_server.failMessages = 1;
        pollOnce(*watch);
        QCOMPARE(shown.size(), 0);
        pollOnce(*watch);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(m_notifier.shown.constLast().body, QStringLiteral("Alguém aí?"));
        pollOnce(*watch);
        QCOMPARE(shown.size(), 1);
    }

    // A conversation that could not be read at sign-in is read at the next poll, though both
    // lists answer 304 then: its mark comes late, but it comes.
    void firstReadFailureIsReadAgainBehindUnchangedLists() {
        m_server.failMessages = 1;
        auto watch = makeWatch();
        QSignalSpy polled(watch.get(), &TicketWatch::pollEnded);
        watch->start(me());
        QVERIFY(polled.wait());
        QVERIFY(!watch->isUnread(41));
        QCOMPARE(requestsTo("/messages"), 1);
        pollOnce(*watch);
        QVERIFY(watch->isUnread(41));
        QCOMPARE(requestsTo("/messages"), 2);
        const RecordedRequest& last = m_api->server.requests().constLast();
        QVERIFY(last.target.endsWith("/messages"));
        pollOnce(*watch);  // nothing left to read
        QCOMPARE(requestsTo("/messages"), 2);
        QVERIFY(watch->isUnread(41));
    }

    // Seen = the conversation on screen in the active window, at its end. The mark then stays
    // gone after a restart (the store keeps attendants apart: tst_attendant_store).
    void seenTicketsStayReadAcrossRestarts() {
        {
            auto watch = makeWatch();
            watch->start(me());
            QTRY_VERIFY(watch->isUnread(41));
            watch->setWindowActive(true);
            watch->noteConversation(41, true, false);  // scrolled up: not seen yet
            QVERIFY(watch->isUnread(41));
            watch->setWindowActive(false);
            watch->noteConversation(41, true, true);   // window in the background
            QVERIFY(watch->isUnread(41));
            watch->setWindowActive(true);
            QVERIFY(!watch->isUnread(41));
            QCOMPARE(watch->windowTitle(), QStringLiteral("Kovalinth"));
            QCOMPARE(m_notifier.withdrawn, QList<qint64>{41});
        }
        auto again = makeWatch();
        QSignalSpy polled(again.get(), &TicketWatch::pollEnded);
        again->start(me());
        QVERIFY(polled.wait());
        QVERIFY(!again->isUnread(41));
    }

    // A message arriving in the conversation on screen is seen at once, without a notification.
    void conversationOnScreenIsNeitherNotifiedNorMarked() {
        auto watch = makeWatch();
        QSignalSpy shown(watch.get(), &TicketWatch::notificationShown);
        watch->start(me());
        QTRY_VERIFY(!watch->ticket(41).isNull());
        watch->setWindowActive(true);
        watch->noteConversation(41, true, true);
        m_server.open = {ticket(41, QStringLiteral("Maria"), kT2)};
        m_server.messages[41].append(messageJson(2, QStringLiteral("received"), QStringLiteral("Oi de novo")));
        pollOnce(*watch);
        QCOMPARE(shown.size(), 0);
        QVERIFY(!watch->isUnread(41));
    }

    // Signing out forgets the marks and stops; a poll of the old session applies nothing.
    void stopForgetsEverything() {
        auto watch = makeWatch();
        QSignalSpy count(watch.get(), &TicketWatch::unreadCountChanged);
        watch->start(me());
        QTRY_COMPARE(watch->unreadCount(), 1);
        watch->stop();
        QCOMPARE(watch->unreadCount(), 0);
        QVERIFY(watch->ticket(41).isNull());
        QVERIFY(!watch->running());
        pollOnce(*watch);  // not running: asks nothing
        QVERIFY(watch->ticket(41).isNull());
    }
};

QTEST_GUILESS_MAIN(TestTicketWatch)
#include "tst_ticket_watch.moc"
