#pragma once
// AppContext: the objects that live as long as the program, built once in the order start-up
// needs them (preferences and the start-with-desktop entry first, then the service client and
// AuthState), and published to QML as its singletons. main() and the end-to-end tests build the
// same graph; tests point its folders at temporary ones.

#include "server_origin.h"

#include <QString>

#include <memory>

class ApiService;
class AppTheme;
class AuthState;
class Dialogs;
class DraftStore;
class HttpClient;
class Preferences;
class StartupEntry;
class TokenStore;

struct AppOptions {
    ServerOrigin origin = ServerOrigin::builtIn();
    QString preferencesPath;  // empty: the per-user default
    QString tokenFolder;      // empty: the system keychain, else a private file there
    QString executablePath;   // for the start-with-desktop entry
};

class AppContext {
public:
    explicit AppContext(const AppOptions& options);
    ~AppContext();

    [[nodiscard]] AuthState& auth() { return *m_auth; }
    [[nodiscard]] Dialogs& dialogs() { return *m_dialogs; }
    [[nodiscard]] AppTheme& theme() { return *m_theme; }
    [[nodiscard]] Preferences& preferences() { return *m_preferences; }
    [[nodiscard]] DraftStore& drafts() { return *m_drafts; }

private:
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<StartupEntry> m_startupEntry;
    std::unique_ptr<HttpClient> m_http;
    std::unique_ptr<TokenStore> m_tokens;
    std::unique_ptr<ApiService> m_api;
    std::unique_ptr<AuthState> m_auth;
    std::unique_ptr<Dialogs> m_dialogs;
    std::unique_ptr<AppTheme> m_theme;
    std::unique_ptr<DraftStore> m_drafts;
};

// The theme code the operating system asks for, with the palette as the last word.
QString systemThemeCode();
