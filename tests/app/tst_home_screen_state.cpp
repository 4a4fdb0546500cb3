// HomeScreenState against a scripted server and the scripted dialog presenter: visible and
// silent loads on every path, the fresh record of the open ticket, late and old-tab answers
// dropped, tab changes, queue moves, the two-pane breakpoint, and the list area's states.

#include "model_signal_log.h"
#include "record_json.h"
#include "screen_rig.h"
#include "desktop_notifier.h"
#include "screens/home_screen/home_screen_state.h"
#include "server_freshness.h"
#include "ticket_watch.h"
#include "wait_for.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

namespace {

using Ids = QList<qint64>;

// What the scripted server answers: one list per status, the counters, the queue moves. A
// status listed in `failing` answers 500; `hold` keeps the next tickets answers back.
struct World {
    QHash<QString, QByteArray> lists;
    QByteArray stats = R"({"open": 3, "queue": 2, "pending": 0, "closed": 7})";
    int statsStatus = 200;
    QSet<QString> failing;
    int moveStatus = 204;
    int holdTickets = 0;
    // Lists and counters carry an ETag (a digest of the body) and a request that names the
    // current one gets a 304, as a validating server does.
    bool validators = false;
};

CannedReply validated(const RecordedRequest& request, CannedReply reply) {
    const QByteArray tag =
        '"' + QCryptographicHash::hash(reply.body, QCryptographicHash::Sha1).toHex() + '"';
    if (request.header("If-None-Match") == tag) reply = CannedReply{304, {}, {}};
    reply.headers.append({QByteArray("ETag"), tag});
    return reply;
}

QByteArray listJson(const Ids& ids, const QString& message = QStringLiteral("oi")) {
    QJsonArray items;
    for (qint64 id : ids) {
        const QJsonObject contact{{"name", QStringLiteral("Cliente %1").arg(id)},
                                  {"phone", QStringLiteral("+55 11 9%1").arg(id)}};
        items.append(ticketJson(id, {{"contact", contact}, {"last_message", message}}));
    }
    return compact(items);
}

Ids idsOf(const QAbstractItemModel& model) {
    Ids out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.data(model.index(row, 0), TicketListModel::TicketIdRole).toLongLong();
    return out;
}

struct Rig : ScreenRig {
    World world;
    std::unique_ptr<HomeScreenState> state;

    Rig() : ScreenRig({std::chrono::seconds(10), QStringLiteral("dark")}) {
        api.server.setHandler([this](const RecordedRequest& request) { return reply(request); });
        world.lists[QStringLiteral("open")] = listJson({1, 2, 3});
        world.lists[QStringLiteral("queue")] = listJson({10, 11});
        state = std::make_unique<HomeScreenState>(auth, dialogs);
        state->setAvailableWidth(1280);
    }

    CannedReply reply(const RecordedRequest& request) {
        const QUrl url(QString::fromUtf8(request.target));
        if (url.path() == QLatin1String("/api/tickets/stats")) {
            const CannedReply reply = CannedReply::json(world.statsStatus, world.stats);
            return world.validators ? validated(request, reply) : reply;
        }
        if (url.path() == QLatin1String("/api/tickets")) {
            const QString status = QUrlQuery(url).queryItemValue(QStringLiteral("status"));
            CannedReply reply = world.failing.contains(status)
                                    ? CannedReply::json(500, R"({"message": "Falha no servidor"})")
                                    : CannedReply::json(200, world.lists.value(status, "[]"));
            if (world.validators) reply = validated(request, reply);
            if (world.holdTickets > 0) {
                --world.holdTickets;
                return reply.heldBack();
            }
            return reply;
        }
        if (request.method == "POST" && url.path().endsWith(QLatin1String("/move-up")))
            return world.moveStatus == 204
                       ? CannedReply::json(204, {})
                       : CannedReply::json(world.moveStatus, R"({"message": "Fora da fila"})");
        return CannedReply::json(404, "{}");
    }

    int ticketRequests() const {
        int n = 0;
        for (const RecordedRequest& r : api.server.requests())
            n += r.target.startsWith("/api/tickets?") ? 1 : 0;
        return n;
    }

    void load(bool silent = false) { waitOrThrow(state->load(silent)); }
    // Starts a load and returns once its tickets request is held at the server.
    void startHeld(bool silent, const char* why) {
        world.holdTickets = 1;
        const int held = api.server.heldCount();
        state->load(silent);
        QTRY_VERIFY2(api.server.heldCount() == held + 1, why);
    }
};

}  // namespace

class TestHomeScreenState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensWithAVisibleLoadThenPolls() {
        Rig rig;
        rig.state->setIntervals(50, 10000);
        QCOMPARE(rig.state->listArea(), HomeScreenState::ProgressArea);
        QSignalSpy ended(rig.state.get(), &HomeScreenState::loadEnded);
        QSignalSpy loading(rig.state.get(), &HomeScreenState::loadingChanged);
        rig.state->start();
        QVERIFY(rig.state->polling());
        QTRY_VERIFY(ended.size() >= 3);  // the first load and silent ticks
        QVERIFY(!rig.state->loading());
        QCOMPARE(loading.size(), 1);  // only the visible load ended it; ticks never touch it
        QCOMPARE(idsOf(*rig.state->tickets()), (Ids{1, 2, 3}));
        QCOMPARE(rig.state->count(QStringLiteral("open")), 3);
        QCOMPARE(rig.state->count(QStringLiteral("closed")), 7);
        QCOMPARE(rig.state->count(QStringLiteral("pending")), 0);
        QCOMPARE(rig.state->count(QStringLiteral("other")), 0);
        QCOMPARE(rig.state->listArea(), HomeScreenState::TicketsArea);
        QVERIFY(rig.requests.isEmpty());
        QCOMPARE(HomeScreenState::kPollMs, 5000);
    }

    // A visible load that fails: the dialog with its title while the progress indicator stays,
    // then the error view; what was loaded before is kept, counters included.
    void visibleFailure_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("tickets refused") << 0;
        QTest::newRow("counters refused") << 1;
        QTest::newRow("unreadable tickets") << 2;
    }
    void visibleFailure() {
        QFETCH(int, how);
        Rig rig;
        rig.answer = nullptr;  // the dialog stays open
        rig.load();
        if (how == 0) rig.world.failing << QStringLiteral("open");
        if (how == 1) rig.world.statsStatus = 500;
        if (how == 2) rig.world.lists[QStringLiteral("open")] = R"({"data": {}})";
        auto task = rig.state->load(false);
        QTRY_COMPARE(rig.requests.size(), 1);
        QCOMPARE(rig.requests[0].title, QStringLiteral("Não foi possível carregar os atendimentos"));
        if (how == 0) QCOMPARE(rig.requests[0].message, QStringLiteral("Falha no servidor"));
        if (how == 1) QCOMPARE(rig.requests[0].message, QStringLiteral("Erro 500"));
        QCOMPARE(rig.state->listArea(), HomeScreenState::ProgressArea);
        rig.dialogs.finish(rig.requests[0].id);
        waitOrThrow(std::move(task));
        QCOMPARE(rig.state->listArea(), HomeScreenState::ErrorArea);
        QCOMPARE(idsOf(*rig.state->tickets()), (Ids{1, 2, 3}));
        QCOMPARE(rig.state->count(QStringLiteral("closed")), 7);
    }

    // Silent loads: a failure shows and changes nothing; a success while the error view is up
    // updates the rows and counters but the error view stays until the next visible load.
    void silentLoadsAndTheErrorView() {
        Rig rig;
        rig.world.failing << QStringLiteral("open");
        rig.load();
        QCOMPARE(rig.requests.size(), 1);
        QCOMPARE(rig.state->listArea(), HomeScreenState::ErrorArea);

        rig.load(true);
        QCOMPARE(rig.requests.size(), 1);
        QCOMPARE(rig.state->listArea(), HomeScreenState::ErrorArea);

        rig.world.failing.clear();
        rig.world.stats = R"({"open": 3, "queue": 5, "pending": 1, "closed": 7})";
        QSignalSpy counts(rig.state.get(), &HomeScreenState::countsChanged);
        rig.load(true);
        QCOMPARE(idsOf(*rig.state->tickets()), (Ids{1, 2, 3}));
        QCOMPARE(rig.state->count(QStringLiteral("queue")), 5);
        QCOMPARE(counts.size(), 1);
        QCOMPARE(rig.state->listArea(), HomeScreenState::ErrorArea);

        rig.load();
        QCOMPARE(rig.state->listArea(), HomeScreenState::TicketsArea);
        QCOMPARE(rig.requests.size(), 1);
    }

    // While the server fails, the polls wait longer each time (5, 10, 20, then 30 s); when the
    // connection is back (here through another list's answer) the list loads at once and
    // the usual rhythm returns.
    void pollsBackOffAndCatchUp() {
        qint64 now = 0;
        ServerFreshness freshness([&now] { return now; });
        ServerFreshness::setInstance(&freshness);
        Rig rig;
        ServerFreshness::setInstance(nullptr);
        QCOMPARE(rig.state->freshness(), &freshness);
        rig.state->setIntervals(4000, 10000);
        QSignalSpy ended(rig.state.get(), &HomeScreenState::loadEnded);
        rig.state->start();
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(rig.state->pollInterval(), 4000);

        rig.world.failing << QStringLiteral("open");
        QList<int> intervals;
        for (int i = 0; i < 5; ++i) {
            now += 6000;
            rig.load(true);
            intervals << rig.state->pollInterval();
        }
        QCOMPARE(intervals, (QList<int>{5000, 10000, 20000, 30000, 30000}));
        QVERIFY(freshness.offline());
        QVERIFY(rig.requests.isEmpty());  // silent: no dialog

        rig.world.failing.clear();
        const int asked = rig.ticketRequests();
        freshness.answered();
        QVERIFY(!freshness.offline());
        QCOMPARE(rig.state->pollInterval(), 4000);
        QTRY_VERIFY(rig.ticketRequests() > asked);
    }

    // The open ticket gets the fresh record of each load; it is dropped once it leaves the tab.
    void selectionFollowsTheLoads() {
        Rig rig;
        rig.load();
        rig.state->openTicket(2);
        QVERIFY(rig.state->hasSelection());
        QCOMPARE(rig.state->selectedId(), qint64(2));
        QSignalSpy selection(rig.state.get(), &HomeScreenState::selectionChanged);
        QSignalSpy record(rig.state.get(), &HomeScreenState::selectedTicketChanged);

        rig.load(true);  // the same answer: nothing to hand over
        QCOMPARE(record.size(), 0);

        rig.world.lists[QStringLiteral("open")] = listJson({1, 2, 3}, QStringLiteral("novo"));
        rig.load(true);
        QCOMPARE(record.size(), 1);
        QCOMPARE(selection.size(), 0);
        QCOMPARE(rig.state->selectedTicket().value<Ticket>().last_message, QStringLiteral("novo"));

        rig.world.lists[QStringLiteral("open")] = listJson({1, 3});
        rig.load(true);
        QVERIFY(!rig.state->hasSelection());
        QCOMPARE(selection.size(), 1);
        QVERIFY(!rig.state->selectedTicket().isValid());
    }

    // An answer that arrives after a newer one was applied is dropped; only the latest visible
    // load ends the progress indicator.
    void lateAnswersAreDropped() {
        Rig rig;
        rig.load();
        rig.world.lists[QStringLiteral("open")] = listJson({1, 2});
        rig.startHeld(false, "visible load held");  // its answer is {1, 2}
        rig.world.lists[QStringLiteral("open")] = listJson({7, 1, 2});
        rig.load(true);
        QCOMPARE(idsOf(*rig.state->tickets()), (Ids{7, 1, 2}));
        QVERIFY(rig.state->loading());
        QSignalSpy ended(rig.state.get(), &HomeScreenState::loadEnded);
        rig.api.server.releaseHeld();
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(idsOf(*rig.state->tickets()), (Ids{7, 1, 2}));
        QVERIFY(!rig.state->loading());

        // Two visible loads: the older ending last does not end the indicator early either.
        rig.startHeld(false, "first visible load held");
        rig.startHeld(false, "second visible load held");
        rig.api.server.releaseHeld(0);
        QTRY_COMPARE(ended.size(), 2);
        QVERIFY(rig.state->loading());
        rig.api.server.releaseHeld(0);
        QTRY_COMPARE(ended.size(), 3);
        QVERIFY(!rig.state->loading());
    }

    // Polls name the list and the counters applied last: an unchanged answer is a 304 that
    // changes nothing and sends no model signal; a change comes whole and its new tag is sent
    // next; another tab, or a server that sends no tag, gets no validator.
    void conditionalPolls() {
        Rig rig;
        rig.world.validators = true;
        // The If-None-Match of the latest request for the list and for the counters.
        const auto validators = [&rig] {
            QByteArray list, stats;
            for (const RecordedRequest& r : rig.api.server.requests())
                (r.target.startsWith("/api/tickets?") ? list : stats) = r.header("If-None-Match");
            return std::make_pair(list, stats);
        };
        rig.load();
        QCOMPARE(idsOf(*rig.state->tickets()), (Ids{1, 2, 3}));
        QCOMPARE(validators(), std::make_pair(QByteArray(), QByteArray()));

        ModelSignalLog log(rig.state->allTickets());
        QSignalSpy counts(rig.state.get(), &HomeScreenState::countsChanged);
        rig.load(true);
        QVERIFY(!validators().first.isEmpty() && !validators().second.isEmpty());
        QCOMPARE(log.entries(), QStringList());
        QCOMPARE(counts.size(), 0);
        QCOMPARE(idsOf(*rig.state->tickets()), (Ids{1, 2, 3}));
        QCOMPARE(rig.state->count(QStringLiteral("closed")), 7);

        const auto before = validators();
        rig.world.lists[QStringLiteral("open")] = listJson({4, 1, 2, 3});
        rig.world.stats = R"({"open": 4, "queue": 2, "pending": 0, "closed": 7})";
        rig.load(true);
        QCOMPARE(idsOf(*rig.state->tickets()), (Ids{4, 1, 2, 3}));
        QCOMPARE(rig.state->count(QStringLiteral("open")), 4);
        log.clear();
        rig.load(true);  // the new tags, answered 304
        QVERIFY(validators().first != before.first && validators().second != before.second);
        QCOMPARE(log.entries(), QStringList());

        rig.state->changeStatus(QStringLiteral("queue"));
        QTRY_VERIFY(!rig.state->loading());
        QCOMPARE(idsOf(*rig.state->tickets()), (Ids{10, 11}));
        QCOMPARE(validators().first, QByteArray());  // another tab: no validator

        rig.world.validators = false;
        rig.load(true);
        rig.load(true);
        QCOMPARE(validators(), std::make_pair(QByteArray(), QByteArray()));
        QCOMPARE(idsOf(*rig.state->tickets()), (Ids{10, 11}));
    }

    // A load started for a tab that was left is never shown, nor its failure.
    void answersForALeftTabAreDropped() {
        Rig rig;
        rig.load();
        rig.world.failing << QStringLiteral("open");
        rig.startHeld(false, "open load held");
        QSignalSpy inserted(&rig.state->allTickets(), &QAbstractItemModel::rowsInserted);
        QSignalSpy ended(rig.state.get(), &HomeScreenState::loadEnded);
        rig.state->changeStatus(QStringLiteral("queue"));
        QCOMPARE(rig.state->tickets()->rowCount(), 0);  // cleared at once
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(idsOf(*rig.state->tickets()), (Ids{10, 11}));
        rig.api.server.releaseHeld();
        QTRY_COMPARE(ended.size(), 2);
        QCOMPARE(idsOf(*rig.state->tickets()), (Ids{10, 11}));
        QCOMPARE(inserted.size(), 1);
        QVERIFY(rig.requests.isEmpty());
        QVERIFY(!rig.state->loading());

        // And a successful one for the left tab is dropped too.
        rig.world.failing.clear();
        rig.startHeld(true, "queue load held");
        rig.state->changeStatus(QStringLiteral("open"));
        QTRY_COMPARE(ended.size(), 3);
        rig.api.server.releaseHeld();
        QTRY_COMPARE(ended.size(), 4);
        QCOMPARE(idsOf(*rig.state->tickets()), (Ids{1, 2, 3}));
    }

    void tabChanges() {
        Rig rig;
        rig.load();
        rig.state->openTicket(1);
        rig.state->setQuery(QStringLiteral("cliente 1"));
        const int requests = rig.ticketRequests();
        rig.state->changeStatus(QStringLiteral("open"));  // the current tab: nothing
        QCOMPARE(rig.ticketRequests(), requests);
        QVERIFY(rig.state->hasSelection());

        QSignalSpy ended(rig.state.get(), &HomeScreenState::loadEnded);
        rig.state->changeStatus(QStringLiteral("queue"));
        QVERIFY(!rig.state->hasSelection());
        QVERIFY(rig.state->loading());
        QVERIFY(rig.state->inQueue());
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(rig.api.server.requests().size() >= 2, true);
        bool askedQueue = false;
        for (const RecordedRequest& r : rig.api.server.requests())
            askedQueue = askedQueue || r.target == "/api/tickets?status=queue";
        QVERIFY(askedQueue);
        // The search stays and applies: "cliente 1" finds 10 and 11.
        QCOMPARE(rig.state->query(), QStringLiteral("cliente 1"));
        QCOMPARE(idsOf(*rig.state->tickets()), (Ids{10, 11}));
        rig.state->setQuery(QStringLiteral("cliente 10"));
        QCOMPARE(idsOf(*rig.state->tickets()), (Ids{10}));
    }

    void queueMoves() {
        Rig rig;
        rig.load();
        const int before = rig.ticketRequests();
        Ticket first = *rig.state->allTickets().ticket(1);
        waitOrThrow(rig.state->moveUp(first));  // the first may be asked to go up
        QCOMPARE(rig.ticketRequests(), before + 1);  // then a silent load
        QVERIFY(rig.requests.isEmpty());
        QVERIFY(!rig.state->loading());

        rig.world.moveStatus = 422;
        waitOrThrow(rig.state->moveUp(first));
        QCOMPARE(rig.requests.size(), 1);
        QCOMPARE(rig.requests[0].title, QStringLiteral("Não foi possível concluir"));
        QCOMPARE(rig.requests[0].message, QStringLiteral("Fora da fila"));
        QCOMPARE(rig.ticketRequests(), before + 1);  // no reload after a refusal
        QCOMPARE(idsOf(*rig.state->tickets()), (Ids{1, 2, 3}));
        bool posted = false;
        for (const RecordedRequest& r : rig.api.server.requests())
            posted = posted || (r.method == "POST" && r.target == "/api/tickets/1/move-up");
        QVERIFY(posted);
    }

    void breakpoint_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("twoPane");
        QTest::newRow("899") << qreal(899) << false;
        QTest::newRow("900") << qreal(900) << true;
    }
    void breakpoint() {
        QFETCH(qreal, width);
        QFETCH(bool, twoPane);
        Rig rig;
        rig.load();
        rig.state->setAvailableWidth(width);
        QCOMPARE(rig.state->twoPane(), twoPane);
        QSignalSpy pushed(rig.state.get(), &HomeScreenState::conversationRequested);
        rig.state->openTicket(3);
        QCOMPARE(rig.state->hasSelection(), twoPane);
        QCOMPARE(pushed.size(), twoPane ? 0 : 1);
        if (!twoPane) {
            QCOMPARE(pushed[0][0].value<Ticket>().id, qint64(3));
            // The page closed: a silent load, with no progress indicator.
            const int requests = rig.ticketRequests();
            QSignalSpy loading(rig.state.get(), &HomeScreenState::loadingChanged);
            rig.state->conversationPageClosed();
            QTRY_COMPARE(rig.ticketRequests(), requests + 1);
            QCOMPARE(loading.size(), 0);
        }
    }

    // The list area and its empty texts; the empty test uses the query as typed.
    void listArea_data() {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("area");
        QTest::addColumn<QString>("emptyText");
        const QString none = QStringLiteral("Nenhum ticket nesta aba");
        const QString noMatch = QStringLiteral("Nenhum atendimento corresponde à busca");
        QTest::newRow("tickets") << listJson({1}) << "" << int(HomeScreenState::TicketsArea) << none;
        QTest::newRow("blanks find all") << listJson({1}) << "  " << int(HomeScreenState::TicketsArea)
                                         << noMatch;
        QTest::newRow("empty tab") << QByteArray("[]") << "" << int(HomeScreenState::EmptyArea) << none;
        QTest::newRow("empty tab, blank query")
            << QByteArray("[]") << " " << int(HomeScreenState::EmptyArea) << noMatch;
        QTest::newRow("no match") << listJson({1}) << "zzz" << int(HomeScreenState::EmptyArea)
                                  << noMatch;
    }
    void listArea() {
        QFETCH(QByteArray, list);
        QFETCH(QString, query);
        QFETCH(int, area);
        QFETCH(QString, emptyText);
        Rig rig;
        rig.world.lists[QStringLiteral("open")] = list;
        rig.state->setQuery(query);
        rig.load();
        QCOMPARE(int(rig.state->listArea()), area);
        QCOMPARE(rig.state->emptyText(), emptyText);
    }

    // A long tab is read on a worker thread; an unreadable long answer still fails the load.
    void longAnswers() {
        Rig rig;
        Ids many;
        for (qint64 id = 1; id <= 1500; ++id) many << id;
        rig.world.lists[QStringLiteral("open")] = listJson(many);
        QVERIFY(rig.world.lists[QStringLiteral("open")].size() > 64 * 1024);
        rig.load();
        QCOMPARE(rig.state->tickets()->rowCount(), 1500);
        QByteArray broken = listJson(many);
        broken.replace("\"id\":700,", "\"id\":\"700\",");
        rig.world.lists[QStringLiteral("open")] = broken;
        rig.load();
        QCOMPARE(rig.requests.size(), 1);
        QCOMPARE(rig.state->listArea(), HomeScreenState::ErrorArea);
        QCOMPARE(rig.state->tickets()->rowCount(), 1500);
    }

    // The screen closes while its load waits: nothing is touched or shown when it arrives.
    void closedWhileLoading() {
        Rig rig;
        rig.world.failing << QStringLiteral("open");
        rig.startHeld(false, "load held");
        rig.state.reset();
        rig.api.server.releaseHeld();
        QVERIFY(!QTest::qWaitFor([&rig] { return !rig.requests.isEmpty(); }, 1000));
    }

    // A notification activated opens its ticket wherever it is listed: under its own tab beside
    // the list, or as a page in the one-pane layout; the tiles take the watch's marks.
    void watchedTicketOpens_data() {
        QTest::addColumn<qreal>("width");
        QTest::newRow("two panes") << qreal(1280);
        QTest::newRow("one pane") << qreal(800);
    }
    void watchedTicketOpens() {
        QFETCH(qreal, width);
        Rig rig;
        rig.load();
        rig.state->setAvailableWidth(width);
        SilentNotifier notifier;
        TicketWatch watch(*rig.api.api, rig.preferences, notifier,
                          rig.dir.filePath(QStringLiteral("attendants")));
        AppUser me;
        me.id = kMe;
        watch.start(me);
        QTRY_VERIFY(!watch.ticket(11).isNull());
        rig.state->follow(watch);

        QSignalSpy pushed(rig.state.get(), &HomeScreenState::conversationRequested);
        Q_EMIT watch.openRequested(11);
        if (rig.state->twoPane()) {
            QCOMPARE(rig.state->status(), QStringLiteral("queue"));
            QCOMPARE(rig.state->selectedId(), qint64(11));
            QTRY_COMPARE(idsOf(*rig.state->tickets()), (Ids{10, 11}));
            QCOMPARE(rig.state->selectedId(), qint64(11));  // still, once the queue is loaded
            QCOMPARE(pushed.size(), 0);
        } else {
            QCOMPARE(rig.state->status(), QStringLiteral("open"));
            QCOMPARE(pushed.size(), 1);
            QCOMPARE(pushed[0][0].value<Ticket>().id, qint64(11));
        }
    }
};

QTEST_GUILESS_MAIN(TestHomeScreenState)
#include "tst_home_screen_state.moc"
