// The shared text functions: media addresses, initials, elapsed time, status labels.
#include "text_helpers.h"
#include "ticket_status.h"

#include <QTest>

namespace {
// Has no trailing slash; the expected addresses below show where resolveMediaUrl has to add one.
const QString kOrigin = QStringLiteral("https://atendimento.example.com.br");
}

class TestTextHelpers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resolveMediaUrl_data() {
        QTest::addColumn<bool>("hasPath");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent") << false << QString() << "";
        QTest::newRow("empty") << true << ""
                               << "";
        QTest::newRow("blanks only") << true << " \t\n "
                                     << "";
        QTest::newRow("https kept") << true << "https://cdn.example.com/a.jpg"
                                    << "https://cdn.example.com/a.jpg";
        QTest::newRow("http kept, trimmed") << true << "  http://cdn.example.com/a.jpg\n"
                                            << "http://cdn.example.com/a.jpg";
        QTest::newRow("server path with blanks")
            << true << "  /storage/media/a.ogg  " << kOrigin + "/storage/media/a.ogg";
        QTest::newRow("relative path") << true << "storage/a.pdf" << kOrigin + "/storage/a.pdf";
        // The scheme is matched by case, so capitals make this a relative path.
        QTest::newRow("scheme in capitals") << true << "HTTPS://cdn.example.com/a.jpg"
                                            << kOrigin + "/HTTPS://cdn.example.com/a.jpg";
        QTest::newRow("other scheme") << true << "ftp://x/a" << kOrigin + "/ftp://x/a";
        QTest::newRow("scheme without slashes")
            << true << "https:cdn/a.jpg" << kOrigin + "/https:cdn/a.jpg";
        // It already begins with a slash, so it is appended as it stands: the address stays on the
        // origin's host and does not go to the other one.
        QTest::newRow("protocol-relative")
            << true << "//cdn.example.com/a.jpg" << kOrigin + "//cdn.example.com/a.jpg";
    }
    void resolveMediaUrl() {
        QFETCH(bool, hasPath);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // The flag column tells an absent path from an empty one, which the path text alone could
        // not do.
        const std::optional<QString> input = hasPath ? std::optional(path) : std::nullopt;
        QCOMPARE(::resolveMediaUrl(input, kOrigin), expected);
    }

    // Two or more words give the first character of the first and of the last, so "maria da silva"
    // is MS. A single word gives its first two characters. Characters are counted as the reader
    // sees them, not as UTF-16 units.
    void initialsOf_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "?";
        QTest::newRow("two words") << "ana souza"
                                   << "AS";
        QTest::newRow("three words") << "maria da silva"
                                     << "MS";
        QTest::newRow("runs of blanks") << "  joão \t  pereira  " << QStringLiteral("JP");
        QTest::newRow("one word of three letters") << "ana"
                                                   << "AN";
        QTest::newRow("one letter") << "b"
                                    << "B";
        // With fewer than two words the name is cut untrimmed: the first two characters of " ana"
        // are the blank and the a, giving " A".
        QTest::newRow("one word, leading blank") << " ana"
                                                 << " A";
        QTest::newRow("one word, trailing blank") << "a "
                                                  << "A ";
        QTest::newRow("blanks only") << "   "
                                     << "  ";
        QTest::newRow("accented") << QStringLiteral("élcio ávila") << QStringLiteral("ÉÁ");
        // The e and its combining accent are two code units but one character, so the l is the
        // second initial.
        QTest::newRow("combining accent kept whole")
            << QStringLiteral("e\u0301lcio") << QStringLiteral("E\u0301L");
        QTest::newRow("emoji name, one character") << QStringLiteral("😀") << QStringLiteral("😀");
        // Each emoji is a surrogate pair, so the two initials are four code units; cutting after
        // two units would lose the second emoji.
        QTest::newRow("emoji pair not split") << QStringLiteral("😀😃x") << QStringLiteral("😀😃");
        QTest::newRow("non-BMP letters") << QStringLiteral("𝒜lice 𝒷ob") << QStringLiteral("𝒜𝒷");
        // A flag is two regional indicator code points, four code units in all, and still counts
        // as one initial.
        QTest::newRow("flag kept whole") << QStringLiteral("🇧🇷 Loja") << QStringLiteral("🇧🇷L");
        QTest::newRow("digits") << "123"
                                << "12";
        // Upper-casing comes after the cut and may lengthen the text: the two characters ß and a
        // become the three letters SSA.
        QTest::newRow("sharp s") << QStringLiteral("ßa") << QStringLiteral("SSA");
    }
    void initialsOf() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(::initialsOf(name), expected);
    }

    // Elapsed time is cut down to the largest whole unit, never rounded up: 3599 s is 59min, and
    // 86340 s is 23h. Days are the largest unit, so 400 days stay 400d. The ll suffixes matter,
    // since a value streamed into a row has to have exactly the column's type, qint64.
    void timeAgo_data() {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("now") << 0ll << "agora";
        QTest::newRow("59 s") << 59ll << "agora";
        QTest::newRow("60 s") << 60ll << "1min";
        QTest::newRow("59 min 59 s") << 59 * 60 + 59ll << "59min";
        QTest::newRow("1 h") << 3600ll << "1h";
        QTest::newRow("23 h 59 min") << 23 * 3600 + 59 * 60ll << "23h";
        QTest::newRow("24 h") << 24 * 3600ll << "1d";
        QTest::newRow("400 days") << 400 * 86400ll << "400d";
        // Moments ahead of now, as when two clocks disagree, read as "agora" however far off they
        // are.
        QTest::newRow("10 min ahead") << -600ll << "agora";
        QTest::newRow("2 days ahead") << -2 * 86400ll << "agora";
    }
    void timeAgo() {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, expected);
        // A fixed moment in UTC keeps the rows independent of the machine's clock and of daylight
        // saving.
        const QDateTime now(QDate(2024, 3, 10), QTime(12, 0), Qt::UTC);
        QCOMPARE(::timeAgo(now.addSecs(-secondsAgo), now), expected);
        // The same instant written with another offset reads the same.
        QCOMPARE(::timeAgo(now.addSecs(-secondsAgo).toOffsetFromUtc(-3 * 3600), now), expected);
    }

    void timeAgoEdges() {
        const QDateTime now(QDate(2024, 3, 10), QTime(12, 0), Qt::UTC);
        // A missing moment gives empty text, not "agora".
        QCOMPARE(::timeAgo(std::nullopt, now), QString());
        // Whole seconds truncate: 59.999 s is still under a minute.
        QCOMPARE(::timeAgo(now.addMSecs(-59999), now), QStringLiteral("agora"));
        QCOMPARE(::timeAgo(now.addMSecs(-60000), now), QStringLiteral("1min"));
        // Default "now" is the clock. The moment is taken first: within one call the default
        // argument may be evaluated before the other, a millisecond earlier.
        const QDateTime twoMinutesAgo = QDateTime::currentDateTime().addSecs(-120);
        // Time that passes before the call only adds to the 120 s, and anything below 180 s still
        // reads 2min.
        QCOMPARE(::timeAgo(twoMinutesAgo), QStringLiteral("2min"));
    }

    // Known codes are matched exactly, case included. Any other text comes back unchanged, so an
    // unknown status still shows something; "Closed" is returned as it is, not as "Fechado".
    void statusLabel_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pending") << "pending"
                                 << "Aguardando";
        QTest::newRow("queue") << "queue"
                               << "Fila";
        QTest::newRow("open") << "open"
                              << "Atendimento";
        QTest::newRow("closed") << "closed"
                                << "Fechado";
        QTest::newRow("unknown") << "archived"
                                 << "archived";
        QTest::newRow("case differs") << "Closed"
                                      << "Closed";
        QTest::newRow("empty") << ""
                               << "";
    }
    void statusLabel() {
        QFETCH(QString, status);
        QFETCH(QString, expected);
        // The :: picks the free function; without it the name would mean this slot, which takes no
        // argument.
        QCOMPARE(::statusLabel(status), expected);
    }
};

QTEST_GUILESS_MAIN(TestTextHelpers)
#include "tst_text_helpers.moc"
