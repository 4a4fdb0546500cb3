#pragma once
// QuickReplySettings: the "Respostas rápidas" section of the settings screen over the program's
// QuickReplyBook. Adding and editing answer at once (the form shows why a reply was refused);
// deleting asks first; import and export go through the file dialogs and say how they went
// (a refused file in the error dialog, with the replies untouched).

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Dialogs;
class QuickReplyBook;

class QuickReplySettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by SettingsScreenState.quickReplies")
    Q_PROPERTY(QAbstractItemModel* replies READ replies CONSTANT)
public:
    // `book` may be null: an empty section that changes nothing.
    QuickReplySettings(QuickReplyBook* book, Dialogs& dialogs, QObject* parent = nullptr);

    [[nodiscard]] QAbstractItemModel* replies() const;

    // Empty when the reply was kept, else why it was not.
    Q_INVOKABLE QString add(const QString& name, const QString& text);
    Q_INVOKABLE QString replace(int row, const QString& name, const QString& text);

    // Asks, then deletes the reply at `row`. Never throws.
    QCoro::Task<> remove(int row);
    Q_INVOKABLE void startRemove(int row);
    // Adds the replies of a file the attendant picks. Never throws.
    QCoro::Task<> importReplies();
    Q_INVOKABLE void startImport();
    // Writes every reply to a file the attendant names. Never throws.
    QCoro::Task<> exportReplies();
    Q_INVOKABLE void startExport();

    // The replies' file as `path` names it, for export; ".json" added when it has no suffix.
    [[nodiscard]] static QString exportPath(const QString& path);

private:
    QPointer<QuickReplyBook> m_book;
    Dialogs& m_dialogs;
};
