// The freshness line's rules on a fake clock: when the lists count as stale (failures and more
// than 10 s without a good answer, the time passing alone), that the attendant is told once on
// each drop and once on each return, the "Atualizado às" time, and the polls' back-off.
#include "freshness.h"
#include "server_freshness.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

namespace {

QString changeName(Freshness::Change change) {
    switch (change) {
        case Freshness::Change::None:
            return QStringLiteral("-");
        case Freshness::Change::Dropped:
            return QStringLiteral("dropped");
        case Freshness::Change::Returned:
            return QStringLiteral("returned");
    }
    return {};
}

}  // namespace

class TestFreshness : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each step is "<event>@<seconds>": ok (a good answer), fail, or tick (the time passing);
    // the clock starts at 0.
    void states_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<bool>("offline");
        QTest::newRow("answers keep it fresh")
            << QStringList{"ok@5", "ok@10", "ok@60"} << QStringList{"-", "-", "-"} << false;
        QTest::newRow("quiet without failures: not stale")
            << QStringList{"ok@5", "tick@60"} << QStringList{"-", "-"} << false;
        QTest::newRow("failing for 10 s is not yet more than 10 s")
            << QStringList{"ok@0", "fail@5", "fail@10"} << QStringList{"-", "-", "-"} << false;
        QTest::newRow("failing past 10 s drops once")
            << QStringList{"ok@0", "fail@5", "fail@11", "fail@20", "fail@50"}
            << QStringList{"-", "-", "dropped", "-", "-"} << true;
        QTest::newRow("the time passing alone drops it")
            << QStringList{"ok@0", "fail@5", "tick@10", "tick@10.001"}
            << QStringList{"-", "-", "-", "dropped"} << true;
        QTest::newRow("a good answer returns once")
            << QStringList{"ok@0", "fail@5", "fail@15", "ok@20", "ok@25"}
            << QStringList{"-", "-", "dropped", "returned", "-"} << false;
        QTest::newRow("a good answer within 10 s: no drop, the count starts over")
            << QStringList{"ok@0", "fail@8", "ok@9", "fail@15", "fail@19"}
            << QStringList{"-", "-", "-", "-", "-"} << false;
        QTest::newRow("no answer ever: counted from the start")
            << QStringList{"fail@3", "fail@10.5"} << QStringList{"-", "dropped"} << true;
        QTest::newRow("drops again after a return")
            << QStringList{"fail@11", "ok@12", "fail@13", "fail@23"}
            << QStringList{"dropped", "returned", "-", "dropped"} << true;
    }
    void states() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, changes);
        QFETCH(bool, offline);
        Freshness freshness(0);
        QStringList seen;
        for (const QString& step : steps) {
            const QString event = step.section(QLatin1Char('@'), 0, 0);
            const qint64 at = qRound64(step.section(QLatin1Char('@'), 1).toDouble() * 1000);
            if (event == u"ok")
                seen << changeName(freshness.answered(at));
            else if (event == u"fail")
                seen << changeName(freshness.failed(at));
            else
                seen << changeName(freshness.check(at));
        }
        QCOMPARE(seen, changes);
        QCOMPARE(freshness.offline(), offline);
    }

    void backoff_data() {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("usual");
        QTest::addColumn<int>("interval");
        QTest::newRow("answering: the inbox's rhythm") << 0 << 5000 << 5000;
        QTest::newRow("answering: the conversation's rhythm") << 0 << 3000 << 3000;
        QTest::newRow("one failure") << 1 << 3000 << 5000;
        QTest::newRow("two") << 2 << 5000 << 10000;
        QTest::newRow("three") << 3 << 5000 << 20000;
        QTest::newRow("four: at most 30 s") << 4 << 5000 << 30000;
        QTest::newRow("many") << 1000 << 3000 << 30000;
    }
    void backoff() {
        QFETCH(int, failures);
        QFETCH(int, usual);
        QFETCH(int, interval);
        PollBackoff backoff;
        for (int i = 0; i < failures; ++i) backoff.failed();
        QCOMPARE(backoff.intervalMs(usual), interval);
        backoff.answered();
        QCOMPARE(backoff.intervalMs(usual), usual);
    }

    // The program's object: one announcement per drop and per return, whatever the failures
    // in between; returned() on the return only; the time of the last good answer.
    void announcedOnceEachWay() {
        const qint64 start = QDateTime(QDate(2026, 12, 14), QTime(14, 32, 10)).toMSecsSinceEpoch();
        qint64 now = start;
        ServerFreshness freshness([&now] { return now; });
        QSignalSpy announced(&freshness, &ServerFreshness::announcementChanged);
        QSignalSpy returned(&freshness, &ServerFreshness::returned);
        QCOMPARE(freshness.updatedText(), QString());

        freshness.answered();
        QCOMPARE(freshness.updatedText(), QStringLiteral("Atualizado às 14:32"));
        now += 5000;
        freshness.failed();
        QVERIFY(!freshness.offline());
        now += 6000;
        freshness.check();
        QVERIFY(freshness.offline());
        QCOMPARE(freshness.announcement(), QStringLiteral("Sem conexão com o servidor"));
        for (int i = 0; i < 3; ++i) {
            now += 30000;
            freshness.failed();
            freshness.check();
        }
        QCOMPARE(announced.size(), 1);
        QCOMPARE(returned.size(), 0);
        QCOMPARE(freshness.updatedText(), QStringLiteral("Atualizado às 14:32"));

        freshness.answered();
        freshness.answered();
        QVERIFY(!freshness.offline());
        QCOMPARE(announced.size(), 2);
        QCOMPARE(returned.size(), 1);
        QCOMPARE(freshness.announcement(), QStringLiteral("Conexão com o servidor restabelecida"));
    }

    // Without another failure the line still shows: a timer checks when 10 s have passed.
    void staleWithoutAnotherFailure() {
        qint64 now = 0;
        ServerFreshness freshness([&now] { return now; });
        freshness.answered();
        now = 9990;
        freshness.failed();
        QSignalSpy offline(&freshness, &ServerFreshness::offlineChanged);
        now = 20000;  // the fake clock is past the mark once the timer (~11 ms) fires
        QVERIFY(offline.wait(5000));
        QVERIFY(freshness.offline());
    }
};

QTEST_GUILESS_MAIN(TestFreshness)
#include "tst_freshness.moc"
