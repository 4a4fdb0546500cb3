// The find bar's matching and navigation over a message list: case and accents ignored, every
// occurrence counted and numbered from the newest, Enter going back and wrapping, deleted
// messages never matched, the matches following the list as it changes (the current one kept),
// and the marks the bubbles draw (escaped rich text, the current match apart).

#include "screens/chat_screen/conversation_find.h"
#include "screens/chat_screen/find_marks.h"
#include "screens/chat_screen/message_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

Message message(qint64 id, const QString& body, bool deleted = false) {
    Message m;
    m.id = id;
    m.body = body;
    m.created_at = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    if (deleted) m.deleted_at = m.created_at;
    return m;
}

QList<int> rowsOf(const MessageListModel& model) {
    QList<int> rows;
    for (int row = 0; row < model.rowCount(); ++row)
        if (!model.index(row).data(MessageListModel::MarkedBodyRole).toString().isEmpty())
            rows << row;
    return rows;
}

}  // namespace

class TestConversationFind : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matching_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("accents and case") << "ACAO" << 3 << QList<int>{0, 2};
        QTest::newRow("accent typed") << "ação" << 3 << QList<int>{0, 2};
        QTest::newRow("blanks around the query ignored") << "  pix " << 1 << QList<int>{1};
        QTest::newRow("inner blank must match") << "chave pix" << 1 << QList<int>{1};
        QTest::newRow("deleted message never matches") << "apagada" << 0 << QList<int>{};
        QTest::newRow("nothing") << "boleto" << 0 << QList<int>{};
        QTest::newRow("empty query") << "" << 0 << QList<int>{};
        QTest::newRow("markup characters are text") << "<b>" << 1 << QList<int>{3};
    }
    void matching() {
        QFETCH(QString, query);
        QFETCH(int, count);
        QFETCH(QList<int>, rows);
        MessageListModel model(QStringLiteral("http://127.0.0.1:1"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.update({message(1, "Ação confirmada"), message(2, "Nossa chave PIX é 123"),
                      message(3, "A acao foi feita; outra AÇÃO?"),
                      message(4, "use <b> & veja"), message(5, "mensagem apagada", true)});
        ConversationFind find(model);
        find.setQuery(query);
        find.open();
        QCOMPARE(find.count(), count);
        QCOMPARE(rowsOf(model), rows);
        QCOMPARE(find.statusText(), query.trimmed().isEmpty() ? QString()
                                    : count ? QStringLiteral("1 de %1").arg(count)
                                            : QStringLiteral("Nenhum resultado"));
        find.close();
        QCOMPARE(rowsOf(model), QList<int>());
    }

    void navigationWrapsFromTheNewest() {
        MessageListModel model(QStringLiteral("http://127.0.0.1:1"));
        model.update({message(1, "oi"), message(2, "oi oi"), message(3, "tchau")});
        ConversationFind find(model);
        find.open();
        QSignalSpy moved(&find, &ConversationFind::currentMoved);
        find.setQuery(QStringLiteral("oi"));
        QCOMPARE(moved.size(), 1);
        // Numbered from the newest: the second "oi" of row 1 is "1 de 3".
        const QList<std::pair<int, QString>> steps{{1, "2 de 3"}, {0, "3 de 3"}, {1, "1 de 3"}};
        QCOMPARE(find.currentRow(), 1);
        for (const auto& [row, status] : steps) {
            find.next();
            QCOMPARE(find.currentRow(), row);
            QCOMPARE(find.statusText(), status);
        }
        find.previous();
        QCOMPARE(find.statusText(), QStringLiteral("3 de 3"));
        QCOMPARE(moved.size(), 5);
        // The current match is drawn apart from the others.
        const QString marked = model.index(0).data(MessageListModel::MarkedBodyRole).toString();
        QVERIFY(marked.contains(QStringLiteral("#FF9632")));
        QVERIFY(!model.index(1).data(MessageListModel::MarkedBodyRole).toString().contains(
            QStringLiteral("#FF9632")));
    }

    // A poll adds a message, an edit changes one: the matches are found again, the current one
    // kept where it still is, and a match in a text that changed goes.
    void matchesFollowTheList() {
        MessageListModel model(QStringLiteral("http://127.0.0.1:1"));
        model.update({message(1, "pedido 1"), message(2, "pedido 2")});
        ConversationFind find(model);
        find.open();
        find.setQuery(QStringLiteral("PEDIDO"));
        find.next();
        QCOMPARE(find.currentRow(), 0);
        QSignalSpy moved(&find, &ConversationFind::currentMoved);

        model.update({message(1, "pedido 1"), message(2, "pedido 2"), message(3, "novo pedido")});
        QCOMPARE(find.count(), 3);
        QCOMPARE(find.currentRow(), 0);
        QCOMPARE(find.statusText(), QStringLiteral("3 de 3"));
        QVERIFY(!moved.wait(50));  // the list does not jump while the attendant reads

        model.update({message(1, "entregue"), message(2, "pedido 2"), message(3, "novo pedido")});
        QCOMPARE(find.count(), 2);
        QCOMPARE(rowsOf(model), (QList<int>{1, 2}));
        model.clear();
        QCOMPARE(find.count(), 0);
        QCOMPARE(find.statusText(), QStringLiteral("Nenhum resultado"));
    }

    void marksAreEscapedRichText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<TextRange>>("ranges");
        QTest::addColumn<QString>("inside");
        const QString open = QStringLiteral("<span style=\"white-space:pre-wrap\">");
        QTest::newRow("one match") << "a pix b" << QList<TextRange>{{2, 5}}
                                   << "a <span style=\"background-color:#FF9632;color:#000000\">pix</span> b";
        QTest::newRow("markup escaped") << "<i>&\"" << QList<TextRange>{} << "&lt;i&gt;&amp;&quot;";
        QTest::newRow("line breaks kept") << "a\nb" << QList<TextRange>{} << "a<br/>b";
        QTest::newRow("range past the end ignored") << "abc" << QList<TextRange>{{1, 9}} << open + "abc";
    }
    void marksAreEscapedRichText() {
        QFETCH(QString, text);
        QFETCH(QList<TextRange>, ranges);
        QFETCH(QString, inside);
        const QString marked = markedRichText(text, ranges, 0);
        QVERIFY2(marked.contains(inside), qPrintable(marked));
    }

    // A letter and its accent typed apart (two characters) are found, and marked whole.
    void decomposedAccentIsFoundAndMarkedWhole() {
        MessageListModel model(QStringLiteral("http://127.0.0.1:1"));
        model.update({message(1, QStringLiteral("cafe\u0301 quente"))});
        ConversationFind find(model);
        find.open();
        find.setQuery(QStringLiteral("café"));
        QCOMPARE(find.count(), 1);
        QVERIFY(model.index(0).data(MessageListModel::MarkedBodyRole).toString().contains(
            QStringLiteral(">cafe\u0301</span>")));
    }
};

QTEST_MAIN(TestConversationFind)
#include "tst_conversation_find.moc"
