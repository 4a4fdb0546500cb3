/*
 * Keeps the program in the desktop's autostart by writing, deleting and checking one .desktop file
 * in the autostart folder. The file is the only state: every call looks at the disk again, so a
 * change made by the user or the desktop is noticed. Writing encodes the program path in two
 * layers, argument quoting and then string escaping; reading undoes them in the opposite order,
 * and the result is compared with the path. An entry under the earlier file name counts for
 * inForce only once adoptEarlierEntry has moved it. A missing file is a normal state, while failed
 * file operations mostly surface as FileError.
 */
#include "xdg_startup_entry.h"

#include "errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

// The context string is the lookup key in the translation files, so it has to match them; a text
// without a translation comes back as written.
QString tr(const char* text) {
    return QCoreApplication::translate("StartupEntry", text);
}

// The format's reserved characters, plus '=': a program path may not hold one at all, and
// quoting it is what the common launchers (GLib, KDE) still accept.
const QString kQuoteTriggers = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`=");

// The outer layer, applied to a finished value. It keeps the value on one line: a raw line feed in
// a path would end the Exec line and start another.
QString escapeStringValue(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\')) {
            out += QLatin1String("\\\\");
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\\n");
        } else if (c == QLatin1Char('\t')) {
            out += QLatin1String("\\t");
        } else if (c == QLatin1Char('\r')) {
            out += QLatin1String("\\r");
        } else {
            out += c;
        }
    }
    return out;
}

// Works in a single pass, so the output of one escape is never read as the start of another: an
// escaped backslash followed by n gives a backslash and an n, not a line feed.
QString unescapeStringValue(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A lone backslash at the very end has nothing to escape and is kept.
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text.at(++i);
        switch (next.unicode()) {
            case 's':
                out += QLatin1Char(' ');
                break;
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case '\\':
                out += QLatin1Char('\\');
                break;
            default:
                // An unknown escape keeps its backslash, because the quoting layer in
                // parseExecValue may still need it.
                out += c;
                out += next;
        }
    }
    return out;
}

// The keys of the [Desktop Entry] group, unlocalised, values as written (not unescaped).
QHash<QString, QString> desktopEntryKeys(const QString& content) {
    QHash<QString, QString> keys;
    bool inMainGroup = false;
    for (const QString& rawLine : content.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup) continue;
        // Splits at the first equals sign only, so a path such as /opt/a=b survives in the value.
        // Lines without a sign, or with nothing before it, are skipped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        // The first occurrence of a key wins, as in the usual readers.
        if (!keys.contains(key)) keys.insert(key, line.mid(eq + 1).trimmed());
    }
    return keys;
}

}  // namespace

XdgStartupEntry::XdgStartupEntry(QString executablePath, QString autostartDir)
    : m_executablePath(std::move(executablePath)),
      m_autostartDir(autostartDir.isEmpty() ? defaultAutostartDir() : std::move(autostartDir)) {}

std::unique_ptr<StartupEntry> StartupEntry::createDefault(const QString& executablePath) {
    return std::make_unique<XdgStartupEntry>(executablePath);
}

QString XdgStartupEntry::defaultAutostartDir() {
    // GenericConfigLocation follows $XDG_CONFIG_HOME when it is an absolute path.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}

QString XdgStartupEntry::filePath() const {
    // The id is joined to its neighbours as adjacent literals, so the macro must expand to a
    // string literal.
    return m_autostartDir + QStringLiteral("/" KOVALINTH_DESKTOP_ID ".desktop");
}

QString XdgStartupEntry::earlierFilePath() const {
    return m_autostartDir + QStringLiteral("/kovalinth.desktop");
}

// For /opt/a$b the argument becomes "/opt/a\$b" in quotes, and the string layer then doubles the
// backslash: "/opt/a\\$b". parseExecValue must stay the exact inverse, or inForce would reject
// entries that write has just made.
QString XdgStartupEntry::execValueFor(const QString& program) {
    QString argument;
    // An empty path is quoted too, so that it reads back as one empty argument instead of none.
    const bool needsQuotes =
        program.isEmpty() || std::any_of(program.begin(), program.end(),
                                         [](QChar c) { return kQuoteTriggers.contains(c); });
    if (needsQuotes) {
        argument += QLatin1Char('"');
        for (const QChar c : program) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                c == QLatin1Char('\\'))
                argument += QLatin1Char('\\');
            argument += c;
        }
        argument += QLatin1Char('"');
    } else {
        argument = program;
    }
    // A single percent sign introduces a field code in Exec, so a literal one is doubled, quoted
    // or not: /opt/50% is written /opt/50%%.
    argument.replace(QLatin1Char('%'), QLatin1String("%%"));
    return escapeStringValue(argument);
}

// Gives nullopt for a value that holds no argument, leaves a quote open or has text glued to a
// closing quote.
std::optional<QStringList> XdgStartupEntry::parseExecValue(const QString& value) {
    const QString text = unescapeStringValue(value);
    QStringList arguments;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')) {
            ++i;
            continue;
        }
        QString argument;
        if (text.at(i) == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                const QChar c = text.at(i++);
                if (c == QLatin1Char('"')) {
                    closed = true;
                    break;
                }
                // Inside quotes a backslash makes the next character literal, whichever it is, so
                // an escaped quote does not close the argument.
                if (c == QLatin1Char('\\') && i < text.size()) {
                    argument += text.at(i++);
                } else {
                    argument += c;
                }
            }
            if (!closed) return std::nullopt;
            // A quoted argument ends at its closing quote and nothing may be glued to it.
            if (i < text.size() && text.at(i) != QLatin1Char(' ') &&
                text.at(i) != QLatin1Char('\t'))
                return std::nullopt;
        } else {
            while (i < text.size() && text.at(i) != QLatin1Char(' ') &&
                   text.at(i) != QLatin1Char('\t'))
                argument += text.at(i++);
        }
        // Only doubled signs are reduced. A field code such as %U stays as an argument of its own,
        // which makes the command differ from the bare program path.
        argument.replace(QLatin1String("%%"), QLatin1String("%"));
        arguments.append(argument);
    }
    if (arguments.isEmpty()) return std::nullopt;
    return arguments;
}

void XdgStartupEntry::write() {
    if (!QDir().mkpath(m_autostartDir)) {
        throw FileError(
            tr("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(m_autostartDir)));
    }
    // write compares these bytes with the file on disk, so changing any of this text makes the
    // next write replace existing entries.
    const QString content = QStringLiteral(
                                "[Desktop Entry]\n"
                                "Type=Application\n"
                                "Name=Kovalinth\n"
                                "Icon=" KOVALINTH_DESKTOP_ID "\n"
                                "Exec=") +
                            execValueFor(m_executablePath) +
                            QStringLiteral(
                                "\n"
                                "Terminal=false\n"
                                "X-GNOME-Autostart-enabled=true\n");
    const QByteArray bytes = content.toUtf8();
    // Every start writes the entry it wants: the one already there is kept when it says exactly
    // that, which spares the start a file written, flushed to disk and renamed.
    QFile current(filePath());
    if (current.open(QIODevice::ReadOnly) && current.size() == bytes.size() &&
        current.readAll() == bytes)
        return;
    current.close();
    // QSaveFile writes to a temporary file and renames it on commit, so a failure midway leaves
    // the previous entry intact.
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit()) {
        throw FileError(tr("Não foi possível gravar %1: %2.")
                            .arg(QDir::toNativeSeparators(filePath()), fileFailureReason(file)));
    }
}

void XdgStartupEntry::remove() {
    QFile file(filePath());
    if (!file.exists()) return;
    if (!file.remove()) {
        throw FileError(tr("Não foi possível apagar %1: %2.")
                            .arg(QDir::toNativeSeparators(filePath()), fileFailureReason(file)));
    }
}

// With both files present the current one wins and the earlier one is deleted; otherwise a rename
// carries the content over untouched, including a switch-off made by the user. The two names must
// differ, since the first branch deletes the earlier path.
void XdgStartupEntry::adoptEarlierEntry() {
    QFile earlier(earlierFilePath());
    if (!earlier.exists()) return;
    if (QFile::exists(filePath())) {
        if (!earlier.remove()) {
            throw FileError(tr("Não foi possível apagar %1: %2.")
                                .arg(QDir::toNativeSeparators(earlierFilePath()),
                                     fileFailureReason(earlier)));
        }
        return;
    }
    if (!earlier.rename(filePath())) {
        throw FileError(tr("Não foi possível mover %1 para %2: %3.")
                            .arg(QDir::toNativeSeparators(earlierFilePath()),
                                 QDir::toNativeSeparators(filePath()), fileFailureReason(earlier)));
    }
}

// True only if the entry exists, is not switched off and starts exactly this program. An
// unreadable file throws instead of passing for "off".
bool XdgStartupEntry::inForce() {
    QFile file(filePath());
    if (!file.exists()) return false;
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileError(tr("Não foi possível ler %1: %2.")
                            .arg(QDir::toNativeSeparators(filePath()), fileFailureReason(file)));
    }
    const auto keys = desktopEntryKeys(QString::fromUtf8(file.readAll()));
    // Either key can turn off an entry that still exists, so the file's presence alone proves
    // nothing.
    if (keys.value(QStringLiteral("Hidden")) == QLatin1String("true")) return false;
    if (keys.value(QStringLiteral("X-GNOME-Autostart-enabled")) == QLatin1String("false"))
        return false;
    const auto exec = keys.find(QStringLiteral("Exec"));
    if (exec == keys.end()) return false;
    const auto commandLine = parseExecValue(*exec);
    // The whole list has to match: an extra argument, or the path of a copy installed elsewhere,
    // counts as not in force.
    return commandLine && *commandLine == QStringList{m_executablePath};
}
