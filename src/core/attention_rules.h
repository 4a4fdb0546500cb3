#pragma once
// The rules that decide what deserves the attendant's attention, as pure functions over what a
// poll of the queue and open lists knows: whether a ticket is unread, and whether a change
// earns a desktop notification and with which texts. The watch that polls gathers the facts;
// these decide, so every case is testable as a table without a server, a clock or a window.

#include <QDateTime>
#include <QString>

#include <optional>

// A ticket's newest message as read from its messages (never from the list's preview).
struct NewestMessage {
    qint64 id = 0;
    bool fromCustomer = false;  // type "received"
    QString body;
};

// Unread: the last message moment differs from the one the attendant last saw (none seen
// counts as different) and the newest message is the customer's. Moments are compared as the
// server gave them, never against this computer's clock.
[[nodiscard]] bool isUnread(const std::optional<QDateTime>& seenLastMessageAt,
                            const std::optional<QDateTime>& lastMessageAt,
                            const std::optional<NewestMessage>& newest);

// One ticket as one poll sees it, beside what the previous poll saw of it.
struct TicketChange {
    qint64 ticketId = 0;
    bool inQueue = false;
    bool wasInQueue = false;     // in the queue list at the previous poll
    bool ownOpen = false;        // an open ticket of the signed-in attendant
    bool newMessage = false;     // last_message_at differs from the previous poll's
    QString contactName;
    QString listPreview;         // the list's last message, for a queue entry
    std::optional<NewestMessage> newest;
};

// What the program knows besides the ticket.
struct AttentionContext {
    bool firstLoad = false;          // the first poll after sign-in: only later arrivals count
    bool notificationsOn = true;     // "Mostrar notificações"
    bool showMessageText = true;     // "Mostrar o texto da mensagem"
    bool windowActive = false;
    qint64 shownTicketId = 0;        // whose conversation is on screen, 0 for none
    qint64 lastNotifiedMessageId = 0;  // of this ticket, 0 for none
};

struct Notification {
    qint64 ticketId = 0;
    qint64 messageId = 0;  // the customer message it tells of, 0 for a queue entry
    QString title;
    QString body;
};

// At most one notification for a ticket in one poll: a queue entry, else a new customer message
// in one of the attendant's open tickets that is not on screen in the active window.
[[nodiscard]] std::optional<Notification> notificationFor(const TicketChange& change,
                                                          const AttentionContext& context);

// The first line of a text, trimmed; what a notification can show of a message.
[[nodiscard]] QString firstLineOf(const QString& text);
