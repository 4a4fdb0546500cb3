// The reactions under a bubble, from the message's JSON to the chips and the spoken text: the
// same emoji grouped with its count (with or without the emoji-presentation selector), the
// attendant's own marked, and a malformed list dropped whole while the message still loads.
#include "json_read.h"
#include "records.h"
#include "screens/chat_screen/reaction_groups.h"

#include <QTest>

namespace {

constexpr qint64 kMe = 1;

Message decode(const QByteArray& reactionsJson) {
    const QByteArray json = R"({"id": 7, "body": "oi", "reactions": )" + reactionsJson + "}";
    const JsonDocument doc = JsonDocument::parse(json);
    return Message::fromJson(json::asObject(doc.root(), "record"));
}

// "❤️2*" : the emoji, its count, a star when one of them is the attendant's.
QStringList chipsOf(const QList<bubble::ReactionGroup>& groups) {
    QStringList out;
    for (const auto& g : groups)
        out.append(g.emoji + QString::number(g.count) + (g.mine ? QStringLiteral("*") : QString()));
    return out;
}

}  // namespace

class TestReactionGroups : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void groups_data() {
        QTest::addColumn<QByteArray>("reactions");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("none") << QByteArray("[]") << QStringList{} << QString();
        QTest::newRow("null") << QByteArray("null") << QStringList{} << QString();
        QTest::newRow("one of mine") << QByteArray(R"([{"emoji": "❤️", "user_id": 1}])")
                                     << QStringList{"❤️1*"} << "Reações: coração 1";
        QTest::newRow("grouped in order of first appearance, with or without the selector")
            << QByteArray(R"([{"emoji": "🔥", "user_id": 2}, {"emoji": "❤️", "user_id": 3},
                              {"emoji": "❤", "user_id": 1}, {"emoji": "🔥"}])")
            << QStringList{"🔥2", "❤️2*"} << "Reações: fogo 2, coração 2";
        QTest::newRow("an emoji outside the set is spoken as itself")
            << QByteArray(R"([{"emoji": "🦄", "user_id": 4}])") << QStringList{"🦄1"}
            << "Reações: 🦄 1";
        QTest::newRow("null user") << QByteArray(R"([{"emoji": "🎉", "user_id": null}])")
                                   << QStringList{"🎉1"} << "Reações: festa 1";
        // Malformed lists: nothing shown, and the message itself is read.
        QTest::newRow("not a list")
            << QByteArray(R"({"emoji": "❤️"})") << QStringList{} << QString();
        QTest::newRow("a text") << QByteArray(R"("❤️")") << QStringList{} << QString();
        QTest::newRow("an entry that is not an object")
            << QByteArray(R"([{"emoji": "❤️"}, 3])") << QStringList{} << QString();
        QTest::newRow("emoji missing")
            << QByteArray(R"([{"user_id": 1}])") << QStringList{} << QString();
        QTest::newRow("emoji empty")
            << QByteArray(R"([{"emoji": ""}])") << QStringList{} << QString();
        QTest::newRow("emoji a number")
            << QByteArray(R"([{"emoji": 1}])") << QStringList{} << QString();
        QTest::newRow("user id a text")
            << QByteArray(R"([{"emoji": "👍", "user_id": "1"}])") << QStringList{} << QString();
    }
    void groups() {
        QFETCH(QByteArray, reactions);
        QFETCH(QStringList, chips);
        QFETCH(QString, spoken);
        const Message m = decode(reactions);
        QCOMPARE(m.id, 7);
        QCOMPARE(m.body, QStringLiteral("oi"));
        const auto groups = bubble::groupReactions(m.reactions, kMe);
        QCOMPARE(chipsOf(groups), chips);
        QCOMPARE(bubble::spokenReactions(groups), spoken);
    }

    // Signed out (no attendant), nothing is marked as one's own.
    void nobodySignedIn() {
        const Message m = decode(R"([{"emoji": "👍", "user_id": 1}])");
        QCOMPARE(chipsOf(bubble::groupReactions(m.reactions, std::nullopt)), QStringList{"👍1"});
    }

    // The view's chips carry the same groups.
    void chipsForTheView() {
        const QVariantList chips = bubble::reactionChips({{QStringLiteral("👍"), 3, true}});
        QCOMPARE(chips.size(), 1);
        const QVariantMap chip = chips.first().toMap();
        QCOMPARE(chip.value("emoji").toString(), QStringLiteral("👍"));
        QCOMPARE(chip.value("count").toInt(), 3);
        QCOMPARE(chip.value("mine").toBool(), true);
    }
};

QTEST_GUILESS_MAIN(TestReactionGroups)
#include "tst_reaction_groups.moc"
