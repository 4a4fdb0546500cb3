// The quick replies of the program: the book in the attendant's store (examples at first use, a
// round trip through the disk, a corrupt file set aside, a failed write that changes nothing,
// an import that is refused and loses nothing), the settings section's import, export and
// delete through the dialogs, and the composer's picker (filtering, keys, the "/" command's
// rules, variables filled at the clock's time).

#include "attendant_store.h"
#include "quick_replies/quick_reply_book.h"
#include "quick_replies/quick_reply_picker.h"
#include "quick_replies/quick_reply_settings.h"
#include "screen_rig.h"
#include "test_files.h"
#include "wait_for.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Together with the attendant's number this names the folder a book is kept in, so fileOf and open
// must use the same origin to meet at one file.
const QString kOrigin = QStringLiteral("https://atende.example");
// Order and wording matter to the tests below, which use row numbers and count matches. "boleto"
// is a name in row 0 and part of the text in row 2, "Pix" has a capital for the case checks, and
// row 3 holds the variables.
const QList<QuickReply> kReplies{
    {"boleto", "Segue o boleto, {nome}."},
    {"Pix", "Nossa chave pix é 123."},
    {"prazo", "O prazo de entrega do boleto é de 3 dias."},
    {"saudação", "{saudacao}, {nome_completo}! Aqui é {atendente}, protocolo {protocolo}."},
};

// Reads the names through the model interface in row order, so it sees what a view would see,
// filtering and sorting included. The role number has to match the one the picker serves names
// under.
QStringList namesOf(const QAbstractItemModel& model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, 0).data(Qt::UserRole + 1).toString();
    return names;
}

}  // namespace

class TestQuickReplyBook : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The temporary folder lives as long as the test object and is shared by all its tests, so
    // init has to clear this subfolder between them.
    QString root() const { return m_dir.filePath(QStringLiteral("attendants")); }
    QString fileOf(qint64 user) const {
        return QDir(QDir(root()).filePath(AttendantStore::folderName(kOrigin, user)))
            .filePath(QStringLiteral("quick_replies.json"));
    }
    // A book holding exactly kReplies for attendant 7.
    std::unique_ptr<QuickReplyBook> filledBook() {
        // A first opening offers the examples, so they have to go before kReplies is added. The
        // loop counts down from the starting count rather than asking again, so it ends even if a
        // removal is refused. Results are dropped here; tests that compare with kReplies would
        // show a failed step.
        auto book = std::make_unique<QuickReplyBook>(root());
        book->open(kOrigin, 7);
        for (int n = book->count(); n > 0; --n) (void)book->remove(0);
        for (const QuickReply& reply : kReplies) (void)book->add(reply.name, reply.text);
        return book;
    }

private Q_SLOTS:
    // Runs before each test and each data row. QFile::remove does nothing to a folder, and
    // removeRecursively then clears it, so either leftover is handled. Files written directly in
    // m_dir stay.
    void init() {
        QFile::remove(root());  // a file in the folder's place, left by a test of failed writes
        QDir(root()).removeRecursively();
    }

    void examplesAtFirstUseAndTheListOnDisk() {
        QuickReplyBook book(root());
        // Watches the model's signals during each change below and aborts the test if rows and
        // announcements disagree.
        QAbstractItemModelTester tester(&book, QAbstractItemModelTester::FailureReportingMode::Fatal);
        book.open(kOrigin, 7);
        QCOMPARE(book.replies(), exampleQuickReplies());
        QVERIFY(!QFile::exists(fileOf(7)));  // offered, not written

        // The blanks around the name are trimmed before it is stored, and a new reply goes to the
        // end, as the check of the last entry shows. A nullopt result means the change was made.
        QCOMPARE(book.add(QStringLiteral(" frete "), QStringLiteral("Frete grátis")), std::nullopt);
        QCOMPARE(book.replace(0, QStringLiteral("oi"), QStringLiteral("Olá, {nome}")), std::nullopt);
        QCOMPARE(book.remove(1), std::nullopt);
        // Taken from memory, then compared below with what a second book reads from disk.
        const QList<QuickReply> expected = book.replies();
        QCOMPARE(expected.first(), (QuickReply{"oi", "Olá, {nome}"}));
        QCOMPARE(expected.last(), (QuickReply{"frete", "Frete grátis"}));

        // Another program start, the same attendant: the same list; another one: the examples.
        QuickReplyBook again(root());
        again.open(kOrigin, 7);
        QCOMPARE(again.replies(), expected);
        // The same book object can be opened for another attendant without closing it first; its
        // list is swapped, not merged.
        again.open(kOrigin, 8);
        QCOMPARE(again.replies(), exampleQuickReplies());
        again.close();
        QCOMPARE(again.count(), 0);

        // A list emptied stays empty: the examples are offered once.
        while (book.count() > 0) QCOMPARE(book.remove(0), std::nullopt);
        // A fresh book has only the file to go by, so this tells a saved list with no entries from
        // no file at all, which would bring the examples back.
        QuickReplyBook emptied(root());
        emptied.open(kOrigin, 7);
        QCOMPARE(emptied.count(), 0);
    }

    void refusedChangesSayWhy_data() {
        QTest::addColumn<int>("row");  // -1: add
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("says");
        // A name of blanks counts as empty, and so does the text of blanks and a line break in the
        // next row.
        QTest::newRow("empty name") << -1 << "  " << "texto" << "Dê um nome";
        QTest::newRow("empty text") << -1 << "novo" << " \n " << "Escreva o texto";
        // Names clash without regard to case: "PIX" meets the stored "Pix". The message quotes the
        // name as typed.
        QTest::newRow("name taken") << -1 << "PIX" << "texto" << "Já existe uma resposta chamada \"PIX\"";
        // Row 0 is "boleto", so taking the name "pix" runs into row 1. The same name given to row
        // 1 itself is accepted at the end of the test.
        QTest::newRow("rename onto another") << 0 << "pix" << "texto" << "Já existe";
        // The filled book has rows 0 to 3, so row 9 is past the end and must be refused with a
        // message.
        QTest::newRow("row gone") << 9 << "x" << "y" << "não existe mais";
    }
    void refusedChangesSayWhy() {
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, says);
        auto book = filledBook();
        const std::optional<QString> refused =
            row < 0 ? book->add(name, text) : book->replace(row, name, text);
        // The first half guards the dereference: a change wrongly accepted gives nullopt and fails
        // here. Only a fragment of the message is compared.
        QVERIFY(refused && refused->contains(says));
        QCOMPARE(book->replies(), kReplies);
        // Keeping its own name is no clash.
        QCOMPARE(book->replace(1, QStringLiteral("pix"), QStringLiteral("nova chave")), std::nullopt);
    }

    void corruptFileIsSetAside() {
        // The JSON breaks off inside the array, so it cannot be parsed. It has to be in place
        // before open, which is when the file is read.
        writeFile(fileOf(7), "{\"replies\": [");
        QuickReplyBook book(root());
        // An expected warning that never arrives fails the test, so both this one and the next
        // must be logged during open.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("set aside")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read")));
        book.open(kOrigin, 7);
        QCOMPARE(book.replies(), exampleQuickReplies());
        QDir folder(QFileInfo(fileOf(7)).absolutePath());
        // The one file left is the damaged one under a new name, since the examples are not
        // written on opening. The add below writes a proper list beside it, which makes two.
        QCOMPARE(folder.entryList({QStringLiteral("quick_replies*")}, QDir::Files).size(), 1);
        QCOMPARE(book.add(QStringLiteral("novo"), QStringLiteral("texto")), std::nullopt);
        QCOMPARE(folder.entryList({QStringLiteral("quick_replies*")}, QDir::Files).size(), 2);
    }

    // A write that fails leaves the list as it was, in memory and on screen.
    void failedWriteChangesNothing() {
        // With a plain file where the folder should be, no attendant folder can be created under
        // it, so each save fails.
        writeFile(root(), "a file where the folders should be");
        QuickReplyBook book(root());
        book.open(kOrigin, 7);
        // Catches a row announced to views before the save is known to have worked.
        QSignalSpy inserted(&book, &QAbstractItemModel::rowsInserted);
        const std::optional<QString> failure = book.add(QStringLiteral("novo"), QStringLiteral("texto"));
        QVERIFY(failure && !failure->isEmpty());
        QCOMPARE(book.replies(), exampleQuickReplies());
        QCOMPARE(inserted.size(), 0);
        // Here a value means failure: removing an example must be refused too, because the
        // shortened list cannot be saved.
        QVERIFY(book.remove(0).has_value());
        QCOMPARE(book.replies(), exampleQuickReplies());
    }

    void importAddsOrRefusesWholly() {
        auto book = filledBook();
        const QByteArray before = readFile(fileOf(7));
        // The first entry is valid and the second has an empty name. One bad entry refuses the
        // whole file, so "a" must not be added either.
        const auto refused = book->importFile(R"({"replies": [{"name": "a", "text": "A"}, {"name": ""}]})");
        QVERIFY(std::holds_alternative<QString>(refused));
        QCOMPARE(book->replies(), kReplies);
        // Comparing the bytes shows that the saved file was left alone too, not just the list in
        // memory.
        QCOMPARE(readFile(fileOf(7)), before);

        // "BOLETO" matches the stored "boleto" without regard to case, so its text is replaced in
        // place and the old spelling kept. "frete" is new and is appended. Both count as imported,
        // giving 2, while the list grows from 4 to 5.
        const auto imported = book->importFile(
            exportQuickReplies({{"BOLETO", "Boleto novo"}, {"frete", "Grátis"}}));
        QCOMPARE(std::get<int>(imported), 2);
        QCOMPARE(book->count(), kReplies.size() + 1);
        QCOMPARE(book->replies().first(), (QuickReply{"boleto", "Boleto novo"}));
        QuickReplyBook reread(root());
        reread.open(kOrigin, 7);
        QCOMPARE(reread.replies(), book->replies());
    }

    // The settings section through the dialogs: a malformed file is refused in the error dialog
    // and nothing is lost; an export reads back as the same list; a delete asks first.
    void settingsImportExportAndDelete() {
        ScreenRig rig;
        auto book = filledBook();
        QuickReplySettings settings(book.get(), rig.dialogs);
        const QString bad = m_dir.filePath(QStringLiteral("ruim.json"));
        const QString shared = m_dir.filePath(QStringLiteral("equipe"));
        writeFile(bad, "isto não é json");
        QString picked = bad;
        bool confirm = false;
        // The answers are captured by reference, so changing picked or confirm between steps
        // changes what the next dialog returns. Other kinds of dialog get an empty answer.
        rig.answer = [&](const DialogRequest& request) -> QVariant {
            if (request.kind == Dialogs::OpenFileDialog) return QUrl::fromLocalFile(picked);
            if (request.kind == Dialogs::ConfirmDialog) return confirm;
            return {};
        };

        waitOrThrow(settings.importReplies());
        QCOMPARE(rig.requests.last().kind, Dialogs::ErrorDialog);
        QCOMPARE(rig.requests.last().title, QStringLiteral("Respostas não importadas"));
        QVERIFY(rig.requests.last().message.contains(QStringLiteral("não é um JSON válido")));
        QCOMPARE(book->replies(), kReplies);

        picked = shared;  // no suffix: ".json" is added
        waitOrThrow(settings.exportReplies());
        // Two requests end the export: the file dialog, now second to last and marked for saving,
        // then the notice. Opening and saving share one dialog kind, so the option is what tells
        // them apart.
        QVERIFY(rig.requests.at(rig.requests.size() - 2).options.value(QStringLiteral("save")).toBool());
        QCOMPARE(rig.requests.last().kind, Dialogs::SnackBar);
        // Reading from the path with the suffix proves both that ".json" was added and that the
        // export can be imported again.
        const auto back = importQuickReplies(readFile(shared + QStringLiteral(".json")));
        QCOMPARE(std::get<QList<QuickReply>>(back), kReplies);

        picked = shared + QStringLiteral(".json");
        waitOrThrow(settings.importReplies());
        QCOMPARE(rig.requests.last().kind, Dialogs::SnackBar);
        QCOMPARE(book->replies(), kReplies);  // the same names: replaced by themselves

        // confirm is still false, so the question is asked and the row stays. The second call,
        // with confirm set, deletes row 0 and leaves the other three in order.
        waitOrThrow(settings.remove(0));
        QCOMPARE(rig.requests.last().kind, Dialogs::ConfirmDialog);
        QCOMPARE(book->count(), kReplies.size());
        confirm = true;
        waitOrThrow(settings.remove(0));
        QCOMPARE(book->replies(), kReplies.mid(1));
    }

    void pickerFilters_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("slash alone: all") << "/" << QStringList{"boleto", "Pix", "prazo", "saudação"};
        // "Pix" and "prazo" start with "p" and keep their book order. "saudação" has no "p" in its
        // name but has one in its text, in "protocolo", so it comes last. "boleto" has none in
        // either and is left out.
        QTest::newRow("name start first, then inside, then text")
            << "/p" << QStringList{"Pix", "prazo", "saudação"};
        // "boleto" matches by name. "prazo" follows because its text mentions a boleto.
        QTest::newRow("case ignored") << "/BOL" << QStringList{"boleto", "prazo"};
        // Plain letters must find the accented name. The text matches as well, through
        // "{saudacao}", yet the reply is listed once.
        QTest::newRow("accents ignored both ways") << "/saudacao" << QStringList{"saudação"};
        QTest::newRow("accent typed") << "/SAUDAÇÃO" << QStringList{"saudação"};
        QTest::newRow("inside the text") << "/entrega" << QStringList{"prazo"};
        QTest::newRow("nothing") << "/xyz" << QStringList{};
    }
    void pickerFilters() {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        auto book = filledBook();
        QuickReplyPicker picker(book.get(), {});
        QAbstractItemModelTester tester(&picker, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Feeds the growing text one character at a time, as typing would, so the filter is also
        // tested as it narrows: "/BOL" passes through "/", "/B" and "/BO".
        for (qsizetype n = 1; n <= typed.size(); ++n) picker.followText(typed.left(n));
        QVERIFY(picker.isOpen());
        QVERIFY(picker.replacesText());
        QCOMPARE(namesOf(picker), shown);
        // The first match is selected at once, and -1 stands for no selection. With no matches the
        // list is still open, just empty.
        QCOMPARE(picker.currentRow(), shown.isEmpty() ? -1 : 0);
    }

    // When the "/" list opens and closes as the text changes.
    void pickerFollowsTheCommand_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("open");
        QTest::newRow("slash") << QStringList{"/"} << true;
        QTest::newRow("no slash") << QStringList{"bo"} << false;
        QTest::newRow("slash not first") << QStringList{"a/b"} << false;
        QTest::newRow("blank ends the command") << QStringList{"/", "/bo", "/bo "} << false;
        QTest::newRow("new line ends it") << QStringList{"/bo", "/bo\n"} << false;
        // A blank closes the list only while it is there; erasing it makes the text a command
        // again and reopens the list. Closing by hand is stricter, as pickerKeysAndTaking shows.
        QTest::newRow("erased back into it") << QStringList{"/bo ", "/bo"} << true;
        QTest::newRow("slash erased") << QStringList{"/", ""} << false;
    }
    void pickerFollowsTheCommand() {
        QFETCH(QStringList, texts);
        QFETCH(bool, open);
        auto book = filledBook();
        QuickReplyPicker picker(book.get(), {});
        // The texts are given in turn to the same picker, since the outcome can depend on what
        // came before. Only the state after the last one is checked.
        for (const QString& text : texts) picker.followText(text);
        QCOMPARE(picker.isOpen(), open);
    }

    void pickerKeysAndTaking() {
        auto book = filledBook();
        QuickReplyPicker picker(book.get(), [] {
            return ReplyContext{QStringLiteral("Maria Souza"), QStringLiteral("2024-9"),
                                QStringLiteral("Ana Lima"), {}};
        });
        QTime now(19, 30);
        // The clock reads the local variable by reference, so the test can move the time later.
        // 19:30 gives "Boa noite" and 8:00 gives "Bom dia", whatever the real hour.
        picker.setClock([&now] { return now; });
        QSignalSpy opened(&picker, &QuickReplyPicker::openChanged);

        picker.followText(QStringLiteral("/"));
        picker.move(-1);
        QCOMPARE(picker.currentRow(), 0);  // stops at the top
        // Ten steps over four rows: the selection stops at row 3 instead of wrapping round, which
        // also puts it on the reply with variables.
        for (int i = 0; i < 10; ++i) picker.move(1);
        QCOMPARE(picker.currentRow(), 3);  // and at the bottom
        // Without an argument the selected row is taken. Its variables are filled from the context
        // and the clock, and the list closes.
        QCOMPARE(picker.take(), QStringLiteral("Boa noite, Maria Souza! Aqui é Ana Lima, protocolo 2024-9."));
        QVERIFY(!picker.isOpen());
        now = QTime(8, 0);
        // Taking a reply does not hold the list shut as close does, so the next command opens it.
        // The filter leaves only "saudação", and the selection moves from row 3 to that one row.
        picker.followText(QStringLiteral("/sau"));
        QVERIFY(picker.take().startsWith(QStringLiteral("Bom dia")));

        // Escape closes the "/" list until the text stops being a command.
        picker.followText(QStringLiteral("/b"));
        QVERIFY(picker.isOpen());
        picker.close();
        picker.followText(QStringLiteral("/bo"));
        QVERIFY(!picker.isOpen());
        // Empty text is no command, so it lifts the hold left by close, and the next "/" opens the
        // list again.
        picker.followText(QString());
        picker.followText(QStringLiteral("/"));
        QVERIFY(picker.isOpen());
        picker.close();

        // Ctrl+Shift+R: everything, over any text, inserted rather than replacing.
        picker.followText(QStringLiteral("Olá, tudo bem?"));
        picker.openAll();
        // Opened this way, the list must report that the reply is to be inserted, leaving the
        // typed text in place. A "/" command reports the opposite.
        QVERIFY(picker.isOpen() && !picker.replacesText());
        QCOMPARE(picker.count(), kReplies.size());
        // Ordinary typing neither closes nor filters a list opened by openAll. Row 1 is still
        // "Pix" when it is taken by number just below.
        picker.followText(QStringLiteral("Olá, tudo bem? x"));
        QVERIFY(picker.isOpen());
        QCOMPARE(picker.take(1), QStringLiteral("Nossa chave pix é 123."));
        QVERIFY(opened.size() >= 2);

        // Nothing to take: nothing comes back, and no book at all is no fault.
        QCOMPARE(picker.take(), QString());
        // With no book the picker must still follow text and answer. It has no rows, so even an
        // explicit row 0 gives an empty string.
        QuickReplyPicker none(nullptr, {});
        none.followText(QStringLiteral("/"));
        QCOMPARE(none.count(), 0);
        QCOMPARE(none.take(0), QString());
    }
};

QTEST_MAIN(TestQuickReplyBook)
#include "tst_quick_reply_book.moc"
