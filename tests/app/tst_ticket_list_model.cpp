// The inbox's ticket rows and their search filter, both under QAbstractItemModelTester: rows
// updated in place from a table of before/after lists (never a reset), the roles a change
// signals, ages that follow the clock, the filter's cases, and the filter following every kind
// of update of its source.

#include "model_signal_log.h"
#include "screens/home_screen/ticket_filter_model.h"
#include "screens/home_screen/ticket_list_model.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {

using Ids = QList<qint64>;

// An argument left out is a null QString and gives the numbered default: ticket(7) has the contact
// "Cliente 7", the phone "+55 11 9000-0007" and the message "mensagem 7". QString() passed on
// purpose is null too and gets the same default, so a test that wants an empty name sets the
// contact itself afterwards.
Ticket ticket(qint64 id, QString name = {}, QString message = {}) {
    Ticket t;
    t.id = id;
    t.contact = Contact{std::nullopt, name.isNull() ? QStringLiteral("Cliente %1").arg(id) : name,
                        QStringLiteral("+55 11 9000-%1").arg(id, 4, 10, QLatin1Char('0'))};
    t.last_message = message.isNull() ? QStringLiteral("mensagem %1").arg(id) : message;
    return t;
}

// Up to 39 tickets of distinct ids from 1 to 59, about half of them mentioning "x" in a way that
// changes from round to round, the others saying "y".
QList<Ticket> randomTickets(QRandomGenerator& random, int round) {
    QList<Ticket> list;
    Ids ids;
    const int size = int(random.bounded(0, 40));
    // A repeated id is drawn again. The loop ends because at most 39 distinct ids are asked of 59
    // possible ones.
    while (list.size() < size) {
        const qint64 id = random.bounded(1, 60);
        if (ids.contains(id)) continue;
        ids << id;
        // The names and phones that ticket() fills in hold neither "x" nor "y", so the message
        // alone decides whether a ticket passes such a query, and the tests can work out the
        // expected rows from last_message.
        list << ticket(id, {}, random.bounded(2) ? QStringLiteral("x%1").arg(round)
                                                 : QStringLiteral("y"));
    }
    return list;
}

QList<Ticket> tickets(const Ids& ids) {
    QList<Ticket> out;
    for (qint64 id : ids) out << ticket(id);
    return out;
}

// Reads through the role and not from the ticket list, so the same helper serves the source model
// and the filter, and gives the ids in the order a view would show them.
Ids idsOf(const QAbstractItemModel& model) {
    Ids out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.data(model.index(row, 0), TicketListModel::TicketIdRole).toLongLong();
    return out;
}

// How many of the fixture of filterSignals pass `query`.
int idsOfCount(const QString& query, int total) {
    int n = 0;
    for (int id = 1; id <= total; ++id) {
        // Integer division pairs the ids: 1 and 2 give 0 (ana), 3 and 4 give 1 (bia), 5 and 6 give
        // 2, which % 2 turns back into 0 (ana).
        const QString name = (id - 1) / 2 % 2 ? QStringLiteral("bia") : QStringLiteral("ana");
        if (query.isEmpty() || name.contains(query)) ++n;
    }
    return n;
}

}  // namespace

// The class holds no state: each test builds its own model, so the tests can run alone or in any
// order. Where a model tester is used, it is attached before the first update, so the first fill
// is checked as well, and its Fatal mode ends the program at the first broken rule.
class TestTicketListModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void updatesInPlace_data() {
        QTest::addColumn<Ids>("before");
        QTest::addColumn<Ids>("after");
        // The kinds in the order they are sent. The comparison is exact, so the right rows reached
        // in more steps than needed fail too.
        QTest::addColumn<QStringList>("signalsSent");
        QTest::newRow("one new on top") << Ids{2, 3} << Ids{1, 2, 3} << QStringList{"insert"};
        QTest::newRow("two swap") << Ids{1, 2, 3} << Ids{2, 1, 3} << QStringList{"move"};
        QTest::newRow("one gone") << Ids{1, 2, 3} << Ids{1, 3} << QStringList{"remove"};
        QTest::newRow("nothing changed") << Ids{1, 2, 3} << Ids{1, 2, 3} << QStringList{};
        QTest::newRow("bottom to top is one move")
            << Ids{1, 2, 3, 4, 5, 6} << Ids{6, 1, 2, 3, 4, 5} << QStringList{"move"};
        QTest::newRow("top to bottom is one move")
            << Ids{1, 2, 3, 4, 5, 6} << Ids{2, 3, 4, 5, 6, 1} << QStringList{"move"};
        QTest::newRow("neighbouring gone are one removal")
            << Ids{1, 2, 3, 4, 5} << Ids{1, 5} << QStringList{"remove"};
        QTest::newRow("neighbouring new are one insertion")
            << Ids{1, 5} << Ids{1, 2, 3, 4, 5} << QStringList{"insert"};
        QTest::newRow("from empty") << Ids{} << Ids{4, 5, 6} << QStringList{"insert"};
        QTest::newRow("to empty") << Ids{4, 5, 6} << Ids{} << QStringList{"remove"};
        // Ticket 4 goes first, leaving 1 2 3 5. Two moves are enough to reach 5 2 3 1 (5 to the
        // top, 1 to the bottom). Then 9 and 8 go in at places that do not touch, hence two
        // insertions.
        QTest::newRow("all at once")
            << Ids{1, 2, 3, 4, 5} << Ids{9, 5, 2, 3, 8, 1}
            << QStringList{"remove", "move", "move", "insert", "insert"};
        // The second 2 is ignored, so the order to reach is 2 1, one move away from 1 2.
        QTest::newRow("listed twice keeps the first place")
            << Ids{1, 2} << Ids{2, 1, 2} << QStringList{"move"};
    }
    void updatesInPlace() {
        QFETCH(Ids, before);
        QFETCH(Ids, after);
        QFETCH(QStringList, signalsSent);
        TicketListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.update(tickets(before));
        QCOMPARE(idsOf(model), before);
        // Started after the first fill, so that the insertion which made `before` is not in the
        // log.
        ModelSignalLog log(model);
        model.update(tickets(after));
        Ids expected;
        for (qint64 id : after)
            if (!expected.contains(id)) expected << id;
        QCOMPARE(idsOf(model), expected);
        QCOMPARE(log.kinds(), signalsSent);
        // The lookup by id has to follow the rows: an insertion or a removal shifts the rows below
        // it, and a lookup left as it was would point at another ticket.
        for (int row = 0; row < expected.size(); ++row) QCOMPARE(model.rowOf(expected[row]), row);
    }

    // A ticket that only changes its data is one dataChanged with the roles that changed.
    void changedRolesOnly_data() {
        // The number of the case in the switch of changedRolesOnly.
        QTest::addColumn<int>("change");
        // The order of the roles counts, since the lists are compared element by element.
        QTest::addColumn<QList<int>>("roles");
        using M = TicketListModel;
        QTest::newRow("message")
            << 0 << QList<int>{M::PreviewRole, M::SearchTextRole, M::DescriptionRole};
        // The description leaves the name out, so DescriptionRole is not among the roles here.
        QTest::newRow("contact name")
            << 1 << QList<int>{M::DisplayNameRole, M::InitialsRole, M::SearchTextRole};
        QTest::newRow("queue position") << 2 << QList<int>{M::PositionTextRole, M::DescriptionRole};
        QTest::newRow("sector")
            << 3
            << QList<int>{M::HasSectorRole, M::SectorNameRole, M::SearchTextRole, M::DescriptionRole};
        // The protocol is searched but has no role of its own in this list. The signal is still
        // needed, because a search under way may have to gain or lose the row.
        QTest::newRow("protocol") << 4 << QList<int>{M::SearchTextRole};
        QTest::newRow("status only: kept, nothing shown changed") << 5 << QList<int>{};
    }
    void changedRolesOnly() {
        QFETCH(int, change);
        QFETCH(QList<int>, roles);
        TicketListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QList<Ticket> list = tickets({1, 2, 3});
        model.update(list);
        // Taken after the update on purpose: the non-const [] detaches the list from any copy
        // sharing its data, so the edits below reach the model through the next update and not
        // behind its back.
        Ticket& t = list[1];
        switch (change) {
            case 0: t.last_message = QStringLiteral("nova"); break;
            case 1: t.contact->name = QStringLiteral("Bruna Dias"); break;
            case 2: t.queue_position = 4; break;
            case 3: t.sector = Sector{}; break;
            case 4: t.protocol = QStringLiteral("2024-77"); break;
            case 5: t.status = QStringLiteral("closed"); break;
        }
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        ModelSignalLog log(model);
        model.update(list);
        QCOMPARE(changed.size(), roles.isEmpty() ? 0 : 1);
        if (!roles.isEmpty()) {
            QCOMPARE(changed[0][0].toModelIndex().row(), 1);
            QCOMPARE(changed[0][1].toModelIndex().row(), 1);
            QCOMPARE(changed[0][2].value<QList<int>>(), roles);
        }
        QCOMPARE(log.kinds().count(QStringLiteral("change")), int(changed.size()));
        // Together with the line above, this proves that nothing but data changes was sent: no
        // removal and insertion of the same row, no layout change.
        QCOMPARE(log.kinds().size(), int(changed.size()));
        // The argument is an id, not a row: ticket 2 sits in row 1. In the status case no signal
        // is sent, so this check alone shows that the model took the new record.
        QVERIFY(*model.ticket(2) == t);  // the fresh record is kept either way
    }

    // With the reader's fingerprints, equal prints stand for equal records (not compared
    // again); a print that differs, or none, has the records compared.
    void fingerprintsSpareComparing_data() {
        // 20 is the print the first update gives ticket 2, and 0 is this table's mark for an
        // update without any prints.
        QTest::addColumn<int>("print");  // the fresh print of ticket 2
        QTest::addColumn<bool>("signalled");
        QTest::newRow("same print: taken as unchanged") << 20 << false;
        QTest::newRow("another print: compared, changed") << 21 << true;
        QTest::newRow("no prints: compared, changed") << 0 << true;
    }
    void fingerprintsSpareComparing() {
        QFETCH(int, print);
        QFETCH(bool, signalled);
        TicketListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QList<Ticket> list = tickets({1, 2, 3});
        // The prints go by position: 10 belongs to ticket 1, 20 to ticket 2, 30 to ticket 3.
        model.update(list, {10, 20, 30});
        list[1].last_message = QStringLiteral("nova");
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // With 20 the row stays silent although its text did change: the print is believed over
        // the record. Whoever makes the prints must therefore give differing records differing
        // prints.
        model.update(list, print ? QList<quint64>{10, quint64(print), 30} : QList<quint64>{});
        QCOMPARE(changed.size(), signalled ? 1 : 0);

        // An unchanged record under a new print is compared once, then known by that print.
        list = tickets({1, 2, 3});
        // Ticket 1 comes unchanged under the new print 11. Ticket 2 gets its first text back,
        // which can send a signal of its own, so the spy is cleared before the next step.
        model.update(list, {11, 20, 30});
        changed.clear();
        list[0].last_message = QStringLiteral("outra");
        // The text of ticket 1 differs now, but 11 is already known, so nothing is sent. Had the
        // model kept the old print 10, the records would have been compared and the change
        // signalled.
        model.update(list, {11, 20, 30});
        QCOMPARE(changed.size(), 0);
        // 12 is unknown, so the records are compared at last and the text put in two steps earlier
        // comes through.
        model.update(list, {12, 20, 30});
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model.ticketAt(0).last_message, QStringLiteral("outra"));
    }

    // Many moves in one poll: one layout change, rows in the new order, persistent indexes
    // following their tickets.
    void manyMovesAreOneLayoutChange() {
        TicketListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        Ids before;
        for (qint64 id = 1; id <= 200; ++id) before << id;
        model.update(tickets(before));
        // Row 2 holds ticket 3. A view keeps its selection and current row in such indexes, so
        // they have to land on the same ticket after the layout change.
        QPersistentModelIndex third(model.index(2));
        // A full reversal leaves no two tickets in their old relative order, so single moves would
        // take 199 of them.
        Ids reversed(before.rbegin(), before.rend());
        ModelSignalLog log(model);
        model.update(tickets(reversed));
        QCOMPARE(idsOf(model), reversed);
        QCOMPARE(log.kinds(), QStringList{QStringLiteral("layout")});
        // Ticket 3 was third from the top and is now third from the bottom: 199 - 2 = 197.
        QCOMPARE(third.row(), 197);
    }

    void rolesShowTheRecord_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::addColumn<QString>("preview");
        QTest::newRow("contact with a name") << 0 << "Maria Souza" << "MS" << "oi";
        // The initials come from the first and the last word: "+55" gives "+" and "11" gives "1".
        // A single word gives its first two letters instead, as "Desconhecido" gives "DE" in the
        // next row.
        QTest::newRow("empty name shows the phone") << 1 << "+55 11" << "+1" << "oi";
        QTest::newRow("no contact") << 2 << "Desconhecido" << "DE" << "oi";
        QTest::newRow("neither name nor phone") << 3 << "" << "?" << "oi";
        QTest::newRow("no message") << 4 << "Maria Souza" << "MS" << "Sem mensagens";
    }
    void rolesShowTheRecord() {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QFETCH(QString, preview);
        Ticket t = ticket(1, QStringLiteral("Maria Souza"), QStringLiteral("oi"));
        if (kind == 1) t.contact = Contact{std::nullopt, QString(), QStringLiteral("+55 11")};
        if (kind == 2) t.contact.reset();
        // A contact that exists but is blank, unlike kind 2, where there is none: the name stays
        // empty here instead of becoming "Desconhecido".
        if (kind == 3) t.contact = Contact{};
        if (kind == 4) t.last_message.reset();
        TicketListModel model;
        model.update({t});
        const QModelIndex index = model.index(0);
        QCOMPARE(index.data(TicketListModel::DisplayNameRole).toString(), name);
        QCOMPARE(index.data(TicketListModel::InitialsRole).toString(), initials);
        QCOMPARE(index.data(TicketListModel::PreviewRole).toString(), preview);
        QCOMPARE(index.data(TicketListModel::PositionTextRole).toString(), QString());
        QCOMPARE(index.data(TicketListModel::HasSectorRole).toBool(), false);
    }

    // What a screen reader says after the row's name: the preview, the age in words, the sector
    // and the queue position, the absent ones left out.
    void descriptionSpeaksTheRow_data() {
        QTest::addColumn<QString>("message");     // "-": none
        // As -1 marks a missing time, it cannot stand for an age of one second in the future; that
        // case uses -120.
        QTest::addColumn<int>("ageSeconds");      // -1: no last message time
        QTest::addColumn<QString>("sector");      // "-": none
        QTest::addColumn<int>("position");        // 0: none
        QTest::addColumn<QString>("description");
        QTest::newRow("everything")
            << "Bom dia!" << 3 * 60 << "Financeiro" << 2
            << "Bom dia! · há 3 minutos · Financeiro · 2º na fila";
        // An absent message is spoken as "Sem mensagens", while an empty one, in the next row, is
        // left out altogether.
        QTest::newRow("nothing but the preview") << "-" << -1 << "-" << 0 << "Sem mensagens";
        // 59 is the last second that still reads "agora"; 60 is already one minute.
        QTest::newRow("empty message left out") << "" << 59 << "-" << 0 << "agora";
        QTest::newRow("sector without a name left out") << "oi" << -1 << "" << 1 << "oi · 1º na fila";
        QTest::newRow("one minute") << "oi" << 60 << "-" << 0 << "oi · há 1 minuto";
        QTest::newRow("last minute of the hour") << "oi" << 3599 << "-" << 0 << "oi · há 59 minutos";
        QTest::newRow("one hour") << "oi" << 3600 << "-" << 0 << "oi · há 1 hora";
        // 86399 seconds, one short of a day. Ages are rounded down, so this is 23 hours and not
        // 24.
        QTest::newRow("hours") << "oi" << 23 * 3600 + 3599 << "-" << 0 << "oi · há 23 horas";
        QTest::newRow("one day") << "oi" << 24 * 3600 << "-" << 0 << "oi · há 1 dia";
        QTest::newRow("days") << "oi" << 3 * 24 * 3600 << "-" << 0 << "oi · há 3 dias";
        QTest::newRow("from the future") << "oi" << -120 << "-" << 0 << "oi · agora";
    }
    void descriptionSpeaksTheRow() {
        QFETCH(QString, message);
        QFETCH(int, ageSeconds);
        QFETCH(QString, sector);
        QFETCH(int, position);
        QFETCH(QString, description);
        const QDateTime now(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);
        Ticket t = ticket(1);
        t.last_message = message == QLatin1String("-") ? std::nullopt : std::optional(message);
        // The sign turns an age into a time: 180 gives three minutes before `now`, and -120 gives
        // two minutes after it.
        if (ageSeconds != -1) t.last_message_at = now.addSecs(-ageSeconds);
        if (sector != QLatin1String("-")) {
            Sector named;
            named.name = sector;
            t.sector = named;
        }
        if (position > 0) t.queue_position = position;
        TicketListModel model;
        // The clock holds a reference to `now`, which is declared before the model and so outlives
        // it. A fixed time keeps the edges of a minute, an hour and a day exact.
        model.setClock([&now] { return now; });
        model.update({t});
        QCOMPARE(model.index(0).data(TicketListModel::DescriptionRole).toString(), description);
    }

    // Ages follow the clock, not only new answers; and compare instants whatever the offset.
    void agesFollowTheClock() {
        QDateTime now = QDateTime(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);
        TicketListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Captured by reference, so moving `now` forward below moves the model's clock too.
        model.setClock([&now] { return now; });
        Ticket fresh = ticket(1);
        fresh.last_message_at = now.addSecs(-30);
        Ticket offset = ticket(2);
        // 09:50 at UTC-3 is 12:50 UTC: ten minutes ago when it is 13:00 UTC.
        offset.last_message_at =
            QDateTime(QDate(2025, 3, 10), QTime(9, 50), Qt::OffsetFromUTC, -3 * 3600);
        Ticket none = ticket(3);
        model.update({fresh, offset, none});
        QCOMPARE(model.index(0).data(TicketListModel::AgeRole).toString(), QStringLiteral("agora"));
        // At 12:00 UTC this ticket's time, 12:50 UTC, is still to come, and a future time reads
        // "agora". Comparing the bare clock readings would have made it over two hours old.
        QCOMPARE(model.index(1).data(TicketListModel::AgeRole).toString(), QStringLiteral("agora"));
        QCOMPARE(model.index(2).data(TicketListModel::AgeRole).toString(), QString());

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        now = now.addSecs(20);
        // The first ticket is now 50 seconds old and still reads "agora". No shown text changed,
        // so no signal may be sent.
        model.refreshAges();
        QCOMPARE(changed.size(), 0);

        // The 20 seconds already added are taken off, which makes it exactly 13:00 UTC. Ticket 1
        // is then 3630 seconds old (1h) and ticket 2 is 600 seconds old (10min).
        now = now.addSecs(3600 - 20);
        model.refreshAges();
        QCOMPARE(model.index(0).data(TicketListModel::AgeRole).toString(), QStringLiteral("1h"));
        QCOMPARE(model.index(1).data(TicketListModel::AgeRole).toString(), QStringLiteral("10min"));
        QCOMPARE(model.index(1).data(TicketListModel::DescriptionRole).toString(),
                 QStringLiteral("mensagem 2 · há 10 minutos"));
        QCOMPARE(changed.size(), 1);  // rows 0 and 1, one run
        QCOMPARE(changed[0][0].toModelIndex().row(), 0);
        QCOMPARE(changed[0][1].toModelIndex().row(), 1);
        // The description speaks the age as well, so both roles go stale together. Ticket 3 has no
        // time, so its row stays out of the signalled range.
        QCOMPARE(changed[0][2].value<QList<int>>(),
                 (QList<int>{TicketListModel::AgeRole, TicketListModel::DescriptionRole}));
    }

    void filterCases_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<Ids>("found");
        QTest::newRow("empty finds all") << "" << Ids{1, 2, 3, 4, 5};
        // Trimming leaves an empty query, which filters nothing.
        QTest::newRow("blanks find all") << "   " << Ids{1, 2, 3, 4, 5};
        QTest::newRow("capitals find small letters") << "MARIA" << Ids{1};
        QTest::newRow("ends trimmed") << "  maria " << Ids{1};
        QTest::newRow("accented finds the same accent only") << "JOSÉ" << Ids{2};
        QTest::newRow("no accent folding") << "jose" << Ids{};
        QTest::newRow("inner white space as typed") << "maria  souza" << Ids{};
        QTest::newRow("one inner space") << "maria souza" << Ids{1};
        QTest::newRow("phone as stored, signs included") << "+55 21" << Ids{2};
        QTest::newRow("phone without its signs") << "5521" << Ids{};
        QTest::newRow("message") << "boleto" << Ids{1, 3};
        QTest::newRow("protocol") << "2024-0042" << Ids{4};
        QTest::newRow("sector name") << "financeiro" << Ids{3};
        // "Desconhecido" and "Sem mensagens" are put in by the display roles. Ticket 5 shows both,
        // but its search text holds neither.
        QTest::newRow("the word shown for no contact is not searched") << "desconhecido" << Ids{};
        QTest::newRow("the text shown for no message is not searched") << "sem mensagens" << Ids{};
        // The name and the phone of ticket 1 would read "souza +55" if simply joined; a match may
        // not run from one text into the next.
        QTest::newRow("across two texts") << "souza +55" << Ids{};
    }
    void filterCases() {
        QFETCH(QString, query);
        QFETCH(Ids, found);
        QList<Ticket> list;
        Ticket maria = ticket(1, QStringLiteral("Maria Souza"), QStringLiteral("Segunda via do boleto"));
        maria.contact->phone = QStringLiteral("+55 11 91234-0000");
        Ticket jose = ticket(2, QStringLiteral("José Lima"), QStringLiteral("Olá"));
        jose.contact->phone = QStringLiteral("+55 21 98888-7777");
        Ticket sector = ticket(3, QStringLiteral("Carla"), QStringLiteral("BOLETO vencido"));
        Sector financeiro;
        financeiro.name = QStringLiteral("Financeiro");
        sector.sector = financeiro;
        Ticket protocol = ticket(4, QStringLiteral("Rui"), QStringLiteral("oi"));
        protocol.protocol = QStringLiteral("2024-0042");
        // With neither contact nor message, this ticket is found by an empty query alone.
        Ticket bare = ticket(5);
        bare.contact.reset();
        bare.last_message.reset();
        list << maria << jose << sector << protocol << bare;

        TicketListModel model;
        // Built on an empty model, so the filter has to pick the rows up from the source's
        // insertion.
        TicketFilterModel filter(model);
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.update(list);
        filter.setQuery(query);
        QCOMPARE(idsOf(filter), found);
        QCOMPARE(filter.count(), found.size());
        // Back to no query: everything again, in the server's order.
        filter.setQuery(QString());
        QCOMPARE(idsOf(filter), (Ids{1, 2, 3, 4, 5}));
    }

    // Typing and erasing letter by letter, and a change in many places at once (the rows are
    // rebound in place; the source rows stay).
    void filterNarrowsAndWidens() {
        TicketListModel model;
        TicketFilterModel filter(model);
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QList<Ticket> list;
        for (qint64 id = 1; id <= 300; ++id)
            list << ticket(id, id % 3 ? QStringLiteral("Ana %1").arg(id) : QStringLiteral("Bia %1").arg(id));
        model.update(list);
        QSignalSpy sourceReset(&model, &QAbstractItemModel::modelReset);
        // Ids divisible by 3 are named "Bia", 100 of the 300. Of these, 15, 150, 153, 156 and 159
        // have a number starting with 15.
        const QString word = QStringLiteral("bia 15");
        // One query per letter, as when typing. "bia " with its blank is trimmed to "bia", so that
        // step leaves the rows as they are.
        for (int n = 1; n <= word.size(); ++n) filter.setQuery(word.left(n));
        QCOMPARE(idsOf(filter), (Ids{15, 150, 153, 156, 159}));
        // Runs down to 0, an empty query, which has to bring all 300 rows back.
        for (int n = word.size() - 1; n >= 0; --n) filter.setQuery(word.left(n));
        QCOMPARE(filter.count(), 300);
        QCOMPARE(sourceReset.size(), 0);
    }

    // The signals a query change sends the view: one per run of rows while the runs are few,
    // and past 32 runs the tail removed or added and one data change over the rows that show
    // another ticket now. Never a reset. The names alternate in runs of `runLength` tickets.
    void filterSignals_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // Each entry is a kind with its first and last row, numbered as the rows stand when that
        // signal is sent. The comparison takes in the blank that ends the "change" entries.
        QTest::addColumn<QStringList>("signalsSent");
        // 8 tickets: ana ana bia bia ana ana bia bia.
        QTest::newRow("narrowing removes each run, bottom-up")
            << 8 << "" << "bia" << QStringList{"remove 4-5", "remove 0-1"};
        // The reverse order for the same reason: once rows 0-1 are in, the second "ana" pair
        // belongs at 4-5 in the final numbering.
        QTest::newRow("widening inserts each run, top-down")
            << 8 << "bia" << "" << QStringList{"insert 0-1", "insert 4-5"};
        QTest::newRow("the same rows pass: nothing") << 8 << "bia" << "bi" << QStringList{};
        QTest::newRow("another word: the removal, then the insertion")
            << 8 << "ana" << "bia" << QStringList{"remove 0-3", "insert 0-3"};
        // 200 tickets: 100 runs of two.
        QTest::newRow("many runs narrowing: tail removed, then the rows above rebound")
            << 200 << "" << "bia" << QStringList{"remove 100-199", "change 0-99 "};
        QTest::newRow("many runs widening: the rows rebound, then the tail added")
            << 200 << "bia" << "" << QStringList{"change 0-99 ", "insert 100-199"};
        // All 200 tickets change sides, yet the 100 rows shown are next to each other in the
        // filter, so they form a single run and stay below the limit.
        QTest::newRow("every row changes: one run")
            << 200 << "ana" << "bia" << QStringList{"remove 0-99", "insert 0-99"};
    }
    void filterSignals() {
        QFETCH(int, total);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, signalsSent);
        TicketListModel model;
        TicketFilterModel filter(model);
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QList<Ticket> list;
        Ids expected;
        for (qint64 id = 1; id <= total; ++id) {
            const QString name = (id - 1) / 2 % 2 ? QStringLiteral("Bia") : QStringLiteral("Ana");
            // The message is fixed so that the name alone decides whether a ticket passes.
            list << ticket(id, name, QStringLiteral("oi"));
            if (name.toLower().contains(after)) expected << id;
        }
        model.update(list);
        filter.setQuery(before);
        ModelSignalLog log(filter);
        QSignalSpy count(&filter, &TicketFilterModel::countChanged);
        filter.setQuery(after);
        QCOMPARE(log.entries(), signalsSent);
        QCOMPARE(idsOf(filter), expected);
        // The count is signalled when it ends up different, not for steps on the way. From "ana"
        // to "bia" the rows go from 4 to 0 and back to 4, so nothing is sent; from "" to "bia" 8
        // becomes 4, one signal.
        QCOMPARE(count.size(), expected.size() == idsOfCount(before, total) ? 0 : 1);
    }

    // Random polls under an active search: the filtered rows are always the passing tickets of
    // the source, in its order, and the source is always the answer's order.
    void filterFollowsEveryUpdate() {
        // A fixed seed makes the same polls on each run, so a failing round can be repeated.
        QRandomGenerator random(20250310);
        TicketListModel model;
        TicketFilterModel filter(model);
        QAbstractItemModelTester sourceTester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        filter.setQuery(QStringLiteral("x"));
        for (int round = 0; round < 300; ++round) {
            const QList<Ticket> list = randomTickets(random, round);
            Ids ids;
            for (const Ticket& t : list) ids << t.id;
            // The query goes in turns of 50 rounds: empty from rounds 0, 100 and 200, "x" from
            // rounds 50, 150 and 250. It changes before the update, while the rows of the previous
            // round are still in place.
            if (round % 50 == 0) filter.setQuery(round % 100 ? QStringLiteral("x") : QString());
            model.update(list);
            QCOMPARE(idsOf(model), ids);
            Ids passing;
            for (const Ticket& t : list)
                if (filter.needle().isEmpty() || t.last_message->contains(QLatin1Char('x')))
                    passing << t.id;
            QCOMPARE(idsOf(filter), passing);
        }
        QCOMPARE(reset.size(), 0);
    }

    // A new query after each update finds what the rows hold now, whatever the update did.
    void queryAfterEveryUpdate() {
        QRandomGenerator random(20261215);
        TicketListModel model;
        TicketFilterModel filter(model);
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::Fatal);
        const QStringList queries = {QStringLiteral("x"), QStringLiteral("x1"),
                                     QStringLiteral("x2"), QStringLiteral("y")};
        QList<Ticket> list;
        for (int round = 0; round < 300; ++round) {
            // A list of fewer than two tickets has nothing to move, so a fresh one is drawn. The
            // two places drawn may be the same, which makes an update without any change.
            if (random.bounded(2) && list.size() > 1) {
                // The same tickets, one moved: nothing but a move.
                list.move(random.bounded(int(list.size())), random.bounded(int(list.size())));
            } else {
                list = randomTickets(random, round);
            }
            model.update(list);
            const QString query = queries[random.bounded(int(queries.size()))];
            // It may be the query of the round before, and then the rows must already be right. No
            // event loop runs between update and query, so the filter cannot put its work off
            // until later.
            filter.setQuery(query);
            Ids passing;
            for (const Ticket& t : list)
                if (t.last_message->contains(query)) passing << t.id;
            QCOMPARE(idsOf(filter), passing);
        }
    }

    // A changed search text is written anew and the unused ones are dropped now and then: every
    // row reads its own ticket's text throughout, and after a change of tab.
    void searchTextsFollowTheirRows() {
        TicketListModel model;
        const QString filler(600, QLatin1Char('a'));
        QList<Ticket> list;
        for (qint64 id = 1; id <= 100; ++id) list << ticket(id, {}, filler);
        // QCOMPARE leaves this lambda on a failure, not the test: the failure is recorded and the
        // test goes on. The expected text is worked out afresh from the ticket in that row.
        const auto check = [&model] {
            for (int row = 0; row < model.rowCount(); ++row)
                QCOMPARE(model.searchTextAt(row).toByteArray(), searchTextOf(model.ticketAt(row)));
        };
        // Six rounds of changed texts: several times the live texts, so they are written anew.
        for (int round = 0; round < 6; ++round) {
            // The id and the round make each text unique, so a row reading another ticket's text,
            // or its own from an earlier round, shows up.
            for (Ticket& t : list)
                t.last_message = QStringLiteral("%1 %2 %3").arg(filler).arg(t.id).arg(round);
            // The first ticket goes to the end, so the rows drift away from the order in which
            // their texts were first stored.
            list.move(0, list.size() - 1);
            model.update(list);
            check();
        }
        // Six rounds of moving the first ticket to the end leave 7 to 100 followed by 1 to 6, so
        // the 40 kept are tickets 7 to 46.
        list.resize(40);
        for (Ticket& t : list) t.last_message = QStringLiteral("outra aba %1").arg(t.id);
        model.replace(list);
        check();
        // Built on a model that is already filled, so it has to take in the existing rows without
        // being told of an insertion.
        TicketFilterModel filter(model);
        filter.setQuery(QStringLiteral("outra aba 7"));
        // Ids 70 to 79 would match this query too, but they were cut off above, so ticket 7 stands
        // alone.
        QCOMPARE(idsOf(filter), (Ids{7}));
    }
};

// Runs without a GUI application: the models and their signals need no window.
QTEST_GUILESS_MAIN(TestTicketListModel)
#include "tst_ticket_list_model.moc"
