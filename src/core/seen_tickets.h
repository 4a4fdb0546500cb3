#pragma once
// SeenTickets: for each ticket, the last_message_at it had when the attendant last saw its
// conversation, kept in the attendant's store ("seen.json") so unread marks survive a restart.
// The moments are the server's own, stored as it gave them; nothing here looks at this
// computer's clock.

#include <QDateTime>
#include <QHash>

#include <optional>

class AttendantStore;

class SeenTickets {
public:
    // Reads what `store` keeps; `store` must outlive this object.
    explicit SeenTickets(AttendantStore& store);

    [[nodiscard]] std::optional<QDateTime> lastSeen(qint64 ticketId) const;
    // Records the moment and writes the file; false when it was already the one recorded. A
    // failed write is logged and memory keeps the moment: the mark goes for this session.
    bool markSeen(qint64 ticketId, const QDateTime& lastMessageAt);

    // The most tickets remembered: the oldest moments go first (closed tickets long gone).
    static constexpr int kLimit = 5000;

private:
    void save();

    AttendantStore& m_store;
    QHash<qint64, QDateTime> m_moments;
};
