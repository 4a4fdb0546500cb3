#pragma once
// The accessibility tree as assistive technology walks it (through QAccessible, as the AT-SPI
// bridge does): what is reported as showing below an interface, and an interface found by its
// role and name. Items a screen reader skips (state invisible) are left out with everything
// below them.

#include <QAccessible>
#include <QStringList>

// Every interface below `from` (not `from` itself) that is reported as showing, in tree order.
inline QList<QAccessibleInterface*> shownBelow(QAccessibleInterface* from) {
    QList<QAccessibleInterface*> out;
    if (!from) return out;
    for (int i = 0; i < from->childCount(); ++i) {
        QAccessibleInterface* child = from->child(i);
        if (!child || child->state().invisible) continue;
        out << child;
        out << shownBelow(child);
    }
    return out;
}

// The first showing interface below `from` with this role and name; null when none is.
inline QAccessibleInterface* shownNamed(QAccessibleInterface* from, QAccessible::Role role,
                                        const QString& name) {
    for (QAccessibleInterface* found : shownBelow(from))
        if (found->role() == role && found->text(QAccessible::Name) == name) return found;
    return nullptr;
}

// "name: description" (or the name alone) of each showing interface with this role below
// `from`, sorted: what a screen reader lists, whatever order the view made its rows in.
inline QStringList spokenBelow(QAccessibleInterface* from, QAccessible::Role role) {
    QStringList out;
    for (QAccessibleInterface* found : shownBelow(from)) {
        if (found->role() != role) continue;
        const QString description = found->text(QAccessible::Description);
        out << (description.isEmpty() ? found->text(QAccessible::Name)
                                      : found->text(QAccessible::Name) + QStringLiteral(": ") +
                                            description);
    }
    out.sort();
    return out;
}
