#pragma once
// AuthState: the sign-in state and the colour theme of the whole program. The root view listens
// to `changed` and swaps the boot page, the sign-in screen and the inbox by itself; screens reach
// the server through api(). Whether someone is signed in is decided by the token alone.

#include "api_service.h"
#include "records.h"

#include <QCoroTask>
#include "program_instance.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class Preferences;
class QQmlEngine;
class QJSEngine;

class AuthState : public QObject, public ProgramInstance<AuthState> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(QString theme READ theme NOTIFY changed)
    Q_PROPERTY(bool isLoggedIn READ isLoggedIn NOTIFY changed)
    Q_PROPERTY(bool isDark READ isDark NOTIFY changed)
    Q_PROPERTY(QString userName READ userName NOTIFY changed)
    Q_PROPERTY(QString apiBase READ apiBase CONSTANT)
public:
    // Gives the theme code that matches the operating system ("hc", "dark" or "light").
    using SystemThemeSource = std::function<QString()>;

    AuthState(ApiService& api, Preferences& preferences, SystemThemeSource systemTheme,
              QObject* parent = nullptr);
    ~AuthState() override;


    [[nodiscard]] ApiService& api() { return m_api; }
    [[nodiscard]] const std::optional<AppUser>& user() const { return m_user; }
    [[nodiscard]] bool ready() const { return m_ready; }
    [[nodiscard]] const QString& theme() const { return m_theme; }
    [[nodiscard]] bool isLoggedIn() const { return m_api.isLoggedIn(); }
    [[nodiscard]] bool isDark() const { return m_theme == QLatin1String("dark"); }
    [[nodiscard]] QString userName() const { return m_user ? m_user->name : QString(); }
    [[nodiscard]] QString apiBase() const { return m_api.apiBase(); }

    // For what is kept per attendant and server: calls `open(origin, user id)` now and at each
    // announcement while someone is signed in, `close()` while nobody is. Stops with `context`.
    void followAttendant(QObject* context, std::function<void(const QString&, qint64)> open,
                         std::function<void()> close);

    // Restores token, theme and user, then sets ready and announces once. Never throws: a
    // failure of the token store or the preferences still ends the boot.
    QCoro::Task<> boot();
    QCoro::Task<> onLogin(AppUser user);
    // Drops the token and the user and announces at once; then throws when the stored token
    // cannot be removed (the token store notes the removal as owed for the next start).
    QCoro::Task<> logout();
    // Stores `code` as the attendant's theme, then makes it the theme in use and announces it.
    // Throws on a failed write, and then nothing changes.
    QCoro::Task<> setTheme(QString code);

    // For QML: start the coroutines above without waiting for them.
    Q_INVOKABLE void startBoot();
    Q_INVOKABLE void startLogout();

Q_SIGNALS:
    void changed();

private:
    // logout(), and the error dialog when the stored session could not be removed.
    QCoro::Task<> logoutReportingFailure();

    ApiService& m_api;
    Preferences& m_preferences;
    SystemThemeSource m_systemTheme;
    std::optional<AppUser> m_user;
    bool m_ready = false;
    bool m_booting = false;
    QString m_theme = QStringLiteral("dark");
};
