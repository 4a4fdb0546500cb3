// What the conversation does with a message and with its ticket, against a local scripted
// server and with dialogs answered by the test: reactions, deleting, forwarding (targets, picker
// rows, the notice), the workflow actions (what each asks, what it sends, the common ending in a
// page and in the side pane, failures), and the observations (saved as typed, one save at a
// time, kept and reported when the save outlives its sheet or its conversation).
#include "chat_rig.h"
#include "screens/chat_screen/chat_screen_state.h"
#include "text_helpers.h"

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

// A test scripts the server's replies and the dialog answers, opens a ChatScreenState on a ticket,
// runs one action and compares what was recorded: HTTP requests, dialog requests and signals.
// init() builds a new ChatRig for each test or table row, so routes, recorded requests and drafts
// start afresh. Replies set in m_rig->routes win over the rig's small messages API, and they have
// to be set before the action that asks for them. Some tests await an action's coroutine with
// waitOrThrow(); those that must act while a request is still out call a start method, hold the
// reply back and poll. CannedReply is a metatype because some tables carry whole replies as
// columns.
Q_DECLARE_METATYPE(CannedReply)

namespace {

// The text follows from the id, so text(2) carries "mensagem 2". The type is "received" unless
// given, which makes the two messages init() sets up one received and one sent.
QJsonObject text(qint64 id, const QString& type = QStringLiteral("received")) {
    return messageJson(id, type, QStringLiteral("mensagem %1").arg(id));
}

// Answers 200 with an empty JSON object, not a 204; the replies with a true 204 and no body are in
// workflow().
const CannedReply kNoContent = CannedReply::json(200, "{}");
// The text in "message" is what the error dialog has to show, so tests compare errorsShown() with
// exactly this string.
const CannedReply kRefused = CannedReply::json(403, R"({"message": "Sem permissão"})");

// The rows a picker request showed: title and subtitle of each, and the initials of the first.
struct PickerRows {
    // The three lists are filled together, one entry per model row, so one index means the same
    // row in each of them.
    QStringList titles, subtitles, initials;
};

// Reads the model the request carries as a QObject pointer under "rows". A request without such a
// model gives empty lists, which then fail the caller's comparison instead of crashing.
// forwardTargets() calls it from inside the answer callback, while the picker is being asked.
PickerRows rowsOf(const DialogRequest& request) {
    PickerRows out;
    auto* model = qobject_cast<QAbstractItemModel*>(request.options.value("rows").value<QObject*>());
    if (!model) return out;
    // The tester checks the model as soon as it is constructed, and in Fatal mode an inconsistent
    // model aborts the run. The rows are therefore read only from a model that keeps the item
    // model contract.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QHash<int, QByteArray> roles = model->roleNames();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        // Roles are looked up by name because their numbers belong to the model. key() searches
        // the hash by value and gives 0, which is Qt::DisplayRole, for a name the model does not
        // have.
        out.titles << index.data(roles.key("title")).toString();
        out.subtitles << index.data(roles.key("subtitle")).toString();
        out.initials << index.data(roles.key("initials")).toString();
    }
    return out;
}

// The workflow's invokable for an action named as the table rows name it.
void startAction(TicketWorkflow& workflow, const QString& action) {
    // The action has to be one of these five names: value() gives a null member pointer for
    // anything else, and the call below must not be made through one. The start methods return
    // nothing to await, so the caller has to poll for the outcome.
    static const QHash<QString, void (TicketWorkflow::*)()> invokables{
        {QStringLiteral("accept"), &TicketWorkflow::startAccept},
        {QStringLiteral("reject"), &TicketWorkflow::startReject},
        {QStringLiteral("close"), &TicketWorkflow::startClose},
        {QStringLiteral("queue"), &TicketWorkflow::startReturnToQueue},
        {QStringLiteral("transfer"), &TicketWorkflow::startTransfer}};
    (workflow.*invokables.value(action))();
}

}  // namespace

// One object serves the whole run, so whatever a test leaves in a member is still there for the
// next one until init() resets it. The rig lives from init() to cleanup(); a test's local state is
// destroyed when its function returns, so it goes before the rig whose auth, dialogs and drafts it
// was given.
class TestChatActions : public QObject {
    Q_OBJECT

    std::unique_ptr<ChatRig> m_rig;
    // Answers by dialog kind; a kind without an answer is dismissed.
    QHash<int, QVariant> m_answers;

    // Returns while the first list load may still be out: a test that indexes messages waits for
    // loaded() first, while tests of the notes can go on at once. The embedded flag is set before
    // the ticket; true stands for the side pane, false for a page that can ask to be closed.
    std::unique_ptr<ChatScreenState> openState(const Ticket& ticket, bool embedded = true) {
        auto state = std::make_unique<ChatScreenState>(m_rig->auth, m_rig->dialogs, m_rig->drafts);
        state->setEmbedded(embedded);
        state->setTicket(ticket);
        return state;
    }
    // Runs the event loop until neither flag is set, for 10 seconds at most, and returns false on
    // a timeout, hence the QVERIFY around each call. It tells that loading has ended, not that it
    // succeeded.
    static bool loaded(ChatScreenState& state) {
        return QTest::qWaitFor([&state] { return !state.loading() && !state.fetching(); }, 10000);
    }
    // A copy, in the order the dialogs were asked, so it stays as it was when later dialogs are
    // recorded.
    QList<DialogRequest> requestsOf(Dialogs::Kind kind) const {
        QList<DialogRequest> out;
        for (const DialogRequest& r : m_rig->requests)
            if (r.kind == kind) out.append(r);
        return out;
    }
    QStringList errorsShown() const {
        QStringList out;
        for (const DialogRequest& r : requestsOf(Dialogs::ErrorDialog)) {
            // A wrong title becomes an extra entry of its own. A comparison with the expected
            // messages then fails and prints the title, so no test has to check titles separately.
            if (r.title != Dialogs::defaultErrorTitle()) out << "wrong title: " + r.title;
            out << r.message;
        }
        return out;
    }
    // Counts by the end of the path. The leading slash keeps tickets apart: "/tickets/5/messages"
    // does not match a request for ticket 15. Tests compare with a count taken before the action,
    // since opening the conversation has already asked for the list.
    int listRequests(qint64 ticket) const {
        return int(m_rig->seen("GET", QStringLiteral("/tickets/%1/messages").arg(ticket).toUtf8()).size());
    }

private Q_SLOTS:
    void init() {
        m_rig = std::make_unique<ChatRig>();
        // The answers are a member of the one test object and would otherwise carry over from the
        // previous test or row.
        m_answers.clear();
        // Replaces the rig's default, under which dialogs stay open. The lookup happens when a
        // dialog is asked, so a test may fill m_answers at any time before that; a kind with no
        // entry gives an invalid QVariant, which counts as dismissing the dialog.
        m_rig->answer = [this](const DialogRequest& r) { return m_answers.value(r.kind); };
        // Tests rely on these positions: index 0 is message 2, received, and index 1 is message 3,
        // sent. Any other ticket starts with an empty list.
        m_rig->server.lists[5] = {text(2), text(3, "sent")};
    }
    void cleanup() { m_rig.reset(); }

    // --- Reactions and deleting ------------------------------------------------------------

    void reactionFromTheSheetIsSentAsIsThenTheListReloads() {
        const QString heart = QString::fromUcs4(U"\u2764\uFE0F");
        m_answers[Dialogs::ActionSheet] = QVariantMap{{"reaction", heart}};
        m_rig->routes["POST /api/tickets/5/messages/2/reaction"] = kNoContent;
        auto state = openState(ticketOf(5));
        QVERIFY(loaded(*state));
        const int before = listRequests(5);
        // Runs the whole path: the sheet for the message at index 0, the POST, then the reload.
        // The checks below do not poll, so the reload's request must have reached the server by
        // the time this ends.
        waitOrThrow(state->showActions(0));
        const auto sent = m_rig->seen("POST", "/messages/2/reaction");
        QCOMPARE(sent.size(), 1);
        // In UTF-8 U+2764 is E2 9D A4 and U+FE0F is EF B8 8F. Both must arrive, unescaped:
        // dropping the second, a variation selector, would send a different reaction from the one
        // chosen.
        QCOMPARE(sent[0].body, QByteArray("{\"emoji\":\"\xE2\x9D\xA4\xEF\xB8\x8F\"}"));
        QCOMPARE(listRequests(5), before + 1);
        QVERIFY(errorsShown().isEmpty());
    }

    void failedReactionShowsTheServersText() {
        m_rig->routes["POST /api/tickets/5/messages/2/reaction"] = kRefused;
        auto state = openState(ticketOf(5));
        QVERIFY(loaded(*state));
        const int before = listRequests(5);
        // Calls react() directly, past the sheet. The refusal has to surface as the server's own
        // text, and the unchanged request count below shows that a failed reaction does not reload
        // the list.
        waitOrThrow(state->react(state->messages()->messages().at(0), QStringLiteral("x")));
        QCOMPARE(errorsShown(), QStringList{"Sem permissão"});
        QCOMPARE(listRequests(5), before);
    }

    void deleting_data() {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("sent");
        QTest::newRow("Apagar") << QVariant(true) << true;
        QTest::newRow("Cancelar") << QVariant(false) << false;
        // An invalid QVariant is a dialog closed without a choice; it has to count as Cancelar.
        QTest::newRow("dismissed") << QVariant() << false;
    }
    void deleting() {
        QFETCH(QVariant, answer);
        QFETCH(bool, sent);
        m_answers[Dialogs::ConfirmDialog] = answer;
        m_rig->routes["DELETE /api/tickets/5/messages/3"] = kNoContent;
        auto state = openState(ticketOf(5));
        QVERIFY(loaded(*state));
        const int before = listRequests(5);
        // The server marks the message deleted; the reload shows it.
        m_rig->server.lists[5][1].insert("deleted_at", "2024-05-01T11:00:00Z");
        waitOrThrow(state->deleteMessage(state->messages()->messages().at(1)));

        const auto confirm = requestsOf(Dialogs::ConfirmDialog);
        QCOMPARE(confirm.size(), 1);
        QCOMPARE(confirm[0].title, QStringLiteral("Apagar mensagem"));
        QCOMPARE(confirm[0].message, QStringLiteral("A mensagem aparecerá como \"Mensagem apagada\"."));
        QCOMPARE(confirm[0].options.value("confirmText").toString(), QStringLiteral("Apagar"));
        QCOMPARE(confirm[0].options.value("cancelText").toString(), QStringLiteral("Cancelar"));
        QVERIFY(confirm[0].options.value("destructive").toBool());
        // With no suffix seen() matches every path, so a DELETE sent to any address would be
        // counted here.
        QCOMPARE(m_rig->seen("DELETE").size(), sent ? 1 : 0);
        QCOMPARE(listRequests(5), before + (sent ? 1 : 0));
        // The server's copy is marked deleted in all three rows, after the first load. In the two
        // rows that do not confirm, the mark can reach the state only through an unwanted reload,
        // which would show up here.
        QCOMPARE(bool(state->messages()->messages().at(1).deleted_at), sent);
    }

    void reloadAfterAChangeWaitsForTheLoadInFlight() {
        m_rig->routes["DELETE /api/tickets/5/messages/3"] = kNoContent;
        m_answers[Dialogs::ConfirmDialog] = true;
        auto state = openState(ticketOf(5));
        QVERIFY(loaded(*state));
        // A refresh is under way when the deletion ends: its answer may predate the deletion,
        // so one more load follows it.
        state->loadMessages(true);
        QVERIFY(state->fetching());
        // Taken before the refresh is counted. The refresh then adds one request and the load that
        // follows the deletion another, which gives the before + 2 below. Without that second load
        // the list could keep showing the message as it was before the deletion.
        const int before = listRequests(5);
        m_rig->server.lists[5][1].insert("deleted_at", "2024-05-01T11:00:00Z");
        waitOrThrow(state->deleteMessage(state->messages()->messages().at(1)));
        // Polled, because the second load can start only after the refresh has ended, which may be
        // later than the end of deleteMessage().
        QTRY_COMPARE(listRequests(5), before + 2);
        QTRY_VERIFY(state->messages()->messages().at(1).deleted_at.has_value());
    }

    // --- Forwarding ------------------------------------------------------------------------

    void forwardTargets_data() {
        QTest::addColumn<QJsonArray>("open");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("subtitles");
        QTest::addColumn<QString>("notice");  // for the first target
        // Ticket 5 is the open conversation and must not be offered. Ticket 8 shows its protocol,
        // while ticket 9 has none and falls back to its id.
        QTest::newRow("named, with protocol; the current ticket left out")
            << QJsonArray{ticketJson(5, {{"contact", QJsonObject{{"name", "Eu"}}}}),
                          ticketJson(8, {{"protocol", "2024-8"},
                                         {"contact", QJsonObject{{"name", "Maria Souza"}, {"phone", "+55 1"}}}}),
                          ticketJson(9, {{"contact", QJsonObject{{"name", "João"}}}})}
            << QStringList{"Maria Souza", "João"} << QStringList{"Protocolo: 2024-8", "Protocolo: 9"}
            << QStringLiteral("Mensagem encaminhada para Maria Souza!");
        // The title and the notice fall back differently: the row reads "Ticket #42", but the
        // notice says only "atendimento".
        QTest::newRow("no contact")
            << QJsonArray{ticketJson(42)} << QStringList{"Ticket #42"}
            << QStringList{"Protocolo: 42"} << QStringLiteral("Mensagem encaminhada para atendimento!");
        // An empty name counts as no name: the phone takes its place both in the row and in the
        // notice.
        QTest::newRow("contact without a name")
            << QJsonArray{ticketJson(8, {{"contact", QJsonObject{{"name", ""}, {"phone", "+55 11 98888"}}}})}
            << QStringList{"+55 11 98888"} << QStringList{"Protocolo: 8"}
            << QStringLiteral("Mensagem encaminhada para +55 11 98888!");
    }
    void forwardTargets() {
        QFETCH(QJsonArray, open);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, subtitles);
        QFETCH(QString, notice);
        // Routes are matched on the whole target, query included. A request with another query
        // would fall through to the messages API and get its 404.
        m_rig->routes["GET /api/tickets?status=open"] = CannedReply::json(200, compact(open));
        m_rig->routes["POST /api/tickets/5/messages/2/forward"] =
            CannedReply::json(201, compact(text(77, "sent")));
        PickerRows shown;
        // Takes the place of init()'s lookup so that the rows can be read while the picker is
        // asked. Returning 0 picks the first row; other kinds, such as the notice at the end, are
        // dismissed.
        m_rig->answer = [&](const DialogRequest& r) -> QVariant {
            if (r.kind != Dialogs::RowPicker) return {};
            shown = rowsOf(r);
            return 0;
        };
        auto state = openState(ticketOf(5));
        QVERIFY(loaded(*state));
        const int before = listRequests(5);
        waitOrThrow(state->forwardMessage(state->messages()->messages().at(0)));

        const auto picker = requestsOf(Dialogs::RowPicker);
        QCOMPARE(picker.size(), 1);
        QCOMPARE(picker[0].title, QStringLiteral("Encaminhar para"));
        QCOMPARE(shown.titles, titles);
        QCOMPARE(shown.subtitles, subtitles);
        QCOMPARE(shown.initials.first(), initialsOf(titles.first()));
        const auto forwarded = m_rig->seen("POST", "/messages/2/forward");
        QCOMPARE(forwarded.size(), 1);
        // The answer 0 counts among the rows shown, not the tickets the server listed. In the
        // first table row the server's list starts with ticket 5, which is left out, so 0 has to
        // lead to ticket 8; an index into the unfiltered list would forward the message to its own
        // conversation.
        const qint64 target = titles.first() == QLatin1String("Ticket #42") ? 42 : 8;
        QCOMPARE(forwarded[0].body, compact(QJsonObject{{"target_ticket_id", target}}));
        const auto snack = requestsOf(Dialogs::SnackBar);
        QCOMPARE(snack.size(), 1);
        QCOMPARE(snack[0].message, notice);
        QCOMPARE(snack[0].options.value("durationMs").toInt(), 4000);
        QCOMPARE(listRequests(5), before);  // the conversation is not reloaded
    }

    void forwardStopsEarly_data() {
        QTest::addColumn<CannedReply>("openList");
        QTest::addColumn<QVariant>("picked");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<bool>("picker");
        // The answer 0 is there although no picker is expected: if one did open, the first row
        // would be taken and the stray picker and POST would fail the test.
        QTest::newRow("only the current ticket is open")
            << CannedReply::json(200, compact(QJsonArray{ticketJson(5)})) << QVariant(0)
            << QStringList{"Nenhum outro atendimento em andamento para encaminhar."} << false;
        // The list may also come wrapped in an object under "data"; an empty one must lead to the
        // same message as a bare list with nothing to offer.
        QTest::newRow("no open ticket, as {data: []}")
            << CannedReply::json(200, R"({"data": []})") << QVariant(0)
            << QStringList{"Nenhum outro atendimento em andamento para encaminhar."} << false;
        QTest::newRow("the open tickets fail to load")
            << kRefused << QVariant(0) << QStringList{"Sem permissão"} << false;
        QTest::newRow("picker cancelled")
            << CannedReply::json(200, compact(QJsonArray{ticketJson(8)})) << QVariant(-1)
            << QStringList{} << true;
        // An invalid QVariant converts to 0, which is also the first row. A dismissed picker
        // therefore has to be recognised before the conversion, or it would forward to ticket 8.
        QTest::newRow("picker dismissed")
            << CannedReply::json(200, compact(QJsonArray{ticketJson(8)})) << QVariant()
            << QStringList{} << true;
    }
    void forwardStopsEarly() {
        QFETCH(CannedReply, openList);
        QFETCH(QVariant, picked);
        QFETCH(QStringList, errors);
        QFETCH(bool, picker);
        m_rig->routes["GET /api/tickets?status=open"] = openList;
        m_answers[Dialogs::RowPicker] = picked;
        auto state = openState(ticketOf(5));
        QVERIFY(loaded(*state));
        waitOrThrow(state->forwardMessage(state->messages()->messages().at(0)));
        QCOMPARE(errorsShown(), errors);
        QCOMPARE(requestsOf(Dialogs::RowPicker).size(), picker ? 1 : 0);
        QVERIFY(m_rig->seen("POST").isEmpty());
        QVERIFY(requestsOf(Dialogs::SnackBar).isEmpty());
    }

    void failedForwardShowsTheError() {
        m_rig->routes["GET /api/tickets?status=open"] = CannedReply::json(200, compact(QJsonArray{ticketJson(8)}));
        m_rig->routes["POST /api/tickets/5/messages/2/forward"] = kRefused;
        // Carries the flow past the picker, so that the refusal comes from the forward itself; a
        // refused list of open tickets is a row of forwardStopsEarly().
        m_answers[Dialogs::RowPicker] = 0;
        auto state = openState(ticketOf(5));
        QVERIFY(loaded(*state));
        waitOrThrow(state->forwardMessage(state->messages()->messages().at(0)));
        QCOMPARE(errorsShown(), QStringList{"Sem permissão"});
        QVERIFY(requestsOf(Dialogs::SnackBar).isEmpty());
    }

    // --- The workflow ----------------------------------------------------------------------

    void workflow_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("kind");  // the dialog asked first; -1: none
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QByteArray>("path");  // empty: nothing is sent
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("accept") << "accept" << -1 << QVariant() << QByteArray("/accept") << QByteArray();
        // The answers are positions in the choices that workflowDialogTexts() checks: 0 is
        // Cancelar, 1 Sem mensagem, 2 Enviar mensagem. Both 1 and 2 reject the ticket and differ
        // only in send_message.
        QTest::newRow("reject, Enviar mensagem")
            << "reject" << int(Dialogs::ChoiceDialog) << QVariant(2) << QByteArray("/reject")
            << QByteArray(R"({"send_message":true})");
        QTest::newRow("reject, Sem mensagem")
            << "reject" << int(Dialogs::ChoiceDialog) << QVariant(1) << QByteArray("/reject")
            << QByteArray(R"({"send_message":false})");
        QTest::newRow("reject, Cancelar") << "reject" << int(Dialogs::ChoiceDialog) << QVariant(0)
                                          << QByteArray() << QByteArray();
        QTest::newRow("reject, dismissed") << "reject" << int(Dialogs::ChoiceDialog) << QVariant()
                                           << QByteArray() << QByteArray();
        QTest::newRow("close, Finalizar") << "close" << int(Dialogs::ConfirmDialog) << QVariant(true)
                                          << QByteArray("/close") << QByteArray();
        QTest::newRow("close, Cancelar") << "close" << int(Dialogs::ConfirmDialog) << QVariant(false)
                                         << QByteArray() << QByteArray();
        // The action named "queue" posts to /return-to-bot; the names in the first column are
        // those of startAction(), not the server's paths.
        QTest::newRow("queue, Voltar") << "queue" << int(Dialogs::ConfirmDialog) << QVariant(true)
                                       << QByteArray("/return-to-bot") << QByteArray();
        QTest::newRow("queue, dismissed") << "queue" << int(Dialogs::ConfirmDialog) << QVariant()
                                          << QByteArray() << QByteArray();
    }
    void workflow() {
        QFETCH(QString, action);
        QFETCH(int, kind);
        QFETCH(QVariant, answer);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        // All four routes succeed whichever action runs, so an action that posts to the wrong one
        // is caught by the target comparison below and not hidden behind an error.
        for (const char* route : {"accept", "reject", "close", "return-to-bot"})
            m_rig->routes["POST /api/tickets/5/" + QByteArray(route)] = CannedReply::json(204, {});
        if (kind >= 0) m_answers[kind] = answer;
        auto state = openState(ticketOf(5, QStringLiteral("pending")));
        QSignalSpy changed(state->workflow(), &TicketWorkflow::changed);
        QVERIFY(loaded(*state));
        startAction(*state->workflow(), action);
        const bool sends = !path.isEmpty();
        if (sends) QTRY_COMPARE(changed.count(), 1);
        // Nothing more comes: no second post and no dialog beyond the one expected.
        const qsizetype dialogs = kind >= 0 ? 1 : 0;
        // A wait that is meant to run out: it returns true as soon as a surplus request or dialog
        // appears, and the test fails at once. With nothing surplus it takes the full 500 ms.
        QVERIFY(!QTest::qWaitFor([&] {
            return m_rig->seen("POST").size() > (sends ? 1 : 0) ||
                   m_rig->requests.size() > dialogs;
        }, 500));

        if (kind >= 0) {
            // requests records dialogs of every kind, snack bars and errors included, so a size of
            // 1 also shows that a successful action ends without a notice.
            QCOMPARE(m_rig->requests.size(), 1);
            QCOMPARE(int(m_rig->requests[0].kind), kind);
        } else {
            QVERIFY(m_rig->requests.isEmpty());
        }
        const auto posts = m_rig->seen("POST");
        QCOMPARE(posts.size(), sends ? 1 : 0);
        if (sends) {
            QCOMPARE(posts[0].target, "/api/tickets/5" + path);
            QCOMPARE(posts[0].body, body);
        }
        QCOMPARE(changed.count(), sends ? 1 : 0);
    }

    void workflowDialogTexts() {
        auto state = openState(ticketOf(5));
        QVERIFY(loaded(*state));
        // No answers are set, so each dialog is dismissed and nothing is sent, which is why no
        // routes are needed. Awaiting the three calls one after another fixes their order in
        // requests: reject at 0, then close and return to queue at 1 and 2.
        waitOrThrow(state->workflow()->reject());
        waitOrThrow(state->workflow()->close());
        waitOrThrow(state->workflow()->returnToQueue());
        QCOMPARE(m_rig->requests.size(), 3);
        const DialogRequest& reject = m_rig->requests[0];
        QCOMPARE(reject.title, QStringLiteral("Rejeitar Atendimento"));
        QCOMPARE(reject.message, QStringLiteral("Deseja rejeitar este atendimento? Você pode enviar a mensagem "
                                                "padrão de conclusão ou cancelar sem enviar mensagem."));
        QCOMPARE(reject.options.value("choices").toStringList(),
                 (QStringList{"Cancelar", "Sem mensagem", "Enviar mensagem"}));
        // The position of "Enviar mensagem" in the choices above; reordering them would move the
        // emphasis to another button.
        QCOMPARE(reject.options.value("emphasised").toInt(), 2);
        const QList<QStringList> confirms{
            {"Finalizar", "Finalizar e concluir este ticket?", "Finalizar", "Cancelar"},
            {"Voltar para a fila", "Devolver este ticket para a fila de espera?", "Voltar", "Cancelar"}};
        for (int i = 0; i < 2; ++i) {
            const DialogRequest& r = m_rig->requests[i + 1];
            QCOMPARE((QStringList{r.title, r.message, r.options.value("confirmText").toString(),
                                  r.options.value("cancelText").toString()}),
                     confirms[i]);
            // Both end the attendant's work on the ticket: a stray Enter must not confirm.
            QVERIFY(r.options.value("destructive").toBool());
        }
    }

    void commonEnding_data() {
        QTest::addColumn<bool>("embedded");
        QTest::newRow("side pane: stays") << true;
        QTest::newRow("page: closes itself") << false;
    }
    void commonEnding() {
        QFETCH(bool, embedded);
        m_rig->routes["POST /api/tickets/5/accept"] = kNoContent;
        auto state = openState(ticketOf(5, QStringLiteral("queue")), embedded);
        QVERIFY(loaded(*state));
        // One list for both signals, since two spies would give the counts but not the order.
        // changed has to come before closeRequested; a side pane emits only the first.
        QList<QString> order;
        connect(state->workflow(), &TicketWorkflow::changed, this, [&order] { order << "changed"; });
        connect(state->workflow(), &TicketWorkflow::closeRequested, this, [&order] { order << "close"; });
        waitOrThrow(state->workflow()->accept());
        QCOMPARE(order, embedded ? QStringList{"changed"} : (QStringList{"changed", "close"}));
    }

    void failedActionShowsTheErrorAndChangesNothing() {
        m_rig->routes["POST /api/tickets/5/close"] = kRefused;
        m_answers[Dialogs::ConfirmDialog] = true;
        // Opened as a page, because a side pane does not ask to be closed even on success and the
        // check on closes would then prove nothing.
        auto state = openState(ticketOf(5), false);
        QVERIFY(loaded(*state));
        QSignalSpy changed(state->workflow(), &TicketWorkflow::changed);
        QSignalSpy closes(state->workflow(), &TicketWorkflow::closeRequested);
        waitOrThrow(state->workflow()->close());
        QCOMPARE(errorsShown(), QStringList{"Sem permissão"});
        QCOMPARE(changed.count(), 0);
        QCOMPARE(closes.count(), 0);
    }

    // The side pane moved to another ticket while the action was out: its outcome still
    // counts. The inbox reloads at once; a refusal names the ticket's contact; the pane stays.
    void actionEndingAfterASwitch_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("accepted") << false;
        QTest::newRow("refused") << true;
    }
    void actionEndingAfterASwitch() {
        QFETCH(bool, refused);
        // Held back in both rows, so that the action is still out when the ticket is switched.
        m_rig->routes["POST /api/tickets/5/accept"] = (refused ? kRefused : kNoContent).heldBack();
        // A page again, not a side pane: closeRequested would normally follow a success here, so
        // its absence is due to the switch alone.
        auto state = openState(ticketOf(5, QStringLiteral("queue")), false);
        QVERIFY(loaded(*state));
        QSignalSpy changed(state->workflow(), &TicketWorkflow::changed);
        QSignalSpy closes(state->workflow(), &TicketWorkflow::closeRequested);
        state->workflow()->startAccept();
        // The request has to be out before the switch; otherwise the test could change the ticket
        // first and never reach the case it is about.
        QTRY_COMPARE(m_rig->seen("POST").size(), 1);
        state->setTicket(ticketOf(6));
        m_rig->api.server.releaseHeld();
        if (refused) {
            QTRY_COMPARE(requestsOf(Dialogs::ErrorDialog).size(), 1);
            const QString message = requestsOf(Dialogs::ErrorDialog).first().message;
            // The name comes from ticketOf(5). The screen shows ticket 6 by now, so a bare "Sem
            // permissão" would seem to be about the wrong conversation.
            QVERIFY2(message.contains(QStringLiteral("Cliente 5")), qPrintable(message));
            QVERIFY2(message.contains(QStringLiteral("Sem permissão")), qPrintable(message));
            QCOMPARE(changed.count(), 0);
        } else {
            QVERIFY(changed.wait(5000));
            QVERIFY(errorsShown().isEmpty());
        }
        QCOMPARE(closes.count(), 0);  // the page shows another ticket now
        QCOMPARE(state->ticketId(), qint64(6));
    }

    void actionEndingAfterTheScreenWentAwayIsQuiet() {
        m_rig->routes["POST /api/tickets/5/accept"] = kRefused.heldBack();
        auto state = openState(ticketOf(5, QStringLiteral("queue")));
        QVERIFY(loaded(*state));
        state->workflow()->startAccept();
        QTRY_COMPARE(m_rig->seen("POST").size(), 1);
        // Destroys the state while the accept is still waiting for its reply. The refusal released
        // next must neither reach the destroyed objects nor open a dialog of any kind.
        // Observations differ: a save that fails after its conversation has gone is still
        // reported.
        state.reset();
        m_rig->api.server.releaseHeld();
        QVERIFY(!QTest::qWaitFor([this] { return !m_rig->requests.isEmpty(); }, 1000));
    }

    void transfer_data() {
        QTest::addColumn<QJsonArray>("attendants");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QVariant>("preselected");
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QByteArray>("body");  // empty: nothing is sent
        // Ids 4 and 5 exercise the names: a number is shown as its text, "12", and a missing name
        // as a dash. The first entry's id, 3, is the one expected to be preselected.
        const QJsonArray three{QJsonObject{{"id", 3}, {"name", "Ana"}}, QJsonObject{{"id", 4}, {"name", 12}},
                               QJsonObject{{"id", 5}}};
        const QStringList names{"Ana", "12", "—"};
        // An empty message is left out of the body altogether, not sent as an empty string.
        QTest::newRow("untouched message: only user_id")
            << three << names << QVariant(3) << QVariant(QVariantMap{{"userId", 3}, {"message", ""}})
            << QByteArray(R"({"user_id":3})");
        QTest::newRow("another attendant, message trimmed")
            << three << names << QVariant(3) << QVariant(QVariantMap{{"userId", 4}, {"message", "  veja isto \n"}})
            << QByteArray(R"({"user_id":4,"message":"veja isto"})");
        QTest::newRow("Cancelar") << three << names << QVariant(3) << QVariant() << QByteArray();
        // 99 is not among the ids in the list, so the answer is dropped without a request.
        QTest::newRow("an attendant the dialog did not offer")
            << three << names << QVariant(3) << QVariant(QVariantMap{{"userId", 99}, {"message", ""}})
            << QByteArray();
        const QJsonArray noId{QJsonObject{{"name", "Sem id"}}, QJsonObject{{"id", 6}, {"name", "Bia"}}};
        // The first entry has no id to preselect, so the selection stays invalid. An answer
        // without a userId must send nothing, even though a message was typed.
        QTest::newRow("first entry without id, nothing chosen")
            << noId << QStringList{"Sem id", "Bia"} << QVariant() << QVariant(QVariantMap{{"message", "x"}})
            << QByteArray();
        QTest::newRow("first entry without id, the second chosen")
            << noId << QStringList{"Sem id", "Bia"} << QVariant() << QVariant(QVariantMap{{"userId", 6}})
            << QByteArray(R"({"user_id":6})");
    }
    void transfer() {
        QFETCH(QJsonArray, attendants);
        QFETCH(QStringList, names);
        QFETCH(QVariant, preselected);
        QFETCH(QVariant, answer);
        QFETCH(QByteArray, body);
        m_rig->routes["GET /api/tickets/attendants"] = CannedReply::json(200, compact(attendants));
        m_rig->routes["POST /api/tickets/5/transfer"] = kNoContent;
        m_answers[Dialogs::TransferDialog] = answer;
        auto state = openState(ticketOf(5));
        QVERIFY(loaded(*state));
        QSignalSpy changed(state->workflow(), &TicketWorkflow::changed);
        waitOrThrow(state->workflow()->transfer());

        const auto dialog = requestsOf(Dialogs::TransferDialog);
        QCOMPARE(dialog.size(), 1);
        QCOMPARE(dialog[0].title, QStringLiteral("Transferir Atendimento"));
        QStringList shown;
        for (const QVariant& item : dialog[0].options.value("attendants").toList())
            shown << item.toMap().value("text").toString();
        QCOMPARE(shown, names);
        const QVariant selected = dialog[0].options.value("selected");
        // Both sides are brought to one integer type, while an invalid value stays invalid.
        // Converting straight away would turn "nothing preselected" into 0 and hide the difference
        // from an id.
        QCOMPARE(selected.isValid() ? QVariant(selected.toLongLong()) : QVariant(),
                 preselected.isValid() ? QVariant(preselected.toLongLong()) : QVariant());
        const auto posts = m_rig->seen("POST", "/transfer");
        QCOMPARE(posts.size(), body.isEmpty() ? 0 : 1);
        if (!body.isEmpty()) QCOMPARE(posts[0].body, body);
        QCOMPARE(changed.count(), body.isEmpty() ? 0 : 1);
    }

    void transferStopsBeforeTheDialog_data() {
        QTest::addColumn<CannedReply>("attendants");
        QTest::addColumn<QString>("error");
        // An empty list is a successful answer, so the text is the program's own; in the row below
        // it is the server's.
        QTest::newRow("no attendant") << CannedReply::json(200, "[]")
                                      << QStringLiteral("Nenhum atendente disponível no momento.");
        QTest::newRow("list refused") << kRefused << QStringLiteral("Sem permissão");
    }
    void transferStopsBeforeTheDialog() {
        QFETCH(CannedReply, attendants);
        QFETCH(QString, error);
        m_rig->routes["GET /api/tickets/attendants"] = attendants;
        auto state = openState(ticketOf(5));
        QVERIFY(loaded(*state));
        waitOrThrow(state->workflow()->transfer());
        QCOMPARE(errorsShown(), QStringList{error});
        QVERIFY(requestsOf(Dialogs::TransferDialog).isEmpty());
        QVERIFY(m_rig->seen("POST").isEmpty());
    }

    // --- Details and observations ----------------------------------------------------------

    void detailRows_data() {
        QTest::addColumn<Ticket>("ticket");
        QTest::addColumn<QStringList>("values");  // contact, protocol, then sector, connection
        Ticket none = ticketOf(42);
        none.contact.reset();
        // The separator stays although there is no phone after it. The values leave out "Aberto
        // há", which detailRows() adds.
        QTest::newRow("no contact, no protocol") << none << QStringList{"Não informado · ", "#42"};
        Ticket noPhone = ticketOf(5);
        noPhone.contact->phone.clear();
        noPhone.protocol = QStringLiteral("2024-0005");
        QTest::newRow("no phone") << noPhone << QStringList{"Cliente 5 · ", "2024-0005"};
        Ticket noName = ticketOf(5);
        // The contact is there but its name is empty, unlike the first row, which has no contact
        // at all. The phone then stands in for the name and appears twice.
        noName.contact->name.clear();
        Sector vendas;
        vendas.name = QStringLiteral("Vendas");
        noName.sector = vendas;
        Connection loja;
        loja.name = QStringLiteral("Loja Centro");
        noName.connection = loja;
        QTest::newRow("no name, sector and connection")
            << noName << QStringList{"+55 11 9000 · +55 11 9000", "#5", "Vendas", "Loja Centro"};
    }
    void detailRows() {
        QFETCH(Ticket, ticket);
        QFETCH(QStringList, values);
        // Set just before the screen opens. 3 * 3600 seconds back is 3 hours, and the moments that
        // pass until the row is read still leave it at "3h".
        ticket.created_at = QDateTime::currentDateTime().addSecs(-3 * 3600);
        auto state = openState(ticket);
        QStringList labels, shown;
        for (const QVariant& row : state->notes()->detailRows()) {
            labels << row.toMap().value("label").toString();
            shown << row.toMap().value("value").toString();
        }
        QStringList expectedLabels{"Contato", "Protocolo", "Aberto há"};
        // The sector and connection rows appear only when the ticket has them. The table sets both
        // or neither, so one size check covers the two.
        if (values.size() > 2) expectedLabels << "Setor" << "Conexão WhatsApp";
        QCOMPARE(labels, expectedLabels);
        // Puts the age between the protocol and the optional rows, in step with the labels: for
        // the last ticket the third of five values, ahead of "Vendas".
        values.insert(2, QStringLiteral("3h"));
        QCOMPARE(shown, values);
    }

    void observationsAreSavedAsTyped_data() {
        QTest::addColumn<QString>("typed");
        // The outer spaces and the line break must reach the server, unlike a transfer's message,
        // which is trimmed.
        QTest::newRow("text with spaces and lines") << QStringLiteral("  Cliente VIP\nligar às 14h  ");
        // Clearing the field is a change like any other: it has to be sent as an empty string to
        // replace "antiga", not skipped as nothing to save.
        QTest::newRow("emptied") << QString();
    }
    void observationsAreSavedAsTyped() {
        QFETCH(QString, typed);
        m_rig->routes["PUT /api/tickets/5/observations"] = kNoContent;
        Ticket ticket = ticketOf(5);
        ticket.observations = QStringLiteral("antiga");
        auto state = openState(ticket);
        QCOMPARE(state->notes()->observations(), QStringLiteral("antiga"));
        QSignalSpy saved(state->notes(), &TicketNotes::saved);
        state->notes()->setObservations(typed);
        waitOrThrow(state->notes()->save());
        const auto puts = m_rig->seen("PUT", "/observations");
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts[0].body, compact(QJsonObject{{"observations", typed}}));
        QCOMPARE(saved.count(), 1);
        QVERIFY(!state->notes()->saving());
        const auto snack = requestsOf(Dialogs::SnackBar);
        QCOMPARE(snack.size(), 1);
        QCOMPARE(snack[0].message, QStringLiteral("Observações salvas com sucesso!"));
        QCOMPARE(snack[0].options.value("durationMs").toInt(), 4000);
        // Saved: leaving and coming back keeps nothing aside.
        state.reset();
        QVERIFY(!m_rig->drafts.notes().kept(5));
    }

    void oneSaveAtATime() {
        m_rig->routes["PUT /api/tickets/5/observations"] = kNoContent.heldBack();
        auto state = openState(ticketOf(5));
        QSignalSpy busy(state->notes(), &TicketNotes::savingChanged);
        state->notes()->setObservations(QStringLiteral("primeira"));
        state->notes()->startSave();
        QVERIFY(state->notes()->saving());
        state->notes()->startSave();
        // This one is awaited while the first save's reply is still held back. It can end only
        // because a save that finds another running returns at once and does not wait for it.
        waitOrThrow(state->notes()->save());
        QTRY_COMPARE(m_rig->seen("PUT").size(), 1);
        QVERIFY(!QTest::qWaitFor([this] { return m_rig->seen("PUT").size() > 1; }, 500));
        m_rig->api.server.releaseHeld();
        QTRY_VERIFY(!state->notes()->saving());
        // Two changes in all: on with the first save and off at its end. The two refused attempts
        // must not signal.
        QCOMPARE(busy.count(), 2);
    }

    void failedSaveInTheOpenSheetKeepsTheText() {
        m_rig->routes["PUT /api/tickets/5/observations"] = kRefused;
        auto state = openState(ticketOf(5));
        // With the sheet open the error is the server's bare text. Once the sheet is closed the
        // message has to name the contact too, as observationsOutliveTheirConversation() checks.
        state->notes()->setShown(true);
        QSignalSpy saved(state->notes(), &TicketNotes::saved);
        state->notes()->setObservations(QStringLiteral("nota"));
        waitOrThrow(state->notes()->save());
        QCOMPARE(errorsShown(), QStringList{"Sem permissão"});
        QCOMPARE(saved.count(), 0);
        QCOMPARE(state->notes()->observations(), QStringLiteral("nota"));
        QVERIFY(!state->notes()->saving());
    }

    void observationsOutliveTheirConversation_data() {
        QTest::addColumn<bool>("sheetClosed");  // else the conversation itself went away
        QTest::newRow("sheet closed") << true;
        QTest::newRow("conversation left") << false;
    }
    void observationsOutliveTheirConversation() {
        QFETCH(bool, sheetClosed);
        m_rig->routes["PUT /api/tickets/5/observations"] = kRefused.heldBack();
        auto state = openState(ticketOf(5));
        state->notes()->setShown(true);
        state->notes()->setObservations(QStringLiteral("não perder isto"));
        state->notes()->startSave();
        // Makes sure the save is really out before the sheet or the conversation goes away; its
        // refusal must then arrive with nobody looking at the text.
        QTRY_COMPARE(m_rig->seen("PUT").size(), 1);
        state->notes()->setShown(false);
        if (!sheetClosed) state.reset();
        m_rig->api.server.releaseHeld();
        QTRY_COMPARE(requestsOf(Dialogs::ErrorDialog).size(), 1);
        const QString message = requestsOf(Dialogs::ErrorDialog).first().message;
        QVERIFY2(message.contains(QStringLiteral("Cliente 5")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("Sem permissão")), qPrintable(message));
        // The typed text is there at the next opening.
        state.reset();
        // ticketOf(5) carries no observations, so the text can come only from what was kept aside
        // when the save failed.
        auto again = openState(ticketOf(5));
        QCOMPARE(again->notes()->observations(), QStringLiteral("não perder isto"));
    }

    // The inbox's records learn of a save only at its next load: a conversation reopened on a
    // record from before the save shows the saved text, a newer record wins.
    void savedObservationsOutliveAStaleRecord_data() {
        QTest::addColumn<QString>("record");  // the reopened ticket's observations
        QTest::addColumn<QString>("shown");
        // "antiga" is what the record held before the save, so meeting it again means the record
        // is older than the save, and the saved text is shown. Any other text counts as newer and
        // is shown as it is.
        QTest::newRow("record from before the save") << "antiga" << "nova";
        QTest::newRow("record caught up") << "nova" << "nova";
        QTest::newRow("changed since by someone else") << "de outra pessoa" << "de outra pessoa";
    }
    void savedObservationsOutliveAStaleRecord() {
        QFETCH(QString, record);
        QFETCH(QString, shown);
        m_rig->routes["PUT /api/tickets/5/observations"] = kNoContent;
        Ticket ticket = ticketOf(5);
        ticket.observations = QStringLiteral("antiga");
        auto state = openState(ticket);
        state->notes()->setObservations(QStringLiteral("nova"));
        waitOrThrow(state->notes()->save());
        // The state that made the save is gone before the ticket is reopened, so what is known
        // about the save has to live outside it.
        state.reset();
        ticket.observations = record;
        state = openState(ticket);
        QCOMPARE(state->notes()->observations(), shown);
        // What shows is what the server holds: leaving keeps nothing aside.
        state.reset();
        QVERIFY(!m_rig->drafts.notes().kept(5));
    }

    void unsavedObservationsStayWithTheirTicket() {
        Ticket five = ticketOf(5);
        five.observations = QStringLiteral("guardada");
        auto state = openState(five);
        state->notes()->setObservations(QStringLiteral("digitada"));
        state->setTicket(ticketOf(6));  // the side pane switches
        QCOMPARE(state->notes()->observations(), QString());
        // The record still says "guardada"; the typed text was kept under ticket 5 at the switch
        // and wins over it. Ticket 6 showed an empty field in between, so the text did not follow
        // the pane.
        state->setTicket(five);
        QCOMPARE(state->notes()->observations(), QStringLiteral("digitada"));
        // Put back as stored: nothing is kept aside any more.
        state->notes()->setObservations(QStringLiteral("guardada"));
        state.reset();
        QVERIFY(!m_rig->drafts.notes().kept(5));
        // Signing out forgets what was kept.
        m_rig->drafts.notes().keep(5, QStringLiteral("x"));
        // The rig's constructor makes the drafts follow this auth, so the sign-out reaches them
        // without a further call. Otherwise the next attendant to sign in would find the previous
        // one's text.
        waitOrThrow(m_rig->auth.logout());
        QVERIFY(!m_rig->drafts.notes().kept(5));
    }
};

// The generated main() finds the private slots through the class's meta-object. Since the class is
// declared in a .cpp, its moc output has to be included here, after the declaration.
QTEST_MAIN(TestChatActions)
#include "tst_chat_actions.moc"
