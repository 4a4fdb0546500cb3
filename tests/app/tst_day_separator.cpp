// The day chips of the conversation: which local day a message falls on (instants moved into
// the zone, wall-clock times as they stand, across midnight and daylight-saving changes) and
// how that day is named from a fixed today (the week, the year's turn, a day ahead).
#include "screens/chat_screen/day_separator.h"

#include <QTest>

namespace {

// Naming UTC matters: without it QDateTime would take the time as local to the machine, and the
// expected days would shift with its zone.
QDateTime utc(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

}  // namespace

// Tests two functions that get their context as arguments, the zone for localDayOf and today for
// dayLabel, so results do not hang on the date of the run.
class TestDaySeparator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void localDay_data() {
        QTest::addColumn<QDateTime>("createdAt");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        // São Paulo is three hours behind UTC here: 02:59 UTC is 23:59 on 1 May, and one minute
        // later the next row reaches 00:00 on 2 May.
        QTest::newRow("UTC instant before local midnight")
            << utc(2024, 5, 2, 2, 59) << QByteArray("America/Sao_Paulo") << QDate(2024, 5, 1);
        QTest::newRow("UTC instant at local midnight")
            << utc(2024, 5, 2, 3, 0) << QByteArray("America/Sao_Paulo") << QDate(2024, 5, 2);
        // 01:00 at two hours ahead is 23:00 UTC the evening before, so the offset must be applied
        // before the date is taken.
        QTest::newRow("offset instant")
            << QDateTime(QDate(2024, 5, 2), QTime(1, 0), Qt::OffsetFromUTC, 2 * 3600)
            << QByteArray("UTC") << QDate(2024, 5, 1);
        // A local-time value carries no zone of its own, so its date is kept and the Tokyo zone
        // must not move it.
        QTest::newRow("wall-clock time as it stands")
            << QDateTime(QDate(2024, 5, 1), QTime(23, 30), Qt::LocalTime)
            << QByteArray("Asia/Tokyo") << QDate(2024, 5, 1);
        // Still winter time, one hour ahead: 23:30 UTC is 00:30 on the 29th.
        QTest::newRow("Berlin, night the clocks go forward: half past midnight")
            << utc(2026, 3, 28, 23, 30) << QByteArray("Europe/Berlin") << QDate(2026, 3, 29);
        QTest::newRow("Berlin, summer time: 23:30 is still that day")
            << utc(2026, 3, 29, 21, 30) << QByteArray("Europe/Berlin") << QDate(2026, 3, 29);
        // Summer time is two hours ahead, giving 00:30 on the 30th. The winter offset would give
        // 23:30 on the 29th.
        QTest::newRow("Berlin, summer time: the next midnight an hour earlier in UTC")
            << utc(2026, 3, 29, 22, 30) << QByteArray("Europe/Berlin") << QDate(2026, 3, 30);
        // São Paulo's summer time began at midnight in 2018: 00:00 never happened that day.
        QTest::newRow("São Paulo, the skipped midnight: a minute before")
            << utc(2018, 11, 4, 2, 59) << QByteArray("America/Sao_Paulo") << QDate(2018, 11, 3);
        // The offset goes from three hours to two at this instant, so local time jumps from 23:59
        // to 01:00.
        QTest::newRow("São Paulo, the skipped midnight: 01:00 of the new day")
            << utc(2018, 11, 4, 3, 0) << QByteArray("America/Sao_Paulo") << QDate(2018, 11, 4);
    }
    void localDay() {
        QFETCH(QDateTime, createdAt);
        QFETCH(QByteArray, zone);
        QFETCH(QDate, day);
        const QTimeZone tz(zone);
        // A machine without data for the zone fails here with its name, rather than with a
        // puzzling wrong day.
        QVERIFY2(tz.isValid(), zone.constData());
        QCOMPARE(bubble::localDayOf(createdAt, tz), day);
    }

    void label_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("label");
        const QDate monday(2026, 12, 14);
        QTest::newRow("today") << monday << monday << "Hoje";
        QTest::newRow("yesterday") << QDate(2026, 12, 13) << monday << "Ontem";
        QTest::newRow("two days back: the weekday") << QDate(2026, 12, 12) << monday << "sábado";
        // Six days is the furthest a weekday name reaches. The next row, seven days back, is a
        // Monday like today, so its weekday would be ambiguous.
        QTest::newRow("six days back: the weekday")
            << QDate(2026, 12, 8) << monday << "terça-feira";
        QTest::newRow("seven days back: the date")
            << QDate(2026, 12, 7) << monday << "7 de dezembro";
        QTest::newRow("earlier this year") << QDate(2026, 1, 3) << monday << "3 de janeiro";
        QTest::newRow("another year") << QDate(2025, 11, 3) << monday << "3 de novembro de 2025";
        // The difference is negative, so neither a relative name nor a weekday applies.
        QTest::newRow("a day ahead (server clock)")
            << QDate(2026, 12, 15) << monday << "15 de dezembro";
        // Nearness is decided before the year: "Ontem" holds although the two dates lie in
        // different years.
        QTest::newRow("year's turn: yesterday")
            << QDate(2025, 12, 31) << QDate(2026, 1, 1) << "Ontem";
        QTest::newRow("year's turn: the weekday")
            << QDate(2025, 12, 26) << QDate(2026, 1, 1) << "sexta-feira";
        // Seven days back falls to the date form, and the year is added because it differs from
        // today's.
        QTest::newRow("year's turn: a week back has its year")
            << QDate(2025, 12, 25) << QDate(2026, 1, 1) << "25 de dezembro de 2025";
        // 29 March 2026 lasted 23 hours in Berlin; calendar days still count one.
        QTest::newRow("after a short day") << QDate(2026, 3, 29) << QDate(2026, 3, 30) << "Ontem";
    }
    void label() {
        QFETCH(QDate, day);
        QFETCH(QDate, today);
        QFETCH(QString, label);
        QCOMPARE(bubble::dayLabel(day, today), label);
    }
};

QTEST_GUILESS_MAIN(TestDaySeparator)
#include "tst_day_separator.moc"
