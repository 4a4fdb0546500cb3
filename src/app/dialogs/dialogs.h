#pragma once
// Dialogs: the awaitable dialogs of the program. C++ asks for a dialog and co_awaits its closing;
// QML (DialogHost) draws it and reports back with finish(). In tests a scripted presenter
// answers instead of QML, so every flow that shows a dialog runs in plain QtTest.
//
// Each kind of dialog is one value of Kind, one awaitable method here and one view, named by
// viewOf(), that DialogHost builds. DialogHost tells which kinds it draws; a kind that nothing draws resolves at once
// as dismissed (and logs a critical line), so a caller never waits for a dialog that cannot show.

#include "program_instance.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <optional>

class QAbstractItemModel;
struct DialogRequest;

// One entry of an action sheet: `value` comes back when it is chosen.
struct ActionSheetEntry {
    QString value;
    QString text;
    QString icon;  // a Material Icons name
    bool destructive = false;  // drawn in the error colour
};

// What an action sheet gave: an entry's value or a reaction; both empty when dismissed.
struct ActionSheetChoice {
    QString entry;
    QString reaction;
};

// One attendant of the transfer dialog; no `userId` when the server gave none usable.
struct TransferOption {
    std::optional<qint64> userId;
    QString name;
};

// What the transfer dialog gave when it was confirmed: the selected attendant (none when
// nothing was selected) and the message as typed.
struct TransferAnswer {
    std::optional<qint64> userId;
    QString message;
};

// Resolves when its dialog closes; one per request.
class PendingDialog : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool done = false;
    QVariant result;
Q_SIGNALS:
    void finished();
};

class Dialogs : public QObject, public ProgramInstance<Dialogs> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // A dialog that takes the keyboard is open (any kind but the snack bar): the window's
    // shortcuts wait until it has closed.
    Q_PROPERTY(bool showing READ showing NOTIFY showingChanged)
public:
    enum Kind {
        ErrorDialog,     // the one error dialog; result: none
        ConfirmDialog,   // title, message, confirm/cancel texts; result: bool
        ChoiceDialog,    // title, message, one button per choice; result: index, -1 dismissed
        SnackBar,        // a short notice at the bottom; result: none, once it has gone
        OpenFileDialog,  // the native open-file dialog; result: the chosen file's URL
        ActionSheet,     // a sheet from the bottom: a row of reactions and a list of entries;
                         // result: {"entry": value} or {"reaction": emoji}, none dismissed
        ImagePreview,    // a picture over the whole window, to pan and zoom; result: none
        RowPicker,       // a titled list to choose one row from, drawn lazily from a model;
                         // result: the chosen row, -1 or none when cancelled
        TransferDialog,  // an attendant from a drop-down and an optional message;
                         // result: {"userId": id or none, "message": text}, none when cancelled
    };
    Q_ENUM(Kind)

    using Presenter = std::function<void(const DialogRequest&)>;

    // No default argument: QML must take the program's instance from create(), never build
    // one of its own (it prefers a default constructor when there is one).
    explicit Dialogs(QObject* parent);
    ~Dialogs() override;

    static QString defaultErrorTitle();
    static QString emptyMessageText();

    // The error dialog: the error's display text under `title`; resolves once it is closed.
    QCoro::Task<> showAppErrorDialog(const std::exception& error,
                                     QString title = defaultErrorTitle());
    QCoro::Task<> showAppErrorDialog(QString message, QString title = defaultErrorTitle());

    // A question with two text buttons; true only when `confirmText` was chosen. `destructive`
    // (the answer destroys or ends something) draws the confirming button in the error colour
    // and starts the focus on the other one, so a stray Enter answers "no".
    QCoro::Task<bool> confirm(QString title, QString message, QString confirmText,
                              QString cancelText, bool destructive = false);
    // confirm() for what destroys or ends something, with "Cancelar" as the other answer.
    QCoro::Task<bool> confirmEnding(QString title, QString message, QString confirmText);
    // A question with several answers, one button each in a row in the order given, the one at
    // `emphasised` filled and the others plain; the index of the chosen one, or -1 when the
    // dialog was dismissed. The first button has the focus.
    QCoro::Task<int> choose(QString title, QString message, QStringList choices,
                            int emphasised = -1);
    // A notice at the bottom of the window for `durationMs`; resolves once it has gone.
    QCoro::Task<> showSnackBar(QString message, int durationMs = 4000);
    // The native open-file dialog; the chosen file's local path, or empty when cancelled.
    QCoro::Task<QString> pickFile(QString title, QStringList nameFilters);
    // The native save-file dialog (the same kind, with the option "save"); the path to write,
    // or empty when cancelled.
    QCoro::Task<QString> pickSaveFile(QString title, QStringList nameFilters);

    // The bottom sheet of a message's actions: `reactions` (emoji texts) in a row above the
    // entries, in the order given. Resolves with what was chosen, or nothing when dismissed.
    QCoro::Task<ActionSheetChoice> showActionSheet(QStringList reactions,
                                                   QList<ActionSheetEntry> entries);
    // The picture at `url` over the whole window; resolves once it is closed.
    QCoro::Task<> showImagePreview(QUrl url);
    // A list under `title` to choose one row of `rows` from (roles "title", "subtitle" and
    // "initials"), with a "Cancelar" action; rows are built as they come into view, so the list
    // may be long. The chosen row, or -1 when cancelled. `rows` must outlive the task.
    QCoro::Task<int> pickRow(QString title, QAbstractItemModel* rows);
    // The transfer form: a drop-down of `attendants` with `selected` chosen at first (none: no
    // selection) and a message field. What was confirmed, or nothing when cancelled.
    QCoro::Task<std::optional<TransferAnswer>> askTransfer(QString title,
                                                           QList<TransferOption> attendants,
                                                           std::optional<qint64> selected);

    // Tests: answer requests here instead of in QML. The presenter may call finish() at once.
    void setPresenter(Presenter presenter) { m_presenter = std::move(presenter); }

    // The QML file (in this folder) that draws `kind`; empty for a value that is no kind. One
    // switch over Kind, so a kind added without a view is a compiler warning.
    Q_INVOKABLE static QString viewOf(int kind);
    // Every kind that has a view, in Kind's order.
    [[nodiscard]] static QList<int> kindsWithViews();

    // DialogHost is there: from now on it draws every kind that has a view.
    Q_INVOKABLE void hostReady() { setHostKinds(kindsWithViews()); }
    // The kinds a host draws (tests leave some out). Requests of other kinds resolve at once.
    void setHostKinds(const QList<int>& kinds);
    [[nodiscard]] const QSet<int>& hostKinds() const { return m_hostKinds; }

    // QML calls this when the dialog with `id` has closed, however it was closed.
    Q_INVOKABLE void finish(int id, const QVariant& result = {});

    [[nodiscard]] bool showing() const { return !m_showing.isEmpty(); }

Q_SIGNALS:
    void showingChanged();
    // For DialogHost: open the component of `kind`. `options` holds what only that kind uses.
    void requested(int id, int kind, const QString& title, const QString& message,
                   const QVariantMap& options);

private:
    QCoro::Task<QVariant> present(DialogRequest request);

    Presenter m_presenter;
    int m_nextId = 1;
    QSet<int> m_hostKinds;
    QHash<int, QPointer<PendingDialog>> m_pending;
    QSet<int> m_showing;  // ids of the open dialogs that take the keyboard
};

// One dialog asked for: what kind, its texts, and the options of that kind.
struct DialogRequest {
    int id = 0;
    Dialogs::Kind kind = Dialogs::ErrorDialog;
    QString title;
    QString message;
    QVariantMap options;
};
