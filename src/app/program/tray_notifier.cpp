/*
 * Shows notifications through the tray icon and remembers a single ticket id, so that a click is
 * reported for the ticket shown last.
 */
#include "tray_notifier.h"

#include "tray_icon.h"

void TrayNotifier::setTray(TrayIcon* tray) {
    // Without this, setting the same tray twice would emit activated twice for one click.
    if (m_tray) disconnect(m_tray, nullptr, this, nullptr);
    m_tray = tray;
    if (!tray) return;
    connect(tray, &TrayIcon::notificationClicked, this, [this] {
        if (m_shownTicket != 0) Q_EMIT activated(m_shownTicket);
    });
}

void TrayNotifier::show(qint64 ticketId, const QString& title, const QString& body) {
    if (!m_tray) return;
    m_shownTicket = ticketId;
    m_tray->showNotification(title, body);
}

void TrayNotifier::withdraw(qint64 ticketId) {
    // After show(7) and show(9), withdraw(7) changes nothing; withdraw(9) sets 0, and a click then
    // emits nothing.
    if (ticketId == m_shownTicket) m_shownTicket = 0;
}
