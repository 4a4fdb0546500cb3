// The conversation's state against the demo server: open the showcase ticket, send a text, a
// picture with a caption, a reply and an edit, and see a refused send give the text back.

#include "app_context.h"
#include "app_fixture.h"
#include "screens/chat_screen/chat_screen_state.h"
#include "screens/chat_screen/draft_store.h"
#include "tst_devserver_harness.h"
#include "wait_for.h"

#include <QImage>
#include <QTemporaryDir>

class TestChatSession : public QObject {
    Q_OBJECT

    DevServer m_server;
    std::unique_ptr<AppFixture> m_app;
    QList<DialogRequest> m_dialogs;

    static bool settled(ChatScreenState& state) {
        return QTest::qWaitFor([&state] { return !state.loading() && !state.fetching(); }, 15000);
    }
    Ticket ticket(const QString& status, qint64 id) {
        for (const Ticket& t : waitOrThrow(m_app->auth().api().tickets(status)))
            if (t.id == id) return t;
        return {};
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(m_server.start(), qPrintable(m_server.error));
        m_app = std::make_unique<AppFixture>(m_server.origin);
        AppUser me = waitOrThrow(m_app->auth().api().login(QString::fromLatin1(kDemoEmail),
                                                           QString::fromLatin1(kDemoPassword)));
        waitOrThrow(m_app->auth().onLogin(me));
        m_app->dialogs().setPresenter([this](const DialogRequest& request) {
            m_dialogs.append(request);
            m_app->dialogs().finish(request.id);
        });
    }
    void cleanupTestCase() { m_app.reset(); }

    void textPictureReplyAndEdit() {
        ChatScreenState state(m_app->auth(), m_app->dialogs(), m_app->context().drafts());
        state.setTicket(ticket(QStringLiteral("open"), 1));
        QVERIFY(settled(state));
        const int before = state.messages()->rowCount();
        QVERIFY(before >= 20);
        const auto last = [&state] { return state.messages()->messages().constLast(); };

        state.composer()->setText(QStringLiteral("  Bom dia, Mariana!  "));
        waitOrThrow(state.send());
        QCOMPARE(last().body, QStringLiteral("Bom dia, Mariana!"));
        QVERIFY(last().isSent());

        QTemporaryDir files;
        QImage picture(320, 200, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString path = files.filePath(QStringLiteral("tabela.png"));
        QVERIFY(picture.save(path));
        QVERIFY(state.attachFile(path));
        state.composer()->setText(QStringLiteral("Segue a tabela"));
        waitOrThrow(state.send());
        QCOMPARE(last().body, QStringLiteral("Segue a tabela"));
        QCOMPARE(last().media_type, QStringLiteral("image"));
        QCOMPARE(last().media_width, 320);
        QCOMPARE(last().media_height, 200);

        const Message question = state.messages()->messages()[2];
        state.startReply(question);
        state.composer()->setText(QStringLiteral("Temos sim."));
        waitOrThrow(state.send());
        QCOMPARE(last().replied_to_id, question.id);
        QCOMPARE(last().replyPreview, question.body.value_or(QString()));
        QCOMPARE(state.composer()->mode(), ComposerState::Normal);

        state.composer()->setText(QStringLiteral("à parte"));
        state.startEdit(last());
        QVERIFY(state.mayChange(last()));
        state.composer()->setText(QStringLiteral("Temos sim, até o fim do mês."));
        waitOrThrow(state.send());
        QCOMPARE(last().body, QStringLiteral("Temos sim, até o fim do mês."));
        QVERIFY(last().edited_at);
        QCOMPARE(state.composer()->text(), QStringLiteral("à parte"));
        QCOMPARE(state.messages()->rowCount(), before + 3);
        QVERIFY(m_dialogs.isEmpty());
    }

    // The server refuses (a waiting ticket the screen still holds as open): the error shows and
    // the text comes back.
    void refusedSendGivesTheTextBack() {
        const QList<Ticket> queue = waitOrThrow(m_app->auth().api().tickets(QStringLiteral("queue")));
        QVERIFY(!queue.isEmpty());
        Ticket waiting = queue.first();
        waiting.status = QStringLiteral("open");
        ChatScreenState state(m_app->auth(), m_app->dialogs(), m_app->context().drafts());
        state.setTicket(waiting);
        QVERIFY(settled(state));
        state.composer()->setText(QStringLiteral("Olá!"));
        waitOrThrow(state.send());
        QCOMPARE(state.composer()->text(), QStringLiteral("Olá!"));
        QCOMPARE(m_dialogs.size(), 1);
        QCOMPARE(m_dialogs[0].message, QStringLiteral("Aceite o atendimento antes de enviar mensagens."));
    }
};

QTEST_MAIN(TestChatSession)
#include "tst_chat_session.moc"
