#pragma once
// The icon in the desktop's tray (where it has one): the program's icon with the number of
// unread tickets, a click that brings the window back, and a menu to open or quit the program.
// Windows also shows its notifications through it (showNotification). Made after the window's
// first frame: registering with the tray talks to the desktop, which the first frame need not
// wait for.

#include <QObject>
#include <QSystemTrayIcon>

#include <memory>

class QAction;
class QMenu;

class TrayIcon : public QObject {
    Q_OBJECT

public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    // Whether this desktop shows tray icons at all (false offscreen and on desktops without a
    // tray or a StatusNotifier host).
    [[nodiscard]] static bool available();

    void show();
    [[nodiscard]] int unreadCount() const { return m_unreadCount; }
    void setUnreadCount(int count);

    // A balloon or toast beside the icon; a click on it is `notificationClicked`.
    void showNotification(const QString& title, const QString& body);

    // For tests: the menu as the desktop shows it, and the icon as drawn.
    [[nodiscard]] QMenu& menu() { return *m_menu; }
    [[nodiscard]] QIcon icon() const { return m_tray.icon(); }
    [[nodiscard]] QString toolTip() const { return m_tray.toolTip(); }

Q_SIGNALS:
    void openRequested();
    void quitRequested();
    void notificationClicked();

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    std::unique_ptr<QMenu> m_menu;  // QSystemTrayIcon does not own its menu
    QSystemTrayIcon m_tray;
    int m_unreadCount = 0;
};
