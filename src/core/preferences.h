#pragma once
// The per-user preferences: one JSON object in a file in the per-user config folder, loaded on
// first use, answered from memory, written atomically (QSaveFile) on every change. A file that
// cannot be read as a JSON object is set aside (renamed, never deleted) and defaults are used.
// The program reads and writes its settings through the typed accessors, which name each key
// once; text() and flag() are the file's general form.

#include "json_object_file.h"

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
    // Throw FileError when the file cannot be written; memory then keeps the value it had, so
    // what is answered is always what the file holds.
    void setText(const QString& key, const QString& value);
    void setFlag(const QString& key, bool value);

    // The colour theme chosen by the attendant ("dark", "light", "hc"), under "app-theme".
    [[nodiscard]] std::optional<QString> theme() { return text(kThemeKey); }
    void setTheme(const QString& code) { setText(kThemeKey, code); }
    // Whether the program starts with the desktop session, under "startup_with_windows" (the
    // name the Windows version gave it).
    [[nodiscard]] std::optional<bool> startWithSystem() { return flag(kStartWithSystemKey); }
    void setStartWithSystem(bool value) { setFlag(kStartWithSystemKey, value); }

    // The desktop notifications: shown at all, with a sound, with the customer's words. All on
    // until the attendant turns them off.
    [[nodiscard]] bool showNotifications() { return flag(kShowNotificationsKey).value_or(true); }
    void setShowNotifications(bool value) { setFlag(kShowNotificationsKey, value); }
    [[nodiscard]] bool playSound() { return flag(kPlaySoundKey).value_or(true); }
    void setPlaySound(bool value) { setFlag(kPlaySoundKey, value); }
    [[nodiscard]] bool showMessageText() { return flag(kShowMessageTextKey).value_or(true); }
    void setShowMessageText(bool value) { setFlag(kShowMessageTextKey, value); }
    // Whether closing the window keeps the program running in the tray. Off until chosen.
    [[nodiscard]] bool keepInTray() { return flag(kKeepInTrayKey).value_or(false); }
    void setKeepInTray(bool value) { setFlag(kKeepInTrayKey, value); }
    // Misspelt words underlined in the composer.
    [[nodiscard]] bool spellCheck() { return flag(kSpellCheckKey).value_or(true); }
    void setSpellCheck(bool value) { setFlag(kSpellCheckKey, value); }

    static inline const QString kThemeKey = QStringLiteral("app-theme");
    static inline const QString kStartWithSystemKey = QStringLiteral("startup_with_windows");
    static inline const QString kShowNotificationsKey = QStringLiteral("notifications");
    static inline const QString kPlaySoundKey = QStringLiteral("notification_sound");
    static inline const QString kShowMessageTextKey = QStringLiteral("notification_text");
    static inline const QString kKeepInTrayKey = QStringLiteral("keep_in_tray");
    static inline const QString kSpellCheckKey = QStringLiteral("spell_check");

    // Set when a corrupt file was set aside at load: where it went. Empty otherwise.
    [[nodiscard]] const QString& setAsidePath() const { return m_file.setAsidePath(); }

private:
    void ensureLoaded();
    // Writes `values` to the file; memory takes them only once they are there.
    void store(QJsonObject values);

    JsonObjectFile m_file;
    bool m_loaded = false;
    QJsonObject m_values;
};
