#pragma once
// The desktop notifications through the tray icon: the system's toast on Windows (where
// QSystemTrayIcon::showMessage is the toast). Until the tray exists, and on desktops without one,
// nothing is shown. The tray shows one message at a time, so a click on it is for the ticket of
// the last one shown.

#include "desktop_notifier.h"

#include <QPointer>

class TrayIcon;

class TrayNotifier : public DesktopNotifier {
    Q_OBJECT
public:
    using DesktopNotifier::DesktopNotifier;

    // The tray to show through, once made.
    void setTray(TrayIcon* tray);

    void show(qint64 ticketId, const QString& title, const QString& body) override;
    // A toast cannot be taken back; the next one replaces it.
    void withdraw(qint64 ticketId) override;

private:
    QPointer<TrayIcon> m_tray;
    qint64 m_shownTicket = 0;
};
