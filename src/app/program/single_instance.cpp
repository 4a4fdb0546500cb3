#include "single_instance.h"

#include "command_line.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcInstance, "kovalinth.app", QtWarningMsg)

namespace {

// The conversation, one line each way:
//   later start:  "raise\t<origin it was given, or nothing>\n"
//   running copy: "raised\n", or "other\t<its own origin>\n"
const QByteArray kRaise = QByteArrayLiteral("raise");
const QByteArray kRaised = QByteArrayLiteral("raised");
const QByteArray kOther = QByteArrayLiteral("other");
constexpr qint64 kLongestLine = 4096;

constexpr int kConnectMs = 2000;
// The running copy answers from its event loop, which may be busy with its first frame.
constexpr int kAnswerMs = 10000;
constexpr int kLockMs = 10000;

QString lockPathFor(const QString& name) {
    if (QDir::isAbsolutePath(name)) return name + QStringLiteral(".lock");
    return QDir::tempPath() + QLatin1Char('/') + name + QStringLiteral(".lock");
}

QString userIdentity() {
#ifdef Q_OS_WIN
    // Pipe names are shared by every user of the machine.
    return qEnvironmentVariable("USERDOMAIN") + QLatin1Char('\\') + qEnvironmentVariable("USERNAME");
#else
    return QString::number(::getuid());
#endif
}

}  // namespace

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), m_name(name.isEmpty() ? userSocketName() : std::move(name)) {}

// The server is a child: its destruction closes it and removes the socket.
SingleInstance::~SingleInstance() = default;

QString SingleInstance::userSocketName() {
    const QByteArray hash =
        QCryptographicHash::hash(userIdentity().toUtf8(), QCryptographicHash::Sha256).toHex();
    const QString name = QStringLiteral(KOVALINTH_DESKTOP_ID "-") + QString::fromLatin1(hash.left(16));
#ifndef Q_OS_WIN
    // The user's own folder (mode 0700): no other user can put a socket in the way.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) return runtime + QLatin1Char('/') + name;
#endif
    return name;
}

SingleInstance::Role SingleInstance::claim(const QString& origin, const QString& requested) {
    m_origin = origin;
    QLockFile lock(lockPathFor(m_name));
    // QLockFile takes over the lock of a process that is gone. A live start that holds it this
    // long is stuck; going on without it is better than not starting.
    if (!lock.tryLock(kLockMs))
        qCWarning(lcInstance) << "going on without the start-up lock" << lock.error();

    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (socket.waitForConnected(kConnectMs)) return askRunningCopy(socket, requested);

    switch (socket.error()) {
        case QLocalSocket::ServerNotFoundError:
            break;
        case QLocalSocket::ConnectionRefusedError:
            // A socket nobody listens on: left by a copy that crashed.
            qCInfo(lcInstance) << "removing the socket a stopped copy left behind";
            QLocalServer::removeServer(m_name);
            break;
        case QLocalSocket::SocketTimeoutError:
            return Role::NoAnswer;
        default:
            // Not ours to use (a foreign file where the socket goes): run without the guard.
            qCWarning(lcInstance) << "cannot reach a running copy:" << socket.errorString();
            break;
    }
    listen();
    return Role::Primary;
}

SingleInstance::Role SingleInstance::askRunningCopy(QLocalSocket& socket, const QString& requested) {
    socket.write(kRaise + '\t' + requested.toUtf8() + '\n');
    const QDeadlineTimer deadline(kAnswerMs);
    socket.waitForBytesWritten(int(deadline.remainingTime()));
    while (!socket.canReadLine() && !deadline.hasExpired()) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime()))) break;
    }
    if (!socket.canReadLine()) return Role::NoAnswer;

    const QByteArray line = socket.readLine(kLongestLine).trimmed();
    if (line == kRaised) return Role::Raised;
    if (line.startsWith(kOther + '\t')) {
        m_runningOrigin = QString::fromUtf8(line.mid(kOther.size() + 1));
        return Role::OtherServer;
    }
    return Role::NoAnswer;
}

void SingleInstance::listen() {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // The program still runs; later starts will open windows of their own.
        qCWarning(lcInstance) << "cannot listen for later starts on" << m_name << ":"
                              << m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) serve(peer);
    });
}

void SingleInstance::serve(QLocalSocket* peer) {
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    // A peer that says nothing, or nothing sensible, is not kept.
    QTimer::singleShot(kAnswerMs, peer, [peer] { peer->abort(); });
    const auto onData = [this, peer] {
        if (peer->canReadLine()) {
            answer(peer, peer->readLine(kLongestLine + 1).trimmed());
        } else if (peer->bytesAvailable() > kLongestLine) {
            peer->abort();
        }
    };
    connect(peer, &QLocalSocket::readyRead, this, onData);
    onData();
}

void SingleInstance::answer(QLocalSocket* peer, const QByteArray& request) {
    const qsizetype tab = request.indexOf('\t');
    if ((tab < 0 ? request : request.left(tab)) != kRaise) {
        peer->abort();
        return;
    }
    const QString requested = tab < 0 ? QString() : QString::fromUtf8(request.mid(tab + 1));
    if (!requested.isEmpty() && requested != m_origin) {
        qCInfo(lcInstance) << "refused a start for" << requested << "- this copy works with"
                           << m_origin;
        peer->write(kOther + '\t' + m_origin.toUtf8() + '\n');
        peer->disconnectFromServer();
        return;
    }
    qCInfo(lcInstance) << "another start asked for the window";
    peer->write(kRaised + '\n');
    peer->disconnectFromServer();
    Q_EMIT raiseRequested();
}

int SingleInstance::answerLaterStart(Role role, const QString& requested) const {
    switch (role) {
        case Role::Primary:
        case Role::Raised:
            return 0;
        case Role::OtherServer:
            writeToTerminal(tr("kovalinth: o Kovalinth já está aberto com o servidor %1. Feche-o "
                               "antes de abrir com %2.\n")
                                .arg(m_runningOrigin, requested),
                            true);
            return CommandLine::kRefusedExitCode;
        case Role::NoAnswer:
            writeToTerminal(tr("kovalinth: o Kovalinth já está aberto, mas não respondeu. Tente "
                               "de novo em instantes.\n"),
                            true);
            return 1;
    }
    return 1;
}

void raiseWindow(QWindow& window) {
    window.setVisible(true);
    if (window.windowStates() & Qt::WindowMinimized)
        window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
    window.raise();
    window.requestActivate();
}
