/*
 * Keeps two views of the same fact in step: a pass flag for each source row, and the ascending
 * list of the source rows whose flag is set, which is what the view sees. Source signals arrive in
 * pairs: the handler of the announcing signal opens the matching change here while the old row
 * numbers still hold, and the handler of the finished signal renumbers both containers and closes
 * it. Query changes take another path, where a new set of flags is computed first and then applied
 * with few signals. Binary search over the ascending list translates source rows into shown rows,
 * so a handler must leave that list sorted.
 */
#include "ticket_filter_model.h"

#include "ticket_list_model.h"
#include "ticket_search.h"

#include <QPersistentModelIndex>

#include <algorithm>

TicketFilterModel::TicketFilterModel(TicketListModel& source, QObject* parent)
    : QAbstractListModel(parent), m_source(source) {
    connect(&source, &QAbstractItemModel::modelAboutToBeReset, this,
            &TicketFilterModel::onAboutToBeReset);
    connect(&source, &QAbstractItemModel::modelReset, this, &TicketFilterModel::onReset);
    connect(&source, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { onInserted(first, last); });
    connect(&source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { onAboutToBeRemoved(first, last); });
    connect(&source, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { onRemoved(first, last); });
    connect(&source, &QAbstractItemModel::rowsAboutToBeMoved, this,
            [this](const QModelIndex&, int first, int last, const QModelIndex&, int to) {
                onAboutToBeMoved(first, last, to);
            });
    connect(&source, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int first, int last, const QModelIndex&, int to) {
                onMoved(first, last, to);
            });
    connect(&source, &QAbstractItemModel::dataChanged, this, &TicketFilterModel::onDataChanged);
    connect(&source, &QAbstractItemModel::layoutAboutToBeChanged, this,
            &TicketFilterModel::onAboutToChangeLayout);
    connect(&source, &QAbstractItemModel::layoutChanged, this,
            &TicketFilterModel::onLayoutChanged);
    // Each source row starts as passing without being tested, so flags and rows are complete
    // before the first query or source signal arrives.
    m_passing.assign(size_t(source.rowCount()), 1);
    rebuildRows();
    m_lastCount = count();
}

int TicketFilterModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

// Holds no values of its own: the shown row is translated to its source row and the source answers
// for the role.
QVariant TicketFilterModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return m_source.data(m_source.index(m_rows[index.row()]), role);
}

QHash<int, QByteArray> TicketFilterModel::roleNames() const {
    return m_source.roleNames();
}

// The needle gets both the ticket and its stored search text, so the text is not rebuilt for a
// test.
bool TicketFilterModel::passes(int sourceRow) const {
    return m_needle.finds(m_source.ticketAt(sourceRow), m_source.searchTextAt(sourceRow));
}

// Yields the position in m_rows, or count() when no shown row is that far down. With m_rows 1, 4,
// 6, source row 3 gives 1, row 4 also gives 1, and row 7 gives 3.
int TicketFilterModel::firstRowAtOrAfter(int sourceRow) const {
    return int(std::lower_bound(m_rows.begin(), m_rows.end(), sourceRow) - m_rows.begin());
}

int TicketFilterModel::rowOfSource(int sourceRow) const {
    const int row = firstRowAtOrAfter(sourceRow);
    return row < m_rows.size() && m_rows[row] == sourceRow ? row : -1;
}

void TicketFilterModel::rebuildRows() {
    m_rows.clear();
    for (int row = 0; row < int(m_passing.size()); ++row)
        if (m_passing[size_t(row)]) m_rows.append(row);
}

// Compares the needle's own text rather than the typed one, so a query that leaves the needle text
// equal costs nothing. The flags are worked out in a copy, because applyPassing() needs the old
// ones to find what changed.
void TicketFilterModel::setQuery(const QString& query) {
    SearchNeedle needle(query);
    if (needle.text() == m_needle.text()) return;
    const QString old = m_needle.text();
    m_needle = std::move(needle);
    const QString& now = m_needle.text();
    std::vector<char> passing = m_passing;
    const int total = int(passing.size());
    if (now.contains(old)) {
        // More letters: only rows that passed can still pass.
        for (int row : std::as_const(m_rows)) passing[size_t(row)] = passes(row);
    } else if (old.contains(now)) {
        // Fewer letters: rows that passed still pass.
        for (int row = 0; row < total; ++row)
            if (!passing[size_t(row)]) passing[size_t(row)] = passes(row);
    } else {
        // Neither text contains the other, so the old result says nothing about the new one and
        // every row is tested.
        for (int row = 0; row < total; ++row) passing[size_t(row)] = passes(row);
    }
    applyPassing(std::move(passing));
}

// A run is a stretch of neighbouring source rows whose flag flips, in either direction. Old flags
// 1 1 1 1 1 against new 1 0 0 1 0 flip at rows 1, 2 and 4, which makes two runs: a run is counted
// only where the row before did not flip.
void TicketFilterModel::applyPassing(std::vector<char> passing) {
    const int total = int(passing.size());
    int runs = 0;
    for (int row = 0; row < total; ++row)
        if (passing[size_t(row)] != m_passing[size_t(row)] &&
            (row == 0 || passing[size_t(row - 1)] == m_passing[size_t(row - 1)]))
            ++runs;
    if (runs == 0) return;
    if (runs > kMostRuns)
        rebindInPlace(std::move(passing));
    else
        applyRunByRun(passing);
    // Announced once after all row signals, so listeners read the final count, and not at all when
    // as many rows came as went.
    if (m_lastCount != count()) {
        m_lastCount = count();
        Q_EMIT countChanged();
    }
}

// Removals go first, so that afterwards each row still flagged is one that stays, which the
// insertion loop relies on. Flags and rows change between the begin and end calls, as Qt expects
// of a model.
void TicketFilterModel::applyRunByRun(const std::vector<char>& passing) {
    const int total = int(passing.size());
    // Removals bottom-up, one signal per run of neighbouring shown rows.
    for (int last = int(m_rows.size()) - 1; last >= 0;) {
        if (passing[size_t(m_rows[last])]) {
            --last;
            continue;
        }
        // Neighbours are counted in shown rows, not source rows. With m_rows 0, 2, 7, 9 and rows 2
        // and 7 failing, one removal of shown rows 1 to 2 covers both, although hidden rows lie
        // between them.
        int first = last;
        while (first > 0 && !passing[size_t(m_rows[first - 1])]) --first;
        beginRemoveRows({}, first, last);
        for (int row = first; row <= last; ++row) m_passing[size_t(m_rows[row])] = 0;
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }
    // Insertions top-down: new rows between two rows that stay form one run.
    int shown = 0;
    // Here `shown` is the number of shown rows above the source row being looked at, and so the
    // place where the next run goes in.
    for (int row = 0; row < total;) {
        if (m_passing[size_t(row)]) {
            ++shown;
            ++row;
            continue;
        }
        QList<int> run;
        // Hidden rows that still fail are stepped over without ending the run; only a row already
        // shown ends it.
        for (; row < total && !m_passing[size_t(row)]; ++row)
            if (passing[size_t(row)]) run.append(row);
        if (run.isEmpty()) continue;
        beginInsertRows({}, shown, shown + int(run.size()) - 1);
        for (int added : std::as_const(run)) m_passing[size_t(added)] = 1;
        m_rows.insert(shown, run.size(), 0);
        std::copy(run.begin(), run.end(), m_rows.begin() + shown);
        endInsertRows();
        shown += int(run.size());
    }
}

// With m_rows 0, 1, 2, 3 and new rows 1, 3, shown rows 2 to 3 are removed, then 0 and 1 are
// overwritten and reported as changed. Persistent indexes therefore keep their position here, not
// their ticket.
void TicketFilterModel::rebindInPlace(std::vector<char> passing) {
    QList<int> rows;
    rows.reserve(std::count(passing.begin(), passing.end(), char(1)));
    for (int row = 0; row < int(passing.size()); ++row)
        if (passing[size_t(row)]) rows.append(row);
    m_passing = std::move(passing);
    const int before = int(m_rows.size());
    const int after = int(rows.size());
    const int common = std::min(before, after);
    // Each signal leaves the rows it does not name as they were: the tail goes before the
    // rows above it change, and the rows above change before a tail is added.
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        m_rows.resize(after);
        endRemoveRows();
    }
    int firstChanged = -1;
    int lastChanged = -1;
    for (int row = 0; row < common; ++row) {
        if (m_rows[row] == rows[row]) continue;
        if (firstChanged < 0) firstChanged = row;
        lastChanged = row;
    }
    std::copy(rows.begin(), rows.begin() + common, m_rows.begin());
    // One span from the first to the last difference, which may include rows that did not change.
    // No roles are named, which in Qt means that all of them may have changed.
    if (firstChanged >= 0) Q_EMIT dataChanged(index(firstChanged), index(lastChanged));
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_rows.append(rows.mid(before));
        endInsertRows();
    }
}

// Opened before the source drops its rows, so the view does not read through row numbers that are
// about to lose their meaning.
void TicketFilterModel::onAboutToBeReset() {
    beginResetModel();
}

// The query outlives the reset: the new rows are tested against the current needle before the view
// is told to read again.
void TicketFilterModel::onReset() {
    const int total = m_source.rowCount();
    m_passing.assign(size_t(total), 0);
    for (int row = 0; row < total; ++row) m_passing[size_t(row)] = passes(row);
    rebuildRows();
    endResetModel();
    if (m_lastCount != count()) {
        m_lastCount = count();
        Q_EMIT countChanged();
    }
}

// Runs when the source already has the new rows. Stored numbers from `first` on are shifted before
// anything is looked up: with m_rows 1, 4 and two rows inserted at 3, they become 1, 6. The new
// flags start at 0 and are set only inside the insertion signalled here.
void TicketFilterModel::onInserted(int first, int last) {
    const int added = last - first + 1;
    for (int& row : m_rows)
        if (row >= first) row += added;
    m_passing.insert(m_passing.begin() + first, size_t(added), 0);
    QList<int> run;
    for (int row = first; row <= last; ++row)
        if (passes(row)) run.append(row);
    if (!run.isEmpty()) {
        const int at = firstRowAtOrAfter(first);
        beginInsertRows({}, at, at + int(run.size()) - 1);
        for (int row : std::as_const(run)) m_passing[size_t(row)] = 1;
        m_rows.insert(at, run.size(), 0);
        std::copy(run.begin(), run.end(), m_rows.begin() + at);
        endInsertRows();
    }
    if (m_lastCount != count()) {
        m_lastCount = count();
        Q_EMIT countChanged();
    }
}

// When no shown row lies in the range, `from` ends up one above `to` and no signal is opened.
// m_removing carries that answer to onRemoved(), which must close only what was opened.
void TicketFilterModel::onAboutToBeRemoved(int first, int last) {
    const int from = firstRowAtOrAfter(first);
    const int to = firstRowAtOrAfter(last + 1) - 1;
    m_removing = from <= to;
    if (m_removing) beginRemoveRows({}, from, to);
}

// m_rows still has the old numbers, so the same range is found again. With m_rows 1, 4, 6 and
// source rows 3 to 5 removed, 4 goes and 6 becomes 3. The renumbering is needed even when none of
// the removed rows was shown.
void TicketFilterModel::onRemoved(int first, int last) {
    const int removed = last - first + 1;
    const int from = firstRowAtOrAfter(first);
    const int to = firstRowAtOrAfter(last + 1);
    m_rows.remove(from, to - from);
    for (int i = from; i < m_rows.size(); ++i) m_rows[i] -= removed;
    m_passing.erase(m_passing.begin() + first, m_passing.begin() + last + 1);
    if (m_removing) {
        m_removing = false;
        endRemoveRows();
    }
    if (m_lastCount != count()) {
        m_lastCount = count();
        Q_EMIT countChanged();
    }
}

// As in Qt's move signals, `destination` is the row, counted before the move, in front of which
// the block lands. Qt refuses a move to a place inside or right behind the block itself, so such a
// move among the shown rows is not begun.
void TicketFilterModel::onAboutToBeMoved(int first, int last, int destination) {
    const int from = firstRowAtOrAfter(first);
    const int to = firstRowAtOrAfter(last + 1) - 1;
    const int at = firstRowAtOrAfter(destination);
    // Nothing shown moves, or the shown rows keep their order among the shown ones.
    m_moving = from <= to && (at < from || at > to + 1);
    if (m_moving) beginMoveRows({}, from, to, {}, at);
}

// Rotating the flags repeats the source's move. Moving rows 1 to 2 in front of 5 turns 0 1 2 3 4 5
// into 0 3 4 1 2 5. The row list is rebuilt even without a signal, since source numbers may have
// changed while the shown order did not.
void TicketFilterModel::onMoved(int first, int last, int destination) {
    const auto begin = m_passing.begin();
    if (destination > last)
        std::rotate(begin + first, begin + last + 1, begin + destination);
    else
        std::rotate(begin + destination, begin + first, begin + last + 1);
    rebuildRows();
    if (m_moving) {
        m_moving = false;
        endMoveRows();
    }
}

void TicketFilterModel::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                      const QList<int>& roles) {
    // An empty role list means that anything may have changed, so it calls for a retest too.
    const bool retest = roles.isEmpty() || roles.contains(TicketListModel::SearchTextRole);
    if (retest) {
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
            const bool now = passes(row);
            if (now == bool(m_passing[size_t(row)])) continue;
            if (now) {
                const int at = firstRowAtOrAfter(row);
                beginInsertRows({}, at, at);
                m_passing[size_t(row)] = 1;
                m_rows.insert(at, row);
                endInsertRows();
            } else {
                // A set flag means that the row is in m_rows, so the lookup finds it.
                const int at = rowOfSource(row);
                beginRemoveRows({}, at, at);
                m_passing[size_t(row)] = 0;
                m_rows.remove(at);
                endRemoveRows();
            }
        }
        if (m_lastCount != count()) {
            m_lastCount = count();
            Q_EMIT countChanged();
        }
    }
    // The shown rows of a run of source rows are one run here too.
    const int from = firstRowAtOrAfter(topLeft.row());
    // Looked up after the retest, because rows may have come or gone above. An empty range sends
    // nothing.
    const int to = firstRowAtOrAfter(bottomRight.row() + 1) - 1;
    if (from <= to) Q_EMIT dataChanged(index(from), index(to), roles);
}

// The signal goes out before the persistent indexes are collected, so that those a listener
// creates in response are included. m_rows still has the old order here, which ties each index to
// its ticket.
void TicketFilterModel::onAboutToChangeLayout() {
    Q_EMIT layoutAboutToBeChanged({}, VerticalSortHint);
    m_layoutBefore = persistentIndexList();
    m_layoutSources.clear();
    for (const QModelIndex& index : std::as_const(m_layoutBefore))
        m_layoutSources.append(QPersistentModelIndex(m_source.index(m_rows[index.row()])));
}

void TicketFilterModel::onLayoutChanged() {
    // The same rows in another order: the passing set is the same tickets.
    const int total = m_source.rowCount();
    m_passing.assign(size_t(total), 0);
    for (int row = 0; row < total; ++row) m_passing[size_t(row)] = passes(row);
    rebuildRows();
    QModelIndexList after;
    after.reserve(m_layoutBefore.size());
    // The new indexes are appended in the order of m_layoutBefore, since
    // changePersistentIndexList() pairs the two lists by position. A row that is not shown gives
    // -1 and thus an invalid index.
    for (const QPersistentModelIndex& source : std::as_const(m_layoutSources))
        after.append(index(rowOfSource(source.row())));
    changePersistentIndexList(m_layoutBefore, after);
    m_layoutBefore.clear();
    m_layoutSources.clear();
    Q_EMIT layoutChanged({}, VerticalSortHint);
}
