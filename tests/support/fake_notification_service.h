#pragma once
// A freedesktop notification service for tests on a private session bus: it records every
// Notify and CloseNotification call, hands out ids from 1 (or the id asked to be replaced), and
// can emit the service's signals (ActionInvoked, NotificationClosed) as a desktop would.
// A virtual object, so it needs no moc and serves any bus the test connects it to.
// Linux only (Qt D-Bus).

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QStringList>
#include <QVariantMap>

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

    // Serves on `bus` (connected by the test) under the well-known name.
    bool serveOn(QDBusConnection bus) {
        m_bus = bus;
        return m_bus.registerVirtualObject(kPath, this) && m_bus.registerService(kService);
    }
    void leave() {
        m_bus.unregisterService(kService);
        m_bus.unregisterObject(kPath);
    }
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
    QDBusConnection m_bus{QStringLiteral("unset")};
    uint m_lastId = 0;
};
