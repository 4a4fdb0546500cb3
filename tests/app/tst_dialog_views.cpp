// The dialogs drawn by QML: every kind has a view; the error dialog's texts, the empty-message
// text, the 420 wide message block; the answers of the confirm and choice dialogs and of the
// snack bar; every way of closing a dialog resuming its caller.

#include "app_fixture.h"
#include "errors.h"

#include <QMetaEnum>
#include <optional>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KovalinthPlugin)

class TestDialogViews : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    QQuickWindow* m_window = nullptr;

    QQuickItem* item(const char* name) { return m_app->find(QString::fromLatin1(name)); }

    // Items made by a Repeater are found through the visual tree only.
    static QQuickItem* visualItem(QQuickItem* root, const QString& name) {
        if (root->objectName() == name) return root;
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* found = visualItem(child, name)) return found;
        return nullptr;
    }
    QQuickItem* choice(int index) {
        return visualItem(m_window->contentItem(), QStringLiteral("choice%1").arg(index));
    }

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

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
        bool closed = false;
        m_app->dialogs()
            .showAppErrorDialog(ApiError(QStringLiteral("Erro 500")), QStringLiteral("Falha ao entrar"))
            .then([&closed] { closed = true; });
        QTRY_VERIFY(item("dialogTitle"));
        QCOMPARE(item("dialogTitle")->property("text").toString(), QStringLiteral("Falha ao entrar"));
        QCOMPARE(item("dialogMessage")->property("text").toString(), QStringLiteral("Erro 500"));
        QVERIFY(!closed);
        if (how == QLatin1String("button"))
            QMetaObject::invokeMethod(item("closeButton"), "clicked");
        else
            QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(closed);
    }

    void everyKindHasAView() {
        const QMetaEnum kinds = QMetaEnum::fromType<Dialogs::Kind>();
        for (int i = 0; i < kinds.keyCount(); ++i)
            QVERIFY2(m_app->dialogs().hostKinds().contains(kinds.value(i)), kinds.key(i));
    }

    void emptyMessageAndDefaultTitle() {
        m_app->dialogs().showAppErrorDialog(ApiError(QString()));
        QTRY_VERIFY(item("dialogMessage"));
        QCOMPARE(item("dialogTitle")->property("text").toString(),
                 QStringLiteral("Não foi possível concluir"));
        QCOMPARE(item("dialogMessage")->property("text").toString(),
                 QStringLiteral("Ocorreu um erro inesperado. Tente novamente."));
    }

    void longMessageWrapsWithin420() {
        const QString longText = QStringLiteral("Uma mensagem muito longa ").repeated(40);
        m_app->dialogs().showAppErrorDialog(Failure(longText));
        QTRY_VERIFY(item("dialogMessage"));
        QTRY_VERIFY(item("dialogMessage")->width() > 0);
        QVERIFY(item("dialogMessage")->width() <= 420);
        QVERIFY(item("dialogMessage")->height() > 3 * 14);
    }

    void confirmAnswers_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirm button") << "confirmButton" << true;
        QTest::newRow("Enter on the focused confirm button") << "enter" << true;
        QTest::newRow("cancel button") << "cancelButton" << false;
        QTest::newRow("Escape") << "escape" << false;
    }
    void confirmAnswers() {
        QFETCH(QString, how);
        QFETCH(bool, confirmed);
        std::optional<bool> answer;
        m_app->dialogs()
            .confirm(QStringLiteral("Apagar mensagem"), QStringLiteral("Tem certeza?"),
                     QStringLiteral("Apagar"), QStringLiteral("Cancelar"), true)
            .then([&answer](bool value) { answer = value; });
        QTRY_VERIFY(item("confirmButton"));
        QCOMPARE(item("dialogTitle")->property("text").toString(), QStringLiteral("Apagar mensagem"));
        if (how == QLatin1String("escape"))
            QTest::keyClick(m_window, Qt::Key_Escape);
        else if (how == QLatin1String("enter"))
            QTest::keyClick(m_window, Qt::Key_Return);
        else
            QMetaObject::invokeMethod(item(how.toLatin1().constData()), "clicked");
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, confirmed);
        QTRY_VERIFY(!item("confirmButton"));
    }

    void choiceAnswers() {
        std::optional<int> answer;
        m_app->dialogs()
            .choose(QStringLiteral("Recusar"), {},
                    {QStringLiteral("Um"), QStringLiteral("Dois"), QStringLiteral("Três")})
            .then([&answer](int value) { answer = value; });
        QTRY_VERIFY(choice(2));
        QMetaObject::invokeMethod(choice(1), "clicked");
        QTRY_COMPARE(answer.value_or(-2), 1);

        answer.reset();
        m_app->dialogs()
            .choose(QStringLiteral("Recusar"), {}, {QStringLiteral("Um")})
            .then([&answer](int value) { answer = value; });
        QTRY_VERIFY(choice(0));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_COMPARE(answer.value_or(-2), -1);
    }

    void snackBarShowsAndGoesByItself() {
        bool gone = false;
        m_app->dialogs().showSnackBar(QStringLiteral("Mensagem encaminhada"), 150).then([&gone] {
            gone = true;
        });
        QTRY_VERIFY(item("snackBarText"));
        QCOMPARE(item("snackBarText")->property("text").toString(),
                 QStringLiteral("Mensagem encaminhada"));
        QTRY_VERIFY(gone);
    }

    // The dialog takes the keyboard: Tab stays on its one button, and Enter closes it.
    void closeButtonHasTheKeyboard() {
        bool closed = false;
        m_app->dialogs().showAppErrorDialog(Failure(QStringLiteral("x"))).then([&closed] {
            closed = true;
        });
        QTRY_VERIFY(item("closeButton"));
        QQuickItem* close = item("closeButton");
        QTRY_VERIFY(close->hasActiveFocus());
        QTest::keyClick(m_window, Qt::Key_Tab);
        QVERIFY(close->hasActiveFocus());
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(closed);
    }
};

QTEST_MAIN(TestDialogViews)
#include "tst_dialog_views.moc"
