// MessageListModel under QAbstractItemModelTester (Fatal): every refresh brings the rows to the
// server's list in place, with the fewest signals, the changed roles only, never a reset, and no
// signal at all when nothing differs; the shortcut for leading rows a reader knows unchanged.
#include "model_signal_log.h"
#include "screens/chat_screen/message_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// A message written as "<id>" or "<id>:<body>", with marks after a "+": d deleted, r read,
// e edited, s sent, y system ("3:oi+dr").
Message parse(const QString& spec) {
    // "3:oi+dr" splits into "3:oi" and "dr", then the head into "3" and "oi". A body therefore
    // cannot hold a "+" or a ":", nor a space when it comes through parseList().
    const QStringList parts = spec.split(QLatin1Char('+'));
    const QStringList head = parts[0].split(QLatin1Char(':'));
    Message m;
    m.id = head[0].toLongLong();
    // A word without ":" gets the body "m<id>", so "2" reads "m2" each time it is parsed and two
    // lists differ only where a spec says so. "2:" gives an empty body, not the default.
    m.body = head.size() > 1 ? head[1] : QStringLiteral("m%1").arg(m.id);
    // One fixed moment keeps two parses of the same word equal, which the cases expecting no
    // signal need. It is local time, and rolesOfARow() reads it back as "10:00" without setting a
    // calendar.
    m.created_at = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::LocalTime);
    // Without a "+" there is no second part; value(1) then gives an empty string, so no mark is
    // set, where parts[1] would be out of range.
    const QString marks = parts.value(1);
    if (marks.contains(QLatin1Char('d'))) m.deleted_at = m.created_at;
    if (marks.contains(QLatin1Char('r'))) m.is_read = true;
    if (marks.contains(QLatin1Char('e'))) m.edited_at = m.created_at;
    if (marks.contains(QLatin1Char('s'))) m.type = QStringLiteral("sent");
    // "s" and "y" write the same field, so with both marks the later test wins and the type is
    // "system".
    if (marks.contains(QLatin1Char('y'))) m.type = QStringLiteral("system");
    return m;
}

QList<Message> parseList(const QString& specs) {
    QList<Message> list;
    // Skipping empty parts makes "" an empty list. Without it the split would give one empty word,
    // parsed as a message with id 0.
    for (const QString& spec : specs.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        list.append(parse(spec));
    return list;
}

// Writes "1:m1 2:m2", the same form as the overload for a model, so expected and actual rows
// compare as one string. A message with no body prints like one with an empty body.
QString contentOf(const QList<Message>& list) {
    QStringList out;
    for (const Message& m : list) out.append(QString::number(m.id) + QLatin1Char(':') + m.body.value_or(QString()));
    return out.join(QLatin1Char(' '));
}

// Reads the rows through index() and data(), as a view would, so a role that returns the wrong
// field shows up even when the stored messages are right.
QString contentOf(const MessageListModel& model) {
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex at = model.index(row);
        out.append(at.data(MessageListModel::MessageIdRole).toString() + QLatin1Char(':') +
                   at.data(MessageListModel::BodyRole).toString());
    }
    return out.join(QLatin1Char(' '));
}

// Messages written as "<id>@<day of May 2024>" ("3@2": message 3, on 2 May at 10:00 UTC).
QList<Message> onDays(const QString& specs) {
    QList<Message> list;
    for (const QString& spec : specs.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The part before "@" goes through parse(), so it can carry a body and marks too. Only
        // created_at is replaced afterwards; an edit or deletion mark keeps the time parse() gave
        // it.
        Message m = parse(spec.section(QLatin1Char('@'), 0, 0));
        m.created_at = QDateTime(QDate(2024, 5, spec.section(QLatin1Char('@'), 1).toInt()),
                                 QTime(10, 0), Qt::UTC);
        list.append(m);
    }
    return list;
}

// One entry per row, with an empty string for a row that is not the first of its day: two messages
// on 3 May give "Hoje" and "".
QStringList dayTextsOf(const MessageListModel& model) {
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out.append(model.index(row).data(MessageListModel::DayTextRole).toString());
    return out;
}

// Friday 3 May 2024, noon, in UTC.
void fixCalendar(MessageListModel& model, QDateTime now = QDateTime(QDate(2024, 5, 3), QTime(12, 0), Qt::UTC)) {
    // The closure holds its own copy of the time, so it stays valid after this function returns
    // and the clock stands still. With the default, 1 May is "quarta-feira", 2 May "Ontem" and 3
    // May "Hoje", in any zone the test runs in.
    model.setCalendar(QTimeZone::utc(), [now] { return now; });
}

}  // namespace

// Every test builds its own model, so none depends on rows left by another. Where one step's
// signals are compared, the log is attached after the first fill; attached earlier, it would also
// hold that fill's insertion.
class TestMessageListModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows in signalLog are numbered as they stand when that signal is sent, so order matters. The
    // single entry "*" means that the signals are not compared.
    void refreshInPlace_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("signalLog");
        QTest::newRow("first load: one insertion")
            << "" << "1 2 3" << QStringList{"insert 0-2"};
        QTest::newRow("nothing differs: no signal at all") << "1 2 3" << "1 2 3" << QStringList{};
        QTest::newRow("a new message at the end") << "1 2 3" << "1 2 3 4" << QStringList{"insert 3-3"};
        QTest::newRow("two new at the end") << "1 2" << "1 2 3 4" << QStringList{"insert 2-3"};
        // The body goes from "m2" to "novo" and the edit mark appears. The roles mediaLabel and
        // showText are signalled along with them, so a change of body is expected to name them
        // all.
        QTest::newRow("earlier message edited")
            << "1 2 3" << "1 2:novo+e 3" << QStringList{"change 1 body,edited,mediaLabel,showText"};
        // The body stays "m2" in both lists, so a deletion is announced through the form role
        // alone.
        QTest::newRow("earlier message deleted") << "1 2 3" << "1 2+d 3" << QStringList{"change 1 form"};
        QTest::newRow("read mark") << "1 2+s 3" << "1 2+sr 3" << QStringList{"change 1 isRead"};
        QTest::newRow("message gone") << "1 2 3" << "1 3" << QStringList{"remove 1-1"};
        QTest::newRow("neighbours gone") << "1 2 3 4" << "1 4" << QStringList{"remove 1-2"};
        // The first row names its day: a move to the top hands that over.
        QTest::newRow("moved") << "1 2 3" << "2 1 3"
                               << QStringList{"move 1>0", "change 0 dayText", "change 1 dayText"};
        QTest::newRow("inserted in the middle") << "1 3" << "1 2 3" << QStringList{"insert 1-1"};
        // No id is in both lists, so rows 0 and 1 are removed and two new ones inserted. Reusing
        // the old rows with changed data would tie a persistent index to another message.
        QTest::newRow("everything replaced")
            << "1 2" << "3 4" << QStringList{"remove 0-1", "insert 0-1"};
        QTest::newRow("emptied") << "1 2" << "" << QStringList{"remove 0-1"};
        // A faulty list that repeats an id still ends as sent (the signals are not minimal).
        QTest::newRow("repeated ids kept as sent") << "0 0" << "0:a 0:b 0:c" << QStringList{"*"};
    }
    void refreshInPlace() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, signalLog);

        MessageListModel model(QStringLiteral("http://127.0.0.1:1"));
        // Created before the first update so that it watches the initial fill as well. In Fatal
        // mode a broken model rule aborts the run at the signal that broke it.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.update(parseList(before));
        ModelSignalLog spy(model);
        const bool changed = model.update(parseList(after));

        // For "*" both the exact signals and the return value are left out. Otherwise update()
        // must return true exactly when it sent something; the checks on content and on resets
        // below hold for every case.
        if (signalLog != QStringList{"*"}) {
            QCOMPARE(spy.entries(), signalLog);
            QCOMPARE(changed, !signalLog.isEmpty());
        }
        QVERIFY(!spy.entries().contains(QStringLiteral("reset")));
        QCOMPARE(contentOf(model), contentOf(parseList(after)));
        // The id index follows every insertion, removal and move.
        QHash<qint64, int> seen;
        for (const Message& m : model.messages()) ++seen[m.id];
        for (int row = 0; row < model.rowCount(); ++row) {
            const qint64 id = model.messages()[row].id;
            // rowOf() can name one row per id, so only ids that occur once are compared. With "0:a
            // 0:b 0:c" the count for 0 is 3 and no row is checked here.
            if (seen.value(id) == 1) QCOMPARE(model.rowOf(id), row);
        }
    }

    // Rows a reader knows unchanged are skipped; rows the attendant's own send added stay
    // compared.
    void knownUnchangedRowsAreSkipped() {
        MessageListModel model(QStringLiteral("http://127.0.0.1:1"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.update(parseList("1 2 3"));
        QVERIFY(model.put(parse("9:minha+s")));  // the attendant's send, answered at once
        ModelSignalLog spy(model);
        // The 3 covers rows 0 to 2 only. Row 3, added by put(), is compared and differs in its
        // read mark; id 10 is new and lands at row 4.
        model.update(parseList("1 2 3 9:minha+sr 10"), 3);
        QCOMPARE(spy.entries(), (QStringList{"change 3 isRead", "insert 4-4"}));
    }

    // A row the attendant's own edit replaced is no longer the server's: it is compared again
    // even when the reader says the server's bytes did not change there.
    void locallyReplacedRowIsComparedAgain() {
        MessageListModel model(QStringLiteral("http://127.0.0.1:1"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.update(parseList("1 2 3"));
        QVERIFY(model.put(parse("2:corrigida+e")));
        ModelSignalLog spy(model);
        // Row 1 lies inside the known head of 3 but holds "corrigida" from put(). If it were
        // skipped, the local text would stay; comparing it brings back "m2" and drops the edit
        // mark.
        model.update(parseList("1 2 3 4"), 3);
        QCOMPARE(spy.entries(), (QStringList{"change 1 body,edited,mediaLabel,showText", "insert 3-3"}));
        QCOMPARE(contentOf(model), QStringLiteral("1:m1 2:m2 3:m3 4:m4"));
    }

    void putReplacesOrAppends() {
        MessageListModel model(QStringLiteral("http://127.0.0.1:1"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.update(parseList("1 2"));
        ModelSignalLog spy(model);
        QVERIFY(model.put(parse("2:corrigida+e")));
        QVERIFY(model.put(parse("3")));
        // The same message again leaves the row as it is: put() returns false and the log below
        // gains no third entry.
        QVERIFY(!model.put(parse("3")));
        QCOMPARE(spy.entries(), (QStringList{"change 1 body,edited,mediaLabel,showText", "insert 2-2"}));
    }

    void clearResetsOnlyWhenThereIsSomething() {
        MessageListModel model(QStringLiteral("http://127.0.0.1:1"));
        // Attached to the empty model on purpose: the first clear() must leave no entry, so the
        // log ends with just the insertion and the one reset.
        ModelSignalLog spy(model);
        model.clear();
        QVERIFY(spy.entries().isEmpty());
        model.update(parseList("1"));
        model.clear();
        QCOMPARE(spy.entries(), (QStringList{"insert 0-0", "reset"}));
        QCOMPARE(model.rowCount(), 0);
        // The id index has to be emptied with the rows, or a lookup would give row 0 of an empty
        // model.
        QCOMPARE(model.rowOf(1), -1);
    }

    // The first message of each day carries the day's name; a change that makes another row
    // the first of its day (or no longer so) signals that row, and only then.
    void dayTexts_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("signalLog");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("first load")
            << "" << "1@1 2@1 3@2 4@3" << QStringList{"insert 0-3"}
            << QStringList{"quarta-feira", "", "Ontem", "Hoje"};
        QTest::newRow("appended on the same day: no neighbour signalled")
            << "1@3" << "1@3 2@3" << QStringList{"insert 1-1"} << QStringList{"Hoje", ""};
        QTest::newRow("appended on a new day") << "1@2" << "1@2 2@3" << QStringList{"insert 1-1"}
                                               << QStringList{"Ontem", "Hoje"};
        // The change is numbered after the removal: once row 1 is gone, message 3 sits at row 1
        // and is now the first of 2 May, so its text goes from "" to "Ontem".
        QTest::newRow("first of a day removed: the next takes the chip")
            << "1@1 2@2 3@2" << "1@1 3@2" << QStringList{"remove 1-1", "change 1 dayText"}
            << QStringList{"quarta-feira", "Ontem"};
        QTest::newRow("the last of a day removed: nothing else changes")
            << "1@1 2@1 3@2" << "1@1 3@2" << QStringList{"remove 1-1"}
            << QStringList{"quarta-feira", "Ontem"};
        QTest::newRow("the first row removed")
            << "1@1 2@1" << "2@1" << QStringList{"remove 0-0", "change 0 dayText"}
            << QStringList{"quarta-feira"};
        QTest::newRow("inserted before the first of its day: the old first gives it up")
            << "1@1 3@2" << "1@1 2@2 3@2" << QStringList{"insert 1-1", "change 2 dayText"}
            << QStringList{"quarta-feira", "Ontem", ""};
        // The days become 2, 1, 2. Row 2 used to follow another message of 2 May and had no text;
        // it now follows 1 May and gains "Ontem". The two rows that swapped each keep the name
        // they had, so neither is signalled.
        QTest::newRow("moved")
            << "1@1 2@2 3@2" << "2@2 1@1 3@2" << QStringList{"move 1>0", "change 2 dayText"}
            << QStringList{"Ontem", "quarta-feira", "Ontem"};
        // Message 2 goes from "" to "Ontem" and message 3 from "Ontem" to "". They are expected as
        // two signals although the rows are neighbours, unlike the single range for a new day.
        QTest::newRow("a time moved to the next day: it and its neighbour")
            << "1@1 2@1 3@2" << "1@1 2@2 3@2" << QStringList{"change 1 dayText", "change 2 dayText"}
            << QStringList{"quarta-feira", "Ontem", ""};
        QTest::newRow("nothing differs") << "1@1 2@2" << "1@1 2@2" << QStringList{}
                                         << QStringList{"quarta-feira", "Ontem"};
    }
    void dayTexts() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, signalLog);
        QFETCH(QStringList, texts);

        MessageListModel model(QStringLiteral("http://127.0.0.1:1"));
        // Set before any row is loaded, so the expected names do not depend on the date or zone of
        // the machine.
        fixCalendar(model);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.update(onDays(before));
        ModelSignalLog spy(model);
        model.update(onDays(after));
        QCOMPARE(spy.entries(), signalLog);
        QCOMPARE(dayTextsOf(model), texts);
    }

    // Midnight renames the days already shown whose name changes, one signal per run of rows.
    // The chip pinned over a day reads that day's name from any of its rows.
    void newDayRenamesTheChips() {
        MessageListModel model(QStringLiteral("http://127.0.0.1:1"));
        fixCalendar(model, QDateTime(QDate(2024, 5, 3), QTime(23, 59, 59), Qt::UTC));
        QList<Message> list = onDays("1@2 2@3 3@3");
        list.prepend(parse("0"));
        list.first().created_at = QDateTime(QDate(2023, 3, 22), QTime(9, 0), Qt::UTC);
        model.update(list);
        QCOMPARE(dayTextsOf(model), (QStringList{"22 de março de 2023", "Ontem", "Hoje", ""}));
        // Row 3 is the second message of 3 May, so its own day text is empty, yet dayTextAt()
        // still names its day. Row 4 is past the end and gives an empty string.
        QCOMPARE(model.dayTextAt(3), QStringLiteral("Hoje"));
        QCOMPARE(model.dayTextAt(4), QString());
        QSignalSpy today(&model, &MessageListModel::todayChanged);
        ModelSignalLog spy(model);
        // Setting a calendar two seconds later stands in for midnight without a wait. The model
        // must compare the new date at once, since the log is read on the next line.
        fixCalendar(model, QDateTime(QDate(2024, 5, 4), QTime(0, 0, 1), Qt::UTC));
        // Row 1 goes from "Ontem" to "quinta-feira" and row 2 from "Hoje" to "Ontem", joined in
        // one range. Row 0 keeps its full date and row 3 stays empty, so neither belongs in it.
        QCOMPARE(spy.entries(), QStringList{"change 1-2 dayText"});
        QCOMPARE(today.size(), 1);
        QCOMPARE(model.today(), QDate(2024, 5, 4));
        QCOMPARE(dayTextsOf(model), (QStringList{"22 de março de 2023", "quinta-feira", "Ontem", ""}));
        QCOMPARE(model.dayTextAt(3), QStringLiteral("Ontem"));
    }

    // A reaction added at the next reload changes the chips of its row only; who the attendant
    // is decides which chip is marked.
    void reactionsChangeTheirRoles() {
        MessageListModel model(QStringLiteral("http://127.0.0.1:1"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QList<Message> list = parseList("1 2");
        model.update(list);
        ModelSignalLog spy(model);
        // The same emoji from two people makes one chip with a count of 2, as the text below
        // reads. The second entry's 2 is the id that setMe() takes later.
        list[1].reactions = {{QStringLiteral("❤️"), 1}, {QStringLiteral("❤️"), 2}};
        model.update(list);
        QCOMPARE(spy.entries(), QStringList{"change 1 reactions,reactionsText"});
        const QModelIndex at = model.index(1);
        QCOMPARE(at.data(MessageListModel::ReactionsTextRole).toString(),
                 QStringLiteral("Reações: coração 2"));
        QCOMPARE(at.data(MessageListModel::ReactionsRole).toList().first().toMap().value("mine").toBool(), false);
        spy.clear();
        model.setMe(2);
        model.setMe(2);
        // The second setMe() with the same id sends nothing. Only the reactions role changes: the
        // chip's "mine" flag turns true, while the spoken text does not depend on who the
        // attendant is.
        QCOMPARE(spy.entries(), QStringList{"change 1 reactions"});
        QCOMPARE(at.data(MessageListModel::ReactionsRole).toList().first().toMap().value("mine").toBool(), true);
    }

    void rolesOfARow() {
        MessageListModel model(QStringLiteral("https://chat.example.com"));
        Message m = parse("5:legenda+s");
        // A path relative to the server, which the URL role must join to the model's address. The
        // upper-case extension checks that the image kind is found whatever the case.
        m.media_url = QStringLiteral("/media/foto.PNG");
        // The height is left unset on purpose: its role must then give 0, while the width gives
        // 640.
        m.media_width = 640;
        m.replied_to_id = 4;
        m.replyPreview = QStringLiteral("Mídia");
        model.update({m});
        const QModelIndex at = model.index(0);
        QCOMPARE(at.data(MessageListModel::FormRole).toInt(), int(MessageListModel::Normal));
        QCOMPARE(at.data(MessageListModel::SentRole).toBool(), true);
        QCOMPARE(at.data(MessageListModel::MediaKindRole).toInt(), int(MessageListModel::Image));
        QCOMPARE(at.data(MessageListModel::MediaUrlRole).toString(),
                 QStringLiteral("https://chat.example.com/media/foto.PNG"));
        QCOMPARE(at.data(MessageListModel::MediaWidthRole).toInt(), 640);
        QCOMPARE(at.data(MessageListModel::MediaHeightRole).toInt(), 0);
        QCOMPARE(at.data(MessageListModel::ShowTextRole).toBool(), true);
        QCOMPARE(at.data(MessageListModel::HasQuoteRole).toBool(), true);
        QCOMPARE(at.data(MessageListModel::QuoteTextRole).toString(), QStringLiteral("Mídia"));
        QCOMPARE(at.data(MessageListModel::TimeTextRole).toString(), QStringLiteral("10:00"));
    }
};

// The guiless main starts a QCoreApplication, enough for a model read through data(), so these
// tests need no display.
QTEST_GUILESS_MAIN(TestMessageListModel)
#include "tst_message_list_model.moc"
