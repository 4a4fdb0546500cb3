// The in-place list engine under QAbstractItemModelTester (Fatal), on a model of plain
// (id, text) rows: one table of before/after lists with the signals each update sends, and for
// every case the rows, the id index, the persistent indexes (a row that stays keeps its index,
// so a view keeps its delegate) and no reset.

#include "model_signal_log.h"
#include "models/in_place_rows.h"

#include <QAbstractItemModelTester>
#include <QAbstractListModel>
#include <QRandomGenerator>
#include <QTest>

namespace {

struct Item {
    qint64 id = 0;
    QString text;
};

class ItemModel : public QAbstractListModel {
public:
    struct Rows : RecordRows<ItemModel, Item> {
        static qint64 idOf(const Item& item) { return item.id; }
        static bool sameRecord(const Item& row, const Item& item) {
            return row.id == item.id && row.text == item.text;
        }
        static QList<int> refresh(Item& row, const Item& item) {
            // A text that only changes case is kept without a signal: nothing shows it.
            const bool shown = row.text.compare(item.text, Qt::CaseInsensitive) != 0;
            row = item;
            return shown ? QList<int>{Qt::DisplayRole} : QList<int>{};
        }
    };
    friend class InPlaceRows<Rows>;

    explicit ItemModel(RepeatedIds repeated) : rows(*this, repeated) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : rows.size();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
        if (role == Qt::DisplayRole) return rows.at(index.row()).text;
        if (role == Qt::UserRole) return rows.at(index.row()).id;
        return {};
    }

    InPlaceRows<Rows> rows;
};

// "1 2:x 3" is ids 1, 2 and 3, with the texts "t1", "x" and "t3"; "1..70" counts up, "70..1"
// down.
QList<Item> parse(const QString& spec) {
    QList<Item> items;
    for (const QString& word : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word.contains(QStringLiteral(".."))) {
            const qint64 from = word.section(QStringLiteral(".."), 0, 0).toLongLong();
            const qint64 to = word.section(QStringLiteral(".."), 1, 1).toLongLong();
            for (qint64 id = from; from <= to ? id <= to : id >= to; id += from <= to ? 1 : -1)
                items.append({id, QStringLiteral("t%1").arg(id)});
            continue;
        }
        const qint64 id = word.section(QLatin1Char(':'), 0, 0).toLongLong();
        const QString text = word.section(QLatin1Char(':'), 1, 1);
        items.append({id, text.isEmpty() ? QStringLiteral("t%1").arg(id) : text});
    }
    return items;
}

QString textOf(const QList<Item>& items) {
    QStringList words;
    for (const Item& item : items) words << QStringLiteral("%1:%2").arg(item.id).arg(item.text);
    return words.join(QLatin1Char(' '));
}

}  // namespace

class TestInPlaceRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void update_data() {
        QTest::addColumn<bool>("keepAll");     // RepeatedIds::KeepAll, else KeepFirst
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("unchanged");    // leading entries known to be the same records
        QTest::addColumn<QString>("rows");     // the rows after, when not `after` as listed
        QTest::addColumn<QStringList>("sent");

        const auto row = [](const char* name, const char* before, const char* after,
                            QStringList sent, bool keepAll = false, int unchanged = 0,
                            const char* rows = "") {
            QTest::newRow(name) << keepAll << QString::fromLatin1(before)
                                << QString::fromLatin1(after) << unchanged
                                << QString::fromLatin1(rows) << sent;
        };
        row("one new on top", "2 3", "1 2 3", {"insert 0-0"});
        row("two swap: the lower moves up", "1 2 3", "2 1 3", {"move 1>0"});
        row("one gone", "1 2 3", "1 3", {"remove 1-1"});
        row("nothing differs: no signal", "1 2 3", "1 2 3", {});
        row("bottom to top is one move", "1 2 3 4 5 6", "6 1 2 3 4 5", {"move 5>0"});
        row("top to bottom is one move", "1 2 3 4 5 6", "2 3 4 5 6 1", {"move 0>6"});
        row("neighbours gone are one removal", "1 2 3 4 5", "1 5", {"remove 1-3"});
        row("neighbours new are one insertion", "1 5", "1 2 3 4 5", {"insert 1-3"});
        row("runs gone are removed bottom-up", "1 2 3 4 5 6", "1 4", {"remove 4-5", "remove 1-2"});
        row("from empty", "", "4 5 6", {"insert 0-2"});
        row("to empty", "4 5 6", "", {"remove 0-2"});
        row("changed record: its roles", "1 2 3", "1 2:x 3", {"change 1 display"});
        row("changed record nothing shows: kept, no signal", "1 2:x 3", "1 2:X 3", {});
        row("all at once", "1 2 3 4 5", "9 5 2 3:x 8 1",
            {"remove 3-3", "move 3>0", "move 1>4", "change 2 display", "insert 0-0",
             "insert 4-4"});
        row("a large reorder is one layout change", "1..100", "100..1", {"layout"});
        row("a large reorder with changes", "1..100", "100..3 2:x 1 101",
            {"layout", "change 98 display", "insert 100-100"});
        row("listed twice keeps its first place", "1 2", "2 1 2", {"move 1>0"}, false, 0, "2 1");
        row("listed twice on first sight", "", "1 2 1", {"insert 0-1"}, false, 0, "1 2");
        // A faulty list that repeats an id is shown as it came, and mended by the next one.
        row("repeats kept as listed", "0 0", "0:a 0:b 0:c",
            {"remove 1-1", "change 0 display", "insert 1-2"}, true);
        row("repeats mended", "1 2 1", "1 2", {"remove 2-2"}, true);
        row("repeats moved", "1 2 1", "2 1 1", {"remove 2-2", "move 1>0", "insert 2-2"}, true);
        // The known head is not compared again; an id of it listed again further down.
        row("known head skipped", "1 2 3", "1:x 2 3 4", {"insert 3-3"}, true, 3, "1 2 3 4");
        row("change below the known head", "1 2 3", "1 2 3:x 4",
            {"change 2 display", "insert 3-3"}, true, 2);
        row("known head repeated below", "1 2 3", "1 2 3 1", {"insert 3-3"}, true, 3);
        row("known head repeated below, first place", "1 2 3", "1 2 3 1 4", {"insert 3-3"},
            false, 3, "1 2 3 4");
    }
    void update() {
        QFETCH(bool, keepAll);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, unchanged);
        QFETCH(QString, rows);
        QFETCH(QStringList, sent);

        ItemModel model(keepAll ? RepeatedIds::KeepAll : RepeatedIds::KeepFirst);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.rows.update(parse(before), {});
        QList<QPersistentModelIndex> held;
        QList<qint64> heldIds;
        for (int row = 0; row < model.rowCount(); ++row) {
            held << QPersistentModelIndex(model.index(row));
            heldIds << model.rows.at(row).id;
        }

        ModelSignalLog log(model);
        const bool changed = model.rows.update(parse(after), {}, unchanged);
        QCOMPARE(log.entries(), sent);
        QCOMPARE(changed, !sent.isEmpty());
        const QList<Item> expected = parse(rows.isEmpty() ? after : rows);
        QCOMPARE(textOf(model.rows.rows()), textOf(expected));

        // The index finds each id at its first row.
        for (int row = 0; row < expected.size(); ++row) {
            const int first = int(std::find_if(expected.begin(), expected.end(), [&](const Item& i) {
                                      return i.id == expected[row].id;
                                  }) - expected.begin());
            QCOMPARE(model.rows.rowOf(expected[row].id), first);
        }
        QCOMPARE(model.rows.rowOf(-1), -1);
        // Rows that stayed kept their persistent indexes; gone rows lost theirs.
        for (int i = 0; i < held.size(); ++i) {
            if (!held[i].isValid()) continue;
            QCOMPARE(model.rows.at(held[i].row()).id, heldIds[i]);
        }
        if (!keepAll)
            for (int i = 0; i < held.size(); ++i)
                QCOMPARE(held[i].isValid(), model.rows.rowOf(heldIds[i]) >= 0);
    }

    // Random lists, with repeated ids and known heads: the rows always end as the mode says,
    // the index finds every id at its first row, and rows that stay keep their persistent
    // indexes, under the model tester. Lists without repeats are the usual case, which finds
    // places through the rows' own index: there the next list is the rows as they are with a few
    // removed, moved, changed and new ones.
    void randomUpdates_data() {
        QTest::addColumn<bool>("keepAll");
        QTest::addColumn<bool>("distinct");
        QTest::newRow("first place") << false << false;
        QTest::newRow("as listed") << true << false;
        QTest::newRow("first place, ids distinct") << false << true;
        QTest::newRow("as listed, ids distinct") << true << true;
    }
    void randomUpdates() {
        QFETCH(bool, keepAll);
        QFETCH(bool, distinct);
        QRandomGenerator random(20251214);
        ItemModel model(keepAll ? RepeatedIds::KeepAll : RepeatedIds::KeepFirst);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        if (distinct) model.rows.update(parse("1..20"), {});
        for (int round = 0; round < 400; ++round) {
            // Sometimes a head of the rows as they are, said to be unchanged.
            const int unchanged = random.bounded(3) == 0 ? random.bounded(model.rowCount() + 1) : 0;
            QList<Item> listed = model.rows.rows().first(unchanged);
            if (distinct) {
                QList<Item> rest = model.rows.rows().mid(unchanged);
                for (int edits = random.bounded(4); edits > 0 && !rest.isEmpty(); --edits) {
                    const int at = random.bounded(int(rest.size()));
                    switch (random.bounded(3)) {
                    case 0: rest.removeAt(at); break;
                    case 1: rest.move(at, random.bounded(int(rest.size()))); break;
                    default: rest[at].text = QStringLiteral("x%1").arg(round);
                    }
                }
                for (int added = random.bounded(3); added > 0; --added)
                    rest.insert(random.bounded(int(rest.size()) + 1),
                                {100 + round * 3 + added, QStringLiteral("n%1").arg(round)});
                // Sometimes one of the known head listed again (the unusual path once more).
                if (unchanged > 0 && random.bounded(8) == 0)
                    rest.insert(random.bounded(int(rest.size()) + 1),
                                listed[random.bounded(unchanged)]);
                listed += rest;
            }
            const int size = distinct ? 0 : random.bounded(0, 30);
            while (listed.size() < unchanged + size) {
                const qint64 id = random.bounded(1, 25);
                listed.append({id, random.bounded(4) ? QStringLiteral("t%1").arg(id)
                                                     : QStringLiteral("x%1").arg(round)});
            }
            QList<Item> expected;
            for (const Item& item : listed)
                if (keepAll || std::none_of(expected.begin(), expected.end(),
                                            [&](const Item& e) { return e.id == item.id; }))
                    expected.append(item);
            QList<QPersistentModelIndex> held;
            QList<qint64> heldIds;
            for (int row = 0; row < model.rowCount(); ++row) {
                held << QPersistentModelIndex(model.index(row));
                heldIds << model.rows.at(row).id;
            }

            model.rows.update(listed, {}, unchanged);
            QCOMPARE(textOf(model.rows.rows()), textOf(expected));
            for (int row = int(expected.size()) - 1; row >= 0; --row) {
                const int first = int(std::find_if(expected.begin(), expected.end(),
                                                   [&](const Item& e) {
                                                       return e.id == expected[row].id;
                                                   }) -
                                      expected.begin());
                QCOMPARE(model.rows.rowOf(expected[row].id), first);
            }
            for (int i = 0; i < held.size(); ++i)
                if (held[i].isValid()) QCOMPARE(model.rows.at(held[i].row()).id, heldIds[i]);
        }
    }

    // put(): a known id is changed where it is (and compared again by the next update, whatever
    // the known head says); a new one is appended; the same record again sends nothing.
    void put() {
        ItemModel model(RepeatedIds::KeepAll);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.rows.update(parse("1 2 3"), {});
        ModelSignalLog log(model);
        QVERIFY(model.rows.put({2, QStringLiteral("x")}, {}));
        QVERIFY(model.rows.put({4, QStringLiteral("t4")}, {}));
        QVERIFY(!model.rows.put({4, QStringLiteral("t4")}, {}));
        QCOMPARE(model.rows.rowOf(4), 3);
        QVERIFY(model.rows.update(parse("1 2 3 4"), {}, 3));
        QCOMPARE(log.entries(),
                 (QStringList{"change 1 display", "insert 3-3", "change 1 display"}));
        QCOMPARE(textOf(model.rows.rows()), textOf(parse("1 2 3 4")));
    }

    // reset(): one reset, the index rebuilt, an id listed twice as the mode says.
    void reset_data() {
        QTest::addColumn<bool>("keepAll");
        QTest::addColumn<QString>("rows");
        QTest::newRow("first place") << false << "2 1";
        QTest::newRow("as listed") << true << "2 1 2";
    }
    void reset() {
        QFETCH(bool, keepAll);
        QFETCH(QString, rows);
        ItemModel model(keepAll ? RepeatedIds::KeepAll : RepeatedIds::KeepFirst);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.rows.update(parse("5 6"), {});
        ModelSignalLog log(model);
        model.rows.reset(parse("2 1 2"), {});
        QCOMPARE(log.entries(), QStringList{"reset"});
        QCOMPARE(textOf(model.rows.rows()), textOf(parse(rows)));
        QCOMPARE(model.rows.rowOf(2), 0);
        QCOMPARE(model.rows.rowOf(1), 1);
        QCOMPARE(model.rows.rowOf(5), -1);
    }
};

QTEST_GUILESS_MAIN(TestInPlaceRows)
#include "tst_in_place_rows.moc"
