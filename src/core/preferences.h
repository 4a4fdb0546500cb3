#pragma once
// The per-user preferences: one JSON object in a file in the per-user config folder, loaded on
// first use, answered from memory, written atomically (QSaveFile) on every change. A file that
// cannot be read as a JSON object is set aside (renamed, never deleted) and defaults are used.
// Keys in use: "app-theme" (text) and "startup_with_windows" (bool).

#include <QJsonObject>
#include <QString>

#include <optional>

class Preferences {
public:
    // `filePath` is the JSON file; tests pass one in a temporary folder.
    explicit Preferences(QString filePath);
    // <per-user config folder>/kovalinth/preferences.json
    static QString defaultPath();

    [[nodiscard]] std::optional<QString> text(const QString& key);
    [[nodiscard]] std::optional<bool> flag(const QString& key);
    // Throw FileError when the file cannot be written; the value in memory is kept then.
    void setText(const QString& key, const QString& value);
    void setFlag(const QString& key, bool value);

    // Set when a corrupt file was set aside at load: where it went. Empty otherwise.
    [[nodiscard]] const QString& setAsidePath() const { return m_setAsidePath; }

private:
    void ensureLoaded();
    void save();
    void setAside();

    QString m_path;
    bool m_loaded = false;
    QJsonObject m_values;
    QString m_setAsidePath;
    // Set when a corrupt file could not be renamed: writing would destroy it, so writes fail.
    QString m_blockedBy;
};
