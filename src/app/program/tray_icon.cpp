/*
 * Turns clicks on the tray icon and on its two menu entries into signals, and shows the unread
 * count on the icon and in its tooltip. The constructor wires everything and sets the zero state,
 * but nothing appears until show(). Notifications carry whatever icon setUnreadCount() set last.
 */
#include "tray_icon.h"

#include "app_icon.h"
#include "badged_icon.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent), m_menu(std::make_unique<QMenu>()) {
    QAction* open = m_menu->addAction(tr("Abrir Kovalinth"));
    m_menu->addSeparator();
    QAction* quit = m_menu->addAction(tr("Sair do Kovalinth"));
    connect(open, &QAction::triggered, this, &TrayIcon::openRequested);
    connect(quit, &QAction::triggered, this, &TrayIcon::quitRequested);
    m_tray.setContextMenu(m_menu.get());
    connect(&m_tray, &QSystemTrayIcon::activated, this, &TrayIcon::onActivated);
    connect(&m_tray, &QSystemTrayIcon::messageClicked, this, &TrayIcon::notificationClicked);
    setUnreadCount(0);
}

TrayIcon::~TrayIcon() {
    // The tray does not own m_menu, so the icon is hidden and lets go of the menu before the
    // members are destroyed.
    m_tray.hide();
    m_tray.setContextMenu(nullptr);
}

bool TrayIcon::available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TrayIcon::show() { m_tray.show(); }

void TrayIcon::setUnreadCount(int count) {
    count = std::max(count, 0);
    // m_unreadCount starts at 0, so the null-icon test is what lets the constructor's
    // setUnreadCount(0) through to set the first icon and tooltip.
    if (count == m_unreadCount && !m_tray.icon().isNull()) return;
    m_unreadCount = count;
    m_tray.setIcon(badgedIcon(applicationIcon(), count));
    if (count == 0)
        m_tray.setToolTip(QStringLiteral("Kovalinth"));
    else if (count == 1)
        m_tray.setToolTip(tr("Kovalinth, 1 não lido"));
    else
        m_tray.setToolTip(tr("Kovalinth, %1 não lidos").arg(count));
}

void TrayIcon::showNotification(const QString& title, const QString& body) {
    m_tray.showMessage(title, body, m_tray.icon());
}

void TrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason) {
    // A left click or a double click brings the window back; the right click opens the menu,
    // which the tray does by itself.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        Q_EMIT openRequested();
}
