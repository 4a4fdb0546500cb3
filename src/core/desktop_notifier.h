#pragma once
// DesktopNotifier: the desktop's notifications, one per ticket. Showing again for the same
// ticket replaces its notification instead of adding one, so a talkative customer never floods
// the screen. Activating a notification (a click on it) says which ticket it was for.
//
// One implementation per platform: on Linux the freedesktop notification service on the
// session bus; the Windows one goes through the tray icon. Where the desktop has no service,
// show() does nothing and nothing fails: the attendant still has the unread marks.

#include <QObject>
#include <QString>

#include <memory>

class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DesktopNotifier() override = default;

    virtual void show(qint64 ticketId, const QString& title, const QString& body) = 0;
    // Takes the ticket's notification off the screen, when it still is.
    virtual void withdraw(qint64 ticketId) = 0;

    // The platform's notifier; one that shows nothing where the platform has none here.
    [[nodiscard]] static std::unique_ptr<DesktopNotifier> createDefault();

Q_SIGNALS:
    void activated(qint64 ticketId);
};

// Shows nothing: platforms without a notifier, and tests that only count.
class SilentNotifier : public DesktopNotifier {
    Q_OBJECT
public:
    using DesktopNotifier::DesktopNotifier;
    void show(qint64, const QString&, const QString&) override {}
    void withdraw(qint64) override {}
};
