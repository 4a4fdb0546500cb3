/*
 * Builds the objects in one pass, each from those made before it, and publishes them only once the
 * last one exists, so code that reaches for one singleton finds the others in place too. The
 * session object is the hub: the theme, the attendant's stores and the ticket watch are each told
 * to follow it right after they are built. Two helpers settle what depends on the machine or the
 * options: the theme code and the token store.
 */
#include "app_context.h"

#include "api_service.h"
#include "app_theme.h"
#include "attendant_store.h"
#include "auth_state.h"
#include "desktop_notifier.h"
#include "dialogs.h"
#include "fallback_token_store.h"
#include "screens/chat_screen/draft_store.h"
#include "file_token_store.h"
#include "heap_policy.h"
#include "http_client.h"
#include "keychain_token_store.h"
#include "preferences.h"
#include "quick_replies/quick_reply_book.h"
#include "emoji/emoji_recents.h"
#include "spelling/spelling.h"
#include "startup_entry.h"
#include "startup_reconcile.h"
#include "system_theme.h"
#include "server_freshness.h"
#include "ticket_watch.h"
#include "token_store.h"

#include <QGuiApplication>
#include <QPalette>

// Without an answer from the system, the palette decides: a window colour darker than its text
// means dark. A window lightness of 30 with text at 230 gives dark; equal values give light.
QString systemThemeCode() {
    if (const std::optional<SystemAppearance> appearance = readSystemAppearance())
        return themeCodeFor(*appearance);
    const QPalette palette = QGuiApplication::palette();
    const bool dark = palette.color(QPalette::Window).lightness() <
                      palette.color(QPalette::WindowText).lightness();
    return themeCodeFor({false, dark});
}

namespace {

// With neither option set, the default store is used. A folder alone gets an absent keychain, so
// the session stays in that folder's file; a keychain alone is paired with the file store's
// default place.
std::unique_ptr<TokenStore> tokenStoreFor(const AppOptions& options) {
    if (options.tokenFolder.isEmpty() && !options.keychain) return TokenStore::createDefault();
    std::unique_ptr<KeychainAccess> keychain =
        options.keychain ? options.keychain() : std::make_unique<AbsentKeychain>();
    auto file = options.tokenFolder.isEmpty()
                    ? std::make_unique<FileTokenStore>()
                    : std::make_unique<FileTokenStore>(options.tokenFolder);
    return std::make_unique<FallbackTokenStore>(
        std::make_unique<KeychainTokenStore>(std::move(keychain)), std::move(file));
}

}  // namespace

// Members are destroyed in reverse order of declaration, so an object handed a reference here must
// be declared after what it refers to: the watch goes before the notifier, the service client and
// the preferences.
AppContext::AppContext(const AppOptions& options)
    : m_preferences(std::make_unique<Preferences>(options.preferencesPath.isEmpty()
                                                      ? Preferences::defaultPath()
                                                      : options.preferencesPath)),
      m_startupEntry(StartupEntry::createDefault(options.executablePath)) {
    useHeapPolicyForLargeBlocks();
    reconcileStartupEntry(*m_preferences, *m_startupEntry);

    m_http = std::make_unique<HttpClient>();
    m_tokens = tokenStoreFor(options);
    m_api = std::make_unique<ApiService>(options.origin, *m_http, *m_tokens);
    // The theme function is passed uncalled, which leaves AuthState to choose when the system is
    // asked.
    m_auth = std::make_unique<AuthState>(*m_api, *m_preferences, &systemThemeCode);
    m_dialogs = std::make_unique<Dialogs>(nullptr);
    m_theme = std::make_unique<AppTheme>(nullptr);
    m_theme->follow(*m_auth);
    // One root serves the drafts, replies, emoji, spelling and watch, so setting the folder moves
    // them together.
    const QString attendantRoot =
        options.attendantFolder.isEmpty() ? AttendantStore::defaultRoot() : options.attendantFolder;
    // The composers' unsent work, kept while conversations come and go and across restarts, in
    // the attendant's store; gone at sign-out.
    m_drafts = std::make_unique<DraftStore>(attendantRoot);
    m_drafts->follow(*m_auth);
    // The attendant's saved answers, from the same store.
    m_quickReplies = std::make_unique<QuickReplyBook>(attendantRoot);
    m_quickReplies->follow(*m_auth);
    m_emojiRecents = std::make_unique<EmojiRecents>(attendantRoot);
    m_emojiRecents->follow(*m_auth);
    // The composer's spelling check; the dictionary is read when a composer first needs it.
    m_spelling = std::make_unique<Spelling>(m_preferences.get(), attendantRoot);
    m_spelling->follow(*m_auth);
    // Unread marks and notifications, for as long as somebody is signed in.
    m_notifier = options.notifier ? options.notifier() : DesktopNotifier::createDefault();
    m_watch = std::make_unique<TicketWatch>(*m_api, *m_preferences, *m_notifier, attendantRoot);
    if (options.watchTickets) m_watch->follow(*m_auth);
    // Whether the inbox and the conversation show fresh lists, shared by both.
    m_freshness = std::make_unique<ServerFreshness>(ServerFreshness::systemClock());

    // The singletons get plain pointers; ownership stays with this context.
    AuthState::setInstance(m_auth.get());
    Dialogs::setInstance(m_dialogs.get());
    AppTheme::setInstance(m_theme.get());
    s_current = this;
    DraftStore::setInstance(m_drafts.get());
    QuickReplyBook::setInstance(m_quickReplies.get());
    EmojiRecents::setInstance(m_emojiRecents.get());
    Spelling::setInstance(m_spelling.get());
    TicketWatch::setInstance(m_watch.get());
    ServerFreshness::setInstance(m_freshness.get());
}

// This body runs before any member is destroyed, so the singletons are cleared while their objects
// still exist. The check on s_current spares a context built later that has taken its place.
AppContext::~AppContext() {
    if (s_current == this) s_current = nullptr;
    AuthState::setInstance(nullptr);
    Dialogs::setInstance(nullptr);
    AppTheme::setInstance(nullptr);
    DraftStore::setInstance(nullptr);
    QuickReplyBook::setInstance(nullptr);
    EmojiRecents::setInstance(nullptr);
    Spelling::setInstance(nullptr);
    TicketWatch::setInstance(nullptr);
    ServerFreshness::setInstance(nullptr);
}
