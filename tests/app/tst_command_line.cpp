// The command line: what each line asks for, and the program answering --help, --version and a
// refused origin without any window system (no display, whatever platform plugin is asked for).

#include "command_line.h"

#include <QProcess>
#include <QTest>

namespace {

// The text in double quotes, as the messages quote what they refuse.
QString quoted(const char* text) {
    // 0x22 is the double quote character, so quoted("--nope") includes the quotes themselves, and
    // a message that gave the value bare would fail the check.
    return QChar(0x22) + QString::fromUtf8(text) + QChar(0x22);
}

}  // namespace

// Checks the command line at two levels. The first slots call parseCommandLine directly and pass
// the environment in as a string, so the variables of the machine running the test play no part.
// answersWithoutADisplay then runs the built executable as a child process and looks at its exit
// code and both output streams. A slot ending in _data fills the table for the slot of the same
// name, which runs once per row.
class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("environment");  // KOVALINTH_SERVER
        // The enum travels as an int: rows cast with int(A::...) and readsTheLine casts
        // line.action the same way before comparing.
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("origin");  // the origin to use; empty: the built-in one

        using A = CommandLine::Action;
        // Serves two columns: no server in the environment, and no origin expected from the parse.
        const QString none;
        QTest::newRow("nothing starts") << QStringList{} << none << int(A::Start) << none;
        QTest::newRow("--help") << QStringList{"--help"} << none << int(A::Help) << none;
        QTest::newRow("-h") << QStringList{"-h"} << none << int(A::Help) << none;
        QTest::newRow("--version") << QStringList{"--version"} << none << int(A::Version) << none;
        QTest::newRow("-v") << QStringList{"-v"} << none << int(A::Version) << none;
        QTest::newRow("server as two arguments")
            << QStringList{"--server", "https://atendimento.example.com"} << none << int(A::Start)
            << "https://atendimento.example.com";
        QTest::newRow("server with =") << QStringList{"--server=http://127.0.0.1:8080"} << none
                                       << int(A::Start) << "http://127.0.0.1:8080";
        QTest::newRow("server from the environment")
            << QStringList{} << "http://localhost:9000" << int(A::Start) << "http://localhost:9000";
        // The ftp value would be refused on its own, as a later row shows. Expecting Start here
        // means the environment is not judged once the option is given.
        QTest::newRow("the option wins over the environment")
            << QStringList{"--server", "https://a.example"} << "ftp://b.example" << int(A::Start)
            << "https://a.example";
        QTest::newRow("plain http to a real host refused")
            << QStringList{"--server", "http://atendimento.example.com"} << none << int(A::Refuse)
            << none;
        QTest::newRow("refused from the environment")
            << QStringList{} << "ftp://files.example" << int(A::Refuse) << none;
        // An option given with an empty value is an error, not a request for the built-in origin.
        QTest::newRow("empty server refused") << QStringList{"--server="} << none << int(A::Refuse)
                                              << none;
        QTest::newRow("server without its value")
            << QStringList{"--server"} << none << int(A::Refuse) << none;
        // A shortened option name must not be taken for --server, even with a valid origin after
        // it.
        QTest::newRow("unknown option") << QStringList{"--serve", "https://a.example"} << none
                                        << int(A::Refuse) << none;
        QTest::newRow("stray argument") << QStringList{"https://a.example"} << none
                                        << int(A::Refuse) << none;
        // The refused origin comes first on the line, so the parser cannot stop at the first
        // error: a later --help still has to win.
        QTest::newRow("help answers even beside a refused origin")
            << QStringList{"--server", "ftp://x.example", "--help"} << none << int(A::Help) << none;
        // Covers a value as a separate argument, a value after =, and a bare flag. "offscreen" has
        // to be consumed along with -platform, or it would count as a stray argument and be
        // refused.
        QTest::newRow("toolkit options pass through")
            << QStringList{"-platform", "offscreen", "--style=Material", "-reverse",
                           "-qmljsdebugger=port:3768"}
            << none << int(A::Start) << none;
        // Here --server is the value of -platform. Were it read as an option, it would take
        // --version as its origin and the action would no longer be Version.
        QTest::newRow("toolkit option value is not read as ours")
            << QStringList{"-platform", "--server", "--version"} << none << int(A::Version)
            << none;
    }
    void readsTheLine() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, environment);
        QFETCH(int, action);
        QFETCH(QString, origin);

        // The program name goes first, as in argv, so the rows list only what follows it. The
        // parser must not count it as a stray argument.
        const CommandLine line =
            parseCommandLine(QStringList{QStringLiteral("kovalinth")} + arguments, environment);
        QCOMPARE(int(line.action), action);
        // An error text accompanies Refuse and no other action, so a caller may print it as it
        // stands, program name included.
        if (line.action == CommandLine::Action::Refuse) {
            QVERIFY(line.error.startsWith(QLatin1String("kovalinth: ")));
        } else {
            QVERIFY(line.error.isEmpty());
        }
        // An unset origin is compared as an empty string, which covers both a Start left to the
        // built-in origin and the actions that carry none.
        QCOMPARE(line.origin ? line.origin->text() : QString(), origin);
    }

    void refusalsSayWhatWasWrong() {
        // The empty environment leaves the arguments as the only possible cause of the refusal.
        const auto errorOf = [](const QStringList& arguments) {
            return parseCommandLine(QStringList{QStringLiteral("kovalinth")} + arguments, {}).error;
        };
        QVERIFY(errorOf({"--server", "http://x.example"}).contains(quoted("http://x.example")));
        QVERIFY(errorOf({"--server", "http://x.example"}).contains(QLatin1String("origem de servidor")));
        QVERIFY(errorOf({"--nope"}).contains(QStringLiteral("opção desconhecida ") + quoted("--nope")));
        // With no value to quote, the message has to name the option that lacks one.
        QVERIFY(errorOf({"--server"}).contains(QLatin1String("--server")));
    }

    // The program itself, with no display: only a real start needs the window system.
    void answersWithoutADisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("platform");  // QT_QPA_PLATFORM; empty: unset
        QTest::addColumn<QString>("server");    // KOVALINTH_SERVER; empty: unset
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");

        const QString version = QStringLiteral("Kovalinth %1\n").arg(QStringLiteral(KOVALINTH_VERSION));
        // Two passes over five cases give ten rows. With xcb requested and no display, creating a
        // GUI application would abort, so the answer must come before that point.
        for (const QString& platform : {QString(), QStringLiteral("xcb")}) {
            const QByteArray tag = platform.isEmpty() ? "no platform" : "xcb";
            QTest::newRow(tag + ", --help")
                << QStringList{"--help"} << platform << QString() << 0 << "Uso: kovalinth [opções]"
                << QString();
            QTest::newRow(tag + ", --version")
                << QStringList{"--version"} << platform << QString() << 0 << version << QString();
            // A refusal exits with 2, leaves standard output empty and explains itself on standard
            // error.
            QTest::newRow(tag + ", refused --server")
                << QStringList{"--server", "http://atendimento.example.com"} << platform
                << QString() << 2 << QString() << "não é uma origem de servidor aceita";
            QTest::newRow(tag + ", refused KOVALINTH_SERVER")
                << QStringList{} << platform << "ftp://files.example" << 2 << QString()
                << quoted("ftp://files.example");
            QTest::newRow(tag + ", unknown option")
                << QStringList{"--bogus"} << platform << QString() << 2 << QString()
                << "opção desconhecida";
        }
    }
    void answersWithoutADisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, platform);
        QFETCH(QString, server);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child would otherwise inherit the display and settings of the session running the
        // test, and the rows would no longer show what happens without them.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "KOVALINTH_SERVER"})
            env.remove(QString::fromLatin1(name));
        // An empty column leaves the variable unset, which is not the same as setting it to an
        // empty string.
        if (!platform.isEmpty()) env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        if (!server.isEmpty()) env.insert(QStringLiteral("KOVALINTH_SERVER"), server);

        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(KOVALINTH_APP_PATH), arguments);
        // False on a timeout of 20 seconds and also when the program could not be started. The
        // exit code and the complete output exist only after this.
        QVERIFY(process.waitForFinished(20000));
        const QString stdOut = QString::fromUtf8(process.readAllStandardOutput());
        const QString stdErr = QString::fromUtf8(process.readAllStandardError());
        // Comes before the exit code, which means nothing after a crash.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        // An empty expectation is strict: the stream must hold nothing at all.
        if (out.isEmpty()) {
            QVERIFY2(stdOut.isEmpty(), qPrintable(stdOut));
        } else {
            QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
        }
        if (err.isEmpty()) {
            QVERIFY2(stdErr.isEmpty(), qPrintable(stdErr));
        } else {
            QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
            // Qt's own complaint about a missing platform plugin would show that the window system
            // was tried before the refusal.
            QVERIFY2(!stdErr.contains(QLatin1String("platform plugin")), qPrintable(stdErr));
        }
    }

    void helpNamesEveryOption() {
        const QString help = commandLineHelp();
        for (const char* option : {"--help", "--version", "--server <origem>", "KOVALINTH_SERVER"})
            QVERIFY2(help.contains(QLatin1String(option)), option);
    }
};

// Creates a QCoreApplication only, so the test itself also runs without a display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
