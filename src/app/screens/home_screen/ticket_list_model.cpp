#include "ticket_list_model.h"

#include "rows_in_place.h"
#include "text_helpers.h"
#include "ticket_search.h"

#include <QSet>

#include <algorithm>
#include <numeric>

namespace {

// Past this many moved rows one poll reorders the rows as one layout change (the view keeps
// its delegates and re-reads them) instead of one move signal per row.
constexpr int kMostMovesOneByOne = 64;

std::optional<qint64> instantOf(const std::optional<QDateTime>& moment) {
    if (!moment || !moment->isValid()) return std::nullopt;
    return moment->toMSecsSinceEpoch();
}

QString positionTextOf(const Ticket& ticket) {
    return ticket.queue_position ? QStringLiteral("#") + QString::number(*ticket.queue_position)
                                 : QString();
}

bool sameSearchedTexts(const Ticket& a, const Ticket& b) {
    return a.contact == b.contact && a.last_message == b.last_message &&
           a.protocol == b.protocol && a.sector == b.sector;
}

}  // namespace

TicketListModel::TicketListModel(QObject* parent)
    : QAbstractListModel(parent), m_clock([] { return QDateTime::currentDateTimeUtc(); }) {}

int TicketListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> TicketListModel::roleNames() const {
    return {{TicketIdRole, "ticketId"},       {DisplayNameRole, "displayName"},
            {InitialsRole, "initials"},       {PreviewRole, "preview"},
            {AgeRole, "age"},                 {HasSectorRole, "hasSector"},
            {SectorNameRole, "sectorName"},   {PositionTextRole, "positionText"},
            {SearchTextRole, "searchText"}};
}

QString TicketListModel::displayNameOf(const Ticket& ticket) {
    if (!ticket.contact) return tr("Desconhecido");
    if (!ticket.contact->name.isEmpty()) return ticket.contact->name;
    return ticket.contact->phone;
}

QVariant TicketListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows[index.row()];
    const Ticket& t = row.ticket;
    switch (role) {
        case TicketIdRole:
            return t.id;
        case Qt::DisplayRole:
        case DisplayNameRole:
            return displayNameOf(t);
        case InitialsRole:
            return initialsOf(displayNameOf(t));
        case PreviewRole:
            return t.last_message ? *t.last_message : tr("Sem mensagens");
        case AgeRole:
            return row.age;
        case HasSectorRole:
            return t.sector.has_value();
        case SectorNameRole:
            return t.sector ? t.sector->name : QString();
        case PositionTextRole:
            return positionTextOf(t);
        case SearchTextRole:
            return row.searchText;
        default:
            return {};
    }
}

std::optional<Ticket> TicketListModel::ticket(qint64 ticketId) const {
    const int row = rowOf(ticketId);
    if (row < 0) return std::nullopt;
    return m_rows[row].ticket;
}

QString TicketListModel::ageOf(const std::optional<qint64>& ms, const QDateTime& now) const {
    if (!ms) return QString();
    return timeAgo(QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC), now);
}

TicketListModel::Row TicketListModel::makeRow(const Ticket& ticket, const QDateTime& now) const {
    Row row{ticket, instantOf(ticket.last_message_at), {}, searchTextOf(ticket)};
    row.age = ageOf(row.lastMessageMs, now);
    return row;
}

void TicketListModel::reindex(int from) {
    for (int row = from; row < m_rows.size(); ++row) m_rowOfId.insert(m_rows[row].ticket.id, row);
}

void TicketListModel::replace(const QList<Ticket>& fresh) {
    const QDateTime now = m_clock();
    beginResetModel();
    m_rows.clear();
    m_rowOfId.clear();
    m_rows.reserve(fresh.size());
    for (const Ticket& ticket : fresh) {
        if (m_rowOfId.contains(ticket.id)) continue;
        m_rowOfId.insert(ticket.id, int(m_rows.size()));
        m_rows.append(makeRow(ticket, now));
    }
    endResetModel();
}

void TicketListModel::update(const QList<Ticket>& listed) {
    QHash<qint64, int> freshPlace;
    freshPlace.reserve(listed.size());
    for (int place = 0; place < listed.size(); ++place)
        if (!freshPlace.contains(listed[place].id)) freshPlace.insert(listed[place].id, place);
    if (freshPlace.size() == listed.size()) {
        apply(listed, freshPlace);
        return;
    }
    // A ticket listed twice would break the id index: its first place counts.
    QList<Ticket> fresh;
    fresh.reserve(freshPlace.size());
    for (int place = 0; place < listed.size(); ++place)
        if (freshPlace.value(listed[place].id) == place) fresh.append(listed[place]);
    freshPlace.clear();
    for (int place = 0; place < fresh.size(); ++place) freshPlace.insert(fresh[place].id, place);
    apply(fresh, freshPlace);
}

void TicketListModel::apply(const QList<Ticket>& fresh, const QHash<qint64, int>& freshPlace) {
    const QDateTime now = m_clock();
    removeMissing(freshPlace);
    reorder(fresh, freshPlace);
    insertNew(fresh, now);
    changeRows(fresh, now);
}

void TicketListModel::removeMissing(const QHash<qint64, int>& freshPlace) {
    int lowest = -1;
    // Bottom-up, one signal per run of neighbouring rows.
    for (int last = int(m_rows.size()) - 1; last >= 0;) {
        if (freshPlace.contains(m_rows[last].ticket.id)) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !freshPlace.contains(m_rows[first - 1].ticket.id)) --first;
        beginRemoveRows({}, first, last);
        for (int row = first; row <= last; ++row) m_rowOfId.remove(m_rows[row].ticket.id);
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
        lowest = first;
        last = first - 1;
    }
    if (lowest >= 0) reindex(lowest);
}

void TicketListModel::reorder(const QList<Ticket>& fresh, const QHash<qint64, int>& freshPlace) {
    // Every row is listed now. Rows on the longest run already in the new order stay; the
    // others move, in the new order, each right after the nearest row placed before it.
    std::vector<int> newPlaces(size_t(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row)
        newPlaces[size_t(row)] = freshPlace.value(m_rows[row].ticket.id);
    const std::vector<bool> stays = rowsThatStay(newPlaces);
    const auto moving = std::count(stays.begin(), stays.end(), false);
    if (moving == 0) return;

    if (moving > kMostMovesOneByOne) {
        Q_EMIT layoutAboutToBeChanged({}, VerticalSortHint);
        const QModelIndexList before = persistentIndexList();
        std::vector<int> order(size_t(m_rows.size()));  // new row -> old row
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&newPlaces](int a, int b) {
            return newPlaces[size_t(a)] < newPlaces[size_t(b)];
        });
        QList<Row> moved;
        moved.reserve(m_rows.size());
        std::vector<int> newRowOf(size_t(m_rows.size()));
        for (int newRow = 0; newRow < int(order.size()); ++newRow) {
            moved.append(std::move(m_rows[order[size_t(newRow)]]));
            newRowOf[size_t(order[size_t(newRow)])] = newRow;
        }
        m_rows = std::move(moved);
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& index : before)
            after.append(this->index(newRowOf[size_t(index.row())], index.column()));
        changePersistentIndexList(before, after);
        reindex();
        Q_EMIT layoutChanged({}, VerticalSortHint);
        return;
    }

    // The staying rows' fresh places rise with their rows. Movers go in rising order, so the
    // row a mover follows is the nearer of the staying row before it and the last mover.
    std::vector<int> movers;
    std::vector<int> staying;
    for (size_t row = 0; row < stays.size(); ++row)
        (stays[row] ? staying : movers).push_back(newPlaces[row]);
    std::sort(movers.begin(), movers.end());
    int lastMoved = -1;
    for (int place : movers) {
        const int from = rowOf(fresh[place].id);
        const auto next = std::lower_bound(staying.begin(), staying.end(), place);
        const int after = std::max(next == staying.begin() ? -1 : *std::prev(next), lastMoved);
        int to = 0;
        if (after >= 0) {
            const int before = rowOf(fresh[after].id);
            to = from < before ? before : before + 1;
        }
        if (from != to) moveRow(from, to);
        lastMoved = place;
    }
}

void TicketListModel::moveRow(int from, int to) {
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    m_rows.move(from, to);
    endMoveRows();
    for (int row = std::min(from, to); row <= std::max(from, to); ++row)
        m_rowOfId.insert(m_rows[row].ticket.id, row);
}

void TicketListModel::insertNew(const QList<Ticket>& fresh, const QDateTime& now) {
    // The listed rows are in the fresh order now; each run of new tickets goes in at its place.
    int lowest = -1;
    for (int place = 0; place < fresh.size();) {
        if (m_rowOfId.contains(fresh[place].id)) {
            ++place;
            continue;
        }
        int end = place;
        while (end < fresh.size() && !m_rowOfId.contains(fresh[end].id)) ++end;
        beginInsertRows({}, place, end - 1);
        QList<Row> run;
        run.reserve(end - place);
        for (int i = place; i < end; ++i) {
            run.append(makeRow(fresh[i], now));
            m_rowOfId.insert(fresh[i].id, -1);  // present; its row is set below
        }
        m_rows.insert(place, run.size(), Row{});
        std::move(run.begin(), run.end(), m_rows.begin() + place);
        endInsertRows();
        if (lowest < 0) lowest = place;
        place = end;
    }
    if (lowest >= 0) reindex(lowest);
}

void TicketListModel::changeRows(const QList<Ticket>& fresh, const QDateTime& now) {
    for (int row = 0; row < fresh.size(); ++row) {
        Row& old = m_rows[row];
        const Ticket& ticket = fresh[row];
        if (old.ticket == ticket) continue;
        QList<int> roles;
        if (old.ticket.contact != ticket.contact) roles << DisplayNameRole << InitialsRole;
        if (old.ticket.last_message != ticket.last_message) roles << PreviewRole;
        if (old.ticket.sector != ticket.sector) roles << HasSectorRole << SectorNameRole;
        if (old.ticket.queue_position != ticket.queue_position) roles << PositionTextRole;
        const bool searched = !sameSearchedTexts(old.ticket, ticket);
        if (searched) {
            roles << SearchTextRole;
            old.searchText = searchTextOf(ticket);
        }
        const std::optional<qint64> lastMessageMs = instantOf(ticket.last_message_at);
        if (lastMessageMs != old.lastMessageMs) {
            old.lastMessageMs = lastMessageMs;
            QString age = ageOf(lastMessageMs, now);
            if (age != old.age) {
                old.age = std::move(age);
                roles << AgeRole;
            }
        }
        old.ticket = ticket;
        // A change no role shows (status, observations, ...) is kept without a signal.
        if (!roles.isEmpty()) Q_EMIT dataChanged(index(row), index(row), roles);
    }
}

void TicketListModel::refreshAges() {
    const QDateTime now = m_clock();
    int runStart = -1;
    const auto flush = [&](int end) {
        if (runStart < 0) return;
        Q_EMIT dataChanged(index(runStart), index(end - 1), {AgeRole});
        runStart = -1;
    };
    for (int row = 0; row < m_rows.size(); ++row) {
        QString age = ageOf(m_rows[row].lastMessageMs, now);
        if (age == m_rows[row].age) {
            flush(row);
            continue;
        }
        m_rows[row].age = std::move(age);
        if (runStart < 0) runStart = row;
    }
    flush(int(m_rows.size()));
}
