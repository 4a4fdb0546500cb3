#pragma once
// Items by object name in a Qt Quick visual tree. Delegates, Repeater rows, loaded items and
// popups hang in the visual tree without a QObject parent to search, so findChild misses them.

#include <QList>
#include <QQuickItem>
#include <QString>

// Every item called `name` below `from` (not `from` itself), in tree order.
inline void collectItemsNamed(QQuickItem* from, const QString& name, QList<QQuickItem*>& out) {
    if (!from) return;
    for (QQuickItem* child : from->childItems()) {
        if (child->objectName() == name) out.append(child);
        collectItemsNamed(child, name, out);
    }
}

inline QList<QQuickItem*> itemsNamed(QQuickItem* from, const QString& name) {
    QList<QQuickItem*> out;
    collectItemsNamed(from, name, out);
    return out;
}

// `from` when it is called `name`, else the first item so called below it; null when none is.
inline QQuickItem* itemNamed(QQuickItem* from, const QString& name) {
    if (!from) return nullptr;
    if (from->objectName() == name) return from;
    for (QQuickItem* child : from->childItems())
        if (QQuickItem* found = itemNamed(child, name)) return found;
    return nullptr;
}
