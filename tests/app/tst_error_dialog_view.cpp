// The error dialog drawn by QML: its texts, the empty-message text, the 420 wide message block,
// and every way of closing it resuming the caller.

#include "app_fixture.h"
#include "errors.h"

#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

// Links in the statically built QML module; without this reference its types could be missing when
// the root is loaded.
Q_IMPORT_QML_PLUGIN(KovalinthPlugin)

class TestErrorDialogView : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    QQuickWindow* m_window = nullptr;

    // Looks the item up afresh on each call, so QTRY_VERIFY can poll for one that appears only
    // after the dialog opens.
    QQuickItem* item(const char* name) { return m_app->find(QString::fromLatin1(name)); }

private Q_SLOTS:
    // The style must be chosen before any Controls QML is loaded, hence here and not after
    // loadRoot() in init().
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // Runs before each data row too, so every case starts with a new app and no dialog left from
    // the last. It waits for the sign-in state to settle before a test opens anything.
    void init() {
        m_app = std::make_unique<AppFixture>();
        m_window = m_app->loadRoot();
        QVERIFY(m_window);
        QTRY_VERIFY(m_app->auth().ready());
    }

    void cleanup() { m_app.reset(); }

    void showsTitleAndMessageAndCloses_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Fechar") << "button";
        QTest::newRow("Escape") << "escape";
    }
    void showsTitleAndMessageAndCloses() {
        QFETCH(QString, how);
        // Set by the continuation, which must not run while the dialog is up: it's checked as
        // false once the texts show, and as true only after closing.
        bool closed = false;
        m_app->dialogs()
            .showAppErrorDialog(ApiError(QStringLiteral("Erro 500")), QStringLiteral("Falha ao entrar"))
            .then([&closed] { closed = true; });
        QTRY_VERIFY(item("dialogTitle"));
        QCOMPARE(item("dialogTitle")->property("text").toString(), QStringLiteral("Falha ao entrar"));
        QCOMPARE(item("dialogMessage")->property("text").toString(), QStringLiteral("Erro 500"));
        QVERIFY(!closed);
        // The button's signal is raised directly, with no mouse position involved, while Escape
        // goes through the window as a real key press.
        if (how == QLatin1String("button"))
            QMetaObject::invokeMethod(item("closeButton"), "clicked");
        else
            QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(closed);
    }

    void emptyMessageAndDefaultTitle() {
        // No title is passed, so this covers both fallbacks at once.
        m_app->dialogs().showAppErrorDialog(ApiError(QString()));
        QTRY_VERIFY(item("dialogMessage"));
        QCOMPARE(item("dialogTitle")->property("text").toString(),
                 QStringLiteral("Não foi possível concluir"));
        QCOMPARE(item("dialogMessage")->property("text").toString(),
                 QStringLiteral("Ocorreu um erro inesperado. Tente novamente."));
    }

    void longMessageWrapsWithin420() {
        // 25 characters repeated 40 times make 1000, far too many for one line of 420.
        const QString longText = QStringLiteral("Uma mensagem muito longa ").repeated(40);
        m_app->dialogs().showAppErrorDialog(Failure(longText));
        QTRY_VERIFY(item("dialogMessage"));
        // Before layout the width may still be 0, which would pass the 420 limit without proving
        // anything.
        QTRY_VERIFY(item("dialogMessage")->width() > 0);
        QVERIFY(item("dialogMessage")->width() <= 420);
        // Taller than 42 means the text really wrapped over several lines instead of being cut to
        // one.
        QVERIFY(item("dialogMessage")->height() > 3 * 14);
    }
};

QTEST_MAIN(TestErrorDialogView)
#include "tst_error_dialog_view.moc"
