#pragma once
// Every signal a list model sends a view, as text, in the order sent: "insert 0-2",
// "remove 1-1", "move 1>0" (the first moved row and the row it is moved before), "change 1
// body,edited" (the row, or "3-5" for a range, and the sorted names of the roles), "layout",
// "reset". Tables of cases compare it whole.

#include <QAbstractItemModel>
#include <QStringList>

class ModelSignalLog {
public:
    explicit ModelSignalLog(QAbstractItemModel& model);

    [[nodiscard]] const QStringList& entries() const { return m_entries; }
    // Only the kind of each entry ("insert", "move", "change", ...).
    [[nodiscard]] QStringList kinds() const;
    void clear() { m_entries.clear(); }

private:
    QStringList m_entries;
};
