// The dialogs drawn by QML: every kind has a view; the error dialog's texts, the empty-message
// text, the 420 wide message block; the answers of the confirm and choice dialogs and of the
// snack bar; every way of closing a dialog resuming its caller; the choice dialog's row of
// buttons, the row picker over a long model, and the transfer form.

#include "app_fixture.h"
#include "quick_items.h"
#include "errors.h"

#include <QAbstractListModel>
#include <QMetaEnum>
#include <optional>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

// Opens each dialog in a real window and checks what it draws and what it answers. A test asks the
// fixture's dialogs() for one, and the continuation given to then() stores the answer in a member.
// The test then looks up the drawn items by name, acts on them with a key, a mouse click or an
// invoked signal, and waits for that member to change. Drawing, focus and answers arrive through
// the event loop, so a wait comes before the reads that depend on them. init() clears the answers
// and builds a new fixture for each test row, and cleanup() destroys it.
Q_IMPORT_QML_PLUGIN(KovalinthPlugin)

namespace {

// Rows made up on demand: a long list costs nothing until it is drawn.
class NumberedRows : public QAbstractListModel {
public:
    explicit NumberedRows(int count) : m_count(count) {}
    // The list is flat: a valid parent is itself a row and has no children, so only the root
    // reports the count.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_count; }
    // Texts are computed from the row number alone: row 4321 gives "Cliente 4321", "Protocolo:
    // 4321" and "C1", the last from 4321 % 10.
    QVariant data(const QModelIndex& index, int role) const override {
        switch (role) {
            case Qt::UserRole: return QStringLiteral("Cliente %1").arg(index.row());
            case Qt::UserRole + 1: return QStringLiteral("Protocolo: %1").arg(index.row());
            case Qt::UserRole + 2: return QStringLiteral("C%1").arg(index.row() % 10);
            default: return {};
        }
    }
    // QML delegates read the values by these names, so each one has to stay paired with the role
    // number that data() answers for it.
    QHash<int, QByteArray> roleNames() const override {
        return {{Qt::UserRole, "title"}, {Qt::UserRole + 1, "subtitle"}, {Qt::UserRole + 2, "initials"}};
    }

private:
    int m_count;
};

}  // namespace

// The slots share one set of members, which is sound because Qt Test runs them one after another,
// with init() and cleanup() around every data row.
class TestDialogViews : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    // Set from the fixture in init() and usable only until cleanup() destroys that fixture.
    QQuickWindow* m_window = nullptr;
    // What the dialogs answered. Members, not a test's locals: a test that fails with its dialog
    // still open gets the answer when cleanup() takes the window down, after the test returned.
    bool m_closed = false;
    // Empty means no answer yet, which a plain bool could not tell apart from "no".
    std::optional<bool> m_confirmed;
    // The index of the button or row picked, or -1 when the dialog was dismissed. Since -1 is a
    // real answer, "not answered" has to be the empty state.
    std::optional<int> m_chosen;
    // Empty both before the answer and after a cancelled dialog, so transferDialog() waits on
    // m_closed instead.
    std::optional<TransferAnswer> m_transfer;

    // Looks the item up again on every call. The result is null while no such item exists, so
    // tests wait for it before reading its properties, and wait for null to see a dialog gone.
    QQuickItem* item(const char* name) { return m_app->find(QString::fromLatin1(name)); }

    // Items made by a Repeater are found through the visual tree only.
    QQuickItem* choice(int index) {
        return itemNamed(m_window->contentItem(), QStringLiteral("choice%1").arg(index));
    }
    QQuickItem* anywhere(const QString& name) { return itemNamed(m_window->contentItem(), name); }
    // The item's own rectangle in scene coordinates, with the scale and position of its ancestors
    // applied. Taken during the opening animation it would give a place the item is about to
    // leave.
    QRectF sceneRect(QQuickItem* it) { return it->mapRectToScene(QRectF(0, 0, it->width(), it->height())); }
    // Done with its opening animation (the dialogs grow and fade in). Near enough, not exactly:
    // on a loaded machine the animation can end a hair short of 1 and stay there.
    static bool settled(QQuickItem* it) {
        // Scale and opacity are stored per item, not accumulated, so a button reads 1 while the
        // dialog around it is still growing; hence the walk up to the root. An opacity of 0.9995
        // passes and 0.95 does not.
        for (; it; it = it->parentItem())
            if (qAbs(it->scale() - 1.0) > 1e-3 || qAbs(it->opacity() - 1.0) > 1e-3) return false;
        return true;
    }
    void click(QQuickItem* it) {
        // A failed check returns from this helper only. The calling test runs on and stops at its
        // next check.
        QVERIFY(it);
        // Generous: with two suites running at once the opening animation can take seconds.
        QTRY_VERIFY_WITH_TIMEOUT(settled(it), 20000);
        // The click goes through the window's event delivery, so it reaches whatever lies at that
        // point. Invoking "clicked" on a button skips this and needs no settled position.
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, sceneRect(it).center().toPoint());
    }
    void type(const QString& text) {
        for (const QChar ch : text) {
            // A line break goes as the Return key, as a person would type it. Other characters go
            // as text without a key code, so accents and punctuation need no key of their own.
            // Both reach the item with the focus, which the caller sets first.
            if (ch == QLatin1Char('\n'))
                QTest::keyClick(m_window, Qt::Key_Return);
            else
                QTest::sendKeyEvent(QTest::Click, m_window, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }

private Q_SLOTS:
    // The style has to be chosen before any QML that imports the controls is loaded, so it is set
    // here, ahead of the first init().
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void init() {
        // An answer that came late, during the previous cleanup(), is wiped here before the new
        // window exists.
        m_closed = false;
        m_confirmed.reset();
        m_chosen.reset();
        m_transfer.reset();
        m_app = std::make_unique<AppFixture>();
        m_window = m_app->loadRoot();
        QVERIFY(m_window);
        // A check that fails in init() makes Qt Test skip the test function, so no test starts
        // before auth is ready.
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
        m_app->dialogs()
            .showAppErrorDialog(ApiError(QStringLiteral("Erro 500")), QStringLiteral("Falha ao entrar"))
            .then([this] { m_closed = true; });
        QTRY_VERIFY(item("dialogTitle"));
        QCOMPARE(item("dialogTitle")->property("text").toString(), QStringLiteral("Falha ao entrar"));
        QCOMPARE(item("dialogMessage")->property("text").toString(), QStringLiteral("Erro 500"));
        // Showing the dialog must not resume the caller; only closing it may.
        QVERIFY(!m_closed);
        if (how == QLatin1String("button"))
            QMetaObject::invokeMethod(item("closeButton"), "clicked");
        else
            QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(m_closed);
    }

    void everyKindHasAView() {
        // The kinds come from the enum's meta-object, so a newly added kind is checked without
        // touching this test, and a failure prints its key.
        const QMetaEnum kinds = QMetaEnum::fromType<Dialogs::Kind>();
        for (int i = 0; i < kinds.keyCount(); ++i)
            QVERIFY2(m_app->dialogs().hostKinds().contains(kinds.value(i)), kinds.key(i));
    }

    void emptyMessageAndDefaultTitle() {
        // Neither a message nor a title is given, so both texts below are the defaults. The dialog
        // stays open and goes with the window in cleanup().
        m_app->dialogs().showAppErrorDialog(ApiError(QString()));
        QTRY_VERIFY(item("dialogMessage"));
        QCOMPARE(item("dialogTitle")->property("text").toString(),
                 QStringLiteral("Não foi possível concluir"));
        QCOMPARE(item("dialogMessage")->property("text").toString(),
                 QStringLiteral("Ocorreu um erro inesperado. Tente novamente."));
    }

    void longMessageWrapsWithin420() {
        // 25 characters repeated 40 times make 1,000, far too many for one line.
        const QString longText = QStringLiteral("Uma mensagem muito longa ").repeated(40);
        m_app->dialogs().showAppErrorDialog(Failure(longText));
        QTRY_VERIFY(item("dialogMessage"));
        // Before layout the width is 0, which would pass the limit below without proving anything.
        QTRY_VERIFY(item("dialogMessage")->width() > 0);
        QVERIFY(item("dialogMessage")->width() <= 420);
        // Taller than 42, so the text ran over several lines and was not cut to fit one.
        QVERIFY(item("dialogMessage")->height() > 3 * 14);
    }

    // Two text buttons. A question that destroys or ends something starts the focus on
    // "Cancelar": Enter on it, fresh, answers "no"; any other question keeps Enter for yes.
    void confirmAnswers_data() {
        QTest::addColumn<bool>("destructive");
        // "escape" and "enter" stand for keys; any other value is used as the name of the button
        // to press.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirm button") << true << "confirmButton" << true;
        QTest::newRow("destructive: Enter on the fresh dialog") << true << "enter" << false;
        QTest::newRow("not destructive: Enter on the fresh dialog") << false << "enter" << true;
        QTest::newRow("cancel button") << true << "cancelButton" << false;
        QTest::newRow("Escape") << false << "escape" << false;
    }
    void confirmAnswers() {
        QFETCH(bool, destructive);
        QFETCH(QString, how);
        QFETCH(bool, confirmed);
        m_app->dialogs()
            .confirm(QStringLiteral("Apagar mensagem"), QStringLiteral("Tem certeza?"),
                     QStringLiteral("Apagar"), QStringLiteral("Cancelar"), destructive)
            .then([this](bool value) { m_confirmed = value; });
        QTRY_VERIFY(item("confirmButton"));
        QCOMPARE(item("dialogTitle")->property("text").toString(), QStringLiteral("Apagar mensagem"));
        QVERIFY(item("confirmButton")->property("flat").toBool());
        QVERIFY(item("cancelButton")->property("flat").toBool());
        // Return goes to the item with the focus, so the key is sent only once the expected button
        // has it.
        QTRY_VERIFY(item(destructive ? "cancelButton" : "confirmButton")->hasActiveFocus());
        if (how == QLatin1String("escape"))
            QTest::keyClick(m_window, Qt::Key_Escape);
        else if (how == QLatin1String("enter"))
            QTest::keyClick(m_window, Qt::Key_Return);
        else
            QMetaObject::invokeMethod(item(how.toLatin1().constData()), "clicked");
        QTRY_VERIFY(m_confirmed.has_value());
        QCOMPARE(*m_confirmed, confirmed);
        // The caller can resume while the dialog is still on screen, so its removal is waited for
        // separately.
        QTRY_VERIFY(!item("confirmButton"));
    }

    void choiceAnswers() {
        m_app->dialogs()
            .choose(QStringLiteral("Recusar"), {},
                    {QStringLiteral("Um"), QStringLiteral("Dois"), QStringLiteral("Três")})
            .then([this](int value) { m_chosen = value; });
        QTRY_VERIFY(choice(2));
        QMetaObject::invokeMethod(choice(1), "clicked");
        // -2 is neither an index nor the -1 of a dismissed dialog, so a missing answer cannot
        // match here or below.
        QTRY_COMPARE(m_chosen.value_or(-2), 1);

        m_chosen.reset();
        m_app->dialogs()
            .choose(QStringLiteral("Recusar"), {}, {QStringLiteral("Um")})
            .then([this](int value) { m_chosen = value; });
        QTRY_VERIFY(choice(0));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_COMPARE(m_chosen.value_or(-2), -1);
    }

    // One row, right-aligned, in the order given; only the emphasised one filled; the first
    // one has the keyboard.
    void choiceButtonsInOneRow() {
        m_app->dialogs()
            .choose(QStringLiteral("Rejeitar Atendimento"), QStringLiteral("Deseja rejeitar?"),
                    {QStringLiteral("Cancelar"), QStringLiteral("Sem mensagem"), QStringLiteral("Enviar mensagem")}, 2)
            .then([this](int value) { m_chosen = value; });
        // The buttons need their layout before positions can be compared.
        QTRY_VERIFY(choice(2) && choice(2)->width() > 0);
        QTRY_VERIFY(choice(0)->hasActiveFocus());
        QList<QRectF> at;
        for (int i = 0; i < 3; ++i) {
            // No event is processed between these reads and the comparisons below, so all the
            // rectangles belong to the same moment of the opening animation.
            at.append(sceneRect(choice(i)));
            QCOMPARE(choice(i)->property("flat").toBool(), i != 2);
        }
        QCOMPARE(at[0].y(), at[2].y());
        QVERIFY(at[0].right() <= at[1].left() && at[1].right() <= at[2].left());
        // Right-aligned in the dialog's content.
        const QRectF content = sceneRect(choice(2)->parentItem()->parentItem());
        QVERIFY2(qAbs(at[2].right() - content.right()) < 1,
                 qPrintable(QStringLiteral("%1 %2").arg(at[2].right()).arg(content.right())));
        click(choice(2));
        QTRY_COMPARE(m_chosen.value_or(-2), 2);
    }

    // 5,000 rows build a screenful of delegates; a row is picked by click or by keys; every
    // other way out gives -1.
    void rowPicker_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("expected");
        QTest::newRow("click on a row") << "click" << 3;
        QTest::newRow("arrows and Enter") << "keys" << 2;
        QTest::newRow("Cancelar") << "cancel" << -1;
        QTest::newRow("Escape") << "escape" << -1;
    }
    void rowPicker() {
        QFETCH(QString, how);
        QFETCH(int, expected);
        // The dialog gets the address of this local, and the last check waits for the list to go
        // before the model does.
        NumberedRows rows(5000);
        m_app->dialogs().pickRow(QStringLiteral("Encaminhar para..."), &rows).then([this](int row) {
            m_chosen = row;
        });
        QQuickItem* list = nullptr;
        // The lookup is repeated on each try, and the height is read only once the list exists.
        QTRY_VERIFY((list = anywhere(QStringLiteral("pickerList"))) && list->height() > 0);
        QCOMPARE(item("dialogTitle")->property("text").toString(), QStringLiteral("Encaminhar para..."));
        QCOMPARE(list->property("count").toInt(), 5000);
        // A list as tall as its 5,000 rows would count them all as visible and build them all.
        QVERIFY(list->height() < m_window->height());
        QList<QQuickItem*> built;
        // Clicking the row with index 3 takes at least four built rows.
        QTRY_VERIFY((built = itemsNamed(list, QStringLiteral("pickerRow"))).size() > 3);
        QVERIFY2(built.size() < 60, qPrintable(QStringLiteral("%1 rows, %2 px").arg(built.size()).arg(list->height())));

        if (how == QLatin1String("click")) {
            QQuickItem* third = nullptr;
            // Matched by the index property, since the order of items in the visual tree need not
            // be the order of rows. Index 3 is the fourth row.
            for (QQuickItem* row : built)
                if (row->property("index").toInt() == 3) third = row;
            click(third);
        } else if (how == QLatin1String("keys")) {
            QTRY_VERIFY(list->hasActiveFocus());
            // Starting from row 0, three times down and once up goes 1, 2, 3, 2, so Return picks
            // row 2.
            QTest::keyClick(m_window, Qt::Key_Down);
            QTest::keyClick(m_window, Qt::Key_Down);
            QTest::keyClick(m_window, Qt::Key_Down);
            QTest::keyClick(m_window, Qt::Key_Up);
            QTest::keyClick(m_window, Qt::Key_Return);
        } else if (how == QLatin1String("cancel")) {
            click(anywhere(QStringLiteral("pickerCancelButton")));
        } else {
            QTest::keyClick(m_window, Qt::Key_Escape);
        }
        QTRY_VERIFY(m_chosen.has_value());
        QCOMPARE(*m_chosen, expected);
        QTRY_VERIFY(!anywhere(QStringLiteral("pickerList")));
    }

    void transferDialog_data() {
        QTest::addColumn<QVariant>("selected");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QVariant>("userId");  // null when the answer names nobody
        QTest::newRow("preselected, message as typed")
            << QVariant(qint64(22)) << "Bruno" << "  veja o contrato\nobrigado " << "transfer" << QVariant(qint64(22));
        // Transferring without choosing anyone is allowed: there is an answer, but it has no user
        // id.
        QTest::newRow("nothing selected") << QVariant() << "" << "" << "transfer" << QVariant();
        QTest::newRow("Cancelar") << QVariant(qint64(11)) << "Ana" << "x" << "cancel" << QVariant();
        QTest::newRow("Escape") << QVariant(qint64(11)) << "Ana" << "" << "escape" << QVariant();
    }
    void transferDialog() {
        QFETCH(QVariant, selected);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(QVariant, userId);
        // The last option has no id. With nothing preselected the box must still stay empty and
        // not settle on that option, which the currentIndex check confirms.
        const QList<TransferOption> attendants{{11, QStringLiteral("Ana")},
                                               {22, QStringLiteral("Bruno")},
                                               {std::nullopt, QStringLiteral("—")}};
        const std::optional<qint64> preselected =
            selected.isValid() ? std::optional<qint64>(selected.toLongLong()) : std::nullopt;
        m_app->dialogs()
            .askTransfer(QStringLiteral("Transferir Atendimento"), attendants, preselected)
            .then([this](std::optional<TransferAnswer> answer) {
                // Stored before the flag is raised, so whoever sees m_closed true can read the
                // answer.
                m_transfer = std::move(answer);
                m_closed = true;
            });
        QQuickItem* box = nullptr;
        QTRY_VERIFY((box = anywhere(QStringLiteral("attendantBox"))) && box->width() > 0);
        QCOMPARE(box->property("displayText").toString(), shown);
        QCOMPARE(box->property("currentIndex").toInt() >= 0, !shown.isEmpty());
        QQuickItem* field = anywhere(QStringLiteral("transferMessageField"));
        QCOMPARE(field->property("text").toString(), QString());
        field->forceActiveFocus();
        type(typed);
        // The typed line break is in the text, so Return in this field starts a new line and does
        // not send the form.
        QCOMPARE(field->property("text").toString(), typed);

        if (how == QLatin1String("transfer"))
            click(anywhere(QStringLiteral("transferButton")));
        else if (how == QLatin1String("cancel"))
            click(anywhere(QStringLiteral("cancelButton")));
        else
            QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(m_closed);
        // The dialog is gone before the next row opens another: its buttons, fading out, share
        // their names with the next one's.
        QTRY_VERIFY(!anywhere(QStringLiteral("attendantBox")));
        QCOMPARE(m_transfer.has_value(), how == QLatin1String("transfer"));
        // The cancelled rows end here; the checks below need an answer to look into.
        if (!m_transfer) return;
        QCOMPARE(m_transfer->userId.has_value(), userId.isValid());
        if (userId.isValid()) QCOMPARE(*m_transfer->userId, userId.toLongLong());
        // The message comes back untrimmed, with its two leading spaces, its line break and its
        // trailing space.
        QCOMPARE(m_transfer->message, typed);
    }

    void snackBarShowsAndGoesByItself() {
        m_app->dialogs().showSnackBar(QStringLiteral("Mensagem encaminhada"), 150).then([this] {
            m_closed = true;
        });
        QTRY_VERIFY(item("snackBarText"));
        QCOMPARE(item("snackBarText")->property("text").toString(),
                 QStringLiteral("Mensagem encaminhada"));
        // No key or click is sent, so the caller resumes only if the bar goes away by itself.
        QTRY_VERIFY(m_closed);
    }

    // The dialog takes the keyboard: Tab stays on its one button, and Enter closes it.
    void closeButtonHasTheKeyboard() {
        m_app->dialogs().showAppErrorDialog(Failure(QStringLiteral("x"))).then([this] {
            m_closed = true;
        });
        QTRY_VERIFY(item("closeButton"));
        QQuickItem* close = item("closeButton");
        QTRY_VERIFY(close->hasActiveFocus());
        QTest::keyClick(m_window, Qt::Key_Tab);
        // The key press is handled before keyClick() returns, so the focus can be checked at once.
        QVERIFY(close->hasActiveFocus());
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(m_closed);
    }
};

// Creates the application object that windows need, then runs the slots in the order they are
// declared.
QTEST_MAIN(TestDialogViews)
#include "tst_dialog_views.moc"
