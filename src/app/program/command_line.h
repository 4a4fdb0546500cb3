#pragma once
// The program's command line, read before the toolkit starts: --help, --version and a refused
// --server answer in a terminal without a display (an SSH session, a service account), and
// only a real start needs the window system.
//
// Options: -h/--help, -v/--version, --server <origin> (or --server=<origin>; else the
// KOVALINTH_SERVER variable). The toolkit's own options (-platform xcb, -style Material,
// -reverse, ...) pass through for QGuiApplication to take. Anything else is refused.

#include "server_origin.h"

#include <QString>
#include <QStringList>

#include <optional>

struct CommandLine {
    enum class Action {
        Start,    // start the program
        Help,     // print the help, exit 0
        Version,  // print the version, exit 0
        Refuse,   // print `error`, exit 2
    };
    static constexpr int kRefusedExitCode = 2;

    Action action = Action::Start;
    std::optional<ServerOrigin> origin;  // --server or KOVALINTH_SERVER, checked
    QString error;                       // why the command line was refused
};

// `arguments` include the program itself first (as argv). `serverFromEnvironment` is the value
// of KOVALINTH_SERVER (empty: unset); --server takes precedence over it.
CommandLine parseCommandLine(const QStringList& arguments, const QString& serverFromEnvironment);

// The program's arguments without a QCoreApplication (the Unicode command line on Windows).
QStringList commandLineArguments(int argc, char* argv[]);

[[nodiscard]] QString commandLineHelp();
[[nodiscard]] QString commandLineVersion();

// Writes `text` for the person who started the program: on standard output or error; on Windows
// into the console it was started from, else in a message box.
void writeToTerminal(const QString& text, bool error);

// Prints what a Help, Version or Refuse line asks for (help and version on standard output, the
// error on standard error) and returns the exit code.
int answerCommandLine(const CommandLine& line);
