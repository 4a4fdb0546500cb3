#pragma once
// What the program shows of itself beside its window: the tray icon with the unread count, the
// window kept in the tray when the attendant closes it (if they chose so), and the chime of a
// notification. The tray is made after the window's first frame and only where the desktop has
// one.

#include <QObject>

#include <functional>
#include <memory>

class DesktopNotifier;
class NotificationSound;
class Preferences;
class QQuickWindow;
class TicketWatch;
class TrayIcon;

class DesktopPresence : public QObject {
    Q_OBJECT

public:
    // `trayAvailable` asks the desktop; tests answer for it.
    DesktopPresence(QQuickWindow& window, Preferences& preferences,
                    std::function<bool()> trayAvailable);
    ~DesktopPresence() override;

    // Null before the first frame and where the desktop has no tray.
    [[nodiscard]] TrayIcon* tray() const { return m_tray.get(); }
    [[nodiscard]] bool hasTray() const { return m_tray != nullptr; }

    // The unread count on the tray icon and the chime of each notification come from the
    // watch; a notifier that shows through the tray (Windows) gets the tray once it exists.
    void follow(TicketWatch& watch, DesktopNotifier& notifier);

    void setUnreadCount(int count);
    // A notification was shown: the chime, when the attendant wants notifications with sound.
    void chimeForNotification();
    // Whether closing the window now hides it: a tray to come back from, and the setting on.
    [[nodiscard]] bool keepsWindowOnClose() const;
    [[nodiscard]] NotificationSound& sound() { return *m_sound; }

Q_SIGNALS:
    void trayCreated();

private:
    void createTray();
    void showWindow();

    QQuickWindow& m_window;
    Preferences& m_preferences;
    std::function<bool()> m_trayAvailable;
    std::unique_ptr<TrayIcon> m_tray;
    std::unique_ptr<NotificationSound> m_sound;
    DesktopNotifier* m_notifier = nullptr;
    int m_unreadCount = 0;
};
