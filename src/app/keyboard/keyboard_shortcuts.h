#pragma once
// KeyboardShortcuts: every key the program answers to outside a text field's own editing, in one
// table. The QML shortcuts take their sequences from it by name, the keyboard sheet (F1) lists
// it, and the view tests press each entry, so a key cannot be documented without working or
// work without being documented.
//
// An entry may have several sequences (F1 and Ctrl+/ both open the sheet); the sheet shows them
// all. Entries handled by a field's own key handler (Ctrl+Enter sends) are listed too: the sheet
// is for the attendant, who does not care which item answers.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

struct KeyboardShortcut {
    QString name;           // how the QML and the tests refer to it
    QStringList sequences;  // portable QKeySequence texts ("Ctrl+Shift+A")
    QString description;    // what it does, for the sheet (translated)
    QString group;          // the sheet's heading it goes under (translated)
};

class KeyboardShortcuts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // For the sheet: [{group, description, keys: [native key texts]}], in table order.
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)
public:
    using QObject::QObject;

    [[nodiscard]] static const QList<KeyboardShortcut>& table();
    // The sequences of the entry `name`; empty (and a warning) for a name not in the table.
    Q_INVOKABLE static QStringList sequences(const QString& name);
    // The first of them: what a QML Shortcut's `sequence` takes.
    Q_INVOKABLE static QString sequence(const QString& name);
    [[nodiscard]] static QVariantList entries();
};
