// The XDG autostart entry, in a temporary XDG_CONFIG_HOME.

#include "errors.h"
#include "test_files.h"
#include "startup_entry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include "platform/linux/xdg_startup_entry.h"

#include <sys/stat.h>

namespace {

// Contains nothing that Exec quoting has to touch, so the path appears in the file unchanged, and
// the literal contents used below depend on that. The tests never create a program there.
const QString kProgram = QStringLiteral("/opt/kovalinth/bin/kovalinth");

}  // namespace

class TestXdgStartupEntry : public QObject {
    Q_OBJECT

private:
    // Shared by the whole run and deleted with the test object, so whatever the last test leaves
    // behind goes too.
    QTemporaryDir m_config;
    QString autostartDir() const { return m_config.filePath(QStringLiteral("autostart")); }
    // The macro has to be a string literal, because it is joined to its neighbours at compile
    // time.
    QString entryPath() const {
        return autostartDir() + QStringLiteral("/" KOVALINTH_DESKTOP_ID ".desktop");
    }
    // The name versions before the desktop id wrote.
    QString earlierPath() const { return autostartDir() + QStringLiteral("/kovalinth.desktop"); }

private Q_SLOTS:
    // The variable has to be set before an entry works out its path. Otherwise the tests would
    // write to and delete from the real autostart folder of whoever runs them.
    void initTestCase() {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    // Qt Test calls this before each test function and before each data row, so no row sees the
    // file of the row before. It clears a folder only: a plain file at that path is left alone.
    void init() { QDir(autostartDir()).removeRecursively(); }

    void entryLivesInXdgConfigHome() {
        QCOMPARE(XdgStartupEntry(kProgram).filePath(), entryPath());
    }

    // Goes through the factory rather than the class, which also shows that the default entry on
    // this platform is the XDG one.
    void writeThenRemove() {
        const auto entry = StartupEntry::createDefault(kProgram);
        // No file means not in force, not an error.
        QVERIFY(!entry->inForce());
        // The autostart folder does not exist at this point, so write has to make it.
        entry->write();
        QVERIFY(QFile::exists(entryPath()));
        QVERIFY(entry->inForce());

        const QByteArray content = readFile(entryPath());
        QVERIFY(content.startsWith("[Desktop Entry]\n"));
        QVERIFY(content.contains("\nType=Application\n"));
        // The line breaks on both sides make this a whole-line match: a longer key ending in Exec,
        // or an argument after the path, would not pass.
        QVERIFY(content.contains("\nExec=/opt/kovalinth/bin/kovalinth\n"));
        QVERIFY(!content.contains("Hidden=true"));
        // Lists hidden files as well, so a temporary file left by write or a second entry under
        // the earlier name would fail here.
        QCOMPARE(QDir(autostartDir()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral(KOVALINTH_DESKTOP_ID ".desktop")});
        QVERIFY(content.contains("\nIcon=" KOVALINTH_DESKTOP_ID "\n"));

        entry->remove();
        QVERIFY(!QFile::exists(entryPath()));
        QVERIFY(!entry->inForce());
        entry->remove();  // nothing there: no error
    }

    // An entry counts only if the Exec in its [Desktop Entry] group is exactly this program with
    // no arguments, and neither Hidden=true nor X-GNOME-Autostart-enabled=false turns it off.
    void inForce_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("expected");
        const QByteArray head = "[Desktop Entry]\nType=Application\nName=Kovalinth\n";
        QTest::newRow("plain") << head + "Exec=/opt/kovalinth/bin/kovalinth\n" << true;
        QTest::newRow("quoted without need") << head + "Exec=\"/opt/kovalinth/bin/kovalinth\"\n"
                                             << true;
        // With CRLF line ends, a parser that cuts at the line feed alone would keep a carriage
        // return on the path and miss the match.
        QTest::newRow("spaces around =, comments, CRLF")
            << QByteArray(
                   "# made by hand\r\n[Desktop Entry]\r\nExec = /opt/kovalinth/bin/kovalinth"
                   "\r\nHidden=false\r\n")
            << true;
        QTest::newRow("enabled explicitly")
            << head + "Exec=/opt/kovalinth/bin/kovalinth\nX-GNOME-Autostart-enabled=true\n"
            << true;
        QTest::newRow("hidden") << head + "Exec=/opt/kovalinth/bin/kovalinth\nHidden=true\n"
                                << false;
        // The switch stands before Exec here, so the result must not depend on the order of the
        // keys.
        QTest::newRow("gnome disabled")
            << head + "X-GNOME-Autostart-enabled=false\nExec=/opt/kovalinth/bin/kovalinth\n"
            << false;
        QTest::newRow("other program") << head + "Exec=/usr/bin/other\n" << false;
        QTest::newRow("older copy") << head + "Exec=/opt/kovalinth-old/bin/kovalinth\n" << false;
        QTest::newRow("with arguments") << head + "Exec=/opt/kovalinth/bin/kovalinth --hidden\n"
                                        << false;
        QTest::newRow("no Exec") << head << false;
        // The right path under a later group header must not count for the main group.
        QTest::newRow("Exec only in another group")
            << head + "\n[Desktop Action New]\nExec=/opt/kovalinth/bin/kovalinth\n"
            << false;
        QTest::newRow("unterminated quote") << head + "Exec=\"/opt/kovalinth/bin/kovalinth\n"
                                            << false;
        QTest::newRow("empty file") << QByteArray() << false;
        // The length is given because the first byte is zero: built from the bare literal, the
        // array would be empty and repeat the row above.
        QTest::newRow("binary garbage") << QByteArray("\x00\xff[\x01=", 5) << false;
    }
    void inForce() {
        QFETCH(QByteArray, content);
        QFETCH(bool, expected);
        writeFile(entryPath(), content);
        QCOMPARE(XdgStartupEntry(kProgram).inForce(), expected);
    }

    void writeKeepsAnEntryThatSaysTheSame() {
        XdgStartupEntry entry(kProgram);
        entry.write();
        const auto inode = [this] {
            struct stat info {};
            return ::stat(QFile::encodeName(entryPath()).constData(), &info) == 0 ? info.st_ino
                                                                                 : ino_t(0);
        };
        const ino_t written = inode();
        QVERIFY(written != 0);
        entry.write();
        QCOMPARE(inode(), written);  // not written anew
        QVERIFY(entry.inForce());

        // One byte more is another entry: written anew, whole.
        const QByteArray wanted = readFile(entryPath());
        writeFile(entryPath(), wanted + "#");
        entry.write();
        QCOMPARE(readFile(entryPath()), wanted);
    }

    // write replaces the whole file instead of patching it: the Hidden key must be gone
    // altogether, not just set to false.
    void writeReplacesADisabledOrForeignEntry() {
        writeFile(entryPath(), "[Desktop Entry]\nExec=/usr/bin/other\nHidden=true\n");
        XdgStartupEntry entry(kProgram);
        QVERIFY(!entry.inForce());
        entry.write();
        QVERIFY(entry.inForce());
        QVERIFY(!readFile(entryPath()).contains("Hidden"));
    }

    void adoptsTheEarlierEntry_data() {
        QTest::addColumn<QByteArray>("earlier");  // kovalinth.desktop; empty: none
        QTest::addColumn<QByteArray>("current");  // the desktop id's file; empty: none
        QTest::addColumn<QByteArray>("expected");  // the desktop id's file afterwards
        // The two contents differ only in Hidden=true, which shows which file survived. It also
        // shows that an entry the user had disabled stays disabled after the move.
        const QByteArray old = "[Desktop Entry]\nExec=/opt/kovalinth/bin/kovalinth\nHidden=true\n";
        const QByteArray now = "[Desktop Entry]\nExec=/opt/kovalinth/bin/kovalinth\n";
        QTest::newRow("earlier only: moved as it is") << old << QByteArray() << old;
        QTest::newRow("both: the current one stays") << old << now << now;
        QTest::newRow("current only: untouched") << QByteArray() << now << now;
        QTest::newRow("neither: nothing made") << QByteArray() << QByteArray() << QByteArray();
    }
    void adoptsTheEarlierEntry() {
        QFETCH(QByteArray, earlier);
        QFETCH(QByteArray, current);
        QFETCH(QByteArray, expected);
        if (!earlier.isEmpty()) writeFile(earlierPath(), earlier);
        if (!current.isEmpty()) writeFile(entryPath(), current);

        XdgStartupEntry(kProgram).adoptEarlierEntry();
        // The earlier file goes in all four cases, even when its content is dropped in favour of
        // the current entry.
        QVERIFY(!QFile::exists(earlierPath()));
        QCOMPARE(QFile::exists(entryPath()), !expected.isEmpty());
        // In the last row there is no file, so this also relies on readFile giving empty bytes for
        // a missing one.
        QCOMPARE(readFile(entryPath()), expected);
    }

    void adoptingAnEarlierEntryThatCannotGoThrows() {
        // With a current entry in place, the earlier one has to be deleted rather than moved.
        // Without it, the folder might simply be renamed and nothing would fail.
        writeFile(entryPath(), "[Desktop Entry]\nExec=/opt/kovalinth/bin/kovalinth\n");
        // A non-empty folder under the earlier name cannot be deleted as a file.
        writeFile(earlierPath() + QStringLiteral("/inside"), "x");
        QVERIFY_THROWS_EXCEPTION(FileError, XdgStartupEntry(kProgram).adoptEarlierEntry());
        QVERIFY(QFile::exists(earlierPath() + QStringLiteral("/inside")));
        QVERIFY(QFile::exists(entryPath()));
    }

    // Two layers of escaping apply. Inside quotes, a dollar, double quote, backtick or backslash
    // gets a backslash, then the desktop file's string rules double each backslash. So $ becomes
    // \$ and then \\$.
    void execEncoding_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("execValue");
        QTest::newRow("plain") << kProgram << kProgram;
        QTest::newRow("non-ASCII")
            << QStringLiteral("/home/joão/kovalinth") << QStringLiteral("/home/joão/kovalinth");
        QTest::newRow("space") << QStringLiteral("/home/ana maria/Kovalinth App/kovalinth")
                               << QStringLiteral("\"/home/ana maria/Kovalinth App/kovalinth\"");
        QTest::newRow("dollar") << QStringLiteral("/opt/$app/kovalinth")
                                << QStringLiteral(R"("/opt/\\$app/kovalinth")");
        QTest::newRow("double quote") << QStringLiteral(R"(/opt/a"b/kovalinth)")
                                      << QStringLiteral(R"("/opt/a\\"b/kovalinth")");
        // One backslash becomes two in the quoting layer, and each of those doubles again in the
        // string layer, making four.
        QTest::newRow("backslash takes four") << QStringLiteral(R"(/opt/a\b/kovalinth)")
                                              << QStringLiteral(R"("/opt/a\\\\b/kovalinth")");
        QTest::newRow("backtick") << QStringLiteral("/opt/a`b/kovalinth")
                                  << QStringLiteral(R"("/opt/a\\`b/kovalinth")");
        QTest::newRow("single quote, parentheses")
            << QStringLiteral("/opt/it's (x86)/kovalinth")
            << QStringLiteral("\"/opt/it's (x86)/kovalinth\"");
        // A percent sign starts a field code, so a literal one is doubled. That alone does not
        // call for quotes.
        QTest::newRow("percent doubled")
            << QStringLiteral("/opt/100%/kovalinth") << QStringLiteral("/opt/100%%/kovalinth");
        QTest::newRow("percent and space") << QStringLiteral("/opt/100% sure/kovalinth")
                                           << QStringLiteral("\"/opt/100%% sure/kovalinth\"");
        QTest::newRow("field-code look-alike")
            << QStringLiteral("/opt/%u/kovalinth") << QStringLiteral("/opt/%%u/kovalinth");
        // Tab and newline are escaped by the string layer only, so each keeps a single backslash,
        // but they still force the quotes.
        QTest::newRow("tab and newline") << QStringLiteral("/opt/a\tb\nc/kovalinth")
                                         << QStringLiteral(R"("/opt/a\tb\nc/kovalinth")");
        QTest::newRow("equals") << QStringLiteral("/opt/a=b/kovalinth")
                                << QStringLiteral("\"/opt/a=b/kovalinth\"");
        QTest::newRow("equals, tilde, hash, semicolon")
            << QStringLiteral("/opt/a=b~c#d;e/kovalinth")
            << QStringLiteral("\"/opt/a=b~c#d;e/kovalinth\"");
    }
    void execEncoding() {
        QFETCH(QString, program);
        QFETCH(QString, execValue);
        QCOMPARE(XdgStartupEntry::execValueFor(program), execValue);
        // Parsing has to undo the encoding completely: one argument, equal to the path, even where
        // the path holds spaces.
        QCOMPARE(XdgStartupEntry::parseExecValue(execValue), QStringList{program});

        // And through a real file: written by one entry, recognised, and not mistaken for
        // another program.
        XdgStartupEntry entry(program);
        entry.write();
        QVERIFY(entry.inForce());
        // A path that merely begins with the written one must not match.
        QVERIFY(!XdgStartupEntry(program + QStringLiteral("2")).inForce());
    }

    void parseExecValueSplitsArguments() {
        // The \s is decoded to a space before the splitting, so d and x come out as two arguments.
        // The double space before d adds no empty argument.
        QCOMPARE(XdgStartupEntry::parseExecValue(QStringLiteral(R"(a "b c"  d\sx)")),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b c"), QStringLiteral("d"),
                              QStringLiteral("x")}));
        QCOMPARE(XdgStartupEntry::parseExecValue(QString()), std::nullopt);
        // Text straight after a closing quote makes the value invalid: the result is nullopt, not
        // a partial list.
        QCOMPARE(XdgStartupEntry::parseExecValue(QStringLiteral(R"("a"b)")), std::nullopt);
    }

    void failuresThrowFileError() {
        // A file where the autostart folder should be.
        writeFile(autostartDir(), "not a folder");
        XdgStartupEntry blocked(kProgram);
        QVERIFY_THROWS_EXCEPTION(FileError, blocked.write());
        QCOMPARE(readFile(autostartDir()), QByteArray("not a folder"));
        // init would not clear this, since it is a file and not a folder, and the next step needs
        // a folder of that name.
        QVERIFY(QFile::remove(autostartDir()));

        // A non-empty folder where the entry should be cannot be removed as a file.
        writeFile(entryPath() + QStringLiteral("/inside"), "x");
        XdgStartupEntry entry(kProgram);
        QVERIFY_THROWS_EXCEPTION(FileError, entry.remove());
        // write must not clear away a folder to make room for its file; the content checked next
        // has to survive both calls.
        QVERIFY_THROWS_EXCEPTION(FileError, entry.write());
        QVERIFY(QFile::exists(entryPath() + QStringLiteral("/inside")));
    }
};

QTEST_GUILESS_MAIN(TestXdgStartupEntry)
#else
class TestXdgStartupEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The class keeps its name here so that the moc include below serves both branches, and the
    // run reports a skip instead of having no test.
    void notOnWindows() { QSKIP("XDG autostart exists only on Linux desktops"); }
};
QTEST_GUILESS_MAIN(TestXdgStartupEntry)
#endif
#include "tst_xdg_startup_entry.moc"
