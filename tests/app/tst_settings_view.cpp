// The settings page offscreen, pushed on a StackView the way the inbox pushes it, against a
// scripted server: what it shows once loaded, the switch staying put when the entry cannot be
// written, a theme row repainting the whole window, Tab through every control, the back arrow.

#include "app_fixture.h"
#include "app_theme.h"
#include "quick_replies/quick_reply_book.h"
#include "scripted_server.h"
#include "wait_for.h"

#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

// Loads the settings page into a real QML window and checks it from outside, through item
// properties, key presses and invoked signals. Before each test init builds a fresh app, then an
// engine that loads the harness, and waits until the page is up. The tests find controls by
// objectName and compare them with the scripted server's replies, the recorded dialog requests and
// the app's own theme state. The server is shared by the whole class, while app, engine and window
// last for one test.
Q_IMPORT_QML_PLUGIN(KovalinthPlugin)

namespace {

// The empty initialItem is the page below: pushing the settings brings the stack to depth 2, so
// the back arrow has something to return to.
const QByteArray kHarness = R"(
import QtQuick
import QtQuick.Controls
import Kovalinth

AppWindow {
    width: 800
    height: 600
    StackView {
        objectName: "stack"
        anchors.fill: parent
        initialItem: Item {}
        Component.onCompleted: push(settings)
    }
    Component {
        id: settings
        SettingsScreen {}
    }
}
)";

// Only the second entry carries is_imported, so its line has three parts where the first has two.
const QByteArray kConnections =
    R"([{"name": "Vendas", "status": "CONNECTED"}, {"name": "Suporte", "status": "OPEN", "is_imported": true}])";

}  // namespace

class TestSettingsView : public QObject {
    Q_OBJECT

    ScriptedServer m_server;
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Belongs to the engine as its root object, so it is valid only while m_engine lives.
    QQuickWindow* m_window = nullptr;
    // Dialog requests since init, oldest first.
    QList<DialogRequest> m_requests;

    // Searches the QObject tree under the root window and gives null when nothing matches; tests
    // that use the result directly rely on init having waited for the page.
    template <typename T = QQuickItem>
    T* find(const char* name) {
        return m_engine->rootObjects().constFirst()->findChild<T*>(QString::fromLatin1(name));
    }
    // The texts of every visible label under `item`, in tree order.
    static QStringList texts(QQuickItem* item) {
        QStringList out;
        for (QQuickItem* child : item->childItems()) {
            // Skips the hidden child's whole subtree as well, so collapsed parts of a row add no
            // text.
            if (!child->isVisible()) continue;
            // Matching by class name also catches types derived from QQuickText, such as the
            // Controls' Label.
            if (child->inherits("QQuickText")) out << child->property("text").toString();
            out << texts(child);
        }
        return out;
    }

private Q_SLOTS:
    // The style has to be chosen before any QML that imports Controls is loaded, hence once, ahead
    // of the first init.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void init() {
        m_requests.clear();
        m_server.setHandler([](const RecordedRequest& request) {
            if (request.target.endsWith("/connections")) return CannedReply::json(200, kConnections);
            return CannedReply::json(200, R"([{"name": "Financeiro"}, {"name": "Comercial"}])");
        });
        m_app = std::make_unique<AppFixture>(m_server.origin());
        // Records the request, then finishes it at once, so code awaiting a dialog goes on without
        // a user.
        m_app->dialogs().setPresenter([this](const DialogRequest& r) {
            m_requests << r;
            m_app->dialogs().finish(r.id);
        });
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->loadData(kHarness);
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // The first find can be null until the page has been pushed. This is the last wait before
        // showsWhatWasLoaded reads its values with plain comparisons.
        QTRY_VERIFY(find("startupSwitch") && find("startupSwitch")->isVisible());
    }

    void cleanup() {
        // Torn down in reverse: the pointer is dropped before the engine deletes the window, and
        // the QML goes before the app whose objects it uses.
        m_window = nullptr;
        m_engine.reset();
        m_app.reset();
    }

    void showsWhatWasLoaded() {
        // Start-up wrote the autostart entry (first run), so the switch reads it as on.
        QVERIFY(find("startupSwitch")->property("value").toBool());
#ifdef Q_OS_WIN
        const QString startupTitle = QStringLiteral("Iniciar com o Windows");
#else
        const QString startupTitle = QStringLiteral("Iniciar com o sistema");
#endif
        QCOMPARE(find("startupTitle")->property("text").toString(), startupTitle);
        QVERIFY(!find("companyProgress")->isVisible());
        QCOMPARE(texts(find("connectionsRow")),
                 (QStringList{"link", "Conexões (2)", "Vendas · CONNECTED",
                              "Suporte · OPEN · Instância importada"}));
        QCOMPARE(texts(find("sectorsRow")),
                 (QStringList{"account_tree", "Filas e setores (2)", "Financeiro · Comercial"}));
        // mid(1) drops the row's leading text, and the address is built from the server's origin
        // because that is known only at run time.
        QCOMPARE(texts(find("serverRow")).mid(1),
                 (QStringList{"Servidor", m_server.origin() + QStringLiteral("/api")}));
        QCOMPARE(texts(find("versionRow")).mid(1), (QStringList{"Versão", "1.0.0"}));
        QVERIFY(m_requests.isEmpty());
    }

    // The autostart folder cannot be written: the switch stays on and the dialog names why.
    void switchKeepsItsValueWhenTheEntryCannotChange() {
        QQuickItem* toggle = find("startupSwitch");
        QVERIFY(toggle->property("value").toBool());
        const QString autostart =
            QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/autostart");
        QFile::remove(autostart + QStringLiteral("/kovalinth.desktop"));
        QVERIFY(QDir(autostart).removeRecursively());
        // A plain file where the folder should be makes creating anything beneath it fail,
        // whatever the user's permissions.
        QFile blocker(autostart);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        // Turning it off succeeds (nothing to remove), turning it back on cannot write the file.
        QMetaObject::invokeMethod(toggle, "clicked");
        QTRY_VERIFY(!toggle->property("value").toBool());
        QMetaObject::invokeMethod(toggle, "clicked");
        // The count covers both clicks, so a single request also shows that turning it off raised
        // no dialog.
        QTRY_COMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests[0].title, QStringLiteral("Inicialização não alterada"));
        QVERIFY(!toggle->property("value").toBool());
        // The control's own checked state has to agree with value, or the switch would show a
        // change that was not made.
        QVERIFY(!toggle->property("checked").toBool());
    }

    // Space on a focused row changes the theme of the whole window at once.
    void themeRowRepaintsTheWindow() {
        QQuickItem* hc = find("themeRow_hc");
        hc->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key_Space);
        QTRY_COMPARE(m_app->auth().theme(), QStringLiteral("hc"));
        QVERIFY(hc->property("checked").toBool());
        QVERIFY(!find("themeRow_dark")->property("checked").toBool());
        QCOMPARE(m_app->context().theme().code(), QStringLiteral("hc"));
        QTRY_COMPARE(m_app->context().theme().color(QStringLiteral("pageBackground")),
                     QColor(Qt::black));
    }

    void tabReachesEveryControlInOrder() {
        // Focus starts on the back button, which is also the last name in the list, so the test
        // walks one full Tab cycle.
        QTRY_VERIFY(find("backButton")->hasActiveFocus());
        // Each quick reply's row has its buttons (none here: nobody is signed in).
        QStringList order{"startupSwitch", "themeRow_dark", "themeRow_light", "themeRow_hc",
                          "notificationsSwitch", "soundSwitch", "messageTextSwitch",
                          "spellCheckSwitch"};
        // Two names per reply, in Tab order: two replies would add four stops, none adds nothing.
        for (int i = 0; i < m_app->context().quickReplies().count(); ++i)
            order << "editQuickReply" << "deleteQuickReply";
        order << "addQuickReply" << "importQuickReplies" << "exportQuickReplies" << "backButton";
        for (const QString& name : order) {
            QTest::keyClick(m_window, Qt::Key_Tab);
            QQuickItem* focused = m_window->activeFocusItem();
            QVERIFY2(focused && focused->objectName() == name,
                     qPrintable(name + QStringLiteral(" expected, focus on ") +
                                (focused ? focused->objectName() : QStringLiteral("nothing"))));
            // visualFocus is true only when focus came from the keyboard, so this checks that the
            // focus mark shows too.
            QVERIFY2(focused->property("visualFocus").toBool(), qPrintable(name));
        }
    }

    void backArrowReturnsToThePageBelow() {
        QObject* stack = find<QObject>("stack");
        QCOMPARE(stack->property("depth").toInt(), 2);
        QMetaObject::invokeMethod(find("backButton"), "clicked");
        QTRY_COMPARE(stack->property("depth").toInt(), 1);
    }
};

// The class is declared in a .cpp, so its moc output must be included after it.
QTEST_MAIN(TestSettingsView)
#include "tst_settings_view.moc"
