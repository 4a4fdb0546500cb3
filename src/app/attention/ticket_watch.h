#pragma once
// TicketWatch: keeps an eye on the queue and on the attendant's open tickets while the program
// runs, whatever screen is shown and even with the window hidden. It polls both lists every
// few seconds and reads a ticket's messages only when its last_message_at changed, to learn
// whose the newest message is. From that it keeps:
// - the unread tickets (see isUnread), with their count for the window title and the tray;
// - the desktop notifications (see notificationFor), one per ticket per poll at most, none for
//   what was already there at sign-in.
//
// The views tell it what is on screen: a conversation shown in the active window and
// scrolled to its end is seen, which clears its unread mark for good (the moments are kept
// in the attendant's store). A notification activated asks the window to show that ticket.
//
// One object for the program (AppContext builds it and follows the session), published to QML
// as a singleton. Each poll asks with the validators of the lists it applied last, so an
// unchanged list costs a 304 and no reading.

#include "attention_rules.h"
#include "program_instance.h"
#include "records.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

class ApiService;
class AttendantStore;
class AuthState;
class DesktopNotifier;
class Preferences;
class SeenTickets;

class TicketWatch : public QObject, public ProgramInstance<TicketWatch> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY unreadCountChanged)
    // "(3) Kovalinth", or "Kovalinth" with nothing unread.
    Q_PROPERTY(QString windowTitle READ windowTitle NOTIFY unreadCountChanged)
    // The unread tickets of each watched tab: {"queue": n, "open": m}.
    Q_PROPERTY(QVariantMap unreadByTab READ unreadByTab NOTIFY unreadByTabChanged)
public:
    static constexpr int kPollMs = 5000;

    // `storeRoot` holds the attendants' folders (AttendantStore); `notifier` shows what is
    // decided. Every reference must outlive this object.
    TicketWatch(ApiService& api, Preferences& preferences, DesktopNotifier& notifier,
                QString storeRoot, QObject* parent = nullptr);
    ~TicketWatch() override;

    // Starts with each sign-in and stops, forgetting everything but the stored moments, with
    // each sign-out.
    void follow(AuthState& auth);
    void start(const AppUser& user);
    void stop();
    void setPollInterval(int ms) { m_timer.setInterval(ms); }
    [[nodiscard]] bool running() const { return m_user.has_value(); }

    [[nodiscard]] int unreadCount() const { return int(m_unread.size()); }
    [[nodiscard]] QString windowTitle() const;
    [[nodiscard]] const QVariantMap& unreadByTab() const { return m_unreadByTab; }
    [[nodiscard]] bool isUnread(qint64 ticketId) const { return m_unread.contains(ticketId); }
    [[nodiscard]] QSet<qint64> unreadTickets() const { return m_unread; }
    Q_INVOKABLE bool unread(qint64 ticketId) const { return isUnread(ticketId); }
    // The last record the lists gave of the ticket, or nothing (a Ticket in a QVariant).
    Q_INVOKABLE QVariant ticket(qint64 ticketId) const;
    [[nodiscard]] std::optional<Ticket> watchedTicket(qint64 ticketId) const;
    // The inbox tab the ticket is listed under ("queue" or "open"); empty when not watched.
    [[nodiscard]] QString tabOf(qint64 ticketId) const;

    // A view shows (or no longer shows) the ticket's conversation: `inActiveWindow` when its
    // window is the active one, `atEnd` when its list is scrolled to the newest message.
    Q_INVOKABLE void noteConversation(qint64 ticketId, bool inActiveWindow, bool atEnd);
    // The window came to the front or left it.
    void setWindowActive(bool active);

    // One poll of both lists and of the messages that changed. Never throws.
    QCoro::Task<> poll();

Q_SIGNALS:
    void unreadCountChanged();
    void unreadByTabChanged();
    // The mark of one ticket changed.
    void unreadChanged(qint64 ticketId, bool unread);
    // A notification went to the desktop for the ticket (the sound plays on it).
    void notificationShown(qint64 ticketId);
    // The attendant activated the ticket's notification: show the window and that ticket.
    void openRequested(qint64 ticketId);
    // A poll has ended, applied or not. For tests and measurements.
    void pollEnded();

private:
    struct Watched {
        Ticket ticket;
        bool inQueue = false;
        // The last_message_at the newest message below was read for.
        std::optional<QDateTime> readFor;
        std::optional<NewestMessage> newest;
        qint64 notifiedMessageId = 0;
    };
    struct ListState {
        QByteArray tag;
        QByteArray digest;
        QList<Ticket> tickets;
    };

    enum class ListFetch { Failed, Unchanged, Changed };
    QCoro::Task<ListFetch> fetchList(QString status, ListState& list);
    // Whether some watched ticket has a moment whose newest message the poll would read: an
    // unseen moment of a ticket that can be marked or notified, not read yet (or whose read
    // failed).
    [[nodiscard]] bool awaitsRead(const Watched& watched) const;
    QCoro::Task<std::optional<NewestMessage>> readNewest(qint64 ticketId);
    void markSeenIfShown();
    void refreshUnread(qint64 ticketId);
    void setUnread(qint64 ticketId, bool unread);
    [[nodiscard]] bool ownOpen(const Ticket& ticket) const;
    void noteUnreadByTab();

    ApiService& m_api;
    Preferences& m_preferences;
    DesktopNotifier& m_notifier;
    QString m_storeRoot;

    std::optional<AppUser> m_user;
    std::unique_ptr<AttendantStore> m_store;
    std::unique_ptr<SeenTickets> m_seen;
    quint64 m_session = 0;  // bumped by start() and stop(): a poll of an older one is dropped
    bool m_polling = false;
    bool m_firstPollDone = false;
    ListState m_queue;
    ListState m_open;
    QHash<qint64, Watched> m_tickets;
    QSet<qint64> m_unread;
    QVariantMap m_unreadByTab;

    bool m_windowActive = false;
    qint64 m_shownTicket = 0;  // shown in the active window
    bool m_shownAtEnd = false;

    QTimer m_timer;
};
