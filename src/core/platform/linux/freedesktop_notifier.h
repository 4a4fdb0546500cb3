#pragma once
// FreedesktopNotifier: notifications through org.freedesktop.Notifications on a D-Bus
// connection (the session bus in the program, a private bus in tests).
//
// Calls are asynchronous: a service that is slow or absent never holds up the interface, and
// an error answer (no service) is only logged. Each notification carries the "default" action
// (a click on its body), the program's icon, its desktop entry and the "x-kovalinth" category;
// the service's id of a ticket's notification is kept so that the next one replaces it.

#include "desktop_notifier.h"

#include <QDBusConnection>
#include <QHash>

class FreedesktopNotifier : public DesktopNotifier {
    Q_OBJECT
public:
    explicit FreedesktopNotifier(QDBusConnection bus, QObject* parent = nullptr);
    ~FreedesktopNotifier() override;

    void show(qint64 ticketId, const QString& title, const QString& body) override;
    void withdraw(qint64 ticketId) override;

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& actionKey);
    void onClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    QHash<qint64, uint> m_idOfTicket;
    QHash<uint, qint64> m_ticketOfId;
};
