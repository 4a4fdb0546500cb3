/*
 * Keeps the sign-in form's values and runs the sign-in as a coroutine. login() works on copies
 * taken when it starts, raises the busy flag, awaits the server call and then AuthState::onLogin,
 * and shows a failure reported by failureOf in a dialog. The object may be destroyed during a
 * wait, so its members are touched again only after the QPointer check.
 */
#include "login_screen_state.h"

#include "auth_state.h"
#include "dialogs.h"
#include "detached_task.h"
#include "failure_text.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcLogin, "kovalinth.login", QtWarningMsg)

LoginScreenState::LoginScreenState(QObject* parent)
    : LoginScreenState(*AuthState::instance(), *Dialogs::instance(), parent) {}

LoginScreenState::LoginScreenState(AuthState& auth, Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_auth(auth), m_dialogs(dialogs) {}

void LoginScreenState::setEmail(const QString& email) {
    if (email == m_email) return;
    m_email = email;
    Q_EMIT emailChanged();
}

void LoginScreenState::setPassword(const QString& password) {
    if (password == m_password) return;
    m_password = password;
    Q_EMIT passwordChanged();
}

void LoginScreenState::setBusy(bool busy) {
    if (busy == m_busy) return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void LoginScreenState::toggleHidePassword() {
    m_hidePassword = !m_hidePassword;
    Q_EMIT hidePasswordChanged();
}

void LoginScreenState::startLogin() { startDetached(login(), lcLogin(), "sign-in"); }

QCoro::Task<> LoginScreenState::login() {
    const QString email = m_email.trimmed();
    if (email.isEmpty()) co_return;
    const QString password = m_password;
    if (password.isEmpty()) co_return;

    QPointer<LoginScreenState> self(this);
    setBusy(true);
    // The lambda captures nothing and takes the texts by value: parameters live in the coroutine's
    // frame, while captures would die with the closure at the end of this statement.
    auto signingIn = [](AuthState& auth, QString email, QString password) -> QCoro::Task<> {
        AppUser user = co_await auth.api().login(email, password);
        co_await auth.onLogin(std::move(user));
    }(m_auth, email, password);
    std::optional<QString> failure = co_await failureOf(std::move(signingIn));
    if (!self) co_return;
    if (failure) {
        QString title = tr("Falha ao entrar");
        co_await m_dialogs.showAppErrorDialog(std::move(*failure), std::move(title));
        if (!self) co_return;
    }
    // Reached after the error dialog too, so the form stays busy until that wait is over.
    setBusy(false);
}
