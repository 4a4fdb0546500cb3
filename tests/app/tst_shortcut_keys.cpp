// The keyboard, driven through the whole program offscreen: every entry of the shortcut table is
// pressed and does what the keyboard sheet says, in the two-pane inbox with a conversation
// beside it and in the narrow one with a conversation page; no shortcut acts while a dialog is
// open; the table itself is well formed (valid single chords, no sequence twice). And the
// quick replies' keys in the composer: "/", filtering, Enter, Escape; the emoji panel's search.

#include "app_fixture.h"
#include "chat_rig.h"
#include "keyboard_shortcuts.h"
#include "emoji/emoji_recents.h"
#include "quick_replies.h"
#include "quick_items.h"
#include "screens/chat_screen/chat_screen_state.h"
#include "screens/home_screen/home_screen_state.h"

#include <QKeySequence>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>

Q_IMPORT_QML_PLUGIN(KovalinthPlugin)

namespace {

const QByteArray kUser = R"({"id": 7, "name": "Ana Lima"})";
const QByteArray kOpen =
    R"([{"id": 1, "contact": {"name": "Maria Souza"}, "status": "open"},)"
    R"( {"id": 2, "contact": {"name": "Pedro"}, "status": "open"},)"
    R"( {"id": 3, "contact": {"name": "Rita"}, "status": "open"}])";

// Text typed into whatever has the keyboard.
void typeInto(QWindow* window, const QString& text) {
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void press(QWindow* window, const QString& sequence) {
    const QKeyCombination chord = QKeySequence(sequence)[0];
    QTest::keyClick(window, chord.key(), chord.keyboardModifiers());
}

}  // namespace

class TestShortcutKeys : public QObject {
    Q_OBJECT

    ScriptedServer m_server;
    FakeMessagesApi m_messages;
    std::unique_ptr<AppFixture> m_app;
    QQuickWindow* m_window = nullptr;
    QList<DialogRequest> m_dialogs;
    bool m_holdDialogs = false;  // dialogs stay open until the test finishes them

    QQuickItem* item(const QString& name) { return itemNamed(m_window->contentItem(), name); }
    void type(const QString& text) { typeInto(m_window, text); }
    // Popups hang in the window's overlay while open.
    bool shown(const QString& name) {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    HomeScreenState* home() { return m_window->findChild<HomeScreenState*>(); }
    // The conversation on screen: beside the list, or the page on top.
    ChatScreenState* chat() {
        for (const QString& name : {QStringLiteral("conversationPage"),
                                    QStringLiteral("embeddedConversation")})
            if (QQuickItem* screen = item(name); screen && screen->isVisible())
                return screen->findChild<ChatScreenState*>(QStringLiteral("chatState"));
        return nullptr;
    }
    qint64 chatTicket() {
        ChatScreenState* state = chat();
        return state ? state->ticketId() : 0;
    }
    int requests(const QByteArray& method, const QByteArray& prefix) {
        int n = 0;
        for (const RecordedRequest& r : m_server.requests())
            n += r.method == method && r.target.startsWith(prefix);
        return n;
    }
    void openConversation(qint64 ticketId) {
        home()->openTicket(ticketId);
        QTRY_COMPARE(chatTicket(), ticketId);
        QTRY_VERIFY(!chat()->loading());
    }
    void narrow() {
        m_window->setWidth(800);
        QTRY_VERIFY(!home()->twoPane());
    }

    // What each entry of the table does, by name: presses `sequence` and checks the effect.
    QHash<QString, std::function<void(const QString&)>> cases() {
        QHash<QString, std::function<void(const QString&)>> cases;
        cases.insert(QStringLiteral("help"), [this](const QString& sequence) {
            press(m_window, sequence);
            QTRY_VERIFY(shown(QStringLiteral("shortcutList")));
            QTest::keyClick(m_window, Qt::Key_Escape);
            QTRY_VERIFY(!shown(QStringLiteral("shortcutList")));
        });
        for (const QVariant& tab : HomeScreenState::tabs()) {
            const QString code = tab.toMap().value(QStringLiteral("code")).toString();
            cases.insert(QStringLiteral("tab_") + code, [this, code](const QString& sequence) {
                // From another tab, and from a page over the inbox.
                home()->changeStatus(code == QLatin1String("closed") ? QStringLiteral("open")
                                                                     : QStringLiteral("closed"));
                QMetaObject::invokeMethod(item(QStringLiteral("settingsButton")), "clicked");
                QTRY_VERIFY(item(QStringLiteral("settingsPage")));
                press(m_window, sequence);
                QTRY_COMPARE(home()->status(), code);
                QTRY_VERIFY(!item(QStringLiteral("settingsPage")));
            });
        }
        cases.insert(QStringLiteral("nextTicket"), [this](const QString& sequence) {
            // Nothing open: the first row; past the last row nothing moves.
            for (const qint64 expected : {1, 2, 3, 3}) {
                press(m_window, sequence);
                QTRY_COMPARE(home()->selectedId(), expected);
            }
            // In the narrow layout, from the conversation page, the next ticket replaces it.
            narrow();
            home()->openTicket(1);
            QTRY_COMPARE(chatTicket(), qint64(1));
            press(m_window, sequence);
            QTRY_COMPARE(chatTicket(), qint64(2));
            QCOMPARE(itemsNamed(m_window->contentItem(), QStringLiteral("conversationPage")).size(), 1);
        });
        cases.insert(QStringLiteral("previousTicket"), [this](const QString& sequence) {
            // Nothing open: the last row; past the first row nothing moves.
            for (const qint64 expected : {3, 2, 1, 1}) {
                press(m_window, sequence);
                QTRY_COMPARE(home()->selectedId(), expected);
            }
        });
        cases.insert(QStringLiteral("search"), [this](const QString& sequence) {
            press(m_window, sequence);
            QTRY_VERIFY(item(QStringLiteral("searchField"))->hasActiveFocus());
        });
        cases.insert(QStringLiteral("refresh"), [this](const QString& sequence) {
            const int before = requests("GET", "/api/tickets?");
            press(m_window, sequence);
            QTRY_VERIFY(requests("GET", "/api/tickets?") > before);
        });
        cases.insert(QStringLiteral("send"), [this](const QString& sequence) {
            openConversation(1);
            const int sent = requests("POST", "/api/tickets/1/messages");
            QQuickItem* field = item(QStringLiteral("messageField"));
            field->forceActiveFocus();
            type(QStringLiteral("Olá"));
            press(m_window, sequence);
            QTRY_COMPARE(requests("POST", "/api/tickets/1/messages"), sent + 1);
        });
        cases.insert(QStringLiteral("attach"), [this](const QString& sequence) {
            openConversation(1);
            press(m_window, sequence);
            QTRY_COMPARE(m_dialogs.size(), 1);
            QCOMPARE(m_dialogs.constFirst().kind, Dialogs::OpenFileDialog);
        });
        cases.insert(QStringLiteral("find"), [this](const QString& sequence) {
            m_messages.lists[1] = {messageJson(11, "received", "Ação confirmada"),
                                   messageJson(12, "sent", "A acao foi feita; outra AÇÃO?"),
                                   messageJson(13, "received", "nada aqui")};
            openConversation(1);
            QTRY_COMPARE(chat()->messages()->rowCount(), 3);
            // The keyboard in the conversation: the find bar, not the inbox's search.
            item(QStringLiteral("messageField"))->forceActiveFocus();
            press(m_window, sequence);
            QTRY_VERIFY(shown(QStringLiteral("findField")));
            QVERIFY(item(QStringLiteral("findField"))->hasActiveFocus());
            type(QStringLiteral("acao"));
            ConversationFind* find = chat()->find();
            QTRY_COMPARE(find->count(), 3);
            QCOMPARE(find->statusText(), QStringLiteral("1 de 3"));
            QCOMPARE(find->currentRow(), 1);
            QTest::keyClick(m_window, Qt::Key_Return);
            QCOMPARE(find->statusText(), QStringLiteral("2 de 3"));
            QTest::keyClick(m_window, Qt::Key_Return);
            QCOMPARE(find->currentRow(), 0);
            QTest::keyClick(m_window, Qt::Key_Return, Qt::ShiftModifier);
            QCOMPARE(find->statusText(), QStringLiteral("2 de 3"));
            // The bubbles mark their matches.
            const QModelIndex second = chat()->messages()->index(1);
            QVERIFY(second.data(MessageListModel::MarkedBodyRole).toString().contains(
                QStringLiteral(">acao</span>")));
            QTest::keyClick(m_window, Qt::Key_Escape);
            QTRY_VERIFY(!shown(QStringLiteral("findField")));
            QCOMPARE(second.data(MessageListModel::MarkedBodyRole).toString(), QString());

            // The keyboard in the inbox: Ctrl+F is the inbox's search again.
            item(QStringLiteral("ticketList"))->forceActiveFocus();
            press(m_window, sequence);
            QTRY_VERIFY(item(QStringLiteral("searchField"))->hasActiveFocus());
            QVERIFY(!find->isOpen());
        });
        cases.insert(QStringLiteral("quickReplies"), [this](const QString& sequence) {
            openConversation(1);
            QQuickItem* field = item(QStringLiteral("messageField"));
            field->forceActiveFocus();
            type(QStringLiteral("Oi. "));
            press(m_window, sequence);
            QTRY_VERIFY(shown(QStringLiteral("quickReplyRows")));
            // Into the list and back out at the cursor, the text around it kept.
            QTest::keyClick(m_window, Qt::Key_Down);
            QTest::keyClick(m_window, Qt::Key_Return);
            QTRY_VERIFY(!shown(QStringLiteral("quickReplyRows")));
            QCOMPARE(field->property("text").toString(),
                     QStringLiteral("Oi. O protocolo do seu atendimento é 1."));
        });
        cases.insert(QStringLiteral("emoji"), [this](const QString& sequence) {
            openConversation(1);
            QQuickItem* field = item(QStringLiteral("messageField"));
            field->forceActiveFocus();
            type(QStringLiteral("Valeu !"));
            QTest::keyClick(m_window, Qt::Key_Left);
            press(m_window, sequence);
            QTRY_VERIFY(shown(QStringLiteral("emojiSearch")));
            QTRY_VERIFY(item(QStringLiteral("emojiSearch"))->hasActiveFocus());
            // Searched by its Portuguese name, accents ignored; Enter takes the first found.
            type(QStringLiteral("joinha"));
            QTest::keyClick(m_window, Qt::Key_Return);
            QTRY_COMPARE(field->property("text").toString(), QStringLiteral("Valeu \U0001F44D!"));
            QTest::keyClick(m_window, Qt::Key_Escape);
            QTRY_VERIFY(!shown(QStringLiteral("emojiSearch")));
            // The one just used opens the panel next time, among the recent ones.
            press(m_window, sequence);
            QTRY_VERIFY(shown(QStringLiteral("emojiGrid")));
            QCOMPARE(EmojiRecents::instance()->recent(), QStringList{QStringLiteral("\U0001F44D")});
            QTest::keyClick(m_window, Qt::Key_Escape);
        });
        cases.insert(QStringLiteral("details"), [this](const QString& sequence) {
            openConversation(1);
            press(m_window, sequence);
            QTRY_VERIFY(chat()->notes()->shown());
            QVERIFY(shown(QStringLiteral("observationsField")));
        });
        cases.insert(QStringLiteral("leaveMode"), [this](const QString& sequence) {
            openConversation(1);
            Message message;
            message.id = 50;
            message.body = QStringLiteral("Oi");
            chat()->startReply(message);
            QCOMPARE(chat()->composer()->mode(), ComposerState::Reply);
            press(m_window, sequence);
            QTRY_COMPARE(chat()->composer()->mode(), ComposerState::Normal);
        });
        return cases;
    }

private Q_SLOTS:
    void initTestCase() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        m_server.setHandler([this](const RecordedRequest& request) {
            const QUrl url(QString::fromUtf8(request.target));
            const QString path = url.path();
            if (path == QLatin1String("/api/auth/login"))
                return CannedReply::json(200, R"({"token": "tok", "user": )" + kUser + "}");
            if (path == QLatin1String("/api/auth/me")) return CannedReply::json(200, kUser);
            if (path == QLatin1String("/api/tickets/stats"))
                return CannedReply::json(200, R"({"open": 3, "queue": 0, "pending": 0, "closed": 0})");
            if (path == QLatin1String("/api/tickets")) {
                const QString status = QUrlQuery(url).queryItemValue(QStringLiteral("status"));
                return CannedReply::json(200, status == QLatin1String("open") ? kOpen : "[]");
            }
            if (path.contains(QLatin1String("/messages"))) return m_messages.answer(request);
            return CannedReply::json(204, {});
        });
    }

    void init() {
        m_dialogs.clear();
        m_holdDialogs = false;
        m_messages = FakeMessagesApi();
        m_app.reset();  // a failed init leaves its program behind
        m_app = std::make_unique<AppFixture>(m_server.origin());
        m_app->dialogs().setPresenter([this](const DialogRequest& r) {
            m_dialogs << r;
            if (!m_holdDialogs) m_app->dialogs().finish(r.id);
        });
        m_window = m_app->loadRoot();
        QVERIFY(m_window);
        QTRY_VERIFY(m_app->auth().ready());
        AppUser user = waitOrThrow(
            m_app->auth().api().login(QStringLiteral("ana@demo.test"), QStringLiteral("x")));
        waitOrThrow(m_app->auth().onLogin(user));
        QTRY_VERIFY(home());
        QTRY_COMPARE(home()->shownTickets().count(), 3);
        QVERIFY(home()->twoPane());
    }

    void cleanup() {
        m_window = nullptr;
        m_app.reset();
    }

    // Each entry with each of its sequences, so the sheet never lists a key that does nothing.
    void everyEntryDoesWhatTheSheetSays_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sequence");
        for (const KeyboardShortcut& entry : KeyboardShortcuts::table())
            for (const QString& sequence : entry.sequences)
                QTest::addRow("%s %s", qPrintable(entry.name), qPrintable(sequence))
                    << entry.name << sequence;
    }
    void everyEntryDoesWhatTheSheetSays() {
        QFETCH(QString, name);
        QFETCH(QString, sequence);
        const auto all = cases();
        QVERIFY2(all.contains(name), qPrintable(QStringLiteral("no case for ") + name));
        all.value(name)(sequence);
    }

    // Ctrl+F is in two groups (the inbox's search, the conversation's find): a sequence may
    // repeat across groups, which the views keep apart, never within one.
    void tableIsWellFormed() {
        QSet<QString> seen;
        for (const KeyboardShortcut& entry : KeyboardShortcuts::table()) {
            QVERIFY(!entry.description.isEmpty() && !entry.group.isEmpty());
            QVERIFY(!entry.sequences.isEmpty());
            for (const QString& sequence : entry.sequences) {
                const QKeySequence keys(sequence);
                QVERIFY2(keys.count() == 1 && keys[0].key() != Qt::Key_unknown, qPrintable(sequence));
                const QString key = entry.group + QLatin1Char('|') + keys.toString();
                QVERIFY2(!seen.contains(key), qPrintable(sequence));
                seen.insert(key);
            }
        }
        QCOMPARE(KeyboardShortcuts::sequence(QStringLiteral("tab_queue")), QStringLiteral("Ctrl+2"));
        QTest::ignoreMessage(QtWarningMsg, "no shortcut named \"no such entry\"");
        QVERIFY(KeyboardShortcuts::sequences(QStringLiteral("no such entry")).isEmpty());
    }

    // While a dialog waits for an answer the window's shortcuts stand still; once it has closed
    // they act again.
    void noShortcutWhileADialogIsOpen() {
        openConversation(1);
        m_holdDialogs = true;
        QCoro::Task<bool> asking = m_app->dialogs().confirm(
            QStringLiteral("Encerrar?"), QStringLiteral("Tem certeza?"), QStringLiteral("Sim"),
            QStringLiteral("Não"));
        QTRY_COMPARE(m_dialogs.size(), 1);
        QVERIFY(m_app->dialogs().showing());

        QSignalSpy tabs(home(), &HomeScreenState::statusChanged);
        QSignalSpy selection(home(), &HomeScreenState::selectionChanged);
        press(m_window, KeyboardShortcuts::sequence(QStringLiteral("tab_queue")));
        press(m_window, KeyboardShortcuts::sequence(QStringLiteral("nextTicket")));
        press(m_window, KeyboardShortcuts::sequence(QStringLiteral("attach")));
        press(m_window, KeyboardShortcuts::sequence(QStringLiteral("help")));
        QVERIFY(!tabs.wait(300));
        QCOMPARE(selection.size(), 0);
        QCOMPARE(m_dialogs.size(), 1);
        QVERIFY(!shown(QStringLiteral("shortcutList")));

        m_app->dialogs().finish(m_dialogs.constFirst().id, false);
        QVERIFY(!m_app->dialogs().showing());
        press(m_window, KeyboardShortcuts::sequence(QStringLiteral("tab_queue")));
        QTRY_COMPARE(home()->status(), QStringLiteral("queue"));
    }

    // "/" at the start of the message: the list filters as the attendant types, Enter puts the
    // reply in place of the command with its variables filled, Escape leaves the text alone.
    void slashOpensTheQuickReplies() {
        openConversation(1);
        const int sent = requests("POST", "/api/tickets/1/messages");
        QQuickItem* field = item(QStringLiteral("messageField"));
        field->forceActiveFocus();
        type(QStringLiteral("/"));
        QTRY_VERIFY(shown(QStringLiteral("quickReplyRows")));
        QCOMPARE(chat()->quickReplies()->count(), exampleQuickReplies().size());
        type(QStringLiteral("ENC"));
        QTRY_COMPARE(chat()->quickReplies()->count(), 1);
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(!shown(QStringLiteral("quickReplyRows")));
        QCOMPARE(field->property("text").toString(),
                 QStringLiteral("Posso ajudar em algo mais, Maria? Obrigado pelo contato e tenha um ótimo dia!"));
        QCOMPARE(chat()->composer()->text(), field->property("text").toString());
        QCOMPARE(requests("POST", "/api/tickets/1/messages"), sent);  // Enter took the reply only

        field->setProperty("text", QString());
        type(QStringLiteral("/x"));
        QTRY_VERIFY(shown(QStringLiteral("quickReplyEmpty")));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!shown(QStringLiteral("quickReplyList")) && !shown(QStringLiteral("quickReplyEmpty")));
        QCOMPARE(field->property("text").toString(), QStringLiteral("/x"));
    }

    // A snack bar is a notice, not a dialog: the keys go on working under it.
    void aSnackBarLeavesTheKeysAlone() {
        m_holdDialogs = true;
        QCoro::Task<> notice = m_app->dialogs().showSnackBar(QStringLiteral("Salvo"));
        QTRY_COMPARE(m_dialogs.size(), 1);
        QVERIFY(!m_app->dialogs().showing());
        press(m_window, KeyboardShortcuts::sequence(QStringLiteral("tab_queue")));
        QTRY_COMPARE(home()->status(), QStringLiteral("queue"));
        m_app->dialogs().finish(m_dialogs.constFirst().id);
    }
};

QTEST_MAIN(TestShortcutKeys)
#include "tst_shortcut_keys.moc"
