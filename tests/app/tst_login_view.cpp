// The root view and the sign-in screen, offscreen: boot reaches the form; Enter submits only
// from the password field; the busy state; the eye button; failures reach the error dialog.

#include "app_fixture.h"
#include "screens/login_screen/login_screen_state.h"
#include "app_theme.h"
#include "wait_for.h"

#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KovalinthPlugin)

class TestLoginView : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    QQuickWindow* m_window = nullptr;
    QList<DialogRequest> m_requests;

    QQuickItem* field(const char* name) { return m_app->find(QString::fromLatin1(name)); }

    void type(const char* fieldName, const QString& text) {
        QQuickItem* item = field(fieldName);
        QVERIFY(item);
        item->forceActiveFocus();
        item->setProperty("text", QString());
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, m_window, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void init() {
        m_requests.clear();
        m_app = std::make_unique<AppFixture>();
        // Dialogs stay open until the test closes them.
        m_app->dialogs().setPresenter([this](const DialogRequest& r) { m_requests << r; });
        m_window = m_app->loadRoot();
        QVERIFY(m_window);
        QTRY_VERIFY(m_app->auth().ready());
        QTRY_VERIFY(field("emailField"));
    }

    void cleanup() {
        m_window = nullptr;
        m_app.reset();
    }

    void bootWithoutTokenShowsTheForm() {
        QVERIFY(!m_app->auth().isLoggedIn());
        QVERIFY(field("passwordField"));
        QVERIFY(field("signInButton")->isEnabled());
        // No theme stored: the system's (offscreen: light palette) replaces the boot default.
        QVERIFY(m_app->auth().theme() != QString());
    }

    void enterInEmailFieldDoesNotSubmit() {
        type("passwordField", QStringLiteral("secret"));
        type("emailField", QStringLiteral("ana@example.com"));
        QTest::keyClick(m_window, Qt::Key_Return);
        // A sign-in that started would end in the error dialog (nothing answers it).
        QVERIFY(!QTest::qWaitFor([this] { return !m_requests.isEmpty(); }, 1000));
        QVERIFY(field("signInButton")->isEnabled());
    }

    void enterInPasswordFieldSubmitsAndFailureShowsDialog() {
        type("emailField", QStringLiteral("  ana@example.com "));
        type("passwordField", QStringLiteral(" secret "));
        QTest::keyClick(m_window, Qt::Key_Return);
        // Busy at once: the button cannot be pressed again.
        QVERIFY(!field("signInButton")->isEnabled());
        QTRY_COMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests[0].title, QStringLiteral("Falha ao entrar"));
        QVERIFY(!m_requests[0].message.isEmpty());
        QVERIFY(!m_requests[0].message.contains(QLatin1String("secret")));
        // Still busy while the dialog is open.
        QVERIFY(!field("signInButton")->isEnabled());
        m_app->dialogs().finish(m_requests[0].id);
        QTRY_VERIFY(field("signInButton")->isEnabled());
        // The form is as it was.
        QCOMPARE(field("emailField")->property("text").toString(), QStringLiteral("  ana@example.com "));
        QCOMPARE(field("passwordField")->property("text").toString(), QStringLiteral(" secret "));
    }

    void emptyFieldsDoNothing_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::newRow("blank e-mail") << "   " << "secret";
        QTest::newRow("empty password") << "ana@example.com" << "";
        QTest::newRow("both empty") << "" << "";
    }
    void emptyFieldsDoNothing() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        type("emailField", email);
        type("passwordField", password);
        QTest::keyClick(m_window, Qt::Key_Return);
        QMetaObject::invokeMethod(field("signInButton"), "clicked");
        // A sign-in that started would end in the error dialog (nothing answers it).
        QVERIFY(!QTest::qWaitFor([this] { return !m_requests.isEmpty(); }, 1000));
        QVERIFY(field("signInButton")->isEnabled());
    }

    void eyeButtonTogglesMasking() {
        QQuickItem* password = field("passwordField");
        const int passwordMode = 2;  // TextInput.Password
        QCOMPARE(password->property("echoMode").toInt(), passwordMode);
        QCOMPARE(password->property("passwordCharacter").toString(), QStringLiteral("•"));
        QMetaObject::invokeMethod(field("eyeButton"), "clicked");
        QCOMPARE(password->property("echoMode").toInt(), 0);  // TextInput.Normal
        QMetaObject::invokeMethod(field("eyeButton"), "clicked");
        QCOMPARE(password->property("echoMode").toInt(), passwordMode);
    }

    // Tab visits every control in reading order and comes back; each shows the focus ring.
    void tabReachesEveryControlInOrder() {
        QTRY_VERIFY(field("emailField")->hasActiveFocus());
        const char* order[] = {"passwordField", "eyeButton", "signInButton", "emailField"};
        for (const char* name : order) {
            QTest::keyClick(m_window, Qt::Key_Tab);
            QVERIFY2(field(name)->hasActiveFocus(), name);
        }
        QTest::keyClick(m_window, Qt::Key_Tab);
        QTest::keyClick(m_window, Qt::Key_Tab);
        QVERIFY(field("eyeButton")->property("visualFocus").toBool());
        // Space on the focused eye button unmasks the password.
        QTest::keyClick(m_window, Qt::Key_Space);
        QCOMPARE(field("passwordField")->property("echoMode").toInt(), 0);
        QTest::keyClick(m_window, Qt::Key_Tab);
        QVERIFY(field("signInButton")->property("visualFocus").toBool());
    }

    // The high-contrast theme draws the ring in its yellow focus colour.
    void focusRingUsesTheThemeFocusColour() {
        waitOrThrow(m_app->auth().setTheme(QStringLiteral("hc")));
        QTRY_COMPARE(m_app->context().theme().color(QStringLiteral("focus")), QColor(0xFFFFEB3B));
        QQuickItem* button = field("signInButton");
        QQuickItem* ring = nullptr;
        for (QQuickItem* child : button->property("background").value<QQuickItem*>()->childItems())
            if (child->property("shown").isValid()) ring = child;
        QVERIFY(ring);
        QTRY_COMPARE(ring->property("border").value<QObject*>()->property("color").value<QColor>(),
                     QColor(0xFFFFEB3B));
    }
};

QTEST_MAIN(TestLoginView)
#include "tst_login_view.moc"
