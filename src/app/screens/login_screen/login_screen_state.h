#pragma once
// LoginScreenState: what the sign-in screen decides. The view binds the two fields to `email`
// and `password` and starts login() from the button and from Enter in the password field. The
// state dies with the view, which is its "is the screen still shown".

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AuthState;
class Dialogs;

class LoginScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool hidePassword READ hidePassword NOTIFY hidePasswordChanged)
public:
    // QML: the program's AuthState and Dialogs.
    explicit LoginScreenState(QObject* parent = nullptr);
    LoginScreenState(AuthState& auth, Dialogs& dialogs, QObject* parent = nullptr);

    [[nodiscard]] const QString& email() const { return m_email; }
    [[nodiscard]] const QString& password() const { return m_password; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool hidePassword() const { return m_hidePassword; }
    void setEmail(const QString& email);
    void setPassword(const QString& password);

    // Signs in with the trimmed e-mail and the password as typed; does nothing while either is
    // empty. A failure is shown in the error dialog titled "Falha ao entrar".
    QCoro::Task<> login();
    Q_INVOKABLE void startLogin();
    Q_INVOKABLE void toggleHidePassword();

Q_SIGNALS:
    void emailChanged();
    void passwordChanged();
    void busyChanged();
    void hidePasswordChanged();

private:
    void setBusy(bool busy);

    AuthState& m_auth;
    Dialogs& m_dialogs;

    QString m_email;
    QString m_password;
    bool m_busy = false;
    bool m_hidePassword = true;
};
