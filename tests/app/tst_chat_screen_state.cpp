// ChatScreenState against a local scripted server, with dialogs answered by the test: loading
// and the 3-second refresh (in place, the jump to the end, one load at a time, the switch to
// another ticket dropping late answers), every step of sending in the three composer modes
// with the restore on failure, drafts per ticket, the action sheet's entries, attachments from
// the picker, a drop and the clipboard.
#include "chat_rig.h"
#include "screens/chat_screen/chat_screen_state.h"
#include "server_freshness.h"
#include "errors.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QMimeData>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <utility>

namespace {

const QString kOk = QStringLiteral("ok");

QJsonObject text(qint64 id, const QString& type = QStringLiteral("received")) {
    return messageJson(id, type, QStringLiteral("mensagem %1").arg(id));
}

QStringList bodiesOf(ChatScreenState& state) {
    QStringList out;
    for (const Message& m : state.messages()->messages()) out << m.body.value_or(QString());
    return out;
}

QString codePoints(std::initializer_list<char32_t> points) {
    return QString::fromUcs4(points.begin(), qsizetype(points.size()));
}

QString writeTempFile(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write("conteúdo do anexo");
    return path;
}

}  // namespace

class TestChatScreenState : public QObject {
    Q_OBJECT

    std::unique_ptr<ChatRig> m_rig;

    std::unique_ptr<ChatScreenState> openState(qint64 ticket, const QString& status = QStringLiteral("open")) {
        auto state = std::make_unique<ChatScreenState>(m_rig->auth, m_rig->dialogs, m_rig->drafts);
        state->setTicket(ticketOf(ticket, status));
        return state;
    }
    static bool loaded(ChatScreenState& state) {
        return QTest::qWaitFor([&state] { return !state.loading() && !state.fetching(); }, 10000);
    }
    int listRequests(qint64 ticket) const {
        return int(m_rig->seen("GET", QStringLiteral("/tickets/%1/messages").arg(ticket).toUtf8()).size());
    }

private Q_SLOTS:
    void init() {
        m_rig = std::make_unique<ChatRig>();
        m_rig->answer = [](const DialogRequest&) { return QVariant(); };
        m_rig->server.lists[5] = {messageJson(1, "system", "Atendimento iniciado"), text(2),
                                  text(3, "sent")};
        m_rig->server.lists[6] = {text(20), text(21)};
    }
    void cleanup() { m_rig.reset(); }

    // --- Loading and refresh -------------------------------------------------------------

    void firstLoadShowsTheListAtItsEnd() {
        auto state = openState(5);
        QSignalSpy toEnd(state.get(), &ChatScreenState::scrollToEndRequested);
        QVERIFY(state->loading());
        QVERIFY(loaded(*state));
        QCOMPARE(state->messages()->rowCount(), 3);
        QCOMPARE(toEnd.count(), 1);
        QCOMPARE(toEnd[0][0].toBool(), true);  // the first rows: at once
        QVERIFY(m_rig->requests.isEmpty());
    }

    void failedLoadIsSilentAndKeepsTheList() {
        m_rig->server.failLists = true;
        // The first load's failure is worth a line; the refresh's, offline every few seconds,
        // only at debug level. Both are off unless the category is enabled.
        QLoggingCategory::setFilterRules(QStringLiteral("kovalinth.chat=true"));
        const auto restoreRules = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
        const QRegularExpression notLoaded(QStringLiteral("^messages of ticket 5 not loaded"));
        QTest::ignoreMessage(QtInfoMsg, notLoaded);
        QTest::ignoreMessage(QtDebugMsg, notLoaded);
        auto state = openState(5);
        QVERIFY(loaded(*state));  // the progress ends, the area stays empty
        QCOMPARE(state->messages()->rowCount(), 0);
        m_rig->server.failLists = false;
        waitOrThrow(state->loadMessages(true));
        QCOMPARE(state->messages()->rowCount(), 3);
        m_rig->server.failLists = true;
        waitOrThrow(state->loadMessages(true));
        QCOMPARE(state->messages()->rowCount(), 3);
        QVERIFY(m_rig->requests.isEmpty());
    }

    // The refresh waits longer while the server fails (5, 10, 20, then 30 s at most) and feeds
    // the program's freshness; once the connection is back (here through the inbox's answer)
    // the conversation loads at once and takes its rhythm again.
    void refreshBacksOffAndCatchesUp() {
        qint64 now = 0;
        ServerFreshness freshness([&now] { return now; });
        ServerFreshness::setInstance(&freshness);
        auto state = openState(5);
        ServerFreshness::setInstance(nullptr);
        QVERIFY(loaded(*state));
        QCOMPARE(state->refreshInterval(), ChatScreenState::kRefreshMs);

        m_rig->server.failLists = true;
        QList<int> intervals;
        for (int i = 0; i < 5; ++i) {
            now += 4000;
            waitOrThrow(state->loadMessages(true));
            intervals << state->refreshInterval();
        }
        QCOMPARE(intervals, (QList<int>{5000, 10000, 20000, 30000, 30000}));
        QVERIFY(freshness.offline());
        QCOMPARE(state->messages()->rowCount(), 3);

        m_rig->server.failLists = false;
        m_rig->server.lists[5].append(text(4));
        freshness.answered();
        QCOMPARE(state->refreshInterval(), ChatScreenState::kRefreshMs);
        QTRY_COMPARE(state->messages()->rowCount(), 4);
    }

    void aLoadInFlightDropsTheNext() {
        auto state = openState(5);
        state->loadMessages(true);  // dropped: the first load is still in flight
        state->loadMessages(false);
        QVERIFY(loaded(*state));
        QCOMPARE(listRequests(5), 1);
    }

    // A refresh that changes the list follows it to the end only near the end; one that
    // changes nothing touches nothing.
    void refreshAndTheEnd_data() {
        QTest::addColumn<qreal>("distance");
        QTest::addColumn<bool>("newMessage");
        QTest::addColumn<int>("jumps");
        QTest::newRow("near the end, new message") << qreal(99) << true << 1;
        QTest::newRow("scrolled up, new message") << qreal(100) << true << 0;
        QTest::newRow("near the end, nothing new") << qreal(0) << false << 0;
    }
    void refreshAndTheEnd() {
        QFETCH(qreal, distance);
        QFETCH(bool, newMessage);
        QFETCH(int, jumps);
        auto state = openState(5);
        QVERIFY(loaded(*state));
        state->setDistanceFromEnd(distance);
        if (newMessage) m_rig->server.lists[5].append(text(4));
        QSignalSpy toEnd(state.get(), &ChatScreenState::scrollToEndRequested);
        QSignalSpy applied(state.get(), &ChatScreenState::messagesApplied);
        QSignalSpy inserted(state->messages(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changedRows(state->messages(), &QAbstractItemModel::dataChanged);
        waitOrThrow(state->loadMessages(true));
        QCOMPARE(applied.count(), 1);
        QCOMPARE(applied[0][0].toBool(), newMessage);
        QCOMPARE(inserted.count(), newMessage ? 1 : 0);
        QCOMPARE(changedRows.count(), 0);
        QCOMPARE(toEnd.count(), jumps);
        if (jumps) QCOMPARE(toEnd[0][0].toBool(), false);  // an append: before the next frame
    }

    // An edit, a deletion or a read mark on an earlier message shows at the next refresh.
    void earlierChangesShow() {
        auto state = openState(5);
        QVERIFY(loaded(*state));
        m_rig->server.lists[5][1].insert("deleted_at", "2024-05-01T10:05:00Z");
        m_rig->server.lists[5][2].insert("is_read", true);
        QSignalSpy changedRows(state->messages(), &QAbstractItemModel::dataChanged);
        waitOrThrow(state->loadMessages(true));
        QCOMPARE(changedRows.count(), 2);
        QVERIFY(state->messages()->messages()[1].deleted_at);
        QVERIFY(state->messages()->messages()[2].is_read);
    }

    // The side pane switches tickets while the first ticket's answer is on its way: it never
    // reaches the screen.
    void switchDropsTheLateAnswer() {
        auto state = openState(5);
        state->setTicket(ticketOf(6));
        QVERIFY(state->loading());
        QVERIFY(loaded(*state));
        // The first ticket's answer would replace the rows if it got through.
        QVERIFY(!QTest::qWaitFor(
            [&] { return bodiesOf(*state) != QStringList{"mensagem 20", "mensagem 21"}; }, 500));
        QCOMPARE(listRequests(5), 1);
        QCOMPARE(listRequests(6), 1);
    }

    void freshCopyOfTheSameTicketKeepsEverything() {
        auto state = openState(5);
        QVERIFY(loaded(*state));
        state->composer()->setText(QStringLiteral("rascunho"));
        state->startReply(state->messages()->messages()[1]);
        QSignalSpy reset(state->messages(), &QAbstractItemModel::modelReset);
        state->setTicket(ticketOf(5, QStringLiteral("closed")));
        QVERIFY(!state->open());
        QCOMPARE(state->composer()->text(), QStringLiteral("rascunho"));
        QCOMPARE(state->composer()->mode(), ComposerState::Reply);
        QCOMPARE(state->messages()->rowCount(), 3);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(listRequests(5), 1);
    }

    void headerValues_data() {
        QTest::addColumn<int>("contact");  // 0 none, 1 named, 2 phone only, 3 nothing
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::addColumn<bool>("viewOnly");
        QTest::addColumn<bool>("open");
        QTest::newRow("no contact") << 0 << "open" << "Contato" << "CO" << false << true;
        QTest::newRow("named, queue") << 1 << "queue" << "Maria Souza" << "MS" << true << false;
        QTest::newRow("phone only, pending") << 2 << "pending" << "+55 11 9" << "+9" << true << false;
        QTest::newRow("empty contact, closed") << 3 << "closed" << "" << "?" << false << false;
    }
    void headerValues() {
        QFETCH(int, contact);
        QFETCH(QString, status);
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QFETCH(bool, viewOnly);
        QFETCH(bool, open);
        Ticket t = ticketOf(5, status);
        if (contact == 0) t.contact.reset();
        if (contact == 1) t.contact = Contact{1, QStringLiteral("Maria Souza"), QStringLiteral("+55 11 9")};
        if (contact == 2) t.contact = Contact{1, QString(), QStringLiteral("+55 11 9")};
        if (contact == 3) t.contact = Contact{1, QString(), QString()};
        ChatScreenState state(m_rig->auth, m_rig->dialogs, m_rig->drafts);
        state.setTicket(t);
        QCOMPARE(state.shownName(), name);
        QCOMPARE(state.initials(), initials);
        QCOMPARE(state.viewOnly(), viewOnly);
        QCOMPARE(state.open(), open);
    }

    // --- Sending ---------------------------------------------------------------------------

    void sendSteps_data() {
        QTest::addColumn<QString>("mode");      // normal, reply (to 2), edit (of 3)
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("attach");
        QTest::addColumn<QByteArray>("request");  // method and path end
        QTest::addColumn<QStringList>("inBody");
        QTest::addColumn<QStringList>("notInBody");
        QTest::newRow("text, trimmed") << "normal" << "  bom dia  " << false
            << QByteArray("POST /messages") << QStringList{R"({"body":"bom dia"})"} << QStringList{};
        QTest::newRow("reply") << "reply" << "sim" << false << QByteArray("POST /messages")
            << QStringList{R"({"body":"sim","replied_to_id":2})"} << QStringList{};
        QTest::newRow("file without text: no caption") << "normal" << "  " << true
            << QByteArray("POST /upload") << QStringList{"name=\"file\"; filename=\"nota.pdf\""}
            << QStringList{"name=\"caption\"", "replied_to_id"};
        QTest::newRow("file with caption, in reply") << "reply" << " veja " << true
            << QByteArray("POST /upload")
            << QStringList{"name=\"caption\"\r\n\r\nveja\r\n", "name=\"replied_to_id\"\r\n\r\n2\r\n"}
            << QStringList{};
        QTest::newRow("edit: the file is dropped") << "edit" << "corrigida" << true
            << QByteArray("PUT /messages/3") << QStringList{R"({"body":"corrigida"})"} << QStringList{};
        QTest::newRow("edit: an empty text is sent") << "edit" << "" << true
            << QByteArray("PUT /messages/3") << QStringList{R"({"body":""})"} << QStringList{};
    }
    void sendSteps() {
        QFETCH(QString, mode);
        QFETCH(QString, typed);
        QFETCH(bool, attach);
        QFETCH(QByteArray, request);
        QFETCH(QStringList, inBody);
        QFETCH(QStringList, notInBody);
        QTemporaryDir files;
        auto state = openState(5);
        QVERIFY(loaded(*state));
        state->composer()->setText(QStringLiteral("antes"));
        if (mode == QLatin1String("reply")) state->startReply(state->messages()->messages()[1]);
        if (mode == QLatin1String("edit")) state->startEdit(state->messages()->messages()[2]);
        state->composer()->setText(typed);
        if (attach) QVERIFY(state->attachFile(writeTempFile(files, QStringLiteral("nota.pdf"))));
        const int rowsBefore = state->messages()->rowCount();

        auto sending = state->send();
        QVERIFY(state->composer()->sending());
        QCOMPARE(state->composer()->text(), QString());
        QVERIFY(!state->composer()->hasAttachment());
        waitOrThrow(std::move(sending));

        const QList<QByteArray> parts = request.split(' ');
        const QList<RecordedRequest> sent = m_rig->seen(parts[0], parts[1]);
        QCOMPARE(sent.size(), 1);
        for (const QString& piece : inBody) QVERIFY2(sent[0].body.contains(piece.toUtf8()), qPrintable(piece));
        for (const QString& piece : notInBody) QVERIFY2(!sent[0].body.contains(piece.toUtf8()), qPrintable(piece));
        QCOMPARE(m_rig->seen("POST").size() + m_rig->seen("PUT").size(), 1);
        QVERIFY(!state->composer()->sending());
        QCOMPARE(state->composer()->mode(), ComposerState::Normal);
        QVERIFY(!state->composer()->hasAttachment());
        // Edit mode gives back what was typed before "Editar"; the others leave the field empty.
        const bool edit = mode == QLatin1String("edit");
        QCOMPARE(state->composer()->text(), edit ? QStringLiteral("antes") : QString());
        // A new message is at the end at once; an edit changes its row in place.
        QCOMPARE(state->messages()->rowCount(), rowsBefore + (edit ? 0 : 1));
        if (edit)
            QCOMPARE(state->messages()->messages()[2].body.value_or(QString()), typed.trimmed());
        QCOMPARE(listRequests(5), 2);  // the reload after the send
        QVERIFY(m_rig->requests.isEmpty());
    }

    // A refresh left before the send and answers after it, without the sent message (or with
    // the old text of the edited one) and with a customer's new message: the sent row never
    // leaves the list, the edit is never undone, and the send ends with a list that holds both.
    // The same when the refresh's answer has arrived and is being read (on a worker) as the
    // send puts its row in.
    void sendDuringARefresh_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("whileRead");
        QTest::newRow("new message") << false << false;
        QTest::newRow("edit of message 3") << true << false;
        QTest::newRow("new message, answer being read") << false << true;
        QTest::newRow("edit of message 3, answer being read") << true << true;
    }
    void sendDuringARefresh() {
        QFETCH(bool, edit);
        QFETCH(bool, whileRead);
        auto state = openState(5);
        QVERIFY(loaded(*state));
        if (edit) state->startEdit(state->messages()->messages()[2]);
        state->composer()->setText(QStringLiteral("enviada"));
        m_rig->server.lists[5].append(text(4));
        // Every worker busy until released: the answer's reading waits for one.
        QThreadPool* workers = QThreadPool::globalInstance();
        QSemaphore gate;
        const int busy = workers->maxThreadCount();
        bool released = false;
        const auto releaseWorkers = [&] {
            if (!std::exchange(released, true)) gate.release(busy);
        };
        auto releaseOnExit = qScopeGuard(releaseWorkers);
        QSignalSpy arrived(state.get(), &ChatScreenState::messagesArrived);
        if (whileRead) {
            for (int i = 0; i < busy; ++i) workers->start([&gate] { gate.acquire(); });
        } else {
            m_rig->server.holdLists = 1;
        }
        state->loadMessages(true);
        if (whileRead)
            QTRY_COMPARE(arrived.count(), 1);
        else
            QTRY_COMPARE(m_rig->api.server.heldCount(), 1);

        // Watches every change of the list once the send has put its row in.
        bool put = false;
        QStringList lost;
        const auto check = [&] {
            const QStringList bodies = bodiesOf(*state);
            if (put && !bodies.contains(QStringLiteral("enviada"))) lost << bodies.join(u'|');
        };
        MessageListModel* model = state->messages();
        connect(model, &QAbstractItemModel::rowsRemoved, this, check);
        connect(model, &QAbstractItemModel::dataChanged, this, check);
        connect(model, &QAbstractItemModel::modelReset, this, check);

        auto sending = state->send();
        QTRY_VERIFY(bodiesOf(*state).contains(QStringLiteral("enviada")));
        put = true;
        QVERIFY(state->composer()->sending());  // until the list shows the server's state
        if (whileRead)
            releaseWorkers();
        else
            m_rig->api.server.releaseHeld();
        waitOrThrow(std::move(sending));

        QCOMPARE(lost, QStringList{});
        QVERIFY(!state->composer()->sending());
        const QStringList expected =
            edit ? QStringList{"Atendimento iniciado", "mensagem 2", "enviada", "mensagem 4"}
                 : QStringList{"Atendimento iniciado", "mensagem 2", "mensagem 3", "mensagem 4",
                               "enviada"};
        QCOMPARE(bodiesOf(*state), expected);
        QCOMPARE(listRequests(5), 3);  // the first load, the stale refresh, the reload
    }

    void blanksAloneSendNothing() {
        auto state = openState(5);
        QVERIFY(loaded(*state));
        state->composer()->setText(QStringLiteral("  \n "));
        waitOrThrow(state->send());
        QCOMPARE(state->composer()->text(), QStringLiteral("  \n "));
        QVERIFY(m_rig->seen("POST").isEmpty());
        QVERIFY(!state->composer()->sending());
    }

    void aTicketNotOpenSendsNothing() {
        auto state = openState(5, QStringLiteral("queue"));
        QVERIFY(loaded(*state));
        state->composer()->setText(QStringLiteral("oi"));
        waitOrThrow(state->send());
        QVERIFY(m_rig->seen("POST").isEmpty());
    }

    // A failed send gives the text back in front of what was typed meanwhile, and the file
    // back unless another was chosen meanwhile; the mode stays; the error dialog shows.
    void failureRestores_data() {
        QTest::addColumn<QString>("typedMeanwhile");
        QTest::addColumn<bool>("otherFileMeanwhile");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<QString>("fileAfter");
        QTest::newRow("nothing meanwhile") << "" << false << "  primeira  " << "a.pdf";
        QTest::newRow("typed meanwhile") << "segunda" << false << "  primeira  \nsegunda" << "a.pdf";
        QTest::newRow("other file meanwhile") << "" << true << "  primeira  " << "b.pdf";
    }
    void failureRestores() {
        QFETCH(QString, typedMeanwhile);
        QFETCH(bool, otherFileMeanwhile);
        QFETCH(QString, textAfter);
        QFETCH(QString, fileAfter);
        QTemporaryDir files;
        auto state = openState(5);
        QVERIFY(loaded(*state));
        state->startReply(state->messages()->messages()[1]);
        state->composer()->setText(QStringLiteral("  primeira  "));
        QVERIFY(state->attachFile(writeTempFile(files, QStringLiteral("a.pdf"))));
        m_rig->server.failNext = 500;

        auto sending = state->send();
        state->composer()->setText(typedMeanwhile);
        if (otherFileMeanwhile) QVERIFY(state->attachFile(writeTempFile(files, QStringLiteral("b.pdf"))));
        waitOrThrow(std::move(sending));

        QCOMPARE(state->composer()->text(), textAfter);
        QCOMPARE(state->composer()->attachmentName(), fileAfter);
        QCOMPARE(state->composer()->mode(), ComposerState::Reply);
        QVERIFY(!state->composer()->sending());
        QCOMPARE(m_rig->requests.size(), 1);
        QCOMPARE(m_rig->requests[0].kind, Dialogs::ErrorDialog);
        QCOMPARE(m_rig->requests[0].title, QStringLiteral("Não foi possível concluir"));
        QCOMPARE(m_rig->requests[0].message, QStringLiteral("O servidor recusou."));
        QCOMPARE(state->messages()->rowCount(), 3);
    }

    // The attendant moved to another ticket while the send was out: its outcome goes to the
    // ticket it was for, never to the one on screen.
    void outcomeAfterASwitchGoesToItsTicket_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("failed") << 500;
        QTest::newRow("succeeded") << 0;
    }
    void outcomeAfterASwitchGoesToItsTicket() {
        QFETCH(int, status);
        QTemporaryDir files;
        auto state = openState(5);
        QVERIFY(loaded(*state));
        state->startReply(state->messages()->messages()[1]);
        state->composer()->setText(QStringLiteral("resposta"));
        QVERIFY(state->attachFile(writeTempFile(files, QStringLiteral("a.pdf"))));
        m_rig->server.failNext = status;

        auto sending = state->send();
        state->setTicket(ticketOf(6));
        state->composer()->setText(QStringLiteral("outro"));
        waitOrThrow(std::move(sending));

        QCOMPARE(state->composer()->text(), QStringLiteral("outro"));
        QVERIFY(!state->composer()->hasAttachment());
        QCOMPARE(state->composer()->mode(), ComposerState::Normal);
        const ComposerDraft draft = m_rig->drafts.stored(5);
        if (status) {
            QCOMPARE(draft.text, QStringLiteral("resposta"));
            QCOMPARE(draft.attachment->name, QStringLiteral("a.pdf"));
            QVERIFY(draft.replyTo);
        } else {
            // Sent: the reply mode it went out in is over.
            QVERIFY(!m_rig->drafts.has(5));
        }
        QVERIFY(loaded(*state));
        QCOMPARE(bodiesOf(*state), (QStringList{"mensagem 20", "mensagem 21"}));
    }

    // The screen closed while the send was out: a failed text waits in the ticket's draft.
    void failureAfterTheScreenClosedKeepsTheText() {
        auto state = openState(5);
        QVERIFY(loaded(*state));
        state->composer()->setText(QStringLiteral("não perca"));
        m_rig->server.failNext = 500;
        auto sending = state->send();
        state.reset();
        waitOrThrow(std::move(sending));
        QCOMPARE(m_rig->drafts.stored(5).text, QStringLiteral("não perca"));
        QVERIFY(m_rig->requests.isEmpty());  // no screen, no dialog
    }

    // --- Composer modes and drafts ---------------------------------------------------------

    void composerModes() {
        auto state = openState(5);
        QVERIFY(loaded(*state));
        const Message received = state->messages()->messages()[1];
        const Message mine = state->messages()->messages()[2];
        ComposerState& composer = *state->composer();
        QSignalSpy focus(state.get(), &ChatScreenState::focusComposerRequested);

        composer.setText(QStringLiteral("digitado"));
        state->startReply(received);
        QCOMPARE(composer.text(), QStringLiteral("digitado"));
        QCOMPARE(composer.contextText(), QStringLiteral("Respondendo: mensagem 2"));
        state->startEdit(mine);
        QCOMPARE(composer.mode(), ComposerState::Edit);
        QCOMPARE(composer.text(), QStringLiteral("mensagem 3"));
        QCOMPARE(composer.contextText(), QStringLiteral("Editando mensagem"));
        composer.closeContext();  // edit mode ends: the typed text comes back
        QCOMPARE(composer.text(), QStringLiteral("digitado"));
        QCOMPARE(composer.mode(), ComposerState::Normal);

        state->startReply(received);
        QVERIFY(composer.leaveMode());  // Escape keeps the text
        QCOMPARE(composer.text(), QStringLiteral("digitado"));
        QVERIFY(!composer.leaveMode());
        state->startReply(received);
        composer.closeContext();  // the close button empties the field in reply mode
        QCOMPARE(composer.text(), QString());

        composer.setText(QStringLiteral("x"));
        state->startEdit(mine);
        state->startReply(received);  // leaving edit mode for reply gives the text back
        QCOMPARE(composer.text(), QStringLiteral("x"));
        QCOMPARE(focus.count(), 6);
    }

    void draftsFollowTheTicket() {
        QTemporaryDir files;
        auto state = openState(5);
        QVERIFY(loaded(*state));
        state->composer()->setText(QStringLiteral("antes"));
        state->startEdit(state->messages()->messages()[2]);
        QVERIFY(state->attachFile(writeTempFile(files, QStringLiteral("a.pdf"))));

        state->setTicket(ticketOf(6));
        QCOMPARE(state->composer()->text(), QString());
        QCOMPARE(state->composer()->mode(), ComposerState::Normal);
        QVERIFY(!state->composer()->hasAttachment());
        state->composer()->setText(QStringLiteral("para o seis"));

        state->setTicket(ticketOf(5));  // the edit draft comes back in edit mode
        QCOMPARE(state->composer()->mode(), ComposerState::Edit);
        QCOMPARE(state->composer()->text(), QStringLiteral("mensagem 3"));
        QCOMPARE(state->composer()->attachmentName(), QStringLiteral("a.pdf"));
        state->composer()->closeContext();
        QCOMPARE(state->composer()->text(), QStringLiteral("antes"));

        state.reset();  // the screen goes away: its draft stays
        QCOMPARE(m_rig->drafts.stored(5).text, QStringLiteral("antes"));
        QCOMPARE(m_rig->drafts.stored(6).text, QStringLiteral("para o seis"));
        auto again = openState(6);
        QCOMPARE(again->composer()->text(), QStringLiteral("para o seis"));
        again.reset();

        waitOrThrow(m_rig->auth.logout());  // signing out forgets them all
        QVERIFY(!m_rig->drafts.has(5));
        QVERIFY(!m_rig->drafts.has(6));
    }

    // Two screens for one ticket (the layout switching panes): the newer takes the older's
    // live draft, and the older's closing does not overwrite it.
    void aSecondScreenTakesTheTicketOver() {
        auto first = openState(5);
        first->composer()->setText(QStringLiteral("em andamento"));
        auto second = openState(5);
        QCOMPARE(second->composer()->text(), QStringLiteral("em andamento"));
        second->composer()->setText(QStringLiteral("continuado"));
        first.reset();
        second.reset();
        QCOMPARE(m_rig->drafts.stored(5).text, QStringLiteral("continuado"));
    }

    // One ticket, one draft, whichever view edits it. The layout's sequence: the side pane
    // shows T, the window narrows and T opens as a page, the attendant types there, the window
    // widens (the side pane shows T again) and the attendant goes on typing in the page, which
    // then closes.
    void oneDraftForEveryViewOfATicket() {
        auto pane = openState(5);
        pane->composer()->setText(QStringLiteral("um"));
        auto page = openState(5);
        QCOMPARE(page->composer()->text(), QStringLiteral("um"));
        page->composer()->setText(QStringLiteral("um dois"));
        QCOMPARE(pane->composer()->text(), QStringLiteral("um dois"));

        auto widened = openState(5);  // the side pane built again for T
        QCOMPARE(widened->composer()->text(), QStringLiteral("um dois"));
        page->composer()->setText(QStringLiteral("um dois três"));
        page->startReply(page->messages()->messages().value(0));
        page.reset();  // the page closes
        QCOMPARE(widened->composer()->text(), QStringLiteral("um dois três"));
        QCOMPARE(widened->composer()->mode(), ComposerState::Reply);
        QCOMPARE(pane->composer()->text(), QStringLiteral("um dois três"));

        // Another ticket in one view leaves the others' draft alone.
        pane->setTicket(ticketOf(6));
        QCOMPARE(pane->composer()->text(), QString());
        QCOMPARE(widened->composer()->text(), QStringLiteral("um dois três"));
        widened.reset();
        QCOMPARE(m_rig->drafts.stored(5).text, QStringLiteral("um dois três"));
    }

    // --- The action sheet ------------------------------------------------------------------

    void actionSheetEntries_data() {
        QTest::addColumn<QJsonObject>("message");
        QTest::addColumn<QStringList>("entries");  // empty: no sheet at all
        const QStringList all{"reply", "forward", "edit", "delete"};
        const QStringList others{"reply", "forward"};
        QTest::newRow("received") << text(2) << others;
        QTest::newRow("own sent") << text(3, "sent") << all;
        QTest::newRow("another attendant's")
            << messageJson(4, "sent", "x", {{"user_id", 8}}) << others;
        QTest::newRow("sent, no author, while signed in")
            << messageJson(4, "sent", "x", {{"user_id", QJsonValue()}}) << others;
        QTest::newRow("system") << messageJson(4, "system", "x") << QStringList{};
        QTest::newRow("deleted") << messageJson(4, "sent", "x", {{"deleted_at", "2024-05-01T10:00:00Z"}})
                                 << QStringList{};
    }
    void actionSheetEntries() {
        QFETCH(QJsonObject, message);
        QFETCH(QStringList, entries);
        m_rig->server.lists[5] = {message};
        m_rig->answer = [](const DialogRequest&) { return QVariant(); };
        auto state = openState(5);
        QVERIFY(loaded(*state));
        waitOrThrow(state->showActions(0));
        if (entries.isEmpty()) {
            QVERIFY(m_rig->requests.isEmpty());
            return;
        }
        QCOMPARE(m_rig->requests.size(), 1);
        QCOMPARE(m_rig->requests[0].kind, Dialogs::ActionSheet);
        QStringList values, texts;
        QList<bool> destructive;
        for (const QVariant& entry : m_rig->requests[0].options.value("entries").toList()) {
            values << entry.toMap().value("value").toString();
            texts << entry.toMap().value("text").toString();
            destructive << entry.toMap().value("destructive").toBool();
        }
        QCOMPARE(values, entries);
        const QStringList labels{"Responder", "Encaminhar", "Editar", "Apagar"};
        QCOMPARE(texts, labels.first(texts.size()));
        QCOMPARE(destructive.count(true), entries.contains("delete") ? 1 : 0);
        QCOMPARE(destructive.last(), entries.contains("delete"));
        // The reactions, each the exact text the server is sent.
        const QStringList reactions{
            codePoints({0x1F44D}), codePoints({0x2764, 0xFE0F}), codePoints({0x1F602}),
            codePoints({0x1F62E}), codePoints({0x1F622}), codePoints({0x1F64F}),
            codePoints({0x1F525}), codePoints({0x1F389})};
        QCOMPARE(m_rig->requests[0].options.value("reactions").toStringList(), reactions);
    }

    void actionSheetChoices_data() {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<int>("mode");
        QTest::newRow("Editar") << QVariant(QVariantMap{{"entry", "edit"}}) << int(ComposerState::Edit);
        QTest::newRow("Responder") << QVariant(QVariantMap{{"entry", "reply"}}) << int(ComposerState::Reply);
        QTest::newRow("dismissed") << QVariant() << int(ComposerState::Normal);
        QTest::newRow("not offered") << QVariant(QVariantMap{{"entry", "transfer"}}) << int(ComposerState::Normal);
    }
    void actionSheetChoices() {
        QFETCH(QVariant, answer);
        QFETCH(int, mode);
        m_rig->answer = [answer](const DialogRequest&) { return answer; };
        auto state = openState(5);
        QVERIFY(loaded(*state));
        QSignalSpy focus(state.get(), &ChatScreenState::focusComposerRequested);
        waitOrThrow(state->showActions(2));
        QCOMPARE(int(state->composer()->mode()), mode);
        QCOMPARE(focus.count(), mode == ComposerState::Normal ? 0 : 1);
        QCOMPARE(m_rig->requests.size(), 1);  // nothing else was asked
    }

    // --- Attachments -----------------------------------------------------------------------

    void picker_data() {
        QTest::addColumn<bool>("choose");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    void picker() {
        QFETCH(bool, choose);
        QTemporaryDir files;
        const QString path = writeTempFile(files, QStringLiteral("foto 1.png"));
        m_rig->answer = [&](const DialogRequest&) {
            return choose ? QVariant(QUrl::fromLocalFile(path)) : QVariant();
        };
        auto state = openState(5);
        state->composer()->setText(QStringLiteral("legenda"));
        waitOrThrow(state->pickAttachment());
        QCOMPARE(m_rig->requests[0].kind, Dialogs::OpenFileDialog);
        QCOMPARE(m_rig->requests[0].title, QString());
        QCOMPARE(m_rig->requests[0].options.value("nameFilters").toStringList(),
                 QStringList{"All Files (*.*)"});
        QCOMPARE(state->composer()->attachmentName(), choose ? QStringLiteral("foto 1.png") : QString());
        QCOMPARE(state->composer()->text(), QStringLiteral("legenda"));
    }

    void drops_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("taken");
        QTest::newRow("a local file") << "open" << true << true;
        QTest::newRow("an address") << "open" << false << false;
        QTest::newRow("a ticket not open") << "queue" << true << false;
    }
    void drops() {
        QFETCH(QString, status);
        QFETCH(bool, local);
        QFETCH(bool, taken);
        QTemporaryDir files;
        const QString path = writeTempFile(files, QStringLiteral("planilha.xlsx"));
        auto state = openState(5, status);
        const QUrl url = local ? QUrl::fromLocalFile(path) : QUrl(QStringLiteral("https://x.test/a.pdf"));
        QCOMPARE(state->attachDropped(url), taken);
        QCOMPARE(state->composer()->hasAttachment(), taken);
        QVERIFY(!state->attachDropped(QUrl::fromLocalFile(files.path())));  // a folder
    }

    // A pasted picture becomes a private PNG in a folder of its own under the cache folder
    // that lives as long as its draft's attachment. The first paste clears what earlier runs
    // left there, and nothing else of the cache folder.
    void pastedPicture() {
        QTemporaryDir cache;
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
        const QString appCache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        const QString folder = appCache + QStringLiteral("/imagens-coladas");
        QVERIFY(QDir().mkpath(folder));
        const QDateTime lastWeek = QDateTime::currentDateTime().addDays(-7);
        QStringList old;
        for (const QString& path : {folder + QStringLiteral("/imagem-colada-antiga.png"),
                                    appCache + QStringLiteral("/qmlcache/Main.qmlc")}) {
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("velho");
            QVERIFY(file.flush());
            QVERIFY(file.setFileTime(lastWeek, QFileDevice::FileModificationTime));
            old << path;
        }
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QGuiApplication::clipboard()->setImage(picture);
        auto state = openState(5);
        QVERIFY(state->pasteImage());
        const QString name = state->composer()->attachmentName();
        QVERIFY2(QRegularExpression(QStringLiteral("^imagem-colada-\\d{8}-\\d{6}(-\\d+)?\\.png$"))
                     .match(name).hasMatch(), qPrintable(name));
        const QString path = state->composer()->draft().attachment->path;
        QCOMPARE(QFileInfo(path).path(), folder);
        QVERIFY(!QFile::exists(old[0]));  // left by an earlier run
        QVERIFY(QFile::exists(old[1]));   // not a pasted picture
        QCOMPARE(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadUser | QFileDevice::WriteUser);
        QCOMPARE(QImage(path).size(), QSize(40, 30));

        state->setTicket(ticketOf(6));  // kept with its draft
        QVERIFY(QFile::exists(path));
        state->setTicket(ticketOf(5));
        state->composer()->clearAttachment();  // gone with it
        QVERIFY(!QFile::exists(path));

        QGuiApplication::clipboard()->setText(QStringLiteral("só texto"));
        QVERIFY(!state->pasteImage());  // the field pastes the text as usual

        // Spreadsheet cells: their text and a picture of them. The text is pasted.
        auto* cells = new QMimeData;
        cells->setText(QStringLiteral("10\t20"));
        cells->setImageData(picture);
        QGuiApplication::clipboard()->setMimeData(cells);
        QVERIFY(!state->pasteImage());
        QVERIFY(!state->composer()->hasAttachment());
    }

    void imagePreviewAsksForTheAddress() {
        auto state = openState(5);
        waitOrThrow(state->openImagePreview(QStringLiteral("http://127.0.0.1:1/media/a.png")));
        QCOMPARE(m_rig->requests[0].kind, Dialogs::ImagePreview);
        QCOMPARE(m_rig->requests[0].options.value("url").toUrl(),
                 QUrl(QStringLiteral("http://127.0.0.1:1/media/a.png")));
    }
};

QTEST_MAIN(TestChatScreenState)
#include "tst_chat_screen_state.moc"
