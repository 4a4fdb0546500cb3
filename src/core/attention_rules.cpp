/*
 * Decides from plain values whether a ticket is unread and whether a change is worth a
 * notification. The checks in notificationFor() run from general to specific: settings and screen
 * first, then entry into the queue, then a new customer message. The functions keep no state, so
 * the caller must remember the last notified message between polls.
 */
#include "attention_rules.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("AttentionRules", text);
}

}  // namespace

bool isUnread(const std::optional<QDateTime>& seenLastMessageAt,
              const std::optional<QDateTime>& lastMessageAt,
              const std::optional<NewestMessage>& newest) {
    if (!newest || !newest->fromCustomer) return false;
    // An empty moment differs from any set one, while two empty ones are equal and count as seen.
    return seenLastMessageAt != lastMessageAt;
}

// Trimming first skips leading blank lines; the second trim drops what precedes the break, such as
// a carriage return. "\n Oi \r\nTudo" gives "Oi".
QString firstLineOf(const QString& text) {
    const QString trimmed = text.trimmed();
    const qsizetype end = trimmed.indexOf(QLatin1Char('\n'));
    return (end < 0 ? trimmed : trimmed.left(end)).trimmed();
}

std::optional<Notification> notificationFor(const TicketChange& change,
                                            const AttentionContext& context) {
    // On the first load nothing has a previous poll to compare with, so the whole queue would look
    // newly arrived.
    if (context.firstLoad || !context.notificationsOn) return std::nullopt;
    // Its conversation is in front of the attendant already.
    if (context.windowActive && context.shownTicketId == change.ticketId) return std::nullopt;

    if (change.inQueue && !change.wasInQueue) {
        Notification queued{change.ticketId, 0, tr("Novo atendimento na fila"), change.contactName};
        const QString line = firstLineOf(change.listPreview);
        // With the name "Ana" and the preview "Oi" the body is "Ana: Oi"; otherwise it stays the
        // name alone.
        if (context.showMessageText && !line.isEmpty())
            queued.body = QStringLiteral("%1: %2").arg(change.contactName, line);
        return queued;
    }

    if (!change.ownOpen || !change.newMessage || !change.newest || !change.newest->fromCustomer)
        return std::nullopt;
    // The same message seen by a later poll (its moment changed again, say by an edit).
    if (change.newest->id == context.lastNotifiedMessageId) return std::nullopt;
    const QString line = firstLineOf(change.newest->body);
    return Notification{change.ticketId, change.newest->id, change.contactName,
                        context.showMessageText && !line.isEmpty() ? line : tr("Nova mensagem")};
}
