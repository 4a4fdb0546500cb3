/*
 * Turns a model's signals into lines of text, appended to one list as they are emitted. The
 * connections have the model as context and capture the log, so they end with the model, and the
 * log must outlive any signal the model may still send.
 */
#include "model_signal_log.h"

namespace {

// Rows 3 to 3 give "3", rows 3 to 5 give "3-5".
QString rowsText(int first, int last) {
    return first == last ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last);
}

}  // namespace

ModelSignalLog::ModelSignalLog(QAbstractItemModel& model) {
    using M = QAbstractItemModel;
    QObject::connect(&model, &M::rowsInserted, &model, [this](const QModelIndex&, int a, int b) {
        m_entries << QStringLiteral("insert %1-%2").arg(a).arg(b);
    });
    QObject::connect(&model, &M::rowsRemoved, &model, [this](const QModelIndex&, int a, int b) {
        m_entries << QStringLiteral("remove %1-%2").arg(a).arg(b);
    });
    QObject::connect(&model, &M::rowsMoved, &model,
                     [this](const QModelIndex&, int a, int, const QModelIndex&, int to) {
                         // Qt counts the target row as before the move, so row 0 moved past row 1
                         // reads "move 0>2".
                         m_entries << QStringLiteral("move %1>%2").arg(a).arg(to);
                     });
    QObject::connect(&model, &M::dataChanged, &model,
                     [this, &model](const QModelIndex& a, const QModelIndex& b,
                                    const QList<int>& roles) {
                         const QHash<int, QByteArray> roleNames = model.roleNames();
                         QStringList names;
                         // A role the model has no name for is logged by its number; an empty list
                         // leaves nothing after the row.
                         for (int role : roles)
                             names << QString::fromLatin1(roleNames.value(role, QByteArray::number(role)));
                         names.sort();
                         m_entries << QStringLiteral("change %1 %2")
                                          .arg(rowsText(a.row(), b.row()), names.join(QLatin1Char(',')));
                     });
    QObject::connect(&model, &M::layoutChanged, &model,
                     [this] { m_entries << QStringLiteral("layout"); });
    QObject::connect(&model, &M::modelReset, &model, [this] { m_entries << QStringLiteral("reset"); });
}

QStringList ModelSignalLog::kinds() const {
    QStringList out;
    for (const QString& entry : m_entries) out << entry.section(QLatin1Char(' '), 0, 0);
    return out;
}
