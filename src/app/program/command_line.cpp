/*
 * Turns the argument list into a CommandLine value and, as a separate step, acts on that value.
 * parseCommandLine walks the arguments once and leaves at the first one it refuses; after the
 * walk, help wins over version, and both win over the server origin, which is parsed last.
 * answerCommandLine then maps the action to a text, a stream and an exit code, and writes through
 * writeToTerminal. Parsing itself prints nothing.
 */
#include "command_line.h"

#include <QCoreApplication>

#include <cstdio>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <shellapi.h>
#endif

namespace {

// The toolkit's own options, which QGuiApplication takes out of the command line later.
const char* const kToolkitOptionsWithValue[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",
    "style",       "stylesheet",         "title",         "name",
};
const char* const kToolkitFlags[] = {
    "reverse", "nograb", "dograb", "sync", "testability", "widgetcount",
};

// Exact, case-sensitive match. The list binds as a reference to the array, which keeps its length,
// so both tables can be passed although their sizes differ.
bool isOneOf(const QString& name, const auto& list) {
    for (const char* entry : list)
        if (name == QLatin1String(entry)) return true;
    return false;
}

// Starts from a fresh line, so options read before the refused one leave no trace: `origin` stays
// empty.
CommandLine refuse(QString error) {
    CommandLine line;
    line.action = CommandLine::Action::Refuse;
    line.error = std::move(error);
    return line;
}

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments, const QString& serverFromEnvironment) {
    CommandLine line;
    // Keeps "no --server" (nullopt) apart from "--server=" (present but empty); only the former
    // falls back to the environment.
    std::optional<QString> server;
    bool help = false;
    bool version = false;

    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Options consume their separate values further down, so a bare word that reaches this
        // test belongs to no option.
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            return refuse(QCoreApplication::translate(
                              "CommandLine",
                              "kovalinth: argumento inesperado \"%1\". Use --help para ver as "
                              "opções.")
                              .arg(argument));
        }
        // -x and --x alike; "--x=value" carries its value.
        QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        std::optional<QString> inlineValue;
        // Splits at the first '=' only, so later ones stay in the value: "--title=a=b" gives the
        // name "title" and the value "a=b".
        if (const qsizetype equals = name.indexOf(QLatin1Char('=')); equals >= 0) {
            inlineValue = name.mid(equals + 1);
            name.truncate(equals);
        }
        auto takeValue = [&]() -> std::optional<QString> {
            if (inlineValue) return inlineValue;
            if (i + 1 < arguments.size()) return arguments[++i];
            return std::nullopt;
        };

        if (name == QLatin1String("h") || name == QLatin1String("help") ||
            name == QLatin1String("?")) {
            // Only noted: the walk goes on, so an unknown option after --help still ends in a
            // refusal.
            help = true;
        } else if (name == QLatin1String("v") || name == QLatin1String("version")) {
            version = true;
        } else if (name == QLatin1String("server")) {
            // When --server is repeated, the last one counts.
            server = takeValue();
            if (!server)
                return refuse(QCoreApplication::translate(
                    "CommandLine", "kovalinth: falta a origem do servidor depois de --server."));
        } else if (isOneOf(name, kToolkitOptionsWithValue)) {
            // The value is dropped but has to be consumed: in "-platform xcb", "xcb" would
            // otherwise be refused on the next pass.
            takeValue();
        } else if (name == QLatin1String("qmljsdebugger") && inlineValue) {
            // -qmljsdebugger=port:...: the toolkit's, with its value inline
        } else if (!isOneOf(name, kToolkitFlags)) {
            // Reached by names in neither table, and by "-qmljsdebugger" without an inline value.
            return refuse(QCoreApplication::translate(
                              "CommandLine",
                              "kovalinth: opção desconhecida \"%1\". Use --help para ver as "
                              "opções.")
                              .arg(argument));
        }
    }

    // Help and version answer even when the origin would be refused.
    if (help) {
        line.action = CommandLine::Action::Help;
        return line;
    }
    if (version) {
        line.action = CommandLine::Action::Version;
        return line;
    }

    const QString serverText = server.value_or(serverFromEnvironment);
    // Testing `server` too makes an explicit "--server=" go through the parser, while an empty
    // environment value just leaves `origin` unset.
    if (server || !serverText.isEmpty()) {
        line.origin = ServerOrigin::parse(serverText);
        if (!line.origin) {
            return refuse(QCoreApplication::translate(
                              "CommandLine",
                              "kovalinth: \"%1\" não é uma origem de servidor aceita: use "
                              "https://host[:porta], ou http:// só para 127.0.0.1, ::1 ou "
                              "localhost.")
                              .arg(serverText));
        }
    }
    return line;
}

QStringList commandLineArguments(int argc, char* argv[]) {
    QStringList arguments;
#ifdef Q_OS_WIN
    // argv is in the ANSI code page there; the wide command line keeps every character.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    int count = 0;
    // The array and its strings are one allocation, so a single LocalFree releases them once they
    // are copied. If the call fails, the list stays empty and parseCommandLine sees no options.
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) arguments << QString::fromWCharArray(wide[i]);
        LocalFree(wide);
    }
#else
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
#endif
    return arguments;
}

// Without an application object translate() returns the source text, so the help can be printed
// before the toolkit starts.
QString commandLineHelp() {
    return QCoreApplication::translate(
               "CommandLine",
               "Uso: kovalinth [opções]\n"
               "\n"
               "Kovalinth, o cliente de atendimento da Zelvorn Sistemas.\n"
               "\n"
               "Opções:\n"
               "  -h, --help              Mostra esta ajuda e sai.\n"
               "  -v, --version           Mostra a versão e sai.\n"
               "  --server <origem>       Servidor a usar no lugar de %1:\n"
               "                          https://host[:porta], ou http:// só para 127.0.0.1,\n"
               "                          ::1 ou localhost. Também lido da variável\n"
               "                          KOVALINTH_SERVER.\n")
        .arg(ServerOrigin::builtIn().text());
}

QString commandLineVersion() {
    return QStringLiteral("Kovalinth %1\n").arg(QStringLiteral(KOVALINTH_VERSION));
}

#ifdef Q_OS_WIN
// A window program has no console of its own: write into the console it was started from, or
// into the file or pipe its output goes to; with neither, show the text in a message box.
void writeToTerminal(const QString& text, bool error) {
    const DWORD which = error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
    HANDLE handle = GetStdHandle(which);
    // An existing handle is used first, so "kovalinth --help > out.txt" reaches the file. If
    // attaching to the parent's console fails, the handle stays unusable and the message box takes
    // over.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        if (AttachConsole(ATTACH_PARENT_PROCESS))
            handle = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    }
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        // WriteConsoleW takes UTF-16 and a count of code units, but works on consoles only. Other
        // character devices, such as NUL, make it fail and continue below with files and pipes,
        // which get UTF-8 and a count of bytes.
        if (GetFileType(handle) == FILE_TYPE_CHAR &&
            WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(text.utf16()),
                          DWORD(text.size()), &written, nullptr))
            return;
        const QByteArray utf8 = text.toUtf8();
        if (WriteFile(handle, utf8.constData(), DWORD(utf8.size()), &written, nullptr)) return;
    }
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.utf16()), L"Kovalinth",
                error ? MB_OK | MB_ICONERROR : MB_OK | MB_ICONINFORMATION);
}
#else
void writeToTerminal(const QString& text, bool error) {
    std::FILE* stream = error ? stderr : stdout;
    std::fputs(text.toLocal8Bit().constData(), stream);
    // Standard output is buffered when it goes to a file or pipe; flushing hands the text over at
    // once.
    std::fflush(stream);
}
#endif

// Start prints nothing and returns 0, the same code as Help and Version, so a caller has to look
// at `action` to tell them apart.
int answerCommandLine(const CommandLine& line) {
    switch (line.action) {
        case CommandLine::Action::Help:
            writeToTerminal(commandLineHelp(), false);
            return 0;
        case CommandLine::Action::Version:
            writeToTerminal(commandLineVersion(), false);
            return 0;
        case CommandLine::Action::Refuse:
            // The messages from parseCommandLine carry no line end, unlike the help and version
            // texts.
            writeToTerminal(line.error + QLatin1Char('\n'), true);
            return CommandLine::kRefusedExitCode;
        case CommandLine::Action::Start:
            break;
    }
    return 0;
}
