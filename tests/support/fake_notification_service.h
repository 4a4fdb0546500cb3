#pragma once
// A private session bus for tests, and a freedesktop notification service on it. The service records every
// Notify and CloseNotification call, hands out ids from 1 (or the id asked to be replaced), and
// can emit the service's signals (ActionInvoked, NotificationClosed) as a desktop would.
// A virtual object, so it needs no moc and serves any bus the test connects it to.
// Linux only (Qt D-Bus).

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QVariantMap>

// A session bus of the test's own (dbus-daemon), ended with the object.
class PrivateSessionBus {
public:
    ~PrivateSessionBus() {
        m_daemon.terminate();
        m_daemon.waitForFinished(2000);
    }
    // False when dbus-daemon is not installed or did not tell its address.
    bool start() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) return false;
        m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted() || !m_daemon.waitForReadyRead(5000)) return false;
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
        return !m_address.isEmpty();
    }
    [[nodiscard]] const QString& address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

class FakeNotificationService : public QDBusVirtualObject {
public:
    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

    struct NotifyCall {
        QString appName;
        uint replacesId = 0;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };
    QList<NotifyCall> calls;
    QList<uint> closed;

    // Serves under the well-known name on a connection of its own to the bus at `address`.
    bool serveOn(const QString& address) {
        m_bus = QDBusConnection::connectToBus(address, kConnection);
        return m_bus.registerVirtualObject(kPath, this) && m_bus.registerService(kService);
    }
    // Leaves the bus; the service is gone for the next test case.
    void leave() {
        m_bus.unregisterService(kService);
        m_bus.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(kConnection);
    }
    ~FakeNotificationService() override { leave(); }
    [[nodiscard]] QDBusConnection& bus() { return m_bus; }
    bool emitSignal(const QString& name, const QVariantList& args) {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, name);
        signal.setArguments(args);
        return m_bus.send(signal);
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QVariantList args = message.arguments();
        if (message.member() == QLatin1String("Notify") && args.size() == 8) {
            NotifyCall call{args[0].toString(), args[1].toUInt(),     args[2].toString(),
                            args[3].toString(), args[4].toString(),   args[5].toStringList(),
                            qdbus_cast<QVariantMap>(args[6])};
            calls.append(call);
            const uint id = call.replacesId ? call.replacesId : ++m_lastId;
            return connection.send(message.createReply(QVariantList{id}));
        }
        if (message.member() == QLatin1String("CloseNotification") && args.size() == 1) {
            closed.append(args[0].toUInt());
            return connection.send(message.createReply());
        }
        return false;
    }

private:
    static inline const QString kConnection = QStringLiteral("fake-notification-service");
    QDBusConnection m_bus{QStringLiteral("unset")};
    uint m_lastId = 0;
};
