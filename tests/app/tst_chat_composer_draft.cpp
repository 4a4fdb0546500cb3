// ComposerDraft as a plain value: a send that fails comes back with its text, its file and its
// mode together. In the mode it went in, the text goes in front of what was typed meanwhile;
// after the attendant chose another mode meanwhile it waits aside, whole, and comes back when
// the composer is in normal mode again, never merged into the other mode's text.
#include "screens/chat_screen/composer_draft.h"

#include <QTest>

namespace {

Message messageOf(qint64 id, const QString& body) {
    Message m;
    m.id = id;
    m.type = QStringLiteral("sent");
    m.body = body;
    return m;
}

const Message kM = messageOf(1, QStringLiteral("corpo de M"));
const Message kR = messageOf(2, QStringLiteral("pergunta R"));

// The draft's mode as a word: "normal", "reply 2", "edit 1".
QString modeOf(const ComposerDraft& d) {
    if (d.editing) return QStringLiteral("edit %1").arg(d.editing->id);
    if (d.replyTo) return QStringLiteral("reply %1").arg(d.replyTo->id);
    return QStringLiteral("normal");
}

// Applies a step named as the tables name them.
void apply(ComposerDraft& d, const QString& step) {
    if (step == QLatin1String("Editar M")) d.startEdit(kM);
    else if (step == QLatin1String("Responder R")) d.startReply(kR);
    else if (step == QLatin1String("close")) d.closeContext();
    else if (step == QLatin1String("Escape")) d.leaveMode();
    else if (step == QLatin1String("edit sent")) {
        d.text.clear();
        d.finishSent(std::nullopt, kM);
    }
    else if (step.startsWith(QLatin1String("type "))) d.text = step.mid(5);
    else QFAIL(qPrintable("unknown step " + step));
}

}  // namespace

class TestChatComposerDraft : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The send goes out in `sentMode` ("normal", "reply", "edit"); `meanwhile` happens while it
    // runs; it fails; `after` happens. The field and the mode at each point.
    void failedSendComesBackWithItsMode_data() {
        QTest::addColumn<QString>("sentMode");
        QTest::addColumn<QStringList>("meanwhile");
        QTest::addColumn<QString>("textAtFailure");
        QTest::addColumn<QString>("modeAtFailure");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<QString>("modeAfter");
        QTest::newRow("same mode: in front of what was typed")
            << "normal" << QStringList{"type mais"} << "oi\nmais" << "normal"
            << QStringList{} << "oi\nmais" << "normal";
        QTest::newRow("Editar meanwhile: M's text stays alone")
            << "normal" << QStringList{"Editar M"} << "corpo de M" << "edit 1"
            << QStringList{"close"} << "oi" << "normal";
        QTest::newRow("Editar meanwhile, the edit sent: back after it")
            << "normal" << QStringList{"Editar M", "type novo"} << "novo" << "edit 1"
            << QStringList{"edit sent"} << "oi" << "normal";
        QTest::newRow("a failed reply while editing M: back in reply to R")
            << "reply" << QStringList{"Editar M"} << "corpo de M" << "edit 1"
            << QStringList{"Escape"} << "oi" << "reply 2";
        QTest::newRow("a failed edit while replying: back as the edit of M")
            << "edit" << QStringList{"close", "Responder R", "type resposta"} << "resposta"
            << "reply 2" << QStringList{"Escape"} << "oi" << "edit 1";
        QTest::newRow("a failed edit after its mode was closed: back at once, typed text aside")
            << "edit" << QStringList{"close", "type solto"} << "oi" << "edit 1"
            << QStringList{"close"} << "solto" << "normal";
    }
    void failedSendComesBackWithItsMode() {
        QFETCH(QString, sentMode);
        QFETCH(QStringList, meanwhile);
        QFETCH(QString, textAtFailure);
        QFETCH(QString, modeAtFailure);
        QFETCH(QStringList, after);
        QFETCH(QString, textAfter);
        QFETCH(QString, modeAfter);
        ComposerDraft d;
        if (sentMode == QLatin1String("reply")) d.startReply(kR);
        if (sentMode == QLatin1String("edit")) d.startEdit(kM);
        d.text = QStringLiteral("oi");
        const SentDraft sent{d.text, std::nullopt, d.replyTo, d.editing};
        d.text.clear();  // what a send does to the field

        for (const QString& step : meanwhile) apply(d, step);
        d.restoreFailed(sent);
        QCOMPARE(d.text, textAtFailure);
        QCOMPARE(modeOf(d), modeAtFailure);
        QVERIFY(!d.isEmpty());

        for (const QString& step : after) apply(d, step);
        QCOMPARE(d.text, textAfter);
        QCOMPARE(modeOf(d), modeAfter);
        QVERIFY(d.failedAside.isEmpty());
    }

    // The failed file comes back with its text, unless another was attached meanwhile.
    void failedFileComesBackWithItsText() {
        ComposerDraft d;
        const SentDraft sent{QStringLiteral("legenda"), Attachment{QStringLiteral("/tmp/a.pdf"),
                             QStringLiteral("a.pdf"), nullptr}, std::nullopt, std::nullopt};
        d.startEdit(kM);
        d.restoreFailed(sent);
        QVERIFY(!d.attachment);  // edit mode carries no file
        d.closeContext();
        QCOMPARE(d.text, QStringLiteral("legenda"));
        QCOMPARE(d.attachment->name, QStringLiteral("a.pdf"));
    }
};

QTEST_MAIN(TestChatComposerDraft)
#include "tst_chat_composer_draft.moc"
