// The conversation drawn offscreen: the forms and placement of bubbles, picture boxes sized
// before the picture arrives and decoded at the size shown, the 80 % width, the view-only notice
// and the disabled composer, the keys (Enter, Ctrl+Enter, Escape), the jump to the end and the
// calm refresh while scrolled up, delegates built for the visible rows only, and the action
// sheet and image preview views; the header's ticket actions per status, the details sheet, and
// a page that closes itself after a workflow action; what a screen reader hears of the list;
// a voice message's player in its bubble.
#include "accessible_tree.h"
#include "app_fixture.h"
#include "chat_rig.h"
#include "quick_items.h"
#include "screens/chat_screen/chat_screen_state.h"

#include <QQmlComponent>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

// Drives the conversation screen in an exposed window with synthesized keys and clicks, against an
// in-process scripted HTTP server. init() builds a new server, a signed-in app, a QML engine and a
// window for each test or data row, and cleanup() takes them down in reverse. A test first fills
// the fake message lists or exact routes, then calls show() to set the ticket and wait for its
// loads, and finally finds items by object name and compares their geometry, properties or the
// requests recorded. The server's handler reads those lists and routes at the moment of each
// request, so a change made after show() appears with the next load.
Q_IMPORT_QML_PLUGIN(KovalinthPlugin)

namespace {

// The window init() loads for every test. Its object name is how init() finds the screen, and its
// fixed 900 by 1000 size decides how many rows fit and where the width limits fall.
const QByteArray kWindow = R"(
import QtQuick
import QtQuick.Controls
import Kovalinth
AppWindow {
    width: 900
    height: 1000
    ChatScreen {
        objectName: "chatScreen"
        anchors.fill: parent
        embedded: true
    }
}
)";

// The conversation as a page pushed over another one, as the narrow inbox opens it.
const QByteArray kStackWindow = R"(
import QtQuick
import QtQuick.Controls
import Kovalinth
AppWindow {
    width: 900
    height: 1000
    function open(ticket, embedded) {
        return stack.push(chat, { ticket: ticket, embedded: embedded })
    }
    StackView {
        id: stack
        objectName: "stack"
        anchors.fill: parent
        initialItem: Item {}
    }
    Component {
        id: chat
        ChatScreen {}
    }
}
)";

// A plain message whose body defaults to its id, so text(2) reads "mensagem 2". The test is
// isNull(), not isEmpty(): a caller that passes an empty but non-null string gets an empty body,
// not the default.
QJsonObject text(qint64 id, const QString& type = QStringLiteral("received"),
                 const QString& body = QString()) {
    return messageJson(id, type, body.isNull() ? QStringLiteral("mensagem %1").arg(id) : body);
}

}  // namespace

class TestChatView : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedServer> m_server;
    FakeMessagesApi m_fake;
    // Answers by exact path, ahead of the messages API (workflow, observations, attendants).
    QHash<QByteArray, CannedReply> m_routes;
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_root;
    QQuickWindow* m_window = nullptr;
    QQuickItem* m_screen = nullptr;
    // What a dialog answered. Members, not a test's locals: a test that fails with its dialog
    // still open gets the answer when cleanup() takes the window down, after the test returned.
    std::optional<ActionSheetChoice> m_choice;
    bool m_closed = false;

    // Looked up on each call and null while no such child exists, which is why show() tests the
    // pointer before using it.
    ChatScreenState* state() { return m_screen->findChild<ChatScreenState*>(QStringLiteral("chatState")); }
    QList<QQuickItem*> items(const QString& name) { return itemsNamed(m_screen, name); }
    // The first match, or null when nothing has the name, since value(0) does not assert on an
    // empty list. The search starts at the screen, so a popup's content, which lives in the
    // window's overlay, needs inWindow() instead.
    QQuickItem* item(const QString& name) { return items(name).value(0); }
    // Anywhere in the window, popups included.
    QQuickItem* inWindow(const QString& name) { return itemsNamed(m_window->contentItem(), name).value(0); }
    QQuickItem* list() { return item(QStringLiteral("messageList")); }
    QList<QQuickItem*> inWindowAll(const QString& name) { return itemsNamed(m_window->contentItem(), name); }
    // Clicks the item's centre through the window, so normal hit testing applies and an item lying
    // on top would take the click. A failed QVERIFY here marks the test as failed but returns only
    // from this helper; the caller runs on.
    void click(QQuickItem* it) {
        QVERIFY(it && it->isVisible());
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, sceneRect(it).center().toPoint());
    }
    // The requests the server saw with this method and path.
    int seen(const QByteArray& method, const QByteArray& target) {
        int n = 0;
        // Adds each comparison as 0 or 1. The target must match in full, so a request with a query
        // string is not counted under its bare path.
        for (const RecordedRequest& r : m_server->requests()) n += r.method == method && r.target == target;
        return n;
    }

    // Setting the property starts the load. The wait ends only when the state exists and neither
    // loads nor fetches, so callers can read the items right afterwards. A ticket with no list set
    // up simply shows no messages of the test's own.
    void show(qint64 ticket, const QString& status = QStringLiteral("open")) {
        m_screen->setProperty("ticket", QVariant::fromValue(ticketOf(ticket, status)));
        QTRY_VERIFY(state() && !state()->loading() && !state()->fetching());
        QTest::qWait(50);  // the jump after the first frame
    }
    // Sends each character as the text of an unknown key, so it reaches whichever item has the
    // focus and cannot match a shortcut. Keys that matter as keys, such as Enter and Escape, go
    // through keyClick instead.
    void type(const QString& text) {
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, m_window, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // What a screen reader lists in the message list: the name of each message shown.
    QStringList spokenMessages() {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(m_window);
        // A list that is not found gives an empty result instead of a failure, so QTRY_COMPARE can
        // go on asking until the accessible tree is ready.
        QAccessibleInterface* messages =
            shownNamed(window, QAccessible::List, QStringLiteral("Mensagens"));
        return messages ? spokenBelow(messages, QAccessible::ListItem) : QStringList();
    }
    // The item's rectangle in window coordinates, which lets items under different parents be
    // compared. The tests set these against the list's width alone, so they count on the list
    // starting at the window's left edge.
    QRectF sceneRect(QQuickItem* it) { return it->mapRectToScene(QRectF(0, 0, it->width(), it->height())); }

private Q_SLOTS:
    // The style has to be chosen before any Qt Quick Controls type is loaded, so it is set once
    // here and not in init().
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void init() {
        m_server = std::make_unique<ScriptedServer>();
        m_fake = FakeMessagesApi();
        m_routes.clear();
        m_choice.reset();
        m_closed = false;
        m_server->setHandler([this](const RecordedRequest& r) {
            if (r.target == "/api/auth/login")
                return CannedReply::json(200, R"({"token": "tok", "user": {"id": 7, "name": "Ana"}})");
            if (m_routes.contains(r.target)) return m_routes.value(r.target);
            return m_fake.answer(r);
        });
        m_app = std::make_unique<AppFixture>(m_server->origin());
        AppUser me = waitOrThrow(m_app->auth().api().login(QStringLiteral("ana@x.test"), QStringLiteral("x")));
        waitOrThrow(m_app->auth().onLogin(me));
        m_engine = std::make_unique<QQmlEngine>();
        QQmlComponent component(m_engine.get());
        component.setData(kWindow, QUrl(QStringLiteral("qrc:/test/Window.qml")));
        m_root.reset(component.create());
        QVERIFY2(m_root, qPrintable(component.errorString()));
        m_window = qobject_cast<QQuickWindow*>(m_root.get());
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_screen = inWindow(QStringLiteral("chatScreen"));
        QVERIFY(m_screen);
    }
    void cleanup() {
        m_root.reset();
        m_engine.reset();
        m_app.reset();
        m_server.reset();
    }

    void bubbleForms() {
        // Message 1 is a system note that also carries deleted_at: it must still be drawn as a
        // note. That leaves two deleted marks (4 and 5), one sent bubble (3) and two received ones
        // (2 and 6).
        m_fake.lists[5] = {
            messageJson(1, "system", "Atendimento iniciado", {{"deleted_at", "2024-05-01T10:00:00Z"}}),
            text(2, "received"),
            text(3, "sent", QStringLiteral("lida")),
            messageJson(4, "sent", "x", {{"deleted_at", "2024-05-01T10:00:00Z"}}),
            messageJson(5, "received", "x", {{"deleted_at", "2024-05-01T10:00:00Z"}}),
            messageJson(6, "received", "", {{"replied_to_id", 2}, {"edited_at", "2024-05-01T10:01:00"}}),
        };
        // Index 2 is message 3, the only sent bubble left standing; being read is what its mark
        // must show below.
        m_fake.lists[5][2].insert("is_read", true);
        show(5);
        const qreal width = list()->width();

        QCOMPARE(items("systemNote").size(), 1);
        const QRectF note = sceneRect(items("systemNote")[0]);
        QVERIFY(qAbs(note.center().x() - width / 2) < 1);

        const QList<QQuickItem*> deleted = items("deletedMark");
        QCOMPARE(deleted.size(), 2);
        QRectF sentMark = sceneRect(deleted[0]), receivedMark = sceneRect(deleted[1]);
        // The order in which items are found says nothing about which mark is whose, so the one
        // further right is taken as the sent one. The checks that follow then require one mark at
        // each edge.
        if (sentMark.x() < receivedMark.x()) std::swap(sentMark, receivedMark);
        QVERIFY(sentMark.right() > width - 20);  // the sender's mark on the right
        QVERIFY(receivedMark.left() < 20);

        QCOMPARE(items("sentBubble").size(), 1);
        QCOMPARE(items("receivedBubble").size(), 2);
        QVERIFY(sceneRect(items("sentBubble")[0]).right() > width - 20);
        for (QQuickItem* bubble : items("receivedBubble")) QVERIFY(sceneRect(bubble).left() < 20);

        // The sent bubble's delivery mark: a double check, read.
        QList<QQuickItem*> marks = items("deliveryMark");
        // A bubble may hold a mark it does not show, so hidden ones are dropped before counting.
        marks.removeIf([](QQuickItem* m) { return !m->isVisible(); });
        QCOMPARE(marks.size(), 1);  // received bubbles have none
        QQuickItem* mark = marks[0];
        QCOMPARE(mark->property("text").toString(), QStringLiteral("done_all"));
        // The quote strip shows empty without a preview; the edited mark joins the time.
        bool edited = false;
        // Message 6 was edited at 10:01 but the text expected says 10:00: the mark is added to the
        // time of the message and does not replace it.
        for (QQuickItem* time : items("timeText"))
            edited = edited || time->property("text").toString() == QStringLiteral("10:00 · editado");
        QVERIFY(edited);
    }

    void picturesHaveTheirBoxBeforeTheyArrive() {
        const QString nowhere = QStringLiteral("http://127.0.0.1:9/media/");
        // The second has a media type but no file extension, the third an extension but neither
        // type nor size. Both must still be drawn as pictures.
        m_fake.lists[5] = {
            messageJson(1, "received", "", {{"media_url", nowhere + "a.png"}, {"media_type", "image"},
                                            {"media_width", 4000}, {"media_height", 3000}}),
            messageJson(2, "received", "", {{"media_url", nowhere + "b"}, {"media_type", "image"},
                                            {"media_width", 200}, {"media_height", 100}}),
            messageJson(3, "received", "", {{"media_url", nowhere + "c.jpg"}}),
        };
        show(5);
        // The widest a picture may be: 80 % of the list less 20. In a list 900 wide that is 720 -
        // 20 = 700.
        const qreal maxContent = list()->width() * 0.8 - 20;
        QList<QQuickItem*> images = items("bubbleImage");
        QCOMPARE(images.size(), 3);
        // Items are not found in any promised order, so they are put in screen order, top to
        // bottom, to match the three messages.
        std::sort(images.begin(), images.end(), [this](QQuickItem* a, QQuickItem* b) {
            return sceneRect(a).y() < sceneRect(b).y();
        });
        // A camera-sized picture: as wide as the bubble allows, proportions kept, decoded there.
        QCOMPARE(images[0]->width(), maxContent);
        // 3000 / 4000 is 0.75, so a box 700 wide is 525 high.
        QCOMPARE(images[0]->height(), maxContent * 0.75);
        // The decode width is bounded in device pixels: with a 700 wide box and a pixel ratio of 2
        // it may reach 1400, still far below the file's 4000.
        QVERIFY(images[0]->property("sourceSize").toSize().width() <= qCeil(maxContent * m_window->devicePixelRatio()));
        // A small one at its own size; one of unknown size in the fixed box.
        QCOMPARE(images[1]->width(), 200.0);
        QCOMPARE(images[1]->height(), 100.0);
        QCOMPARE(images[2]->width(), 240.0);
        QCOMPARE(images[2]->height(), 180.0);
        // Nothing listens there: each picture gives way to its failure box, "Imagem".
        QTRY_COMPARE(items("imageFailedBox").size(), 3);
    }

    void longTextStaysWithin80Percent() {
        // 200 words of 8 characters make 1600, far more than one line holds, so the bubble has to
        // wrap at its limit.
        m_fake.lists[5] = {text(1, "received", QStringLiteral("palavra ").repeated(200))};
        show(5);
        QQuickItem* bubble = items("receivedBubble").value(0);
        QVERIFY(bubble);
        QVERIFY(bubble->width() <= list()->width() * 0.8 + 0.5);
        // The lower bound matters as much as the upper: a bubble that wrapped much too early would
        // pass the 80 % check alone.
        QVERIFY(bubble->width() > list()->width() * 0.7);
    }

    void viewOnlyAndClosedTickets_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("notice");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("queue") << "queue" << true << false;
        QTest::newRow("pending") << "pending" << true << false;
        QTest::newRow("open") << "open" << false << true;
        // A closed ticket is the row where both columns are false: the composer is off, yet no
        // view-only notice is shown. One flag therefore cannot drive both. Qt Test pairs this
        // table with its test by name, so the test between them does no harm.
        QTest::newRow("closed") << "closed" << false << false;
    }
    void voiceMessageBubble() {
        m_fake.lists[5] = {messageJson(1, "received", "", {{"media_url", "http://127.0.0.1:9/media/v.ogg"},
                                                           {"media_type", "audio"}})};
        show(5);
        // A machine where the file cannot be played (here: no player at all).
        state()->voice()->setBackendFactory([] { return nullptr; });
        QQuickItem* play = item(QStringLiteral("voicePlayButton"));
        QQuickItem* times = item(QStringLiteral("voiceTimes"));
        QVERIFY(play && times && item(QStringLiteral("voicePosition")));
        QCOMPARE(play->property("tip").toString(), QStringLiteral("Reproduzir áudio"));
        // The length is unknown before the file is opened, so it shows as dashes, and the position
        // control is disabled because there is nothing to seek in yet.
        QCOMPARE(times->property("text").toString(), QStringLiteral("0:00 / –:––"));
        QVERIFY(!item(QStringLiteral("voicePosition"))->isEnabled());

        click(play);
        // Compared without waiting: with no player to create, the failure is set during the click
        // itself. Only the text gets time to follow.
        QCOMPARE(state()->voice()->state(), VoicePlayer::Failed);
        QTRY_COMPARE(times->property("text").toString(),
                     QStringLiteral("Não foi possível reproduzir o áudio"));
        // Leaving the ticket stops the player; the failure stays with its file.
        m_screen->setProperty("ticket", QVariant());
        QCOMPARE(state()->voice()->state(), VoicePlayer::Idle);
    }

    void viewOnlyAndClosedTickets() {
        QFETCH(QString, status);
        QFETCH(bool, notice);
        QFETCH(bool, enabled);
        show(5, status);
        // The notice is checked apart from the three composer controls, which must all agree with
        // each other.
        QCOMPARE(item("viewOnlyNotice")->isVisible(), notice);
        QCOMPARE(item("messageField")->isEnabled(), enabled);
        QCOMPARE(item("sendButton")->isEnabled(), enabled);
        QCOMPARE(item("attachButton")->isEnabled(), enabled);
    }

    void keysOfTheMessageField() {
        m_fake.lists[5] = {text(1)};
        show(5);
        QQuickItem* field = item("messageField");
        field->forceActiveFocus();
        type(QStringLiteral("linha um"));
        QTest::keyClick(m_window, Qt::Key_Return);
        type(QStringLiteral("linha dois"));
        QCOMPARE(state()->composer()->text(), QStringLiteral("linha um\nlinha dois"));
        QVERIFY(m_fake.lists[5].size() == 1);

        QTest::keyClick(m_window, Qt::Key_Return, Qt::ControlModifier);
        // The fake adds a posted message to its list, so a size of 2 means the server has handled
        // the send.
        QTRY_COMPARE(m_fake.lists[5].size(), 2);
        QCOMPARE(m_fake.lists[5][1].value("body").toString(), QStringLiteral("linha um\nlinha dois"));
        QTRY_COMPARE(field->property("text").toString(), QString());

        // "Responder" takes the focus to the field; Escape leaves reply mode, keeping the text.
        item("sendButton")->forceActiveFocus();
        state()->startReply(state()->messages()->messages()[0]);
        QTRY_VERIFY(field->hasActiveFocus());
        QVERIFY(item("contextBar")->isVisible());
        type(QStringLiteral("ok"));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QVERIFY(!item("contextBar")->isVisible());
        QCOMPARE(field->property("text").toString(), QStringLiteral("ok"));

        // "Editar" replaces the field's text, and Escape gives it back.
        state()->startEdit(state()->messages()->messages()[1]);
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("linha um\nlinha dois"));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QCOMPARE(field->property("text").toString(), QStringLiteral("ok"));
    }

    void endOfListAndCalmRefresh() {
        // 80 rows are taller than the window, so being at the end differs from being at the top.
        for (int i = 1; i <= 80; ++i) m_fake.lists[5].append(text(i));
        show(5);
        auto* view = list();
        QTRY_VERIFY2(view->property("atYEnd").toBool(),
                     qPrintable(QStringLiteral("contentY %1 originY %2 contentHeight %3 height %4")
                                    .arg(view->property("contentY").toReal())
                                    .arg(view->property("originY").toReal())
                                    .arg(view->property("contentHeight").toReal())
                                    .arg(view->height())));

        // Scrolled up: a new message arrives and the view stays where it is.
        view->setProperty("contentY", view->property("originY").toReal());
        // Lets the view settle after the move, since a list may adjust its own position; the
        // reference value is read only then.
        QTest::qWait(20);
        const qreal top = view->property("contentY").toReal();
        m_fake.lists[5].append(text(81));
        // The test starts the refresh itself and waits for it, so the check does not depend on
        // when a timer would fire.
        waitOrThrow(state()->loadMessages(true));
        QTest::qWait(50);
        QCOMPARE(view->property("contentY").toReal(), top);
        // Shows that message 81 did arrive. Without this an unchanged position could just mean
        // that the refresh brought nothing.
        QCOMPARE(view->property("count").toInt(), 81);

        // Back at the end: the next one is followed.
        QMetaObject::invokeMethod(view, "positionViewAtEnd");
        QTest::qWait(20);
        m_fake.lists[5].append(text(82));
        waitOrThrow(state()->loadMessages(true));
        QTRY_VERIFY(view->property("atYEnd").toBool());
    }

    // 5,000 messages cost the visible rows only.
    void longConversationBuildsTheVisibleRowsOnly() {
        // Every third message is sent and the others received, so both kinds of bubble are on
        // screen and both are counted below.
        for (int i = 1; i <= 5000; ++i) m_fake.lists[5].append(text(i, i % 3 ? "received" : "sent"));
        show(5);
        QCOMPARE(list()->property("count").toInt(), 5000);
        // A range and not an exact number, because row heights and the rows kept beyond the edges
        // can vary. The lower bound rules out an empty view, the upper one a delegate for each
        // message.
        const int built = int(items("receivedBubble").size() + items("sentBubble").size());
        QVERIFY2(built > 5 && built < 100, qPrintable(QString::number(built)));
    }

    // Only the messages shown are heard: the rows of messages gone, and of the ticket shown
    // before (their delegates kept in the pool for reuse), are not.
    void screenReaderHearsTheMessagesShown() {
        m_fake.lists[5] = {text(1), text(2, "sent"), text(3)};
        m_fake.lists[6] = {text(7)};
        show(5);
        // The expected names stand in alphabetical order, "Enviada" before "Recebida", not in the
        // order of the conversation.
        QTRY_COMPARE(spokenMessages(), (QStringList{"Enviada, 10:00: mensagem 2",
                                                    "Recebida, 10:00: mensagem 1",
                                                    "Recebida, 10:00: mensagem 3"}));
        // Messages 1 and 2 vanish from the server's list, so the refresh has to take their rows
        // away, not only add new ones.
        m_fake.lists[5] = {text(3)};
        waitOrThrow(state()->loadMessages(true));
        QTRY_COMPARE(spokenMessages(), QStringList{"Recebida, 10:00: mensagem 3"});
        show(6);
        QTRY_COMPARE(spokenMessages(), QStringList{"Recebida, 10:00: mensagem 7"});
    }

    // Reactions under their bubble, grouped with a count, the attendant's own marked, and said
    // with the message; a malformed list shows none and the message still shows. A chip names
    // the day above the first message of each day.
    void reactionsAndDayChips() {
        const auto reaction = [](const QString& emoji, qint64 user) {
            return QJsonObject{{"emoji", emoji}, {"user_id", user}};
        };
        // Message 1 is dated the evening before, which gives two days and so two chips. The
        // reactions of message 4 are a string where a list belongs, the malformed case.
        m_fake.lists[5] = {
            messageJson(1, "received", "véspera", {{"created_at", "2024-04-30T18:00:00"}}),
            messageJson(2, "received", "foto",
                        {{"reactions", QJsonArray{reaction("❤️", kMe), reaction("❤️", 2),
                                                  reaction("🔥", 2)}}}),
            messageJson(3, "sent", "combinado", {{"reactions", QJsonArray{reaction("👍", 3)}}}),
            messageJson(4, "received", "estragada", {{"reactions", "❤️"}}),
        };
        show(5);
        QStringList days;
        // A row may carry a chip it does not show, so only visible ones count: messages 2 to 4
        // share a day and show a single chip between them.
        for (QQuickItem* chip : items("dayChip"))
            if (chip->isVisible()) days << chip->property("text").toString();
        // Sorted as text, so "1 de maio" comes before "30 de abril" although it is the later day.
        days.sort();
        QCOMPARE(days, (QStringList{"1 de maio de 2024", "30 de abril de 2024"}));

        const auto chipTexts = [this](const QString& name) {
            QStringList out;
            // The object name is on the chip itself; its text is in its first child.
            for (QQuickItem* chip : items(name))
                if (chip->isVisible()) out << chip->childItems().value(0)->property("text").toString();
            out.sort();
            return out;
        };
        // Two hearts, one of them the attendant's own, make one marked chip with the count 2. The
        // fire and the thumb have one reaction each and show no number, while the spoken form
        // below does say "1".
        QCOMPARE(chipTexts("ownReactionChip"), QStringList{"❤️ 2"});
        QCOMPARE(chipTexts("reactionChip"), (QStringList{"👍", "🔥"}));
        QTRY_VERIFY(spokenMessages().contains("Recebida, 10:00: foto. Reações: coração 2, fogo 1"));
        QVERIFY(spokenMessages().contains("Enviada, 10:00: combinado. Reações: joinha 1"));
        // contains() compares whole entries, so this also proves that nothing about reactions is
        // said after the malformed message.
        QVERIFY(spokenMessages().contains("Recebida, 10:00: estragada"));
    }

    // Tab into the list: the newest message is the keyboard's; Up picks the one before; Enter,
    // the Menu key and Shift+F10 open the sheet of that message.
    void keyboardReachesAMessagesActions_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void keyboardReachesAMessagesActions() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        m_fake.lists[5] = {text(1), text(2, "sent"), text(3)};
        QList<DialogRequest> asked;
        // Stands in for the dialog views: it records the request and finishes it at once, so no
        // sheet opens over the window.
        m_app->dialogs().setPresenter([&](const DialogRequest& r) {
            asked.append(r);
            m_app->dialogs().finish(r.id);
        });
        show(5);
        list()->forceActiveFocus(Qt::TabFocusReason);
        // Rows count from 0, so the newest of three messages is row 2, and Up then leads to row 1,
        // the sent message.
        QCOMPARE(list()->property("keyRow").toInt(), 2);
        QTest::keyClick(m_window, Qt::Key_Up);
        QCOMPARE(list()->property("keyRow").toInt(), 1);
        QTest::keyClick(m_window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(asked.size(), 1);
        QCOMPARE(asked[0].kind, Dialogs::ActionSheet);
        // The own sent message: the sheet offers editing it.
        QStringList values;
        for (const QVariant& entry : asked[0].options.value("entries").toList())
            values << entry.toMap().value("value").toString();
        QVERIFY(values.contains(QStringLiteral("edit")));
    }

    void actionSheetView() {
        QList<ActionSheetEntry> entries{{QStringLiteral("reply"), QStringLiteral("Responder"), QStringLiteral("reply")},
                                        {QStringLiteral("edit"), QStringLiteral("Editar"), QStringLiteral("edit")}};
        m_app->dialogs().showActionSheet({}, entries).then([this](ActionSheetChoice c) { m_choice = c; });
        QQuickItem* edit = nullptr;
        QTRY_VERIFY((edit = inWindow(QStringLiteral("entry_edit"))));
        QVERIFY(inWindow(QStringLiteral("entry_reply")));
        QVERIFY(!inWindow(QStringLiteral("reactionRow"))->isVisible());
        QMetaObject::invokeMethod(edit, "clicked");
        QTRY_VERIFY(m_choice.has_value());
        QCOMPARE(m_choice->entry, QStringLiteral("edit"));

        m_choice.reset();
        m_app->dialogs().showActionSheet({}, entries).then([this](ActionSheetChoice c) { m_choice = c; });
        QTRY_VERIFY(inWindow(QStringLiteral("entry_reply")));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(m_choice.has_value());
        QVERIFY(m_choice->entry.isEmpty() && m_choice->reaction.isEmpty());
    }

    // Only an open ticket has the menu, only waiting ones (pending or queue) have accept and
    // reject, and a closed one keeps just the details button.
    void headerActionsPerStatus_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("acceptReject");
        QTest::addColumn<bool>("menu");
        QTest::newRow("open") << "open" << false << true;
        QTest::newRow("pending") << "pending" << true << false;
        QTest::newRow("queue") << "queue" << true << false;
        QTest::newRow("closed") << "closed" << false << false;
    }
    void headerActionsPerStatus() {
        QFETCH(QString, status);
        QFETCH(bool, acceptReject);
        QFETCH(bool, menu);
        show(5, status);
        QQuickItem* info = item("ticketInfoButton");
        QVERIFY(info->isVisible());
        QCOMPARE(item("acceptButton")->isVisible(), acceptReject);
        QCOMPARE(item("rejectButton")->isVisible(), acceptReject);
        QCOMPARE(item("ticketMenuButton")->isVisible(), menu);
        // In this order, right of the title, each named for screen readers.
        QStringList shown;
        QList<QQuickItem*> buttons{info, item("acceptButton"), item("rejectButton"), item("ticketMenuButton")};
        qreal lastX = -1;
        // Hidden buttons are skipped and each visible one must lie right of the one before. A
        // pending ticket thus gives details, accept, reject.
        for (QQuickItem* b : buttons) {
            if (!b->isVisible()) continue;
            QVERIFY(sceneRect(b).x() > lastX);
            lastX = sceneRect(b).x();
            shown << b->property("tip").toString();
        }
        QStringList expected{QStringLiteral("Detalhes e observações")};
        if (acceptReject) expected << QStringLiteral("Aceitar atendimento") << QStringLiteral("Rejeitar atendimento");
        if (menu) expected << QStringLiteral("Ações");
        QCOMPARE(shown, expected);
        // A status change from the inbox's reload shows at once.
        m_screen->setProperty("ticket", QVariant::fromValue(ticketOf(5, QStringLiteral("closed"))));
        // Checked with no wait: the header must follow the ticket property itself and not depend
        // on a new load.
        QVERIFY(!item("acceptButton")->isVisible() && !item("ticketMenuButton")->isVisible());
    }

    // Each entry of "Ações" asks its own question; the reject button the three-way one.
    void ticketActionsAskTheirDialog_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::newRow("transfer") << "open" << "menu_transfer" << int(Dialogs::TransferDialog) << "Transferir Atendimento";
        QTest::newRow("queue") << "open" << "menu_queue" << int(Dialogs::ConfirmDialog) << "Voltar para a fila";
        QTest::newRow("close") << "open" << "menu_close" << int(Dialogs::ConfirmDialog) << "Finalizar";
        QTest::newRow("reject") << "pending" << "rejectButton" << int(Dialogs::ChoiceDialog) << "Rejeitar Atendimento";
    }
    void ticketActionsAskTheirDialog() {
        QFETCH(QString, status);
        QFETCH(QString, trigger);
        QFETCH(int, kind);
        QFETCH(QString, title);
        m_routes.insert("/api/tickets/attendants", CannedReply::json(200, R"([{"id": 3, "name": "Bruno"}])"));
        QList<DialogRequest> requests;
        m_app->dialogs().setPresenter([&](const DialogRequest& r) {
            requests.append(r);
            m_app->dialogs().finish(r.id);  // dismissed: nothing is sent
        });
        show(5, status);
        // The name of the trigger picks the way to it: a menu entry can be clicked only once the
        // menu is open, while the reject button is in the header.
        if (trigger.startsWith(QLatin1String("menu_"))) {
            click(item("ticketMenuButton"));
            // Searched as a plain QObject because a popup is not an item, so the item search would
            // not find it.
            auto* menu = m_screen->findChild<QObject*>(QStringLiteral("ticketMenu"));
            QVERIFY(menu);
            // Waits for the end of the opening transition, so that the entry is at its final place
            // when its centre is clicked.
            QTRY_VERIFY(menu->property("opened").toBool());
            click(inWindow(trigger));
        } else {
            click(item(trigger));
        }
        QTRY_COMPARE(requests.size(), 1);
        QCOMPARE(int(requests[0].kind), kind);
        QCOMPARE(requests[0].title, title);
        // Gives a request sent by mistake the time to reach the server before the record is read.
        QTest::qWait(50);
        for (const RecordedRequest& r : m_server->requests())
            QVERIFY2(r.method == "GET" || !r.target.startsWith("/api/tickets/"), r.target.constData());
        // The presenter refers to the local list of requests, so it is taken off before that list
        // goes.
        m_app->dialogs().setPresenter({});
    }

    // After the server took the change the inbox reloads; a page returns to it, the side pane
    // keeps the conversation.
    void acceptClosesAPageButNotThePane_data() {
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<int>("depthAfter");
        // The stack starts with an empty item and the conversation is pushed on top, a depth of 2.
        // Going back leaves 1; the side pane stays at 2.
        QTest::newRow("page") << false << 1;
        QTest::newRow("side pane") << true << 2;
    }
    void acceptClosesAPageButNotThePane() {
        QFETCH(bool, embedded);
        QFETCH(int, depthAfter);
        m_routes.insert("/api/tickets/5/accept", CannedReply::json(200, R"({"id": 5, "status": "open"})"));
        QQmlComponent component(m_engine.get());
        component.setData(kStackWindow, QUrl(QStringLiteral("qrc:/test/StackWindow.qml")));
        // A second window on the same engine. Being local, it is destroyed before cleanup() resets
        // the engine.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* stack = root->findChild<QQuickItem*>(QStringLiteral("stack"));
        QVariant pushed;
        // Functions written in QML take and return QVariant, so the arguments and the pushed page
        // are wrapped in it.
        QMetaObject::invokeMethod(root.get(), "open", Q_RETURN_ARG(QVariant, pushed),
                                  Q_ARG(QVariant, QVariant::fromValue(ticketOf(5, QStringLiteral("pending")))),
                                  Q_ARG(QVariant, embedded));
        auto* page = pushed.value<QQuickItem*>();
        QVERIFY(page);
        QTRY_COMPARE(stack->property("depth").toInt(), 2);
        // The signal is looked up by its text because the page is known here only as a QQuickItem.
        // The spy has to be in place before the button is pressed.
        QSignalSpy changed(page, SIGNAL(changed()));
        const QList<QQuickItem*> accept = itemsNamed(page, QStringLiteral("acceptButton"));
        QVERIFY(!accept.isEmpty());
        // Waits for the push transition to end, so that closing the page is not asked for in the
        // middle of it.
        QTRY_VERIFY(!stack->property("busy").toBool());
        // click() aims at m_window, the other window, so the button's signal is emitted directly.
        QMetaObject::invokeMethod(accept[0], "clicked");
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(seen("POST", "/api/tickets/5/accept"), 1);
        QTRY_VERIFY(!stack->property("busy").toBool());
        // Matters most for the side pane: its depth is already the expected 2, so a late return
        // needs time to show up before the comparison.
        QTest::qWait(50);
        QCOMPARE(stack->property("depth").toInt(), depthAfter);
    }

    void detailsSheet() {
        // The reply is held until releaseHeld(), which keeps the save running long enough to look
        // at the button in that state.
        m_routes.insert("/api/tickets/5/observations", CannedReply::json(200, "{}").heldBack());
        show(5);
        ChatScreenState* chat = state();
        click(item("ticketInfoButton"));
        QQuickItem* sheet = nullptr;
        QTRY_VERIFY((sheet = inWindow(QStringLiteral("observationsField"))) && sheet->isVisible());
        QVERIFY(chat->notes()->shown());
        QStringList labels, values;
        for (QQuickItem* l : inWindowAll(QStringLiteral("detailLabel"))) labels << l->property("text").toString();
        for (QQuickItem* v : inWindowAll(QStringLiteral("detailValue"))) values << v->property("text").toString();
        QCOMPARE(labels, (QStringList{"Contato", "Protocolo", "Aberto há"}));
        // The third value, how long the ticket has been open, depends on the current time, so only
        // the first two are compared.
        QCOMPARE(values.mid(0, 2), (QStringList{"Cliente 5 · +55 11 9000", "#5"}));

        // Typing goes to the state as it happens, Enter making a new line, the cursor staying.
        QQuickItem* field = inWindow(QStringLiteral("observationsField"));
        field->forceActiveFocus();
        type(QStringLiteral("cliente VIP"));
        QTest::keyClick(m_window, Qt::Key_Return);
        type(QStringLiteral("ligar"));
        QCOMPARE(chat->notes()->observations(), QStringLiteral("cliente VIP\nligar"));
        // 11 characters, the line break and 5 more make 17, the end of the text. A field that
        // rewrote its text from the state at each key could lose this place.
        QCOMPARE(field->property("cursorPosition").toInt(), 17);

        // While the save runs the button says so and cannot start another.
        QQuickItem* save = inWindow(QStringLiteral("saveObservationsButton"));
        QCOMPARE(save->property("text").toString(), QStringLiteral("Salvar Observações"));
        click(save);
        // One held reply means that the request has reached the server and the save is still
        // waiting.
        QTRY_COMPARE(m_server->heldCount(), 1);
        QCOMPARE(save->property("text").toString(), QStringLiteral("Salvando..."));
        QVERIFY(!save->isEnabled());
        const RecordedRequest put = m_server->requests().constLast();
        QCOMPARE(QJsonDocument::fromJson(put.body).object().value("observations").toString(),
                 QStringLiteral("cliente VIP\nligar"));
        // Saved: the sheet closes, and the text stays for the next opening.
        m_server->releaseHeld();
        // The sheet on screen and the flag in the state are checked apart, as either could stay
        // open without the other.
        QTRY_VERIFY(!field->isVisible());
        QTRY_VERIFY(!chat->notes()->shown());
        QCOMPARE(save->property("text").toString(), QStringLiteral("Salvar Observações"));
        click(item("ticketInfoButton"));
        QTRY_VERIFY(field->isVisible());
        // The text has outlived the closed sheet, and a reopened one must show it again.
        QCOMPARE(field->property("text").toString(), QStringLiteral("cliente VIP\nligar"));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!field->isVisible());
    }

    void imagePreviewView() {
        m_app->dialogs().showImagePreview(QUrl(QStringLiteral("http://127.0.0.1:9/nada.png")))
            .then([this] { m_closed = true; });
        QQuickItem* failure = nullptr;
        QTRY_VERIFY((failure = inWindow(QStringLiteral("previewFailure"))));
        QTRY_VERIFY(failure->isVisible());
        QCOMPARE(failure->property("text").toString(), QStringLiteral("Não foi possível carregar a imagem"));
        QQuickItem* close = inWindow(QStringLiteral("previewCloseButton"));
        const QRectF at = sceneRect(close);
        QCOMPARE(qRound(m_window->width() - at.right()), 20);
        QCOMPARE(qRound(at.top()), 40);
        QMetaObject::invokeMethod(close, "clicked");
        QTRY_VERIFY(m_closed);
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source and not
// in a header.
QTEST_MAIN(TestChatView)
#include "tst_chat_view.moc"
