#pragma once
// TicketFilterModel: the rows of a TicketListModel that pass the search, in the same order, as
// an index over the source rows (no row is copied or rebuilt). It follows the source signal by
// signal (inserts, removals, moves and data changes become the same signals here, for the rows
// that pass), so a poll never resets the view.
//
// A new query retests only what it can change: typing more letters only narrows the rows that
// passed, erasing letters only widens. When the passing set changes in a few runs of rows, the
// view gets one removal or insertion per run, and its rows follow their tickets. When it changes
// in many separate places at once (a first letter over ten thousand tickets), hundreds of small
// signals would cost the view more than the search: the rows are then rebound in place instead,
// the tail removed or added and one data change over the rows that now show another ticket, so
// the view keeps its delegates and rebinds only the few it shows. Never a reset.

#include <QAbstractListModel>
#include <QList>
#include <QPersistentModelIndex>
#include <QString>

#include "ticket_search.h"

#include <vector>

class TicketListModel;

class TicketFilterModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit TicketFilterModel(TicketListModel& source, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_rows.size()); }
    // The query as typed; searchNeedle() decides what it finds.
    void setQuery(const QString& query);
    [[nodiscard]] const QString& needle() const { return m_needle.text(); }
    // The source row shown at `row`.
    [[nodiscard]] int sourceRow(int row) const { return m_rows[row]; }
    // The row showing `sourceRow`, or -1 when it does not pass.
    [[nodiscard]] int rowOfSource(int sourceRow) const;

Q_SIGNALS:
    void countChanged();

private:
    // Past this many separate runs of rows a query change rebinds the rows in place.
    static constexpr int kMostRuns = 32;

    [[nodiscard]] bool passes(int sourceRow) const;
    [[nodiscard]] int firstRowAtOrAfter(int sourceRow) const;
    void rebuildRows();
    void applyPassing(std::vector<char> passing);
    void applyRunByRun(const std::vector<char>& passing);
    void rebindInPlace(std::vector<char> passing);

    void onAboutToBeReset();
    void onReset();
    void onInserted(int first, int last);
    void onAboutToBeRemoved(int first, int last);
    void onRemoved(int first, int last);
    void onAboutToBeMoved(int first, int last, int destination);
    void onMoved(int first, int last, int destination);
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                       const QList<int>& roles);
    void onAboutToChangeLayout();
    void onLayoutChanged();

    TicketListModel& m_source;
    SearchNeedle m_needle;
    std::vector<char> m_passing;  // by source row
    QList<int> m_rows;            // source rows that pass, ascending
    int m_lastCount = 0;
    bool m_moving = false;        // a move signalled here is under way
    bool m_removing = false;      // a removal signalled here is under way
    // Our persistent indexes during a layout change of the source, and the source rows they
    // showed, as indexes the source keeps up to date.
    QModelIndexList m_layoutBefore;
    QList<QPersistentModelIndex> m_layoutSources;
};
