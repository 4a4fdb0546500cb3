// The awaitable dialogs without QML: each kind's request and how its answer comes back, and a
// kind that no view draws resolving at once as dismissed instead of leaving its caller waiting.

#include "dialogs.h"
#include "errors.h"
#include "wait_for.h"

#include <QStringListModel>
#include <QTest>
#include <QUrl>

namespace {

// Asks for a confirmation and notes that the wait ended, and its answer.
QCoro::Task<> confirmAndNote(Dialogs& dialogs, bool& ended, bool& confirmed) {
    // Locals of the coroutine live in its frame, so they last across the wait below; moving hands
    // their contents over to confirm().
    QString title = QStringLiteral("Sair");
    QString message = QStringLiteral("Sair agora?");
    QString confirmText = QStringLiteral("Sair");
    QString cancelText = QStringLiteral("Cancelar");
    confirmed = co_await dialogs.confirm(std::move(title), std::move(message),
                                         std::move(confirmText), std::move(cancelText), false);
    // Set after the answer is stored, so a true flag means that the answer is in too. Nothing
    // after the wait may touch `dialogs`, because the wait can end while that object is being
    // destroyed.
    ended = true;
}

}  // namespace

// A plain function set as presenter stands where the views would be: it receives each request and
// may answer it through finish() by the request's id.
class TestDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<Dialogs> m_dialogs;
    // Requests in the order they were presented. init() empties the list, so entry 0 is the first
    // one made by the current data row.
    QList<DialogRequest> m_requests;
    QVariant m_answer;

    // Answers every request at once with m_answer.
    void answerWith(QVariant answer) {
        m_answer = std::move(answer);
        // finish() is called from inside the presenter, so the answer arrives before the asking
        // method has returned to the test; an answer that comes before anyone waits must not be
        // lost.
        m_dialogs->setPresenter([this](const DialogRequest& request) {
            m_requests << request;
            m_dialogs->finish(request.id, m_answer);
        });
    }

private Q_SLOTS:
    void init() {
        m_requests.clear();
        // A fresh object has no presenter, so a test that wants an answer must call answerWith()
        // or setPresenter() before it asks.
        m_dialogs = std::make_unique<Dialogs>(nullptr);
    }

    void errorDialogCarriesTheDisplayText() {
        // An error dialog has nothing to answer, so an invalid variant is enough to end the wait.
        answerWith({});
        waitOrThrow(m_dialogs->showAppErrorDialog(ApiError(QStringLiteral("Sem permissão")),
                                                  QStringLiteral("Falha ao entrar")));
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests[0].kind, Dialogs::ErrorDialog);
        QCOMPARE(m_requests[0].title, QStringLiteral("Falha ao entrar"));
        QCOMPARE(m_requests[0].message, QStringLiteral("Sem permissão"));
    }

    void confirmIsTrueOnlyForTrue_data() {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed") << QVariant(true) << true;
        QTest::newRow("cancelled") << QVariant(false) << false;
        // An invalid variant is what a dismissal gives; it must count as "no", so that closing a
        // dialog never confirms anything.
        QTest::newRow("dismissed") << QVariant() << false;
    }
    void confirmIsTrueOnlyForTrue() {
        QFETCH(QVariant, answer);
        QFETCH(bool, confirmed);
        answerWith(answer);
        const bool result = waitOrThrow(m_dialogs->confirm(
            QStringLiteral("Apagar"), QStringLiteral("Apagar a mensagem?"),
            QStringLiteral("Apagar"), QStringLiteral("Cancelar"), true));
        QCOMPARE(result, confirmed);
        QCOMPARE(m_requests[0].kind, Dialogs::ConfirmDialog);
        // The options travel to the view under string keys, so a key renamed on one side only
        // would not be caught by the compiler.
        QCOMPARE(m_requests[0].options.value(QStringLiteral("confirmText")).toString(),
                 QStringLiteral("Apagar"));
        QCOMPARE(m_requests[0].options.value(QStringLiteral("destructive")).toBool(), true);
    }

    void chooseGivesAnIndexInRangeOrMinusOne_data() {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<int>("index");
        QTest::newRow("first") << QVariant(0) << 0;
        QTest::newRow("last") << QVariant(2) << 2;
        // An invalid variant converts to 0 with toInt(), which would pick the first choice, so a
        // dismissal has to be told apart before converting.
        QTest::newRow("dismissed") << QVariant() << -1;
        // With three choices the valid indexes are 0 to 2, which makes 3 the first one past the
        // end.
        QTest::newRow("out of range") << QVariant(3) << -1;
        QTest::newRow("negative") << QVariant(-1) << -1;
    }
    void chooseGivesAnIndexInRangeOrMinusOne() {
        QFETCH(QVariant, answer);
        QFETCH(int, index);
        answerWith(answer);
        const QStringList choices{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        QCOMPARE(waitOrThrow(m_dialogs->choose(QStringLiteral("T"), {}, choices)), index);
        QCOMPARE(m_requests[0].options.value(QStringLiteral("choices")).toStringList(), choices);
    }

    void pickRowGivesARowOfTheModelOrMinusOne_data() {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<int>("row");
        QTest::newRow("first") << QVariant(0) << 0;
        QTest::newRow("last") << QVariant(2) << 2;
        QTest::newRow("cancelled") << QVariant(-1) << -1;
        // As with choices, a missing answer must not turn into row 0.
        QTest::newRow("dismissed") << QVariant() << -1;
        QTest::newRow("past the end") << QVariant(3) << -1;
    }
    void pickRowGivesARowOfTheModelOrMinusOne() {
        QFETCH(QVariant, answer);
        QFETCH(int, row);
        answerWith(answer);
        QStringListModel rows({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // The upper limit comes from the model: its three rows allow 0 to 2, so an answer of 3
        // becomes -1.
        QCOMPARE(waitOrThrow(m_dialogs->pickRow(QStringLiteral("Encaminhar para"), &rows)), row);
        QCOMPARE(m_requests[0].kind, Dialogs::RowPicker);
        // The request carries the caller's own model, not a copy, so the model must outlive the
        // wait.
        QCOMPARE(m_requests[0].options.value(QStringLiteral("rows")).value<QObject*>(), &rows);
    }

    void pickFileGivesALocalPathOrNothing_data() {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("path");
        // The answer is a URL but the result a plain path, so the space must come back as a space
        // and not as "%20".
        QTest::newRow("chosen") << QVariant(QUrl::fromLocalFile(QStringLiteral("/tmp/a b.pdf")))
                                << QStringLiteral("/tmp/a b.pdf");
        QTest::newRow("cancelled") << QVariant() << QString();
        // A URL with another scheme has no local path, so it ends up as the same empty string as a
        // cancelled dialog.
        QTest::newRow("not a local file")
            << QVariant(QUrl(QStringLiteral("https://example.com/a.pdf"))) << QString();
    }
    void pickFileGivesALocalPathOrNothing() {
        QFETCH(QVariant, answer);
        QFETCH(QString, path);
        answerWith(answer);
        QCOMPARE(waitOrThrow(m_dialogs->pickFile(QStringLiteral("Anexar"),
                                                 {QStringLiteral("All Files (*.*)")})),
                 path);
        QCOMPARE(m_requests[0].kind, Dialogs::OpenFileDialog);
    }

    // Neither a presenter nor a view that draws the kind: resolved at once as dismissed.
    void kindWithoutAViewResolvesAtOnce() {
        // No presenter is set here, and the list names the error dialog alone, so the two kinds
        // asked for below have nobody to draw them.
        m_dialogs->setHostKinds({Dialogs::ErrorDialog});
        // Must be set before the call that logs. It also makes the test fail if the message never
        // comes, so the critical log naming the kind is part of what is checked.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("ChoiceDialog")));
        QCOMPARE(waitOrThrow(m_dialogs->choose(QStringLiteral("T"), {}, {QStringLiteral("A")})), -1);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("ConfirmDialog")));
        QCOMPARE(waitOrThrow(m_dialogs->confirm({}, {}, {}, {})), false);
    }

    // A dialog still open when Dialogs goes (the program closing) ends its wait as dismissed:
    // a wait that never ended would keep the caller's coroutine allocated for good.
    void openDialogEndsWhenDialogsGoes() {
        // Records the request but never finishes it, which keeps the dialog open.
        m_dialogs->setPresenter([this](const DialogRequest& request) { m_requests << request; });
        bool ended = false;
        // Starts as true, so the false at the end must have been written by the resumed coroutine.
        bool confirmed = true;
        // The coroutine runs at once up to its first suspension, so the request is already
        // recorded on the next line without an event loop.
        QCoro::Task<> asking = confirmAndNote(*m_dialogs, ended, confirmed);
        QCOMPARE(m_requests.size(), 1);
        QVERIFY(!ended);
        // The waiting coroutine is resumed during this call: the flag is checked right after it,
        // with no event loop in between to resume it later.
        m_dialogs.reset();
        QVERIFY(ended);
        QCOMPARE(confirmed, false);
    }

    void finishingAnUnknownRequestIsHarmless() {
        // No request has been made on this fresh object, so no id can match.
        m_dialogs->finish(12345, true);
        // A normal question afterwards shows that the stray answer left the object able to present
        // and resolve requests.
        answerWith(true);
        QVERIFY(waitOrThrow(m_dialogs->confirm({}, {}, {}, {})));
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
