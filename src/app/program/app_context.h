#pragma once
// AppContext: the objects that live as long as the program, built once in the order start-up
// needs them (preferences and the start-with-desktop entry first, then the service client and
// AuthState), and published to QML as its singletons. main() and the end-to-end tests build the
// same graph; tests point its folders at temporary ones. Screen states that QML builds and that
// need more than the singletons (the settings screen: preferences and the start-up entry) take
// them from current().

#include "server_origin.h"

#include <QString>

#include <functional>
#include <memory>

class ApiService;
class AppTheme;
class AuthState;
class Dialogs;
class DesktopNotifier;
class DraftStore;
class EmojiRecents;
class HttpClient;
class KeychainAccess;
class Preferences;
class QuickReplyBook;
class Spelling;
class StartupEntry;
class ServerFreshness;
class TicketWatch;
class TokenStore;

struct AppOptions {
    ServerOrigin origin = ServerOrigin::builtIn();
    QString preferencesPath;  // empty: the per-user default
    QString tokenFolder;      // the private token file's folder; empty: the per-user default
    // The keychain asked before the token file. Empty: the system keychain, or none at all when
    // tokenFolder is set (development runs and tests keep the session in that folder alone).
    std::function<std::unique_ptr<KeychainAccess>()> keychain;
    QString executablePath;   // for the start-with-desktop entry
    QString attendantFolder;  // the attendants' own files (AttendantStore); empty: per-user default
    // The desktop's notifications. Empty: the platform's (DesktopNotifier::createDefault).
    std::function<std::unique_ptr<DesktopNotifier>()> notifier;
    // The watch follows the session (starts at sign-in). Off: it is built but polls only when
    // started by hand (tests that script every request).
    bool watchTickets = true;
};

class AppContext {
public:
    explicit AppContext(const AppOptions& options);
    ~AppContext();

    [[nodiscard]] AuthState& auth() { return *m_auth; }
    [[nodiscard]] Dialogs& dialogs() { return *m_dialogs; }
    [[nodiscard]] AppTheme& theme() { return *m_theme; }
    [[nodiscard]] Preferences& preferences() { return *m_preferences; }
    [[nodiscard]] StartupEntry& startupEntry() { return *m_startupEntry; }

    // The graph the program runs on; null before it is built and after it is gone.
    [[nodiscard]] static AppContext* current() { return s_current; }
    [[nodiscard]] DraftStore& drafts() { return *m_drafts; }
    [[nodiscard]] QuickReplyBook& quickReplies() { return *m_quickReplies; }
    // The queue and open tickets watched for unread marks and notifications (unreadCount).
    [[nodiscard]] TicketWatch& watch() { return *m_watch; }
    [[nodiscard]] DesktopNotifier& notifier() { return *m_notifier; }

private:
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<StartupEntry> m_startupEntry;
    std::unique_ptr<HttpClient> m_http;
    std::unique_ptr<TokenStore> m_tokens;
    std::unique_ptr<ApiService> m_api;
    std::unique_ptr<AuthState> m_auth;
    std::unique_ptr<Dialogs> m_dialogs;
    std::unique_ptr<AppTheme> m_theme;

    static inline AppContext* s_current = nullptr;
    std::unique_ptr<DraftStore> m_drafts;
    std::unique_ptr<QuickReplyBook> m_quickReplies;
    std::unique_ptr<EmojiRecents> m_emojiRecents;
    std::unique_ptr<Spelling> m_spelling;
    std::unique_ptr<DesktopNotifier> m_notifier;
    std::unique_ptr<TicketWatch> m_watch;
    std::unique_ptr<ServerFreshness> m_freshness;
};

// The theme code the operating system asks for, with the palette as the last word.
QString systemThemeCode();
