#pragma once
// TicketListModel: the tickets of the inbox's current tab, in the server's order, updated in
// place. A poll that changes one ticket changes one row (dataChanged with the roles whose value
// changed), a ticket that moves is moved, new and gone tickets are inserted and removed, so the
// list view keeps its delegates, its scroll position and its current row. Only replace() and
// clear() reset, for a change of tab.
//
// Each row keeps, beside its record, what the view and the search need often: the instant of
// the last message (an age compares instants, whatever offset the server wrote), the age text
// (refreshed as time passes by refreshAges()) and the lower-cased search text.

#include "records.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QList>

#include <functional>
#include <optional>

class TicketListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        TicketIdRole = Qt::UserRole + 1,
        DisplayNameRole,   // contact name, else its phone, else "Desconhecido"
        InitialsRole,      // initialsOf(display name)
        PreviewRole,       // last message, else "Sem mensagens"
        AgeRole,           // timeAgo(last_message_at), "" without one
        HasSectorRole,
        SectorNameRole,
        PositionTextRole,  // "#" and the queue position, "" without one
        SearchTextRole,    // the lower-cased searched texts (see ticket_search.h)
    };
    Q_ENUM(Role)

    using Clock = std::function<QDateTime()>;

    explicit TicketListModel(QObject* parent = nullptr);

    // Tests: the time ages are measured against.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // Brings the rows to `fresh`, in its order, in place. A ticket listed twice keeps its first
    // place.
    void update(const QList<Ticket>& fresh);
    // Another list altogether (another tab): one reset.
    void replace(const QList<Ticket>& fresh);
    void clear() { replace({}); }
    // Recomputes every age against the clock; dataChanged(AgeRole) for the rows whose text
    // changed.
    void refreshAges();

    // -1 when no row holds that ticket.
    [[nodiscard]] int rowOf(qint64 ticketId) const { return m_rowOfId.value(ticketId, -1); }
    [[nodiscard]] const Ticket& ticketAt(int row) const { return m_rows[row].ticket; }
    [[nodiscard]] const QString& searchTextAt(int row) const { return m_rows[row].searchText; }
    [[nodiscard]] std::optional<Ticket> ticket(qint64 ticketId) const;

    [[nodiscard]] static QString displayNameOf(const Ticket& ticket);

private:
    struct Row {
        Ticket ticket;
        std::optional<qint64> lastMessageMs;  // instant of last_message_at, ms since the epoch
        QString age;
        QString searchText;
    };

    [[nodiscard]] Row makeRow(const Ticket& ticket, const QDateTime& now) const;
    [[nodiscard]] QString ageOf(const std::optional<qint64>& ms, const QDateTime& now) const;
    void reindex(int from = 0);
    void removeMissing(const QHash<qint64, int>& freshPlace);
    void apply(const QList<Ticket>& fresh, const QHash<qint64, int>& freshPlace);
    void reorder(const QList<Ticket>& fresh, const QHash<qint64, int>& freshPlace);
    void moveRow(int from, int to);
    void insertNew(const QList<Ticket>& fresh, const QDateTime& now);
    void changeRows(const QList<Ticket>& fresh, const QDateTime& now);

    QList<Row> m_rows;
    QHash<qint64, int> m_rowOfId;
    Clock m_clock;
};
