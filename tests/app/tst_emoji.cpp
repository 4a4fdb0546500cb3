// The emoji panel's data and state: the generated catalog (its groups in Portuguese, no
// skin-tone variants, a name for every emoji), the search by Portuguese name and keyword with
// case and accents ignored, the recent emoji per attendant on disk, and what the panel shows
// for each tab and search.

#include "emoji/emoji_catalog.h"
#include "emoji/emoji_panel_state.h"
#include "emoji/emoji_recents.h"
#include "test_files.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kOrigin = QStringLiteral("https://atende.example");

// The static local is loaded on the first call and then shared by every test, so the references
// and indexes taken from it stay valid for the whole run.
const EmojiCatalog& catalog() {
    static const EmojiCatalog loaded(readFile(QStringLiteral(KOVALINTH_EMOJI_DATA)));
    return loaded;
}

// Search results and group lists hold positions in entries(), not emoji, so a test goes through
// here to reach a name.
QString nameOf(int entry) { return catalog().entries().at(entry).name; }

}  // namespace

class TestEmoji : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void catalogIsWhole() {
        QCOMPARE(catalog().groups(),
                 (QStringList{"Carinhas e emoções", "Pessoas e corpo", "Animais e natureza",
                              "Comidas e bebidas", "Viagens e lugares", "Atividades", "Objetos",
                              "Símbolos", "Bandeiras"}));
        QVERIFY(catalog().entries().size() > 1800);
        QCOMPARE(catalog().entries().first().emoji, QStringLiteral("\U0001F600"));
        for (const EmojiEntry& entry : catalog().entries()) {
            QVERIFY2(!entry.name.isEmpty(), qPrintable(entry.emoji));
            // The five skin-tone modifiers run from U+1F3FB to U+1F3FF. Each becomes a surrogate
            // pair, so contains() also finds one in the middle of a joined sequence.
            for (char32_t tone = 0x1F3FB; tone <= 0x1F3FF; ++tone)
                QVERIFY(!entry.emoji.contains(QString::fromUcs4(&tone, 1)));
        }
        // The group sizes must add up to the whole catalog: an entry left out of its group, or
        // listed in two, changes the total.
        int total = 0;
        for (int group = 0; group < catalog().groups().size(); ++group)
            total += int(catalog().inGroup(group).size());
        QCOMPARE(total, catalog().entries().size());
        // A group number past the end gives an empty list instead of failing.
        QVERIFY(catalog().inGroup(99).isEmpty());
    }

    void search_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("first");  // the emoji found first; "" for none found
        // The heart is two code points, U+2764 and the variation selector U+FE0F. The comparison
        // is exact, so both must be in the catalog.
        QTest::newRow("name with accents") << "coração vermelho" << "\u2764\uFE0F";
        QTest::newRow("accents left out") << "coracao vermelho" << "\u2764\uFE0F";
        QTest::newRow("capitals") << "CORAÇÃO VERMELHO" << "\u2764\uFE0F";
        QTest::newRow("the reaction's own name") << "joinha" << "\U0001F44D";
        QTest::newRow("keyword") << "dedão" << "\U0001F44D";
        // A flag is a pair of regional indicators, here B and R.
        QTest::newRow("a flag") << "brasil" << "\U0001F1E7\U0001F1F7";
        // Three spaces count as no query and find nothing, rather than matching every entry.
        QTest::newRow("blank") << "   " << "";
        QTest::newRow("nothing") << "xyzxyz" << "";
    }
    void search() {
        QFETCH(QString, query);
        QFETCH(QString, first);
        const QList<int> found = catalog().search(query);
        QCOMPARE(found.isEmpty() ? QString() : catalog().entries().at(found.first()).emoji, first);
    }

    // Names that start with the query come before names that only contain it, and those before
    // keywords.
    void searchRanksNamesFirst() {
        const QList<int> found = catalog().search(QStringLiteral("gato"));
        QVERIFY(found.size() > 3);
        QVERIFY(nameOf(found.first()).startsWith(QStringLiteral("gato")));
        // Turns true at the first name that doesn't start with "gato"; from then on no name may
        // start with it. Starts, starts, other passes; starts, other, starts fails on the third.
        bool leftStarts = false;
        for (const int entry : found) {
            const bool starts = foldedStarts(nameOf(entry));
            QVERIFY2(!(leftStarts && starts), qPrintable(nameOf(entry)));
            leftStarts = leftStarts || !starts;
        }
    }

    void recentsPerAttendantOnDisk() {
        const QString root = m_dir.filePath(QStringLiteral("recent"));
        EmojiRecents recents(root);
        recents.open(kOrigin, 7);
        QVERIFY(recents.recent().isEmpty());
        // The values run from 0 to kLimit + 4, five more than fit, so 0 to 4 drop out. Using "3"
        // afterwards brings it back at the front, ahead of the two newest.
        for (int i = 0; i < EmojiRecents::kLimit + 5; ++i)
            recents.use(QString::number(i));
        recents.use(QStringLiteral("3"));
        QCOMPARE(recents.recent().size(), EmojiRecents::kLimit);
        QCOMPARE(recents.recent().mid(0, 3), (QStringList{"3", QString::number(EmojiRecents::kLimit + 4),
                                                          QString::number(EmojiRecents::kLimit + 3)}));
        // A second object on the same folder has only the disk to read from, so use() must have
        // stored the list by now. Opening attendant 8 on it must then replace the list of
        // attendant 7.
        EmojiRecents again(root);
        again.open(kOrigin, 7);
        QCOMPARE(again.recent(), recents.recent());
        again.open(kOrigin, 8);
        QVERIFY(again.recent().isEmpty());
    }

    void panelShowsTabsAndSearches() {
        // The braces matter: with parentheses this line would declare a function.
        EmojiRecents recents{QString()};
        recents.open(kOrigin, 7);
        {
            // The starting tab is picked when the panel is built, so this one gets its own scope
            // and a second is built once there is a recent emoji.
            EmojiPanelState panel(catalog(), &recents);
            QCOMPARE(panel.category(), 0);  // nothing recent yet: the first group
            QCOMPARE(panel.count(), catalog().inGroup(0).size());
        }
        recents.use(QStringLiteral("\U0001F44D"));
        EmojiPanelState panel(catalog(), &recents);
        // Checks the model's consistency on each signal it sends and aborts on a fault, which
        // covers all the query and tab changes below.
        QAbstractItemModelTester tester(&panel, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QCOMPARE(panel.category(), -1);
        QCOMPARE(panel.emojiAt(0), QStringLiteral("\U0001F44D"));
        QCOMPARE(panel.index(0).data(EmojiPanelState::NameRole).toString(), QStringLiteral("polegar para cima"));
        // One tab more than the groups, for the recent emoji at -1.
        QCOMPARE(panel.categories().size(), catalog().groups().size() + 1);

        panel.setQuery(QStringLiteral("gato"));
        QCOMPARE(panel.count(), catalog().search(QStringLiteral("gato")).size());
        panel.setCategory(8);  // a tab chosen leaves the search
        QCOMPARE(panel.query(), QString());
        QCOMPARE(panel.emojiAt(0), catalog().entries().at(catalog().inGroup(8).first()).emoji);

        panel.setCategory(-1);
        // Going through the panel must update the recents and the rows of the open tab, putting
        // the new emoji above the earlier one.
        panel.use(QStringLiteral("\U0001F525"));
        QCOMPARE(panel.emojiAt(0), QStringLiteral("\U0001F525"));
        QCOMPARE(panel.emojiAt(99), QString());
    }

private:
    // Ignoring case is enough here, since "gato" has no accents to fold.
    static bool foldedStarts(const QString& name) {
        return name.startsWith(QStringLiteral("gato"), Qt::CaseInsensitive);
    }
};

QTEST_MAIN(TestEmoji)
#include "tst_emoji.moc"
