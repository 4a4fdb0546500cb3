#pragma once
// SettingsScreenState: what the settings page decides. The start-with-the-system switch, the
// theme radio rows and the company block (connections and sectors from the server) read their
// values here; the view starts load() once when it opens, toggleStartup() from the switch and
// setTheme() from a radio row. The state dies with the page, which is its "is the screen still
// shown": an answer that arrives after the page has closed changes nothing.

#include "notification_settings.h"
#include "quick_replies/quick_reply_settings.h"
#include "records.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AuthState;
class Dialogs;
class Preferences;
class StartupEntry;

class SettingsScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool startWithSystem READ startWithSystem NOTIFY startWithSystemChanged)
    Q_PROPERTY(QString selectedTheme READ selectedTheme NOTIFY selectedThemeChanged)
    Q_PROPERTY(QString startupTitle READ startupTitle CONSTANT)
    Q_PROPERTY(QString connectionsTitle READ connectionsTitle NOTIFY companyChanged)
    Q_PROPERTY(QStringList connectionLines READ connectionLines NOTIFY companyChanged)
    Q_PROPERTY(QString sectorsTitle READ sectorsTitle NOTIFY companyChanged)
    Q_PROPERTY(QString sectorsText READ sectorsText NOTIFY companyChanged)
    Q_PROPERTY(QString serverAddress READ serverAddress CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(NotificationSettings* notifications READ notifications CONSTANT)
    Q_PROPERTY(QuickReplySettings* quickReplies READ quickReplies CONSTANT)
public:
    // QML: the program's AuthState, Dialogs, preferences and start-up entry.
    explicit SettingsScreenState(QObject* parent = nullptr);
    SettingsScreenState(AuthState& auth, Dialogs& dialogs, Preferences& preferences,
                        StartupEntry& startupEntry, QObject* parent = nullptr);

    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool startWithSystem() const { return m_startWithSystem; }
    [[nodiscard]] const QString& selectedTheme() const { return m_selectedTheme; }
    // "Iniciar com o Windows" on Windows, "Iniciar com o sistema" elsewhere.
    [[nodiscard]] static QString startupTitle();
    [[nodiscard]] QString connectionsTitle() const;
    // One line per connection in the server's order, or the one line saying there is none.
    [[nodiscard]] QStringList connectionLines() const;
    [[nodiscard]] QString sectorsTitle() const;
    [[nodiscard]] QString sectorsText() const;
    [[nodiscard]] QString serverAddress() const;
    [[nodiscard]] static QString version();
    [[nodiscard]] NotificationSettings* notifications() { return &m_notifications; }
    // Over the program's QuickReplyBook.
    [[nodiscard]] QuickReplySettings* quickReplies() { return &m_quickReplies; }

    [[nodiscard]] const QList<Connection>& connections() const { return m_connections; }
    [[nodiscard]] const QList<Sector>& sectors() const { return m_sectors; }

    // Reads the start-up choice (the stored one, else whether the entry is in force; true when
    // asking fails) and the company's connections and sectors. A server failure is silent (a
    // line in the log) and leaves both lists empty; the loading flag clears on every path.
    QCoro::Task<> load();
    Q_INVOKABLE void startLoad();

    // Writes or removes the start-up entry, then stores the choice; the switch moves only when
    // both succeeded. A failure keeps the old value and shows "Inicialização não alterada".
    QCoro::Task<> toggleStartup(bool value);
    Q_INVOKABLE void startToggleStartup(bool value);

    // Hands `code` to AuthState, which stores it and repaints the whole window, and selects its
    // row. A failed write changes nothing and shows "Tema não alterado". Choosing the row
    // already selected does nothing.
    QCoro::Task<> setTheme(QString code);
    Q_INVOKABLE void startSetTheme(const QString& code);

Q_SIGNALS:
    void loadingChanged();
    void startWithSystemChanged();
    void selectedThemeChanged();
    void companyChanged();

private:
    [[nodiscard]] bool readStartupChoice();
    [[nodiscard]] QString storedOrCurrentTheme();
    void setStartWithSystem(bool value);
    void setSelectedTheme(const QString& code);

    AuthState& m_auth;
    Dialogs& m_dialogs;
    Preferences& m_preferences;
    StartupEntry& m_startupEntry;

    bool m_loading = true;
    bool m_startWithSystem = false;
    QString m_selectedTheme;
    QList<Connection> m_connections;
    QList<Sector> m_sectors;
    NotificationSettings m_notifications;
    QuickReplySettings m_quickReplies;
};
