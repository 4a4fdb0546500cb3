// The conversation's state against the demo server: open the showcase ticket, send a text, a
// picture with a caption, a reply and an edit, and see a refused send give the text back; then
// take a waiting ticket through the whole workflow (accept, react, delete, forward, observations,
// return to the queue, accept again, transfer) and reject and close others.

#include "app_context.h"
#include "app_fixture.h"
#include "screens/chat_screen/chat_screen_state.h"
#include "screens/chat_screen/draft_store.h"
#include "tst_devserver_harness.h"
#include "wait_for.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

// Drives the chat screen's state objects, without any QML, against one demo server and one
// signed-in app shared by all tests. Each test makes its own ChatScreenState, loads a ticket,
// waits for it to settle and then acts, checking the local state, the server's answer or both.
// Dialogs are recorded and answered at once by a presenter. Changes on the server last from one
// test to the next, so the order of the tests matters.
class TestChatSession : public QObject {
    Q_OBJECT

    DevServer m_server;
    // Made in initTestCase, because it needs the origin of a server that is already running.
    std::unique_ptr<AppFixture> m_app;
    // Every request in the order shown. It is not cleared between tests, so a test that counts
    // dialogs depends on what ran before it.
    QList<DialogRequest> m_dialogs;
    // Answers by dialog kind; other kinds are dismissed.
    QHash<int, QVariant> m_answers;

    // Two false flags end the wait at once, so setTicket must have started the loading before this
    // is called. Returns false after 15 seconds.
    static bool settled(ChatScreenState& state) {
        return QTest::qWaitFor([&state] { return !state.loading() && !state.fetching(); }, 15000);
    }
    // Asks the server afresh, so it shows what was really stored. A ticket missing from that list
    // comes back default-built with id 0, which the tests use as "not there".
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
        // The login call only fetches the user; onLogin makes the app's auth state signed in, as
        // the login form would.
        waitOrThrow(m_app->auth().onLogin(me));
        // Finishing inside the presenter means an action that asks a question never waits for a
        // user. A kind without a set answer gets an invalid QVariant.
        m_app->dialogs().setPresenter([this](const DialogRequest& request) {
            m_dialogs.append(request);
            m_app->dialogs().finish(request.id, m_answers.value(request.kind));
        });
    }
    // Takes the app down while the server is still running, rather than leaving it to the member
    // destructors.
    void cleanupTestCase() { m_app.reset(); }

    void textPictureReplyAndEdit() {
        ChatScreenState state(m_app->auth(), m_app->dialogs(), m_app->context().drafts());
        state.setTicket(ticket(QStringLiteral("open"), 1));
        QVERIFY(settled(state));
        // The base for the count at the end: three sends add a message each, and the edit adds
        // none.
        const int before = state.messages()->rowCount();
        QVERIFY(before >= 20);
        // Reads the list again at each call and returns a copy, so a result stays valid when a
        // later send changes the list.
        const auto last = [&state] { return state.messages()->messages().constLast(); };

        state.composer()->setText(QStringLiteral("  Bom dia, Mariana!  "));
        waitOrThrow(state.send());
        // The spaces around the text are trimmed on sending.
        QCOMPARE(last().body, QStringLiteral("Bom dia, Mariana!"));
        QVERIFY(last().isSent());

        QTemporaryDir files;
        // Unequal sides, so that a swapped width and height would show below.
        QImage picture(320, 200, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString path = files.filePath(QStringLiteral("tabela.png"));
        QVERIFY(picture.save(path));
        QVERIFY(state.attachFile(path));
        // With a picture attached, the text goes out as its caption, in the same message.
        state.composer()->setText(QStringLiteral("Segue a tabela"));
        waitOrThrow(state.send());
        QCOMPARE(last().body, QStringLiteral("Segue a tabela"));
        QCOMPARE(last().media_type, QStringLiteral("image"));
        QCOMPARE(last().media_width, 320);
        QCOMPARE(last().media_height, 200);

        // A copy of an older message, not the last one, so the reply has to quote the message
        // chosen.
        const Message question = state.messages()->messages()[2];
        state.startReply(question);
        state.composer()->setText(QStringLiteral("Temos sim."));
        waitOrThrow(state.send());
        QCOMPARE(last().replied_to_id, question.id);
        QCOMPARE(last().replyPreview, question.body.value_or(QString()));
        QCOMPARE(state.composer()->mode(), ComposerState::Normal);

        // An unsent draft. Editing borrows the composer, and this text has to be back once the
        // edit is sent.
        state.composer()->setText(QStringLiteral("à parte"));
        state.startEdit(last());
        QVERIFY(state.mayChange(last()));
        state.composer()->setText(QStringLiteral("Temos sim, até o fim do mês."));
        waitOrThrow(state.send());
        QCOMPARE(last().body, QStringLiteral("Temos sim, até o fim do mês."));
        QVERIFY(last().edited_at);
        QCOMPARE(state.composer()->text(), QStringLiteral("à parte"));
        // The text, the picture and the reply are new; the edit changed the reply in place.
        QCOMPARE(state.messages()->rowCount(), before + 3);
        QVERIFY(m_dialogs.isEmpty());
    }

    // The server refuses (a waiting ticket the screen still holds as open): the error shows and
    // the text comes back.
    void refusedSendGivesTheTextBack() {
        const QList<Ticket> queue = waitOrThrow(m_app->auth().api().tickets(QStringLiteral("queue")));
        QVERIFY(!queue.isEmpty());
        Ticket waiting = queue.first();
        // Changes the local copy only: the screen believes it may send, while the server still has
        // the ticket waiting and refuses.
        waiting.status = QStringLiteral("open");
        ChatScreenState state(m_app->auth(), m_app->dialogs(), m_app->context().drafts());
        state.setTicket(waiting);
        QVERIFY(settled(state));
        state.composer()->setText(QStringLiteral("Olá!"));
        // The refusal does not come out as an exception here; it is reported through the error
        // dialog.
        waitOrThrow(state.send());
        QCOMPARE(state.composer()->text(), QStringLiteral("Olá!"));
        // Holds only because the test before left no dialogs behind.
        QCOMPARE(m_dialogs.size(), 1);
        QCOMPARE(m_dialogs[0].message, QStringLiteral("Aceite o atendimento antes de enviar mensagens."));
    }

    void workTheTicket() {
        // Drops the refusal recorded by the previous test, which errorsShown would otherwise
        // count.
        m_dialogs.clear();
        ApiService& api = m_app->auth().api();
        const QList<Ticket> queue = waitOrThrow(api.tickets(QStringLiteral("queue")));
        // Two are needed: the last is worked through here, and the first is rejected at the end.
        QVERIFY(queue.size() >= 2);
        const qint64 id = queue.last().id;
        ChatScreenState state(m_app->auth(), m_app->dialogs(), m_app->context().drafts());
        // Connected before the first step, so it counts every workflow change up to the transfer.
        QSignalSpy changed(state.workflow(), &TicketWorkflow::changed);
        state.setEmbedded(true);
        state.setTicket(queue.last());
        QVERIFY(settled(state));

        // Accepted: the ticket is the attendant's, open.
        waitOrThrow(state.workflow()->accept());
        QCOMPARE(changed.size(), 1);
        // Loads the ticket again as the server now has it, since the copy set earlier still says
        // it is waiting.
        state.setTicket(ticket(QStringLiteral("open"), id));
        QVERIFY(state.open());
        QVERIFY(settled(state));

        // A reaction, then an own message deleted: it stays, marked.
        state.composer()->setText(QStringLiteral("Segue o protocolo 2024-77."));
        waitOrThrow(state.send());
        const Message first = state.messages()->messages().constLast();
        // The second reaction of the set; the chip text below expects its name and a count of one.
        waitOrThrow(state.react(first, ChatScreenState::reactionSet().at(1)));
        // Its chip comes with the reload that follows.
        QTRY_COMPARE(state.messages()
                         ->index(state.messages()->rowOf(first.id))
                         .data(MessageListModel::ReactionsTextRole)
                         .toString(),
                     QStringLiteral("Reações: coração 1"));
        state.composer()->setText(QStringLiteral("mensagem errada"));
        waitOrThrow(state.send());
        const Message wrong = state.messages()->messages().constLast();
        // Deleting asks for confirmation first. The answer stays set for the rest of the test.
        m_answers[Dialogs::ConfirmDialog] = true;
        waitOrThrow(state.deleteMessage(wrong));
        QTRY_VERIFY(state.messages()->messages().constLast().deleted_at.has_value());
        QCOMPARE(state.messages()->messages().constLast().id, wrong.id);

        // Forwarded to the first other open ticket.
        const QList<Ticket> open = waitOrThrow(api.tickets(QStringLiteral("open")));
        // Leaves out the ticket being worked on. The iterator points into the list above, which
        // therefore has to live until the target is closed at the end.
        const auto target = std::find_if(open.begin(), open.end(), [id](const Ticket& t) { return t.id != id; });
        QVERIFY(target != open.end());
        // Picks the first row, which has to be the same ticket as the target found above, because
        // the message is looked for there.
        m_answers[Dialogs::RowPicker] = 0;
        waitOrThrow(state.forwardMessage(first));
        QCOMPARE(m_dialogs.constLast().kind, Dialogs::SnackBar);
        QVERIFY(m_dialogs.constLast().message.startsWith(QStringLiteral("Mensagem encaminhada para ")));
        const QList<Message> there = waitOrThrow(api.messages(target->id));
        QCOMPARE(there.constLast().body, first.body);

        // Observations, saved as typed.
        state.notes()->setObservations(QStringLiteral("Cliente prefere contato à tarde.\n"));
        waitOrThrow(state.notes()->save());
        QCOMPARE(ticket(QStringLiteral("open"), id).observations,
                 QStringLiteral("Cliente prefere contato à tarde.\n"));

        // Back to the queue, accepted again, then handed to another attendant with a note.
        waitOrThrow(state.workflow()->returnToQueue());
        // Looks trivial but is not: a ticket missing from the queue would give id 0.
        QCOMPARE(ticket(QStringLiteral("queue"), id).id, id);
        waitOrThrow(state.workflow()->accept());
        const QList<AttendantEntry> attendants = waitOrThrow(api.attendants());
        QVERIFY(!attendants.isEmpty());
        const qint64 colleague = attendants.first().value(QStringLiteral("id")).toLongLong();
        m_answers[Dialogs::TransferDialog] =
            QVariantMap{{QStringLiteral("userId"), colleague},
                        {QStringLiteral("message"), QStringLiteral("  Cliente pediu o financeiro ")}};
        waitOrThrow(state.workflow()->transfer());
        // Accept, return, accept and transfer make four. The reaction, deletion, forward and notes
        // do not count as workflow changes.
        QCOMPARE(changed.size(), 4);
        QCOMPARE(ticket(QStringLiteral("open"), id).id, 0);  // now the colleague's
        QVERIFY(errorsShown().isEmpty());

        // Another waiting ticket rejected with the closing message; the forward target closed.
        ChatScreenState other(m_app->auth(), m_app->dialogs(), m_app->context().drafts());
        other.setTicket(queue.first());
        QVERIFY(settled(other));
        // The answer that also sends the closing message, as checked below. It stays set, so the
        // later close gets it too if it shows a dialog of this kind.
        m_answers[Dialogs::ChoiceDialog] = 2;
        waitOrThrow(other.workflow()->reject());
        const Ticket rejected = ticket(QStringLiteral("closed"), queue.first().id);
        QCOMPARE(rejected.id, queue.first().id);
        const QList<Message> closing = waitOrThrow(api.messages(rejected.id));
        QVERIFY(std::any_of(closing.begin(), closing.end(), [](const Message& m) {
            return m.isSent() && m.body.value_or(QString()).startsWith(QStringLiteral("Seu atendimento foi encerrado"));
        }));
        // The same state object moves on to another ticket, so it has to settle again before the
        // next step.
        other.setTicket(*target);
        QVERIFY(settled(other));
        waitOrThrow(other.workflow()->close());
        QCOMPARE(ticket(QStringLiteral("closed"), target->id).id, target->id);
        QVERIFY(errorsShown().isEmpty());
    }

private:
    // Filters by kind, because confirmations, pickers and snack bars are recorded in the same list
    // and are expected.
    QStringList errorsShown() const {
        QStringList out;
        for (const DialogRequest& r : m_dialogs)
            if (r.kind == Dialogs::ErrorDialog) out << r.message;
        return out;
    }
};

QTEST_MAIN(TestChatSession)
#include "tst_chat_session.moc"
