/*
 * Ties the tray icon, the closing of the window and the chime to one window and one TicketWatch.
 * follow() and createTray() may run in either order: the count and the notifier are kept in
 * members, and whichever runs second hands them to the tray. Until a tray exists, the count is
 * only stored.
 */
#include "desktop_presence.h"

#include "close_to_tray.h"
#include "notification_sound.h"
#include "preferences.h"
#include "single_instance.h"
#include "ticket_watch.h"
#include "tray_icon.h"
#include "tray_notifier.h"

#include <QCoreApplication>
#include <QQuickWindow>

DesktopPresence::DesktopPresence(QQuickWindow& window, Preferences& preferences,
                                 std::function<bool()> trayAvailable)
    : m_window(window),
      m_preferences(preferences),
      m_trayAvailable(std::move(trayAvailable)),
      m_sound(std::make_unique<NotificationSound>()) {
    new CloseToTray(window, [this] { return keepsWindowOnClose(); });
    // frameSwapped can come from the render thread; the automatic connection brings the call to
    // this object's thread. It fires once, so a desktop without a tray at that moment is not asked
    // again.
    connect(&window, &QQuickWindow::frameSwapped, this, &DesktopPresence::createTray,
            Qt::SingleShotConnection);
}

DesktopPresence::~DesktopPresence() = default;

bool DesktopPresence::keepsWindowOnClose() const {
    return m_tray && m_preferences.keepInTray();
}

void DesktopPresence::follow(TicketWatch& watch, DesktopNotifier& notifier) {
    m_notifier = &notifier;
    if (m_tray) {
        if (auto* throughTray = qobject_cast<TrayNotifier*>(m_notifier))
            throughTray->setTray(m_tray.get());
    }
    // Read once directly, since the signal reports only later changes.
    setUnreadCount(watch.unreadCount());
    connect(&watch, &TicketWatch::unreadCountChanged, this,
            [this, &watch] { setUnreadCount(watch.unreadCount()); });
    connect(&watch, &TicketWatch::notificationShown, this,
            &DesktopPresence::chimeForNotification);
}

void DesktopPresence::chimeForNotification() {
    if (m_preferences.showNotifications() && m_preferences.playSound()) m_sound->play();
}

void DesktopPresence::setUnreadCount(int count) {
    m_unreadCount = count;
    if (m_tray) m_tray->setUnreadCount(count);
}

void DesktopPresence::createTray() {
    if (m_tray || !m_trayAvailable()) return;
    m_tray = std::make_unique<TrayIcon>();
    m_tray->setUnreadCount(m_unreadCount);
    connect(m_tray.get(), &TrayIcon::openRequested, this, &DesktopPresence::showWindow);
    // Queued, so quitting starts from the event loop and not inside the icon's own signal.
    connect(m_tray.get(), &TrayIcon::quitRequested, qApp, &QCoreApplication::quit,
            Qt::QueuedConnection);
    // Before follow() the notifier is null and the cast gives null; follow() then does the
    // handover.
    if (auto* throughTray = qobject_cast<TrayNotifier*>(m_notifier))
        throughTray->setTray(m_tray.get());
    m_tray->show();
    Q_EMIT trayCreated();
}

void DesktopPresence::showWindow() { raiseWindow(m_window); }
