#pragma once
// The start-at-sign-in entry on Linux desktops: an XDG autostart file named after the desktop
// id, $XDG_CONFIG_HOME/autostart/<desktop id>.desktop (~/.config/autostart when unset). Versions
// before the desktop id wrote kovalinth.desktop; adoptEarlierEntry() moves that file.
//
// It counts as in force when the file exists, its Exec launches exactly this executable with no
// arguments, and the desktop is not told to skip it (Hidden=true, X-GNOME-Autostart-enabled=
// false): the same three questions the Windows entry answers with its Run and StartupApproved
// values. Files are written atomically, so a crash never leaves half an entry behind.

#include "startup_entry.h"

#include <QString>
#include <QStringList>

#include <optional>

class XdgStartupEntry : public StartupEntry {
public:
    // `autostartDir` is the folder holding the entry; empty means the user's XDG one.
    explicit XdgStartupEntry(QString executablePath, QString autostartDir = {});

    // Throw FileError when the file cannot be written or deleted; a missing file is no error
    // for remove(). inForce() throws FileError only for a file that exists but cannot be read.
    void write() override;
    void remove() override;
    [[nodiscard]] bool inForce() override;
    // Renames kovalinth.desktop to the current name; when both exist the current one stays and
    // the earlier one is deleted, so the desktop never starts the program twice. Throws
    // FileError when the earlier file cannot be moved or deleted.
    void adoptEarlierEntry() override;

    [[nodiscard]] QString filePath() const;
    [[nodiscard]] QString earlierFilePath() const;
    // The user's autostart folder: $XDG_CONFIG_HOME/autostart, else ~/.config/autostart.
    [[nodiscard]] static QString defaultAutostartDir();

    // The Exec value for launching `program` with no arguments, encoded as the desktop-entry
    // format wants it: quoted when it holds a reserved character, '%' doubled, then escaped as a
    // string value (so a backslash inside quotes takes four).
    [[nodiscard]] static QString execValueFor(const QString& program);
    // The command line an Exec value launches (decoding the above); nullopt when malformed.
    [[nodiscard]] static std::optional<QStringList> parseExecValue(const QString& value);

private:
    QString m_executablePath;
    QString m_autostartDir;
};
