#include "login_screen_state.h"

#include "auth_state.h"
#include "dialogs.h"
#include "errors.h"

#include <QPointer>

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

void LoginScreenState::login() { loginAsync(); }

QCoro::Task<> LoginScreenState::loginAsync() {
    const QString email = m_email.trimmed();
    if (email.isEmpty()) co_return;
    const QString password = m_password;
    if (password.isEmpty()) co_return;

    QPointer<LoginScreenState> self(this);
    setBusy(true);
    QString failure;
    bool failed = false;
    try {
        AppUser user = co_await m_auth.api().login(email, password);
        co_await m_auth.onLogin(std::move(user));
    } catch (const std::exception& error) {
        failed = true;
        failure = errorMessage(error);
    } catch (...) {
        failed = true;
    }
    if (!self) co_return;
    if (failed) {
        QString title = tr("Falha ao entrar");
        co_await m_dialogs.showAppErrorDialog(std::move(failure), std::move(title));
        if (!self) co_return;
    }
    setBusy(false);
}
