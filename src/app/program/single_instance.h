#pragma once
// One running copy of the program per user. The first start listens on a local socket that
// belongs to the user (in the user's private runtime folder on Linux; a pipe named after the user
// on Windows, open to that user only). A later start, from the menu, the desktop's autostart or a
// terminal, connects to it, says which server it was asked for and leaves: the running copy
// brings its window to the front, or answers with its own server when the later start asked for
// another one (the running copy holds the session of its server; a second server would need a
// second window signed in elsewhere).
//
// A socket left behind by a copy that crashed accepts no connection: it is removed and the new
// start takes its place. A lock file beside the socket makes "is a copy running? else become
// it" one step, so two starts at the same moment never both run.

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QWindow;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        Primary,      // no copy was running: this one runs and listens for later starts
        Raised,       // the running copy brought its window to the front
        OtherServer,  // the running copy works with another server (runningOrigin())
        NoAnswer,     // a copy holds the socket but did not answer in time
    };

    // `name`: the socket's name, or its full path on Linux; empty: userSocketName().
    explicit SingleInstance(QString name = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Hands this start over to a running copy, or becomes the running copy for `origin` (the
    // server this copy works with). `requested` is the origin this start was given with
    // --server or KOVALINTH_SERVER, empty when none: a start without one is content with any
    // server, as a start from the menu is. Waits a few seconds at most; needs the application
    // object, not its event loop.
    Role claim(const QString& origin, const QString& requested);

    // The origin the running copy answered with (Role::OtherServer).
    [[nodiscard]] const QString& runningOrigin() const { return m_runningOrigin; }
    [[nodiscard]] const QString& name() const { return m_name; }

    // The socket every start of this user meets at: the desktop id and a hash of the user's
    // identity, in $XDG_RUNTIME_DIR on Linux.
    [[nodiscard]] static QString userSocketName();

    // The message and exit code of a start that leaves (any role but Primary): 0 when the
    // running copy raised its window; for another server, the refusal on standard error and
    // exit code 2.
    [[nodiscard]] int answerLaterStart(Role role, const QString& requested) const;

Q_SIGNALS:
    // A later start asked for the window (the primary copy only).
    void raiseRequested();

private:
    Role askRunningCopy(QLocalSocket& socket, const QString& requested);
    void listen();
    void serve(QLocalSocket* peer);
    void answer(QLocalSocket* peer, const QByteArray& request);

    QString m_name;
    QString m_origin;
    QString m_runningOrigin;
    QLocalServer* m_server = nullptr;
};

// Brings `window` to the front: shown when hidden (closed to a tray), restored when minimised,
// raised and activated.
void raiseWindow(QWindow& window);
