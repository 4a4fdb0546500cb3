// The real app against the demo server: sign in from the form, reach the inbox frame, restart
// signed in without typing, and sign out back to the form.

#include "app_fixture.h"
#include "tst_devserver_harness.h"

#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KovalinthPlugin)

class TestAppSession : public QObject {
    Q_OBJECT

    DevServer m_server;
    QTemporaryDir m_tokens;

    static void type(QQuickWindow* window, QQuickItem* field, const QString& text) {
        field->forceActiveFocus();
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

private Q_SLOTS:
    void initTestCase() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QVERIFY2(m_server.start(), qPrintable(m_server.error));
    }

    void signInRestartSignOut() {
        {
            AppFixture app(m_server.origin, m_tokens.path());
            QQuickWindow* window = app.loadRoot();
            QVERIFY(window);
            QTRY_VERIFY(app.find(QStringLiteral("emailField")));
            type(window, app.find(QStringLiteral("emailField")), QString::fromLatin1(kDemoEmail));
            type(window, app.find(QStringLiteral("passwordField")), QString::fromLatin1(kDemoPassword));
            QTest::keyClick(window, Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(app.find(QStringLiteral("welcomeLine")), 10000);
            QVERIFY(app.auth().isLoggedIn());
            QVERIFY(app.find(QStringLiteral("welcomeLine"))->property("text").toString().contains(
                app.auth().userName()));
            QVERIFY(!app.auth().userName().isEmpty());
        }
        {
            // A new start with the stored session: no typing, straight to the inbox frame.
            AppFixture app(m_server.origin, m_tokens.path());
            QVERIFY(app.loadRoot());
            QTRY_VERIFY_WITH_TIMEOUT(app.auth().ready(), 10000);
            QVERIFY(app.auth().isLoggedIn());
            QTRY_VERIFY(app.find(QStringLiteral("welcomeLine")));

            QMetaObject::invokeMethod(app.find(QStringLiteral("signOutButton")), "clicked");
            QTRY_VERIFY(app.find(QStringLiteral("emailField")));
            QVERIFY(!app.auth().isLoggedIn());
        }
        {
            // Signed out for good: the next start shows the form.
            AppFixture app(m_server.origin, m_tokens.path());
            QVERIFY(app.loadRoot());
            QTRY_VERIFY_WITH_TIMEOUT(app.auth().ready(), 10000);
            QVERIFY(!app.auth().isLoggedIn());
            QTRY_VERIFY(app.find(QStringLiteral("emailField")));
        }
    }
};

QTEST_MAIN(TestAppSession)
#include "tst_app_session.moc"
