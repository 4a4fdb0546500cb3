// MessageListReader: an answer equal to the previous one is not parsed, one that only adds
// messages after the previous ones parses only those, anything else is parsed whole; every
// answer still follows the message-list rules, and a failure keeps the previous answer.
#include "errors.h"
#include "message_list_reader.h"

#include <QTest>

namespace {

QByteArray message(qint64 id, const QByteArray& body = "oi") {
    return "{\"id\": " + QByteArray::number(id) + ", \"type\": \"received\", \"body\": \"" +
           body + "\", \"created_at\": \"2024-05-01T10:00:00Z\"}";
}

QByteArray list(const QList<QByteArray>& elements, const QByteArray& separator = ", ") {
    return "[" + elements.join(separator) + "]";
}

HttpResponse answer(QByteArray body,
                    QByteArray contentType = QByteArrayLiteral("application/json")) {
    return {200, std::move(contentType), std::move(body), {}};
}

QList<qint64> idsOf(const QList<Message>& messages) {
    QList<qint64> ids;
    for (const Message& m : messages) ids.append(m.id);
    return ids;
}

}  // namespace

class TestMessageListReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void successiveAnswers_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<bool>("same");
        QTest::addColumn<int>("unchanged");
        const QByteArray one = list({message(1), message(2)});
        const QByteArray json = "application/json";
        QTest::newRow("same bytes") << one << one << json << QList<qint64>{1, 2} << true << 2;
        // The last old element is read again with the new ones: a change that falls in it
        // (its read mark) is found the same way.
        QTest::newRow("one appended")
            << one << list({message(1), message(2), message(3)}) << json
            << QList<qint64>{1, 2, 3} << false << 1;
        QTest::newRow("two appended, other spacing")
            << list({message(1), message(2), message(3)}, ",\n")
            << list({message(1), message(2), message(3), message(4), message(5)}, ",\n") << json
            << QList<qint64>{1, 2, 3, 4, 5} << false << 2;
        QTest::newRow("last message changed")
            << list({message(1), message(2), message(3)})
            << list({message(1), message(2), message(3, "lida")}) << json
            << QList<qint64>{1, 2, 3} << false << 2;
        QTest::newRow("change near the end, one appended")
            << list({message(1), message(2), message(3)})
            << list({message(1), message(2, "lida"), message(3), message(4)}) << json
            << QList<qint64>{1, 2, 3, 4} << false << 1;
        QTest::newRow("quotes, braces and a final backslash inside texts")
            << list({message(1, "diz \\\"oi\\\" e {x} C:\\\\"), message(2), message(3)})
            << list({message(1, "diz \\\"oi\\\" e {x} C:\\\\"), message(2), message(3), message(4)})
            << json << QList<qint64>{1, 2, 3, 4} << false << 2;
        QTest::newRow("earlier message edited")
            << one << list({message(1, "editada"), message(2), message(3)}) << json
            << QList<qint64>{1, 2, 3} << false << 0;
        QTest::newRow("last message removed")
            << one << list({message(1)}) << json << QList<qint64>{1} << false << 0;
        QTest::newRow("from an empty list")
            << QByteArray("[]") << list({message(1)}) << json << QList<qint64>{1} << false << 0;
        QTest::newRow("same bytes, other charset")
            << one << one << QByteArray("application/json; charset=iso-8859-1")
            << QList<qint64>{1, 2} << false << 0;
        QTest::newRow("only trailing blanks added")
            << one << one + "\n" << json << QList<qint64>{1, 2} << false << 1;
    }
    void successiveAnswers() {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QByteArray, contentType);
        QFETCH(QList<qint64>, ids);
        QFETCH(bool, same);
        QFETCH(int, unchanged);

        MessageListReader reader;
        const MessageListRead before = reader.read(answer(first));
        QVERIFY(!before.same);
        QCOMPARE(before.unchanged, 0);
        const MessageListRead after = reader.read(answer(second, contentType));
        QCOMPARE(idsOf(after.messages), ids);
        QCOMPARE(after.same, same);
        QCOMPARE(after.unchanged, qsizetype(unchanged));
        // What was read is what a whole parse gives.
        const QList<Message> whole = readMessageList(answer(second, contentType));
        QCOMPARE(after.messages.size(), whole.size());
        for (qsizetype i = 0; i < whole.size(); ++i)
            QCOMPARE(after.messages[i].body, whole[i].body);
    }

    // An added element that breaks the rules fails the whole answer, as a whole parse would;
    // the reader then still compares with the last answer it could read.
    void faultyTailFailsAndKeepsThePreviousAnswer_data() {
        QTest::addColumn<QByteArray>("tail");
        QTest::newRow("not an object") << QByteArray(", 7]");
        QTest::newRow("wrong kind") << QByteArray(R"(, {"id": 3, "body": 5}])");
        QTest::newRow("broken JSON") << QByteArray(R"(, {"id": 3)");
        QTest::newRow("trailing garbage") << QByteArray(R"(, {"id": 3}] x)");
    }
    void faultyTailFailsAndKeepsThePreviousAnswer() {
        QFETCH(QByteArray, tail);
        MessageListReader reader;
        const QByteArray first = list({message(1), message(2)});
        reader.read(answer(first));
        QVERIFY_THROWS_EXCEPTION(Failure, reader.read(answer(first.chopped(1) + tail)));
        const MessageListRead again = reader.read(answer(first));
        QVERIFY(again.same);
        QCOMPARE(idsOf(again.messages), (QList<qint64>{1, 2}));
    }

    // A list that ends in a comma right after the elements kept from the last answer is
    // refused, as a whole parse refuses it: what follows the kept ones must be an element.
    void trailingCommaAfterKeptElementsFails_data() {
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("after two kept") << "[" + message(1) + ", " + message(2) + ", ]";
        QTest::newRow("after one kept, no blank") << "[" + message(1) + ",]";
    }
    void trailingCommaAfterKeptElementsFails() {
        QFETCH(QByteArray, second);
        QVERIFY_THROWS_EXCEPTION(Failure, readMessageList(answer(second)));
        MessageListReader reader;
        reader.read(answer(list({message(1), message(2), message(3)})));
        QVERIFY_THROWS_EXCEPTION(Failure, reader.read(answer(second)));
    }

    void wrongShapesFailAsTheyDoWhole_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("object with data") << QByteArray(R"({"data": []})");
        QTest::newRow("not JSON") << QByteArray("<html>");
        QTest::newRow("element of the wrong kind") << QByteArray(R"([{"id": 1, "is_read": 1}])");
    }
    void wrongShapesFailAsTheyDoWhole() {
        QFETCH(QByteArray, body);
        MessageListReader reader;
        QVERIFY_THROWS_EXCEPTION(Failure, reader.read(answer(body)));
    }

    void resetForgetsThePreviousAnswer() {
        MessageListReader reader;
        const QByteArray body = list({message(1)});
        reader.read(answer(body));
        reader.reset();
        QVERIFY(!reader.read(answer(body)).same);
    }

    // The validator is the ETag of the list read last: a 304 repeats that list; a failed read,
    // an answer without ETag or a reset leaves none, and a 304 then fails.
    void notModifiedRepeatsTheListRead() {
        MessageListReader reader;
        HttpResponse first = answer(list({message(1), message(2)}));
        first.etag = "\"a\"";
        reader.read(first);
        QCOMPARE(reader.validator(), QByteArray("\"a\""));
        const HttpResponse notModified{304, {}, {}, {}, {}};
        const MessageListRead repeated = reader.read(notModified);
        QVERIFY(repeated.same);
        QCOMPARE(idsOf(repeated.messages), (QList<qint64>{1, 2}));

        QVERIFY_THROWS_EXCEPTION(std::exception, reader.read(answer("[{")));
        QCOMPARE(reader.validator(), QByteArray());
        QVERIFY_THROWS_EXCEPTION(std::exception, reader.read(notModified));

        reader.read(first);
        reader.read(answer(list({message(1)})));  // no ETag this time
        QCOMPARE(reader.validator(), QByteArray());
        reader.read(first);
        reader.reset();
        QCOMPARE(reader.validator(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestMessageListReader)
#include "tst_message_list_reader.moc"
