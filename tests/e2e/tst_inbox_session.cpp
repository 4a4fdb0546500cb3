// The inbox against the demo server: the open tab and the counters, a change on the server
// reaching the list in one silent load as one move (no reset), the queue order changed from a
// row's arrow, the search, and "Sair" back to the sign-in screen; a queued ticket accepted from
// the conversation beside the list leaving the queue at once for "Atendimento".

#include "app_fixture.h"
#include "quick_items.h"
#include "screens/chat_screen/chat_screen_state.h"
#include "screens/home_screen/home_screen_state.h"
#include "tst_devserver_harness.h"
#include "wait_for.h"

#include <QQuickStyle>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KovalinthPlugin)

class TestInboxSession : public QObject {
    Q_OBJECT

    DevServer m_server;


    // Signs the demo attendant in; `home` is the inbox once its first load is over.
    static void signIn(AppFixture& app, QQuickWindow* window, HomeScreenState*& home) {
        AppUser user = waitOrThrow(app.auth().api().login(QString::fromLatin1(kDemoEmail),
                                                          QString::fromLatin1(kDemoPassword)));
        waitOrThrow(app.auth().onLogin(user));
        QTRY_VERIFY_WITH_TIMEOUT((home = window->findChild<HomeScreenState*>()), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!home->loading(), 10000);
    }

private Q_SLOTS:
    void initTestCase() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QVERIFY2(m_server.start(), qPrintable(m_server.error));
    }

    void workTheInbox() {
        AppFixture app(m_server.origin);
        QQuickWindow* window = app.loadRoot();
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(app.find(QStringLiteral("emailField")), 10000);
        HomeScreenState* home = nullptr;
        signIn(app, window, home);
        QVERIFY(home);
        QCOMPARE(home->listArea(), HomeScreenState::TicketsArea);

        // The counters are the server's.
        const TicketStats stats = waitOrThrow(app.auth().api().stats());
        QCOMPARE(home->count(QStringLiteral("open")), int(stats.open));
        QCOMPARE(home->count(QStringLiteral("queue")), int(stats.queue));
        QCOMPARE(home->allTickets().rowCount(), int(stats.open));

        // A message on the last open ticket: it goes to the top in the next silent load, as one
        // move and a few changed roles, never a reset.
        TicketListModel& rows = home->allTickets();
        QVERIFY(rows.rowCount() >= 2);
        const qint64 last = rows.ticketAt(rows.rowCount() - 1).id;
        QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
        QSignalSpy moved(&rows, &QAbstractItemModel::rowsMoved);
        QString text = QStringLiteral("Olá, tudo certo?");
        waitOrThrow(app.auth().api().sendMessage(last, std::move(text)));
        waitOrThrow(home->load(true));
        QCOMPARE(rows.ticketAt(0).id, last);
        QCOMPARE(rows.index(0).data(TicketListModel::PreviewRole).toString(),
                 QStringLiteral("Olá, tudo certo?"));
        QCOMPARE(moved.size(), 1);
        QCOMPARE(reset.size(), 0);

        // The search narrows the list to that contact.
        const QString name = rows.index(0).data(TicketListModel::DisplayNameRole).toString();
        home->setQuery(name.toUpper());
        QVERIFY(home->tickets()->rowCount() >= 1);
        QVERIFY(home->tickets()->rowCount() < rows.rowCount());
        home->setQuery(QString());

        // The queue: the second ticket asks to go up; the server's new order shows.
        home->changeStatus(QStringLiteral("queue"));
        QTRY_VERIFY_WITH_TIMEOUT(!home->loading(), 10000);
        QVERIFY(home->allTickets().rowCount() >= 2);
        const qint64 second = home->allTickets().ticketAt(1).id;
        waitOrThrow(home->moveUp(home->allTickets().ticketAt(1)));
        QCOMPARE(home->allTickets().ticketAt(0).id, second);

        // "Sair": back to the sign-in screen.
        QQuickItem* signOut = itemNamed(window->contentItem(), QStringLiteral("signOutButton"));
        QVERIFY(signOut);
        QMetaObject::invokeMethod(signOut, "clicked");
        QTRY_VERIFY(app.find(QStringLiteral("emailField")));
        QVERIFY(!app.auth().isLoggedIn());
    }

    void acceptFromTheSidePane() {
        AppFixture app(m_server.origin);
        QQuickWindow* window = app.loadRoot();
        QVERIFY(window);
        HomeScreenState* home = nullptr;
        signIn(app, window, home);
        QVERIFY(home);
        QVERIFY(home->twoPane());
        home->changeStatus(QStringLiteral("queue"));
        QTRY_VERIFY_WITH_TIMEOUT(!home->loading(), 10000);
        QVERIFY(home->allTickets().rowCount() >= 1);
        const qint64 id = home->allTickets().ticketAt(0).id;
        const int queued = home->count(QStringLiteral("queue"));
        const int open = home->count(QStringLiteral("open"));

        home->openTicket(id);
        ChatScreenState* chat = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((chat = window->findChild<ChatScreenState*>()) && chat->ticketId() == id
                                     && !chat->loading(), 10000);
        QVERIFY(chat->viewOnly());
        // "Aceitar atendimento" in the conversation's header.
        QQuickItem* accept = itemNamed(window->contentItem(), QStringLiteral("acceptButton"));
        QVERIFY(accept);
        QMetaObject::invokeMethod(accept, "clicked");

        // The inbox follows at once: the ticket leaves the queue and the side pane.
        QTRY_VERIFY_WITH_TIMEOUT(home->count(QStringLiteral("queue")) == queued - 1, 2500);
        QCOMPARE(home->count(QStringLiteral("open")), open + 1);
        QCOMPARE(home->allTickets().rowOf(id), -1);
        QVERIFY(!home->hasSelection());
        home->changeStatus(QStringLiteral("open"));
        QTRY_VERIFY_WITH_TIMEOUT(!home->loading(), 10000);
        QVERIFY(home->allTickets().rowOf(id) >= 0);
    }
};

QTEST_MAIN(TestInboxSession)
#include "tst_inbox_session.moc"
