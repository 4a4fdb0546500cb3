// The inbox search's byte matcher against QByteArray::contains, over random texts and needles
// from a small alphabet (so that partial matches are many), with every length around the
// sixteen-byte blocks it reads at a time, and accented letters in UTF-8.

#include "screens/home_screen/ticket_search.h"

#include <QRandomGenerator>
#include <QTest>

class TestTicketSearch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findsWhatContainsFinds() {
        QRandomGenerator random(20261215);
        const QStringList letters = {QStringLiteral("a"), QStringLiteral("b"),
                                     QStringLiteral("é"), QStringLiteral(" ")};
        const auto word = [&](int length) {
            QString text;
            while (text.size() < length) text += letters[random.bounded(int(letters.size()))];
            return text;
        };
        const Ticket ticket;
        int found = 0;
        for (int round = 0; round < 20000; ++round) {
            const QByteArray text = word(random.bounded(0, 70)).toUtf8();
            // Half the needles are taken from the text itself, so that matches at every place
            // (first byte, last byte, across a block's edge) come often.
            QString query;
            if (random.bounded(2) && !text.isEmpty()) {
                const QString whole = QString::fromUtf8(text);
                const int from = random.bounded(int(whole.size()));
                query = whole.mid(from, random.bounded(1, 20));
            } else {
                query = word(random.bounded(1, 8));
            }
            const SearchNeedle needle(query);
            if (needle.isEmpty()) continue;
            const bool expected = text.contains(needle.text().toUtf8());
            found += expected;
            if (needle.finds(ticket, text) != expected)
                QFAIL(qPrintable(QStringLiteral("\"%1\" in \"%2\": %3 expected")
                                     .arg(needle.text(), QString::fromUtf8(text))
                                     .arg(expected)));
        }
        QVERIFY(found > 5000);
    }
};

QTEST_GUILESS_MAIN(TestTicketSearch)
#include "tst_ticket_search.moc"
