/*
 * Carries the session through restore, sign-in and sign-out, and sets the members first and emits
 * `changed` afterwards, so listeners read the finished state. The API object holds the token while
 * the user and theme live here, which is why the two can briefly disagree. Coroutines that use
 * members after a wait keep a QPointer to `this`, since the object may be destroyed while they are
 * suspended.
 */
#include "auth_state.h"

#include "detached_task.h"
#include "dialogs.h"
#include "failure_text.h"
#include "preferences.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcAuth, "kovalinth.auth", QtWarningMsg)

AuthState::AuthState(ApiService& api, Preferences& preferences, SystemThemeSource systemTheme,
                     QObject* parent)
    : QObject(parent), m_api(api), m_preferences(preferences),
      m_systemTheme(std::move(systemTheme)) {}

AuthState::~AuthState() = default;

QCoro::Task<> AuthState::boot() {
    // A call during or after a boot returns without announcing. `m_booting` is set before the
    // first wait, so an overlapping call is caught too.
    if (m_ready || m_booting) co_return;
    m_booting = true;
    QPointer<AuthState> self(this);

    bool tokenLoaded = true;
    try {
        co_await m_api.loadToken();
    } catch (...) {
        // An unreadable token store counts as no stored session.
        tokenLoaded = false;
    }
    if (!self) co_return;

    std::optional<QString> stored;
    try {
        stored = m_preferences.theme();
    } catch (...) {
    }
    // The stored code wins, then the system's, then "light". A throw while reading leaves `stored`
    // empty: with a system source giving "hc", the theme becomes "hc".
    m_theme = stored ? *stored : (m_systemTheme ? m_systemTheme() : QStringLiteral("light"));

    if (tokenLoaded && m_api.isLoggedIn()) {
        bool signOut = false;
        try {
            AppUser user = co_await m_api.me();
            if (!self) co_return;
            m_user = std::move(user);
        } catch (...) {
            // C++ forbids co_await inside a catch handler, so the flag carries the failure out to
            // the sign-out below.
            signOut = true;
        }
        if (!self) co_return;
        if (signOut) {
            try {
                co_await m_api.logout();
            } catch (...) {
            }
            if (!self) co_return;
        }
    }

    m_booting = false;
    m_ready = true;
    Q_EMIT changed();
}

QCoro::Task<> AuthState::onLogin(AppUser user) {
    m_user = std::move(user);
    Q_EMIT changed();
    co_return;
}

QCoro::Task<> AuthState::logout() {
    // api.logout() drops the token before its first wait; the window goes back to the sign-in
    // screen at once, whatever the stored copy's removal says afterwards.
    QCoro::Task<> removal = m_api.logout();
    m_user.reset();
    Q_EMIT changed();
    co_await std::move(removal);
}

QCoro::Task<> AuthState::setTheme(QString code) {
    // The file first: a write that fails leaves the theme in use, in memory and on screen.
    m_preferences.setTheme(code);
    m_theme = std::move(code);
    Q_EMIT changed();
    co_return;
}

void AuthState::followAttendant(QObject* context,
                                std::function<void(const QString&, qint64)> open,
                                std::function<void()> close) {
    const auto apply = [this, open = std::move(open), close = std::move(close)] {
        // During boot the token can be loaded before the user is, and that state counts as closed.
        // Theme changes also emit `changed`, so both callbacks must tolerate repeated calls with
        // nothing new.
        if (isLoggedIn() && m_user)
            open(m_api.origin().text(), m_user->id);
        else
            close();
    };
    apply();
    connect(this, &AuthState::changed, context, apply);
}

void AuthState::startBoot() { startDetached(boot(), lcAuth(), "boot"); }

void AuthState::startLogout() { startDetached(logoutReportingFailure(), lcAuth(), "sign-out"); }

QCoro::Task<> AuthState::logoutReportingFailure() {
    QPointer<AuthState> self(this);
    auto removing = logout();
    const std::optional<QString> failure = co_await failureOf(std::move(removing));
    if (!failure || !self || !Dialogs::instance()) co_return;
    QString message = tr("%1 Você já saiu da conta nesta janela; o programa tentará apagar a "
                         "sessão guardada de novo quando for aberto outra vez.")
                          .arg(*failure);
    QString title = tr("Não foi possível apagar a sessão");
    co_await Dialogs::instance()->showAppErrorDialog(std::move(message), std::move(title));
}
