#pragma once
// InPlaceRows: the rows of a list model, and the one way every list model brings them to a
// fresh list from the server in place. Rows the list no longer has are removed (bottom-up, one
// signal per run of neighbours), moved rows are moved (the fewest moves: the longest run already
// in order stays), a row whose record changed emits dataChanged with only the roles whose shown
// value changed, and new records are inserted (one signal per run). A list where nothing
// differs emits no signal at all, so views keep their delegates, scroll position and current
// row. Only reset() resets, for a list that changes meaning (another tab, another ticket).
//
// The model owns an InPlaceRows and befriends it (the engine calls the model's protected
// begin/end notifications). It says, through a traits type, how its rows compare:
//
//   struct Traits {
//       using Model = ...;   // the QAbstractItemModel that owns the rows
//       using Record = ...;  // what a fresh list holds
//       using Row = ...;     // what a row keeps: the record, and what is derived from it
//       static qint64 idOf(const Row&);     // and idOf(const Record&) when they differ
//       Row makeRow(const Record&) const;
//       // Whether the row already holds exactly this record (then nothing is done).
//       bool sameRecord(const Row&, const Record&) const;
//       // Brings the row to the record; returns the roles whose shown value changed (none: the
//       // record is kept without a signal).
//       QList<int> refresh(Row&, const Record&) const;
//   };
//
// A traits object is passed to each call, so it may carry what that call computes once (the
// instant ages are measured against). RecordRows is the start of the traits of rows that are
// the records themselves.
//
// The id index (id -> row) is kept up to date after every call. A list that repeats an id is a
// faulty list; RepeatedIds says what becomes of it. Among rows that repeat an id, the index and
// the next update follow the first.

#include "models/rows_that_stay.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cstring>
#include <numeric>
#include <vector>

enum class RepeatedIds {
    KeepFirst,  // an id is one row: its first place counts, later entries are dropped
    KeepAll,    // every entry is a row, so the rows are the list exactly as it came
};

template <typename M, typename R>
struct RecordRows {
    using Model = M;
    using Record = R;
    using Row = R;
    static Row makeRow(const Record& record) { return record; }
};

template <typename Traits>
class InPlaceRows {
public:
    using Model = typename Traits::Model;
    using Row = typename Traits::Row;
    using Record = typename Traits::Record;

    InPlaceRows(Model& model, RepeatedIds repeated) : m_model(model), m_repeated(repeated) {}

    [[nodiscard]] int size() const { return int(m_rows.size()); }
    [[nodiscard]] const Row& at(int row) const { return m_rows[row]; }
    [[nodiscard]] const QList<Row>& rows() const { return m_rows; }
    // -1 when no row holds that id.
    [[nodiscard]] int rowOf(qint64 id) const { return m_index.value(id, -1); }
    // For values the model derives and refreshes itself (never the id); it signals them.
    [[nodiscard]] Row& derivedAt(int row) { return m_rows[row]; }

    // Brings the rows to `listed`, in its order, in place. `unchanged` says how many leading
    // entries are the very records of the previous update() (a reader that parsed only the
    // added tail knows it): those rows are not compared again, unless put() changed them since.
    // Returns whether any signal was sent.
    bool update(const QList<Record>& listed, const Traits& traits, qsizetype unchanged = 0);
    // One record the program itself just created or changed: replaces the row with its id, or
    // is appended at the end. Returns whether any signal was sent.
    bool put(const Record& record, const Traits& traits);
    // Another list altogether: one reset.
    void reset(const QList<Record>& fresh, const Traits& traits);

private:
    // Past this many moved rows one update reorders the rows as one layout change (the view
    // keeps its delegates and re-reads them) instead of one move signal per row.
    static constexpr int kMostMovesOneByOne = 64;

    [[nodiscard]] bool placesByIndex(const QList<Record>& fresh, int known,
                                     std::vector<int>& places) const;
    [[nodiscard]] QHash<qint64, int> placesFrom(const QList<Record>& fresh, int known) const;
    [[nodiscard]] bool repeatsIn(const QHash<qint64, int>& placeOf, qsizetype listed,
                                 int known) const;
    [[nodiscard]] QList<Record> firstOnly(const QList<Record>& listed, int known) const;
    int removeUnlisted(std::vector<int>& places, int known, bool keepIndex);
    // Returns the lowest row that moved, and sets `highest` to the highest.
    int reorder(std::vector<int>& places, int known, int& highest);
    void relayout(std::vector<int>& places, int known);
    void moveRow(int from, int to);
    bool refreshRow(int row, const Record& record, const Traits& traits);
    void insertRun(int at, const QList<Record>& fresh, int end, const Traits& traits);
    void rebuildIndex();

    Model& m_model;
    const RepeatedIds m_repeated;
    QList<Row> m_rows;
    QHash<qint64, int> m_index;
    // Leading rows that are exactly the list of the last update(); later rows came from put().
    qsizetype m_serverRows = 0;
};

template <typename Traits>
bool InPlaceRows<Traits>::update(const QList<Record>& listed, const Traits& traits,
                                 qsizetype unchanged) {
    const int known = int(std::min({unchanged, m_serverRows, listed.size(), m_rows.size()}));
    // Rows or records that repeat an id make the index follow one of them: rebuilt at the end.
    const bool rowsRepeat = m_index.size() != m_rows.size();
    // The fresh place of each row after the known head; -1 for a row the list no longer has
    // (and for the later rows that repeat an id).
    std::vector<int> places;
    QList<Record> firsts;
    bool repeats = false;
    if (rowsRepeat || !placesByIndex(listed, known, places)) {
        QHash<qint64, int> placeOf = placesFrom(listed, known);
        repeats = repeatsIn(placeOf, listed.size(), known);
        if (repeats && m_repeated == RepeatedIds::KeepFirst) {
            firsts = firstOnly(listed, known);
            placeOf = placesFrom(firsts, known);
            repeats = false;
        }
        places.assign(size_t(m_rows.size() - known), -1);
        for (int row = known; row < m_rows.size(); ++row) {
            const qint64 id = Traits::idOf(m_rows[row]);
            const auto found = placeOf.constFind(id);
            int place = found == placeOf.cend() ? -1 : *found;
            if (place >= 0 && rowsRepeat && rowOf(id) != row) place = -1;
            places[size_t(row - known)] = place;
        }
    }
    const QList<Record>& fresh = firsts.isEmpty() ? listed : firsts;
    const bool keepIndex = !repeats && !rowsRepeat;
    const bool unlisted = std::find(places.begin(), places.end(), -1) != places.end();

    bool changed = false;
    // The rows whose index entries may be out of date: from `stale` up to, not including,
    // `staleEnd`. Rows below a removal or an insertion all shift; moves shift only the rows
    // between their two places.
    int stale = INT_MAX;
    int staleEnd = 0;
    if (unlisted) {
        stale = removeUnlisted(places, known, keepIndex);
        staleEnd = INT_MAX;
        changed = true;
    }
    // The places left are all different; in rising order, every row is where it belongs.
    if (!std::is_sorted(places.begin(), places.end())) {
        int highest = 0;
        stale = std::min(stale, reorder(places, known, highest));
        staleEnd = std::max(staleEnd, highest + 1);
        changed = true;
    }
    for (size_t i = 0; i < places.size(); ++i)
        changed = refreshRow(known + int(i), fresh[places[i]], traits) || changed;
    // Each run of fresh places no row holds goes in at its place.
    size_t next = 0;
    for (int place = known; place < fresh.size();) {
        if (next < places.size() && places[next] == place) {
            ++next;
            ++place;
            continue;
        }
        const int end = next < places.size() ? places[next] : int(fresh.size());
        insertRun(place, fresh, end, traits);
        stale = std::min(stale, place);
        staleEnd = INT_MAX;
        changed = true;
        place = end;
    }

    if (!keepIndex)
        rebuildIndex();
    else
        for (int row = stale, end = std::min(staleEnd, size()); row < end; ++row)
            m_index.insert(Traits::idOf(m_rows[row]), row);
    m_serverRows = fresh.size();
    return changed;
}

template <typename Traits>
bool InPlaceRows<Traits>::put(const Record& record, const Traits& traits) {
    const qint64 id = Traits::idOf(record);
    if (const int row = rowOf(id); row >= 0) {
        // No longer the server's row: the next update() compares it again.
        m_serverRows = std::min<qsizetype>(m_serverRows, row);
        return refreshRow(row, record, traits);
    }
    const int at = size();
    m_model.beginInsertRows({}, at, at);
    m_rows.append(traits.makeRow(record));
    m_index.insert(id, at);
    m_model.endInsertRows();
    return true;
}

template <typename Traits>
void InPlaceRows<Traits>::reset(const QList<Record>& fresh, const Traits& traits) {
    m_model.beginResetModel();
    m_rows.clear();
    m_index.clear();
    m_rows.reserve(fresh.size());
    for (const Record& record : fresh) {
        const qint64 id = Traits::idOf(record);
        if (m_index.contains(id)) {
            if (m_repeated == RepeatedIds::KeepFirst) continue;
        } else {
            m_index.insert(id, int(m_rows.size()));
        }
        m_rows.append(traits.makeRow(record));
    }
    m_serverRows = m_rows.size();
    m_model.endResetModel();
}

template <typename Traits>
bool InPlaceRows<Traits>::placesByIndex(const QList<Record>& fresh, int known,
                                        std::vector<int>& places) const {
    // The rows' own index answers where each entry was, so no map of the fresh list is built.
    // Most entries follow the one before them, as they did in the rows: the row after the last
    // one found is tried first, and only an entry that moved, or is new, is looked up.
    places.assign(size_t(m_rows.size() - known), -1);
    QSet<qint64> added;
    int next = known;
    for (int place = known; place < fresh.size(); ++place) {
        const qint64 id = Traits::idOf(fresh[place]);
        const int row = next < m_rows.size() && Traits::idOf(m_rows[next]) == id ? next : rowOf(id);
        if (row < 0) {
            // Listed twice among the new ones.
            if (added.contains(id)) return false;
            added.insert(id);
            continue;
        }
        // Listed twice, or an id of the known head listed again.
        if (row < known || places[size_t(row - known)] >= 0) return false;
        places[size_t(row - known)] = place;
        next = row + 1;
    }
    return true;
}

template <typename Traits>
QHash<qint64, int> InPlaceRows<Traits>::placesFrom(const QList<Record>& fresh, int known) const {
    // Bottom-up, so that an id listed twice ends with its first place.
    QHash<qint64, int> placeOf;
    placeOf.reserve(fresh.size() - known);
    for (int place = int(fresh.size()); place-- > known;)
        placeOf.insert(Traits::idOf(fresh[place]), place);
    return placeOf;
}

template <typename Traits>
bool InPlaceRows<Traits>::repeatsIn(const QHash<qint64, int>& placeOf, qsizetype listed,
                                    int known) const {
    if (placeOf.size() != listed - known) return true;
    // An id of the known head listed again further down.
    if (known > 0)
        for (auto it = placeOf.cbegin(); it != placeOf.cend(); ++it)
            if (const int row = rowOf(it.key()); row >= 0 && row < known) return true;
    return false;
}

template <typename Traits>
QList<typename Traits::Record> InPlaceRows<Traits>::firstOnly(const QList<Record>& listed, int known) const {
    const QHash<qint64, int> placeOf = placesFrom(listed, known);
    QList<Record> firsts = listed.first(known);
    for (int place = known; place < listed.size(); ++place) {
        const qint64 id = Traits::idOf(listed[place]);
        const int row = rowOf(id);
        if (placeOf.value(id) == place && !(row >= 0 && row < known)) firsts.append(listed[place]);
    }
    return firsts;
}

template <typename Traits>
int InPlaceRows<Traits>::removeUnlisted(std::vector<int>& places, int known, bool keepIndex) {
    int lowest = INT_MAX;
    // Bottom-up, one signal per run of neighbouring rows.
    for (int last = int(m_rows.size()) - 1; last >= known;) {
        if (places[size_t(last - known)] >= 0) {
            --last;
            continue;
        }
        int first = last;
        while (first > known && places[size_t(first - 1 - known)] < 0) --first;
        m_model.beginRemoveRows({}, first, last);
        if (keepIndex)
            for (int row = first; row <= last; ++row) m_index.remove(Traits::idOf(m_rows[row]));
        m_rows.remove(first, last - first + 1);
        m_model.endRemoveRows();
        lowest = first;
        last = first - 1;
    }
    places.erase(std::remove(places.begin(), places.end(), -1), places.end());
    return lowest;
}

template <typename Traits>
int InPlaceRows<Traits>::reorder(std::vector<int>& places, int known, int& highest) {
    const std::vector<bool> stays = rowsThatStay(places);
    const auto moving = std::count(stays.begin(), stays.end(), false);
    if (moving > kMostMovesOneByOne) {
        relayout(places, known);
        highest = known + int(places.size()) - 1;
        return known;
    }
    // The staying rows' places rise with their rows. Movers go in rising order, each right
    // after the nearer of the staying row placed before it and the last mover.
    std::vector<int> movers;
    std::vector<int> staying;
    for (size_t i = 0; i < stays.size(); ++i) (stays[i] ? staying : movers).push_back(places[i]);
    std::sort(movers.begin(), movers.end());
    const auto indexOf = [&places](int place) {
        return int(std::find(places.begin(), places.end(), place) - places.begin());
    };
    int lowest = INT_MAX;
    int lastMoved = -1;
    for (int place : movers) {
        const int from = indexOf(place);
        const auto next = std::lower_bound(staying.begin(), staying.end(), place);
        const int after = std::max(next == staying.begin() ? -1 : *std::prev(next), lastMoved);
        int to = 0;
        if (after >= 0) {
            const int before = indexOf(after);
            to = from < before ? before : before + 1;
        }
        if (from != to) {
            moveRow(known + from, known + to);
            const auto at = places.begin();
            if (from < to)
                std::rotate(at + from, at + from + 1, at + to + 1);
            else
                std::rotate(at + to, at + from, at + from + 1);
            lowest = std::min(lowest, known + std::min(from, to));
            highest = std::max(highest, known + std::max(from, to));
        }
        lastMoved = place;
    }
    return lowest;
}

template <typename Traits>
void InPlaceRows<Traits>::relayout(std::vector<int>& places, int known) {
    Q_EMIT m_model.layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = m_model.persistentIndexList();
    std::vector<int> order(places.size());  // new row -> old row, after the head
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&places](int a, int b) { return places[size_t(a)] < places[size_t(b)]; });
    QList<Row> moved;
    moved.reserve(qsizetype(order.size()));
    std::vector<int> newRowOf(order.size());
    for (size_t newRow = 0; newRow < order.size(); ++newRow) {
        moved.append(std::move(m_rows[known + order[newRow]]));
        newRowOf[size_t(order[newRow])] = int(newRow);
    }
    std::move(moved.begin(), moved.end(), m_rows.begin() + known);
    std::sort(places.begin(), places.end());
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(index.row() < known
                         ? index
                         : m_model.index(known + newRowOf[size_t(index.row() - known)],
                                         index.column()));
    m_model.changePersistentIndexList(before, after);
    Q_EMIT m_model.layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

template <typename Traits>
void InPlaceRows<Traits>::moveRow(int from, int to) {
    m_model.beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    if constexpr (QTypeInfo<Row>::isRelocatable) {
        // The row's bytes set aside and the rows between shifted by one memmove, as QList moves
        // relocatable rows when it inserts or removes: a ticket from the bottom of ten thousand
        // comes to the top without swapping every row on the way one by one.
        Row* const rows = m_rows.data();
        alignas(Row) unsigned char held[sizeof(Row)];
        std::memcpy(held, static_cast<const void*>(rows + from), sizeof(Row));
        if (from < to)
            std::memmove(static_cast<void*>(rows + from), static_cast<const void*>(rows + from + 1),
                         size_t(to - from) * sizeof(Row));
        else
            std::memmove(static_cast<void*>(rows + to + 1), static_cast<const void*>(rows + to),
                         size_t(from - to) * sizeof(Row));
        std::memcpy(static_cast<void*>(rows + to), held, sizeof(Row));
    } else {
        m_rows.move(from, to);
    }
    m_model.endMoveRows();
}

template <typename Traits>
bool InPlaceRows<Traits>::refreshRow(int row, const Record& record, const Traits& traits) {
    Row& old = m_rows[row];
    if (traits.sameRecord(old, record)) return false;
    const QList<int> roles = traits.refresh(old, record);
    if (roles.isEmpty()) return false;
    const QModelIndex at = m_model.index(row);
    Q_EMIT m_model.dataChanged(at, at, roles);
    return true;
}

template <typename Traits>
void InPlaceRows<Traits>::insertRun(int at, const QList<Record>& fresh, int end,
                                    const Traits& traits) {
    const int count = end - at;
    m_model.beginInsertRows({}, at, end - 1);
    if (at == m_rows.size()) {
        // The usual case (a first load, new messages at the end): appended where they go. Only
        // a first load reserves: a room made to measure for a few rows more would move every
        // row at each append, where the list growing as it fills does so rarely.
        if (m_rows.isEmpty()) m_rows.reserve(count);
        for (int place = at; place < end; ++place) m_rows.append(traits.makeRow(fresh[place]));
    } else {
        QList<Row> run;
        run.reserve(count);
        for (int place = at; place < end; ++place) run.append(traits.makeRow(fresh[place]));
        m_rows.insert(at, count, Row{});
        std::move(run.begin(), run.end(), m_rows.begin() + at);
    }
    m_model.endInsertRows();
}

template <typename Traits>
void InPlaceRows<Traits>::rebuildIndex() {
    m_index.clear();
    m_index.reserve(m_rows.size());
    // Bottom-up, so that an id held by several rows ends with the first.
    for (int row = int(m_rows.size()); row-- > 0;) m_index.insert(Traits::idOf(m_rows[row]), row);
}
