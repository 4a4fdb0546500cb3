// Quick replies without the store: their variables filled for a conversation, the shared file
// (export read back, malformed files refused with a message), merging an import into a list,
// and the case- and accent-blind folding their search shares with the find bar.

#include "quick_replies.h"
#include "reply_variables.h"
#include "search_folding.h"

#include <QTest>

// Runs the quick-reply and folding functions on values built in memory; the slots share no state,
// so their order does not matter. Qt Test calls a slot with a _data partner once per row of the
// table the partner fills, and QFETCH picks columns by name, so the names and types on both sides
// must agree.
class TestQuickReplies : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void variables_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("expected");
        const QTime morning(9, 0);
        // {nome} takes the first word of the contact, "Maria", while {nome_completo} takes all of
        // it. The protocol and the attendant come from the fixed context built in variables().
        QTest::newRow("every variable")
            << "{saudacao}, {nome}! Sou {atendente}; protocolo {protocolo}, {nome_completo}."
            << "Maria da Silva" << morning
            << "Bom dia, Maria! Sou Ana Lima; protocolo 2024-77, Maria da Silva.";
        QTest::newRow("no variables") << "Olá" << "Maria" << morning << "Olá";
        // Variable names are matched with their case, so {Nome} stays as typed, and so does the
        // empty {}.
        QTest::newRow("unknown left as typed")
            << "{nome} {cliente} {Nome} {}" << "Rita" << morning << "Rita {cliente} {Nome} {}";
        QTest::newRow("unclosed brace") << "Oi {nome" << "Rita" << morning << "Oi {nome";
        // The first brace opens no known variable and is copied as text; the scan must still find
        // {nome} right after it, which gives "{" + "Rita" + "}".
        QTest::newRow("brace before a variable") << "{{nome}}" << "Rita" << morning << "{Rita}";
        QTest::newRow("twice") << "{nome}/{nome}" << "Rita" << morning << "Rita/Rita";
        // Blanks at both ends are dropped, but the two between the words survive in
        // {nome_completo}; {nome} stops at the first inner blank.
        QTest::newRow("name with blanks around")
            << "{nome}|{nome_completo}" << "  Pedro  Alves " << morning << "Pedro|Pedro  Alves";
        QTest::newRow("contact without a name keeps the variable")
            << "Olá, {nome}!" << "" << morning << "Olá, {nome}!";
        // These rows stand on both sides of the limits: morning from 05:00, afternoon from 12:00,
        // night from 18:00 through midnight up to 04:59. The empty contact shows that the greeting
        // does not depend on a name.
        QTest::newRow("04:59 is night") << "{saudacao}" << "" << QTime(4, 59) << "Boa noite";
        QTest::newRow("05:00 is morning") << "{saudacao}" << "" << QTime(5, 0) << "Bom dia";
        QTest::newRow("11:59 is morning") << "{saudacao}" << "" << QTime(11, 59) << "Bom dia";
        QTest::newRow("12:00 is afternoon") << "{saudacao}" << "" << QTime(12, 0) << "Boa tarde";
        QTest::newRow("17:59 is afternoon") << "{saudacao}" << "" << QTime(17, 59) << "Boa tarde";
        QTest::newRow("18:00 is night") << "{saudacao}" << "" << QTime(18, 0) << "Boa noite";
        QTest::newRow("midnight is night") << "{saudacao}" << "" << QTime(0, 0) << "Boa noite";
        QTest::newRow("emoji and accents pass")
            << "Até logo, {nome} 👋" << "Zé" << morning << "Até logo, Zé 👋";
    }
    void variables() {
        QFETCH(QString, text);
        QFETCH(QString, contact);
        QFETCH(QTime, time);
        QFETCH(QString, expected);
        const ReplyContext context{contact, QStringLiteral("2024-77"), QStringLiteral("Ana Lima"), time};
        QCOMPARE(fillReplyVariables(text, context), expected);
    }

    void exportReadsBack() {
        // The line break and the inner quotes need escaping in JSON, and {nome} must come back
        // unfilled, since variables are replaced when a reply is used and not when it is exported.
        const QList<QuickReply> replies{{"boleto", "Segue o boleto, {nome}.\nQualquer dúvida, chame."},
                                        {"pix", "Chave \"pix\": 123"}};
        // The result holds either the list or a message as QString. The alternative is checked
        // first because std::get throws when the other one is held.
        const auto back = importQuickReplies(exportQuickReplies(replies));
        QVERIFY(std::holds_alternative<QList<QuickReply>>(back));
        QCOMPARE(std::get<QList<QuickReply>>(back), replies);
        // The store's object reads back too, and a store never written offers nothing.
        QCOMPARE(quickRepliesFromJson(quickRepliesToJson(replies)).value_or(QList<QuickReply>()),
                 replies);
        // A saved empty list gives an optional that holds an empty list, while an object without
        // the key gives no value; callers can so tell "all deleted" from "never saved".
        const auto emptied = quickRepliesFromJson(quickRepliesToJson({}));
        QVERIFY(emptied.has_value() && emptied->isEmpty());
        QVERIFY(!quickRepliesFromJson(QJsonObject()).has_value());
    }

    void bareListImports() {
        // A top-level array is accepted as well as the object with "replies" that the export is
        // read back from.
        const auto back = importQuickReplies(R"([{"name": "oi", "text": "Olá!"}])");
        QVERIFY(std::holds_alternative<QList<QuickReply>>(back));
        QCOMPARE(std::get<QList<QuickReply>>(back), (QList<QuickReply>{{"oi", "Olá!"}}));
    }

    void malformedFileIsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("says");
        QTest::newRow("not json") << QByteArray("respostas: oi") << "não é um JSON válido";
        QTest::newRow("cut short") << QByteArray(R"({"replies": [{"name": "a")") << "não é um JSON válido";
        QTest::newRow("empty file") << QByteArray() << "não é um JSON válido";
        QTest::newRow("other object") << QByteArray(R"({"theme": "dark"})") << "\"replies\"";
        QTest::newRow("replies not a list") << QByteArray(R"({"replies": "oi"})") << "\"replies\"";
        QTest::newRow("empty list") << QByteArray(R"({"replies": []})") << "nenhuma resposta";
        // Entries are counted from 1 in the message, and one bad entry refuses the whole file: the
        // good first reply is not imported alone.
        QTest::newRow("entry without text")
            << QByteArray(R"({"replies": [{"name": "a", "text": "A"}, {"name": "b"}]})")
            << "A resposta 2 do arquivo";
        QTest::newRow("entry not an object")
            << QByteArray(R"([{"name": "a", "text": "A"}, 7])") << "A resposta 2 do arquivo";
        QTest::newRow("blank name") << QByteArray(R"([{"name": "  ", "text": "A"}])")
                                    << "A resposta 1 do arquivo";
        // One byte over the limit, and all blanks, so it is not valid JSON either. Expecting the
        // size message fixes that the size complaint wins over the parse complaint.
        QTest::newRow("too large") << QByteArray(kQuickReplyFileLimit + 1, ' ') << "grande demais";
    }
    void malformedFileIsRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        const auto result = importQuickReplies(bytes);
        QVERIFY(std::holds_alternative<QString>(result));
        QVERIFY2(std::get<QString>(result).contains(says), qPrintable(std::get<QString>(result)));
    }

    void importMergesByName() {
        const QList<QuickReply> kept{{"boleto", "antigo"}, {"pix", "chave"}};
        // "BOLETO" meets "boleto" without regard to case: the kept entry holds its place and
        // spelling and takes the new text, while the unmatched "frete" goes to the end.
        const QList<QuickReply> merged =
            mergedQuickReplies(kept, {{"BOLETO", "novo"}, {"frete", "grátis"}});
        QCOMPARE(merged, (QList<QuickReply>{{"boleto", "novo"}, {"pix", "chave"}, {"frete", "grátis"}}));
    }

    void folding_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("ascii case") << "Boleto PIX" << "boleto pix";
        QTest::newRow("accents") << "Ação, CORAÇÃO, pé, Ü" << "acao, coracao, pe, u";
        QTest::newRow("separate mark") << QStringLiteral("a\u0301gua") << "agua";
        // U+1EC7 is an e with a circumflex and a dot below, so it must be decomposed fully and
        // lose both marks.
        QTest::newRow("two marks in one letter") << QStringLiteral("\u1EC7") << "e";
        QTest::newRow("emoji unchanged") << "ok 👍" << "ok 👍";
        // The ordinal sign is linked to "a" by a compatibility mapping only; folding must not
        // apply such mappings.
        QTest::newRow("ordinal kept") << "1ª" << "1ª";
        QTest::newRow("empty") << "" << "";
    }
    void folding() {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(foldedForSearch(text), folded);
        // The offsets lead each folded character back to the original.
        const FoldedText withOffsets = foldedWithOffsets(text);
        QCOMPARE(withOffsets.text, folded);
        // There is one origin per folded UTF-16 unit plus a closing one, so the end of a match can
        // be mapped too. The a with a separate mark: 5 units fold to 4, giving 5 origins, the last
        // being 5. Empty text still has one origin, 0, which keeps last() valid.
        QCOMPARE(withOffsets.origins.size(), folded.size() + 1);
        QCOMPARE(withOffsets.origins.last(), int(text.size()));
    }
};

QTEST_GUILESS_MAIN(TestQuickReplies)
#include "tst_quick_replies.moc"
