#pragma once
// TicketListModel: the tickets of the inbox's current tab, in the server's order, updated in
// place by InPlaceRows (see models/in_place_rows.h): a poll that changes one ticket changes one
// row, a ticket that moves is moved, new and gone tickets are inserted and removed. Only
// replace() and clear() reset, for a change of tab.
//
// Each row keeps, beside its record, what the view and the search need often: the instant of
// the last message (an age compares instants, whatever offset the server wrote), the age
// (refreshed as time passes by refreshAges()) and the place of its lower-cased search text.

#include "models/in_place_rows.h"
#include "records.h"
#include "search_texts.h"
#include "shared_texts.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>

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
        // What a screen reader says after the row's name: the preview, the spoken age, the
        // sector and the queue position ("Bom dia! · há 3 minutos · Financeiro · 2º na fila"),
        // the absent ones left out.
        DescriptionRole,
        UnreadRole,        // the customer wrote since the attendant last saw the conversation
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
    // place. `fingerprints` (one per ticket, from ApiService::ticketsFrom) spare comparing the
    // records that did not change field by field.
    void update(const QList<Ticket>& fresh, const QList<quint64>& fingerprints = {});
    // Another list altogether (another tab): one reset.
    void replace(const QList<Ticket>& fresh, const QList<quint64>& fingerprints = {});
    void clear() { replace({}); }
    // Recomputes every age against the clock; dataChanged(AgeRole) for the rows whose text
    // changed.
    void refreshAges();
    // The unread mark of a ticket, listed or not (a ticket listed later shows it);
    // dataChanged(UnreadRole) for its row.
    void setUnread(qint64 ticketId, bool unread);

    // -1 when no row holds that ticket.
    [[nodiscard]] int rowOf(qint64 ticketId) const { return m_rows.rowOf(ticketId); }
    [[nodiscard]] const Ticket& ticketAt(int row) const { return m_rows.at(row).ticket; }
    // Valid until the rows next change.
    [[nodiscard]] QByteArrayView searchTextAt(int row) const {
        return m_searchTexts.at(m_rows.at(row).searchText);
    }
    [[nodiscard]] std::optional<Ticket> ticket(qint64 ticketId) const;

    [[nodiscard]] static QString displayNameOf(const Ticket& ticket);

private:
    // The age as shown ("10min") and the whole minutes it counts, which its spoken form
    // ("há 10 minutos") is made from when a screen reader asks.
    struct Age {
        QString shown;
        qint64 minutes = -1;
    };
    struct Row {
        Ticket ticket;
        std::optional<qint64> lastMessageMs;  // instant of last_message_at, ms since the epoch
        Age age;
        SearchTexts::Place searchText;  // in m_searchTexts
        // The fingerprint of the record's JSON as read; 0 when unknown. Kept current by the
        // comparison itself, hence mutable.
        mutable quint64 fingerprint = 0;
    };
    // How the engine makes and compares rows; `now` is the instant of the call's ages.
    struct Rows {
        using Model = TicketListModel;
        using Record = Ticket;
        using Row = TicketListModel::Row;
        QDateTime now;
        // The list being applied and its fingerprints, when it has them.
        const QList<Ticket>* fresh = nullptr;
        const QList<quint64>* fingerprints = nullptr;
        // Where the rows made or refreshed write their search texts.
        SearchTexts* searchTexts = nullptr;
        // The shown ages of the rows made or refreshed by one call share their texts: ten
        // thousand rows show a few hundred distinct ages.
        mutable SharedTexts ages;
        static qint64 idOf(const Row& row) { return row.ticket.id; }
        static qint64 idOf(const Ticket& ticket) { return ticket.id; }
        [[nodiscard]] Row makeRow(const Ticket& ticket) const;
        // Equal fingerprints answer at once; else the records are compared.
        [[nodiscard]] bool sameRecord(const Row& row, const Ticket& ticket) const;
        [[nodiscard]] QList<int> refresh(Row& row, const Ticket& ticket) const;
        // The fingerprint of an entry of `fresh`; 0 for a record from elsewhere (the engine's
        // copy of a list that repeats an id).
        [[nodiscard]] quint64 fingerprintOf(const Ticket& ticket) const;
    };
    friend class InPlaceRows<Rows>;

    [[nodiscard]] static Age ageOf(const std::optional<qint64>& ms, const QDateTime& now);
    [[nodiscard]] static QString spokenAgeOf(qint64 minutes);
    [[nodiscard]] static QString descriptionOf(const Row& row);
    // Writes the live search texts anew once the unused ones outweigh them.
    void keepSearchTextsTight();

    // Told below that a row moves as bytes.
    template <typename> friend class QTypeInfo;

    SearchTexts m_searchTexts;
    InPlaceRows<Rows> m_rows{*this, RepeatedIds::KeepFirst};
    QSet<qint64> m_unread;
    Clock m_clock;
};

// Every member of a row (Qt's implicitly shared texts and dates, optionals of them, integers)
// may be moved in memory as bytes, so the rows move by memmove when a ticket changes place.
Q_DECLARE_TYPEINFO(TicketListModel::Row, Q_RELOCATABLE_TYPE);
