// The inbox view offscreen, signed in against a scripted server: the bar, the tabs with their
// counts and spoken labels, the rows and what a screen reader hears of them, the search, the
// list area's states, the two layouts on each side of 900 pixels, the pages pushed over the
// inbox, the keyboard (never left on a hidden list), and the log of a failed silent load.

#include "accessible_tree.h"
#include "app_fixture.h"
#include "quick_items.h"
#include "scripted_server.h"
#include "screens/home_screen/home_screen_state.h"
#include "wait_for.h"

#include <QFont>
#include <QLoggingCategory>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickStyle>
#include <QUrlQuery>
#include <QtQml/qqmlextensionplugin.h>

// Refers to the QML module's static plugin by name, so the linker keeps it and its types can be
// found when the root QML loads.
Q_IMPORT_QML_PLUGIN(KovalinthPlugin)

namespace {

// Sent whole by /api/auth/me and spliced into the login reply, so both name the same user.
const QByteArray kUser = R"({"id": 7, "name": "Ana Lima"})";
// The two tickets differ on purpose: 1 has a last message and a sector, 2 has neither. The tests
// set one against the other for the sector chip and for the spoken description.
const QByteArray kOpen =
    R"([{"id": 1, "contact": {"name": "Maria Souza", "phone": "+55 11 1"}, "last_message": "Bom dia",)"
    R"( "status": "open", "sector": {"name": "Vendas"}},)"
    R"( {"id": 2, "contact": {"name": "Pedro", "phone": "+55 11 2"}, "status": "open"}])";
// The ids differ from those in kOpen, so finding row 5 or 6 proves that the queue list has
// replaced the open one.
const QByteArray kQueue =
    R"([{"id": 5, "contact": {"name": "Rita"}, "status": "queue", "queue_position": 1},)"
    R"( {"id": 6, "contact": {"name": "Joana"}, "status": "queue", "queue_position": 2}])";

}  // namespace

// One server serves all the tests, while init() builds a new app for each and signs it in. A test
// steers the replies through the three ticket flags, which the server's handler reads as each
// request comes in, so a flag must be set before the action that sends the request. Views are
// looked up by object name each time, because pages and rows come and go. Most results arrive
// through the event loop, hence the QTRY macros; a plain QCOMPARE or QVERIFY marks something that
// must already hold.
class TestHomeView : public QObject {
    Q_OBJECT

    ScriptedServer m_server;
    // Declared after m_server, so that it is destroyed first if a test object goes away with an
    // app still running.
    std::unique_ptr<AppFixture> m_app;
    // Set by init() from loadRoot() and never deleted here. The helpers use it unchecked, so they
    // work only between init() and cleanup().
    QQuickWindow* m_window = nullptr;
    // Each dialog the current test has raised, in order. The presenter set in init() closes them
    // at once, so this list is the only trace of them.
    QList<DialogRequest> m_dialogs;
    // Looked at before the other two flags: with it set the reply is a 500, sent at once even if
    // m_holdTickets is also set.
    bool m_failTickets = false;
    bool m_emptyTickets = false;
    bool m_holdTickets = false;  // ticket lists wait for m_server.releaseHeld()

    // By object name among the window's items (delegates have no QObject parent to search).
    QQuickItem* item(const QString& name) { return itemNamed(m_window->contentItem(), name); }
    // Null until the home screen exists, which is why init() waits for it after signing in.
    HomeScreenState* state() { return m_window->findChild<HomeScreenState*>(); }

    // Counts list loads only. The "?" in the prefix leaves out /api/tickets/stats and
    // /api/tickets/6/move-up. The log also holds the requests of earlier tests, so a test takes
    // the number before it acts and looks for a rise, not for a fixed total.
    int ticketRequests() const {
        int n = 0;
        for (const RecordedRequest& r : m_server.requests())
            n += r.target.startsWith("/api/tickets?") ? 1 : 0;
        return n;
    }

    // The rows the list has made, by ticket id.
    QQuickItem* row(qint64 ticketId) {
        auto* list = item(QStringLiteral("ticketList"));
        // A list view parents its delegates to its content item, not to itself, so the rows are
        // the children of that item.
        auto* content = list->property("contentItem").value<QQuickItem*>();
        for (QQuickItem* child : content->childItems())
            if (child->isVisible() && child->property("ticketId").toLongLong() == ticketId)
                return child;
        return nullptr;
    }
    // What a screen reader lists in the ticket list: "name: description" of each row shown;
    // nothing when the list itself is not shown.
    QStringList spokenRows() {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(m_window);
        // Looks the list up by role and spoken name, as assistive software would, so renaming it
        // in the view breaks this helper even if nothing visible changes.
        QAccessibleInterface* list =
            shownNamed(window, QAccessible::List, QStringLiteral("Atendimentos"));
        // A shown list without rows gives the same empty result as a hidden list; a test that
        // cares which it is must check the view as well.
        return list ? spokenBelow(list, QAccessible::Button) : QStringList();
    }
    // Searches below the parent, not the parent itself, which tells apart items that share a name,
    // such as the backButton of two pages. A null parent gives null, so a lookup inside a view
    // that is not there yet can be retried by QTRY_VERIFY.
    QQuickItem* childNamed(QQuickItem* parent, const QString& name) {
        if (!parent) return nullptr;
        for (QQuickItem* child : parent->childItems())
            if (QQuickItem* found = itemNamed(child, name)) return found;
        return nullptr;
    }
    // Emits the control's clicked signal directly, without a mouse event. Position, visibility and
    // the enabled state play no part, so tests assert those separately. A failed QVERIFY here
    // leaves only this helper; the calling test runs on.
    void click(QQuickItem* target) {
        QVERIFY(target);
        QMetaObject::invokeMethod(target, "clicked");
    }
    // Sends one key event per character to whatever has the focus in the window, so the caller
    // must focus the field first. The character travels as the event's text; the key code carries
    // no meaning.
    void type(const QString& text) {
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, m_window, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

private Q_SLOTS:
    void initTestCase() {
        // The style has to be chosen before any QML that imports Qt Quick Controls is loaded, so
        // it is set here and not in init().
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // Installed once for all the tests. It captures this, not the flags' values, so a flag
        // changed in the middle of a test counts from the next request on.
        m_server.setHandler([this](const RecordedRequest& request) {
            const QUrl url(QString::fromUtf8(request.target));
            const QString path = url.path();
            // Any e-mail and password are accepted, since the body is not looked at.
            if (path == QLatin1String("/api/auth/login"))
                return CannedReply::json(200, R"({"token": "tok", "user": )" + kUser + "}");
            if (path == QLatin1String("/api/auth/me")) return CannedReply::json(200, kUser);
            // Agrees with the lists above: two open, two queued, none elsewhere. The flags do not
            // change these numbers, even when the list itself comes back empty or fails.
            if (path == QLatin1String("/api/tickets/stats"))
                return CannedReply::json(200, R"({"open": 2, "queue": 2, "pending": 0, "closed": 0})");
            if (path == QLatin1String("/api/tickets")) {
                if (m_failTickets) return CannedReply::json(500, R"({"message": "Fora do ar"})");
                const QString status = QUrlQuery(url).queryItemValue(QStringLiteral("status"));
                // The status in the query picks the list; pending, closed and a missing status get
                // an empty one.
                const CannedReply reply = CannedReply::json(
                    200, m_emptyTickets                        ? "[]"
                         : status == QLatin1String("open")    ? kOpen
                         : status == QLatin1String("queue") ? kQueue
                                                              : "[]");
                return m_holdTickets ? reply.heldBack() : reply;
            }
            // Anything else succeeds without a body, including the move-up request of the queue
            // test.
            return CannedReply::json(204, {});
        });
    }

    // Leaves each test at the same point: signed in, with the open tickets on screen. The flags
    // are reset here and not at the end of a test, because a failed check returns early and would
    // leave its flag set for the next one.
    void init() {
        m_dialogs.clear();
        m_failTickets = false;
        m_emptyTickets = false;
        m_holdTickets = false;
        m_app = std::make_unique<AppFixture>(m_server.origin());
        // Records the request and then finishes it at once, so code waiting for the dialog to
        // close goes on without a user.
        m_app->dialogs().setPresenter([this](const DialogRequest& r) {
            m_dialogs << r;
            m_app->dialogs().finish(r.id);
        });
        m_window = m_app->loadRoot();
        QVERIFY(m_window);
        QTRY_VERIFY(m_app->auth().ready());
        // Signs in through the API and hands the user to onLogin(), without filling in the sign-in
        // form.
        AppUser user = waitOrThrow(
            m_app->auth().api().login(QStringLiteral("ana@demo.test"), QStringLiteral("x")));
        waitOrThrow(m_app->auth().onLogin(user));
        QTRY_VERIFY(state());
        // The first list has arrived and been laid out, so tests may use rows 1 and 2 without
        // waiting again.
        QTRY_VERIFY(row(1));
    }

    void cleanup() {
        // The window pointer is dropped before the app, so it never points at a window that has
        // gone.
        m_window = nullptr;
        m_app.reset();
    }

    // An unread ticket: its name in bold and a dot; its tab says how many are unread.
    void unreadTileAndTabLabel() {
        // The name label is found by its text among the row's direct children. The cast in the
        // last return gives both returns of the lambda the same type, which deduction requires.
        auto* name = [&] {
            for (QQuickItem* child : row(1)->childItems())
                if (child->property("text").toString() == QLatin1String("Maria Souza")) return child;
            return static_cast<QQuickItem*>(nullptr);
        }();
        QVERIFY(name);
        QVERIFY(!childNamed(row(1), QStringLiteral("unreadDot"))->isVisible());
        QCOMPARE(name->property("font").value<QFont>().weight(), QFont::DemiBold);

        state()->allTickets().setUnread(1, true);
        QTRY_VERIFY(childNamed(row(1), QStringLiteral("unreadDot"))->isVisible());
        QCOMPARE(name->property("font").value<QFont>().weight(), QFont::Bold);
        // Only ticket 1 was marked, so the row beside it must stay as it was.
        QVERIFY(!childNamed(row(2), QStringLiteral("unreadDot"))->isVisible());
        state()->allTickets().setUnread(1, false);
        QTRY_VERIFY(!childNamed(row(1), QStringLiteral("unreadDot"))->isVisible());

        auto* open = item(QStringLiteral("statusTab_open"));
        const auto spoken = [&] {
            // Accessible.name is an attached property, which a plain property() call cannot read.
            // QQmlProperty resolves it with the item's own QML context, where the Accessible type
            // is imported.
            return QQmlProperty::read(open, QStringLiteral("Accessible.name"), qmlContext(open)).toString();
        };
        // Sets the number on the tab itself, without going through the tickets: 1 must give the
        // singular "não lido" and 3 the plural "não lidos".
        open->setProperty("unread", 1);
        QCOMPARE(spoken(), QStringLiteral("Atendimento, 2, 1 não lido"));
        open->setProperty("unread", 3);
        QCOMPARE(spoken(), QStringLiteral("Atendimento, 2, 3 não lidos"));
    }

    void tabsShowCountsAndSpeakThem() {
        auto* open = item(QStringLiteral("statusTab_open"));
        auto* pending = item(QStringLiteral("statusTab_pending"));
        QVERIFY(open && pending);
        QCOMPARE(open->property("width").toReal(), 96.0);
        QCOMPARE(childNamed(open, QStringLiteral("count"))->isVisible(), true);
        // A count of zero is hidden from sight but still spoken, as the "Aguardando, 0" below
        // shows.
        QCOMPARE(childNamed(pending, QStringLiteral("count"))->isVisible(), false);
        auto spoken = [](QQuickItem* target) {
            return QQmlProperty::read(target, QStringLiteral("Accessible.name"), qmlContext(target))
                .toString();
        };
        QCOMPARE(spoken(open), QStringLiteral("Atendimento, 2"));
        QCOMPARE(spoken(pending), QStringLiteral("Aguardando, 0"));
        QCOMPARE(spoken(item(QStringLiteral("statusTab_closed"))), QStringLiteral("Fechados, 0"));
        // The row's spoken name, its chip and its position.
        QCOMPARE(spoken(row(1)), QStringLiteral("Conversa com Maria Souza"));
        QVERIFY(childNamed(row(1), QStringLiteral("sectorChip"))->isVisible());
        QVERIFY(!childNamed(row(2), QStringLiteral("sectorChip"))->isVisible());
        // Outside the queue tab a row has no arrows at all.
        QVERIFY(!childNamed(row(1), QStringLiteral("moveUpButton")));
        QVERIFY(!childNamed(row(1), QStringLiteral("moveDownButton")));
    }

    void queueTabHasArrowsOnEveryRow() {
        click(item(QStringLiteral("statusTab_queue")));
        QTRY_VERIFY(row(5) && row(6));
        // Both ends of the queue are covered: the first row has an enabled up arrow too, and the
        // last row has a down arrow.
        for (qint64 id : {5, 6}) {
            QTRY_VERIFY(childNamed(row(id), QStringLiteral("moveUpButton")));
            QVERIFY(childNamed(row(id), QStringLiteral("moveUpButton"))->isVisible());
            QVERIFY(childNamed(row(id), QStringLiteral("moveDownButton"))->isVisible());
            QVERIFY(childNamed(row(id), QStringLiteral("moveUpButton"))->isEnabled());
        }
        QCOMPARE(childNamed(row(6), QStringLiteral("position"))->property("text").toString(),
                 QStringLiteral("#2"));
        // Taken after the queue list has loaded, so the one extra request is the reload that
        // follows the move.
        const int before = ticketRequests();
        click(childNamed(row(6), QStringLiteral("moveUpButton")));
        QTRY_COMPARE(ticketRequests(), before + 1);
        // Counted from the end of the log: by the time the reload has been seen, the list request
        // and one other have followed the move, which puts the move third from last.
        QCOMPARE(m_server.requests()[m_server.requests().size() - 3].target,
                 QByteArray("/api/tickets/6/move-up"));
    }

    void searchFiltersAndClears() {
        auto* field = item(QStringLiteral("searchField"));
        auto* clear = item(QStringLiteral("clearSearchButton"));
        QVERIFY(!clear->isVisible());
        // type() sends its keys to the focused item, so without this the letters would miss the
        // field.
        field->forceActiveFocus();
        type(QStringLiteral("PEDRO"));
        QCOMPARE(state()->query(), QStringLiteral("PEDRO"));
        // Capitals find "Pedro", so the match ignores case. The model has filtered by the time the
        // key is handled; the row itself may be laid out later, hence the wait on the next line.
        QCOMPARE(state()->tickets()->rowCount(), 1);
        QTRY_VERIFY(row(2));
        QVERIFY(clear->isVisible());
        // Adds to what is there: the query is now "PEDROzz", which matches nobody.
        type(QStringLiteral("zz"));
        QTRY_VERIFY(item(QStringLiteral("emptyView"))->isVisible());
        QCOMPARE(item(QStringLiteral("emptyText"))->property("text").toString(),
                 QStringLiteral("Nenhum atendimento corresponde à busca"));
        click(clear);
        QCOMPARE(field->property("text").toString(), QString());
        QCOMPARE(state()->query(), QString());
        QCOMPARE(state()->tickets()->rowCount(), 2);
        QTRY_VERIFY(row(1) && row(2));
        QVERIFY(!clear->isVisible());
    }

    // Each row is heard as its name and a description of what it shows; a row a search filtered
    // out (its delegate kept in the pool for reuse) is not heard, nor the rows of a hidden list.
    void screenReaderHearsTheRowsShown() {
        // Ticket 1 is described by its last message and its sector, joined by a dot. Ticket 2 has
        // neither and gets the "Sem mensagens" text alone.
        const QString maria = QStringLiteral("Conversa com Maria Souza: Bom dia · Vendas");
        const QString pedro = QStringLiteral("Conversa com Pedro: Sem mensagens");
        QTRY_COMPARE(spokenRows(), (QStringList{maria, pedro}));
        item(QStringLiteral("searchField"))->forceActiveFocus();
        type(QStringLiteral("PEDRO"));
        QTRY_COMPARE(spokenRows(), QStringList{pedro});
        type(QStringLiteral("zz"));
        // Waits for the empty view first, so the empty list of spoken rows is read after the
        // filter has taken effect on screen.
        QTRY_VERIFY(item(QStringLiteral("emptyView"))->isVisible());
        QCOMPARE(spokenRows(), QStringList());
        click(item(QStringLiteral("clearSearchButton")));
        QTRY_COMPARE(spokenRows(), (QStringList{maria, pedro}));
    }

    void twoPanesFrom900_data() {
        // One width on each side of the limit, so moving it by a single pixel fails one of the two
        // rows.
        QTest::addColumn<int>("width");
        QTest::newRow("899: one pane, pushed page") << 899;
        QTest::newRow("900: two panes") << 900;
    }
    void twoPanesFrom900() {
        QFETCH(int, width);
        m_window->resize(width, 700);
        // The resize reaches the state through the QML layout, so the panes are checked only once
        // the new width has arrived there.
        QTRY_COMPARE(state()->availableWidth(), qreal(width));
        const bool two = width >= 900;
        QCOMPARE(item(QStringLiteral("rightPane"))->isVisible(), two);
        if (two) QTRY_VERIFY(item(QStringLiteral("welcomePane")));
        QTRY_VERIFY(row(2));
        QMetaObject::invokeMethod(row(2), "tapped");
        auto* stack = item(QStringLiteral("homeStack"));
        if (two) {
            QTRY_VERIFY(item(QStringLiteral("embeddedConversation")));
            // Beside the list the conversation takes the side pane and nothing is pushed: the
            // depth stays 1, against 2 in the one-pane branch.
            QCOMPARE(stack->property("depth").toInt(), 1);
            QTRY_COMPARE(childNamed(item(QStringLiteral("embeddedConversation")),
                                    QStringLiteral("chatTitle"))->property("text").toString(),
                         QStringLiteral("Pedro"));
            QCOMPARE(row(2)->property("selected").toBool(), true);
        } else {
            QTRY_COMPARE(stack->property("depth").toInt(), 2);
            QTRY_VERIFY(item(QStringLiteral("conversationPage")));
            // Taken with the page already open, so only the load caused by going back is counted.
            const int before = ticketRequests();
            click(childNamed(item(QStringLiteral("conversationPage")), QStringLiteral("backButton")));
            QTRY_COMPARE(ticketRequests(), before + 1);  // the silent load after the page
            // A silent load does not raise the loading flag, so the list stays in view without a
            // spinner.
            QVERIFY(!state()->loading());
        }
    }

    // One ticket has one draft whichever view edits it: chosen beside the list, the window
    // narrowed, the ticket opened as a page, the window widened under the page (the side pane
    // shows the ticket again), typing in the page, the page closed: the side pane has it all.
    void oneDraftAcrossPageAndSidePane() {
        // Both views have a field of the same name, so the view must be given. The result is null
        // while that view does not exist, which lets the waits below poll it.
        const auto fieldOf = [this](const QString& view) {
            return childNamed(item(view), QStringLiteral("messageField"));
        };
        m_window->resize(1280, 700);
        QTRY_VERIFY(state()->twoPane());
        QMetaObject::invokeMethod(row(1), "tapped");
        QTRY_VERIFY(fieldOf(QStringLiteral("embeddedConversation")));

        // 800 is below the 900-pixel limit and 1280 above it, so each resize switches the layout.
        m_window->resize(800, 700);
        QTRY_VERIFY(!state()->twoPane());
        state()->openTicket(1);
        QTRY_VERIFY(fieldOf(QStringLiteral("conversationPage")));
        fieldOf(QStringLiteral("conversationPage"))->setProperty("text", QStringLiteral("um"));

        // From here both views of ticket 1 exist at once, the page on the stack and the side pane
        // under it.
        m_window->resize(1280, 700);
        QTRY_VERIFY(fieldOf(QStringLiteral("embeddedConversation")));
        QTRY_COMPARE(fieldOf(QStringLiteral("embeddedConversation"))->property("text").toString(),
                     QStringLiteral("um"));
        fieldOf(QStringLiteral("conversationPage"))->setProperty("text", QStringLiteral("um dois"));
        click(childNamed(item(QStringLiteral("conversationPage")), QStringLiteral("backButton")));
        // Once the page has gone, the text can only come from the side pane, which must already
        // hold it: the check that follows does not wait.
        QTRY_VERIFY(!item(QStringLiteral("conversationPage")));
        QCOMPARE(fieldOf(QStringLiteral("embeddedConversation"))->property("text").toString(),
                 QStringLiteral("um dois"));
    }

    void settingsPageDoesNotReload() {
        click(item(QStringLiteral("settingsButton")));
        auto* stack = item(QStringLiteral("homeStack"));
        QTRY_COMPARE(stack->property("depth").toInt(), 2);
        const int before = ticketRequests();
        QTRY_VERIFY(item(QStringLiteral("settingsPage")));
        click(childNamed(item(QStringLiteral("settingsPage")), QStringLiteral("backButton")));
        QTRY_COMPARE(stack->property("depth").toInt(), 1);
        // A reload would leave at once.
        QVERIFY(!QTest::qWaitFor([&] { return ticketRequests() > before; }, 300));
    }

    void errorViewAndRetry() {
        m_failTickets = true;
        click(item(QStringLiteral("refreshButton")));
        QTRY_VERIFY(item(QStringLiteral("errorBox"))->isVisible());
        // One failed load raises exactly one dialog; init() emptied the list, so earlier tests add
        // nothing.
        QCOMPARE(m_dialogs.size(), 1);
        QCOMPARE(m_dialogs[0].title, QStringLiteral("Não foi possível carregar os atendimentos"));
        QVERIFY(!item(QStringLiteral("ticketList"))->isVisible());
        // Cleared before the click, since the retry sends its request with whatever the flag says
        // then.
        m_failTickets = false;
        click(item(QStringLiteral("retryButton")));
        QTRY_VERIFY(item(QStringLiteral("ticketList"))->isVisible());
        QVERIFY(!item(QStringLiteral("errorBox"))->isVisible());
    }

    // Tab walks the bar, the tabs, the search and the list; Up/Down and Enter work the list;
    // Ctrl+F and F5.
    void keyboard() {
        // Starts on the refresh button, so the list below begins with the control after it.
        item(QStringLiteral("refreshButton"))->forceActiveFocus(Qt::TabFocusReason);
        // The exact order of focus, one Tab press per entry. A new focusable control anywhere
        // between these has to be added here, or every later step is off by one.
        const char* order[] = {"settingsButton", "signOutButton", "statusTab_open",
                               "statusTab_queue", "statusTab_pending", "statusTab_closed",
                               "searchField", "ticketList"};
        for (const char* name : order) {
            QTest::keyClick(m_window, Qt::Key_Tab);
            QVERIFY2(item(QString::fromLatin1(name))->hasActiveFocus(), name);
        }
        auto* list = item(QStringLiteral("ticketList"));
        QCOMPARE(list->property("currentIndex").toInt(), 0);
        QTest::keyClick(m_window, Qt::Key_Down);
        QCOMPARE(list->property("currentIndex").toInt(), 1);
        QTest::keyClick(m_window, Qt::Key_Return);
        // Index 1 is the second row, which is ticket 2. The Up key after it shows that the list
        // still has the keyboard once a ticket has been opened.
        QCOMPARE(state()->selectedId(), qint64(2));
        QTest::keyClick(m_window, Qt::Key_Up);
        QCOMPARE(list->property("currentIndex").toInt(), 0);

        QTest::keyClick(m_window, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(item(QStringLiteral("searchField"))->hasActiveFocus());
        const int before = ticketRequests();
        // Pressed with the focus in the search field, so the shortcut must work from there as
        // well.
        QTest::keyClick(m_window, Qt::Key_F5);
        QTRY_COMPARE(ticketRequests(), before + 1);
    }

    // The keyboard on the list when a visible load hides it: it goes to the search field beside
    // the spinner and the empty text, to "Tentar novamente" in the error view; Enter opens no
    // hidden row and Down from the search does not go into a hidden list.
    void keyboardLeavesAHiddenList_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("keyboardOn");
        QTest::newRow("spinner") << "held" << "searchField";
        QTest::newRow("empty view") << "empty" << "searchField";
        QTest::newRow("error view") << "failed" << "retryButton";
    }
    void keyboardLeavesAHiddenList() {
        QFETCH(QString, answer);
        QFETCH(QString, keyboardOn);
        auto* list = item(QStringLiteral("ticketList"));
        list->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(list->hasActiveFocus());
        // At most one flag ends up set, as the answer column holds a single word.
        m_holdTickets = answer == QLatin1String("held");
        m_emptyTickets = answer == QLatin1String("empty");
        m_failTickets = answer == QLatin1String("failed");
        const int before = ticketRequests();
        QTest::keyClick(m_window, Qt::Key_F5);
        // Waits for the request before looking at the result; otherwise the loading() check below
        // could pass on the state from before the load.
        QTRY_VERIFY(ticketRequests() > before);
        // The held reply keeps the load unfinished, so the spinner stays up and waiting for
        // loading() to end would time out.
        if (m_holdTickets) {
            QTRY_VERIFY(item(QStringLiteral("progressIndicator"))->isVisible());
        } else {
            QTRY_VERIFY(!state()->loading());
        }
        QVERIFY(!list->isVisible());
        QTRY_VERIFY2(item(keyboardOn)->hasActiveFocus(), qPrintable(keyboardOn));

        // Sent to whichever control took over the focus. No ticket may be selected and no page
        // pushed by it: the id stays 0 and the depth 1.
        QTest::keyClick(m_window, Qt::Key_Return);
        if (keyboardOn == QLatin1String("searchField")) {
            QTest::keyClick(m_window, Qt::Key_Down);
            QVERIFY(item(QStringLiteral("searchField"))->hasActiveFocus());
        }
        QVERIFY(!list->hasActiveFocus());
        QCOMPARE(state()->selectedId(), qint64(0));
        QCOMPARE(item(QStringLiteral("homeStack"))->property("depth").toInt(), 1);

        if (m_holdTickets) {
            // Cleared before the release, so that list requests sent from now on are answered at
            // once and the loop can empty the queue.
            m_holdTickets = false;
            while (m_server.heldCount() > 0) m_server.releaseHeld();
            QTRY_VERIFY(list->isVisible());
            // The list coming back does not pull the keyboard away from the search field.
            QVERIFY(item(QStringLiteral("searchField"))->hasActiveFocus());
        }
    }

    // Offline, every 5-second poll fails: each failure leaves a debug line, not an info line.
    void failedSilentLoadLogsAtDebugLevel() {
        // Static because a message handler is a plain function pointer: the lambda below can
        // capture nothing and reaches only static variables.
        static QList<std::pair<QtMsgType, QString>> lines;
        lines.clear();
        // Lets the category's debug lines through to the handler; if they were filtered out, there
        // would be nothing to check.
        QLoggingCategory::setFilterRules(QStringLiteral("kovalinth.inbox.debug=true"));
        static QtMessageHandler passOn = nullptr;
        // Keeps this category's lines and hands all others to the previous handler, so the rest of
        // the log still comes out.
        passOn = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                if (qstrcmp(context.category, "kovalinth.inbox") == 0)
                    lines.append({type, text});
                else
                    passOn(type, context, text);
            });
        m_failTickets = true;
        // Waits for the silent load to end, so its lines are all collected while the handler is
        // still in place.
        waitOrThrow(state()->load(true));
        // The handler and the rules are put back before the checks, because a failed check returns
        // from the test and would leave them in place for the next one.
        qInstallMessageHandler(passOn);
        QLoggingCategory::setFilterRules(QString());
        // Without this an empty log would pass, as the loop would have nothing to compare.
        QVERIFY(!lines.isEmpty());
        for (const auto& [type, text] : lines) {
            QCOMPARE(type, QtDebugMsg);
            QVERIFY2(text.contains(QStringLiteral("failed")), qPrintable(text));
        }
    }

    void signOutReturnsToSignIn() {
        click(item(QStringLiteral("signOutButton")));
        // The sign-in form is back on screen first; by then the session must have ended as well.
        QTRY_VERIFY(item(QStringLiteral("emailField")));
        QVERIFY(!m_app->auth().isLoggedIn());
    }
};

// Creates the application object and runs the private slots. The moc include after it is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestHomeView)
#include "tst_home_view.moc"
