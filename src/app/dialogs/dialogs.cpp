/*
 * Turns each kind of dialog into a coroutine that packs its inputs into a DialogRequest, awaits
 * present() and checks the answer before returning it. present() stores a PendingDialog under a
 * fresh id and sends the request to the presenter or the QML host, or dismisses it when neither
 * can take it. finish() looks up that id, stores the result and wakes the coroutine. A dismissal
 * arrives as a null variant, which each method maps to its own "nothing chosen" value. m_showing
 * tracks the open dialogs that take the keyboard, apart from the pending answers.
 */
#include "dialogs.h"

#include "errors.h"
#include "signal_or_gone.h"

#include <QAbstractItemModel>
#include <QLoggingCategory>
#include <QJSValue>
#include <QMetaEnum>
#include <QUrl>

Q_LOGGING_CATEGORY(lcDialogs, "kovalinth.dialogs", QtWarningMsg)

Dialogs::Dialogs(QObject* parent) : QObject(parent) {}

Dialogs::~Dialogs() = default;

QString Dialogs::defaultErrorTitle() { return tr("Não foi possível concluir"); }

QString Dialogs::emptyMessageText() { return tr("Ocorreu um erro inesperado. Tente novamente."); }

QCoro::Task<> Dialogs::showAppErrorDialog(const std::exception& error, QString title) {
    // The message is taken now: the exception object may not outlive the first suspension.
    // (Named locals, not temporaries, go into co_await: g++ 12 may destroy temporaries of a
    // co_await expression twice.)
    QString message = errorMessage(error);
    co_await showAppErrorDialog(std::move(message), std::move(title));
}

QCoro::Task<> Dialogs::showAppErrorDialog(QString message, QString title) {
    if (message.isEmpty()) message = emptyMessageText();
    DialogRequest request{0, ErrorDialog, std::move(title), std::move(message), {}};
    co_await present(std::move(request));
}

// The texts are taken by value because the task can outlast the caller's own strings.
QCoro::Task<bool> Dialogs::confirm(QString title, QString message, QString confirmText,
                                   QString cancelText, bool destructive) {
    QVariantMap options{{QStringLiteral("confirmText"), confirmText},
                        {QStringLiteral("cancelText"), cancelText},
                        {QStringLiteral("destructive"), destructive}};
    DialogRequest request{0, ConfirmDialog, std::move(title), std::move(message),
                          std::move(options)};
    const QVariant result = co_await present(std::move(request));
    // A null answer converts to false, so a dismissed dialog counts as "no".
    co_return result.toBool();
}

QCoro::Task<bool> Dialogs::confirmEnding(QString title, QString message, QString confirmText) {
    // A named local, for the co_await reason given in showAppErrorDialog().
    QString cancelText = tr("Cancelar");
    const bool destructive = true;
    co_return co_await confirm(std::move(title), std::move(message), std::move(confirmText),
                               std::move(cancelText), destructive);
}

QCoro::Task<int> Dialogs::choose(QString title, QString message, QStringList choices,
                                 int emphasised) {
    // Taken before the wait, as the bound for checking the answer.
    const auto count = choices.size();
    QVariantMap options{{QStringLiteral("choices"), choices},
                        {QStringLiteral("emphasised"), emphasised}};
    DialogRequest request{0, ChoiceDialog, std::move(title), std::move(message),
                          std::move(options)};
    const QVariant result = co_await present(std::move(request));
    bool ok = false;
    const int index = result.toInt(&ok);
    // With three choices, 0 to 2 pass and 3 gives -1. A null answer leaves ok false and also gives
    // -1, so a dismissal is not mistaken for the first choice.
    co_return ok && index >= 0 && index < count ? index : -1;
}

QCoro::Task<> Dialogs::showSnackBar(QString message, int durationMs) {
    QVariantMap options{{QStringLiteral("durationMs"), durationMs}};
    DialogRequest request{0, SnackBar, {}, std::move(message), std::move(options)};
    co_await present(std::move(request));
}

QCoro::Task<QString> Dialogs::pickFile(QString title, QStringList nameFilters) {
    QVariantMap options{{QStringLiteral("nameFilters"), nameFilters}};
    DialogRequest request{0, OpenFileDialog, std::move(title), {}, std::move(options)};
    const QVariant result = co_await present(std::move(request));
    const QUrl url = result.toUrl();
    co_return url.isLocalFile() ? url.toLocalFile() : QString();
}

QCoro::Task<QString> Dialogs::pickSaveFile(QString title, QStringList nameFilters) {
    // Same kind and view as pickFile(); the "save" option is what tells the two apart.
    QVariantMap options{{QStringLiteral("nameFilters"), nameFilters},
                        {QStringLiteral("save"), true}};
    DialogRequest request{0, OpenFileDialog, std::move(title), {}, std::move(options)};
    const QVariant result = co_await present(std::move(request));
    const QUrl url = result.toUrl();
    co_return url.isLocalFile() ? url.toLocalFile() : QString();
}

QCoro::Task<ActionSheetChoice> Dialogs::showActionSheet(QStringList reactions,
                                                        QList<ActionSheetEntry> entries) {
    // QML reads these as plain maps, since ActionSheetEntry is not a type it knows.
    QVariantList entryMaps;
    for (const ActionSheetEntry& entry : entries)
        entryMaps.append(QVariantMap{{QStringLiteral("value"), entry.value},
                                     {QStringLiteral("text"), entry.text},
                                     {QStringLiteral("icon"), entry.icon},
                                     {QStringLiteral("destructive"), entry.destructive}});
    QVariantMap options{{QStringLiteral("reactions"), reactions},
                        {QStringLiteral("entries"), entryMaps}};
    DialogRequest request{0, ActionSheet, {}, {}, std::move(options)};
    const QVariant answer = co_await present(std::move(request));
    const QVariantMap result = answer.toMap();
    ActionSheetChoice choice;
    // A dismissed sheet gives an empty map, so both texts come out empty.
    const QString entry = result.value(QStringLiteral("entry")).toString();
    const QString reaction = result.value(QStringLiteral("reaction")).toString();
    // Only what the sheet offered counts.
    for (const ActionSheetEntry& offered : entries)
        if (offered.value == entry && !entry.isEmpty()) choice.entry = entry;
    // An entry wins over a reaction: an answer holding both returns just the entry, so at most one
    // field of the choice is filled.
    if (choice.entry.isEmpty() && reactions.contains(reaction)) choice.reaction = reaction;
    co_return choice;
}

QCoro::Task<> Dialogs::showImagePreview(QUrl url) {
    QVariantMap options{{QStringLiteral("url"), url}};
    DialogRequest request{0, ImagePreview, {}, {}, std::move(options)};
    co_await present(std::move(request));
}

QCoro::Task<int> Dialogs::pickRow(QString title, QAbstractItemModel* rows) {
    // Read once, before the wait: the answer is checked against the number of rows at opening. A
    // null model counts as 0 rows, so every answer becomes -1.
    const int count = rows ? rows->rowCount() : 0;
    QVariantMap options{{QStringLiteral("rows"), QVariant::fromValue<QObject*>(rows)}};
    DialogRequest request{0, RowPicker, std::move(title), {}, std::move(options)};
    const QVariant result = co_await present(std::move(request));
    bool ok = false;
    const int row = result.toInt(&ok);
    co_return ok && row >= 0 && row < count ? row : -1;
}

QCoro::Task<std::optional<TransferAnswer>> Dialogs::askTransfer(QString title,
                                                                QList<TransferOption> attendants,
                                                                std::optional<qint64> selected) {
    // An attendant without an id is still listed, with a null value.
    QVariantList items;
    for (const TransferOption& option : attendants)
        items.append(QVariantMap{
            {QStringLiteral("value"), option.userId ? QVariant(*option.userId) : QVariant()},
            {QStringLiteral("text"), option.name}});
    QVariantMap options{{QStringLiteral("attendants"), items},
                        {QStringLiteral("selected"), selected ? QVariant(*selected) : QVariant()}};
    DialogRequest request{0, TransferDialog, std::move(title), {}, std::move(options)};
    const QVariant answer = co_await present(std::move(request));
    // Tells cancelling from confirming with nobody selected: the first is no map and gives
    // nullopt, the second gives an answer with no userId but with its message. It relies on
    // finish() having unwrapped the JavaScript object into a map.
    if (answer.typeId() != QMetaType::QVariantMap) co_return std::nullopt;
    const QVariantMap result = answer.toMap();
    TransferAnswer out;
    out.message = result.value(QStringLiteral("message")).toString();
    // Only an attendant the dialog offered counts.
    bool ok = false;
    // A null userId leaves ok false. An option without an id never equals a number, so it cannot
    // match below.
    const qint64 chosen = result.value(QStringLiteral("userId")).toLongLong(&ok);
    if (ok)
        for (const TransferOption& option : attendants)
            if (option.userId == chosen) out.userId = chosen;
    co_return out;
}

QString Dialogs::viewOf(int kind) {
    // An integer outside Kind matches no case and falls through to the empty string.
    switch (Kind(kind)) {
        case ErrorDialog:
            return QStringLiteral("AppErrorDialog.qml");
        case ConfirmDialog:
            return QStringLiteral("ConfirmDialog.qml");
        case ChoiceDialog:
            return QStringLiteral("ChoiceDialog.qml");
        case SnackBar:
            return QStringLiteral("SnackBar.qml");
        case OpenFileDialog:
            return QStringLiteral("NativeFileDialog.qml");
        case ActionSheet:
            return QStringLiteral("MessageActionSheet.qml");
        case ImagePreview:
            return QStringLiteral("ImagePreview.qml");
        case RowPicker:
            return QStringLiteral("RowPicker.qml");
        case TransferDialog:
            return QStringLiteral("TransferDialog.qml");
    }
    return {};
}

QList<int> Dialogs::kindsWithViews() {
    // Walks the enum's meta-object, so a new Kind is picked up here as soon as viewOf() names its
    // view.
    const QMetaEnum kinds = QMetaEnum::fromType<Kind>();
    QList<int> drawn;
    for (int i = 0; i < kinds.keyCount(); ++i)
        if (!viewOf(kinds.value(i)).isEmpty()) drawn.append(kinds.value(i));
    return drawn;
}

void Dialogs::setHostKinds(const QList<int>& kinds) {
    // Replaces the whole set; kinds from an earlier call are not kept.
    m_hostKinds = QSet<int>(kinds.begin(), kinds.end());
}

void Dialogs::finish(int id, const QVariant& result) {
    // remove() is false for a snack bar or an id already finished, so the signal comes only when
    // the last keyboard dialog closes. With 4 and 5 open, finish(4) is silent and finish(5) emits.
    if (m_showing.remove(id) && m_showing.isEmpty()) Q_EMIT showingChanged();
    // Taking the entry out makes a repeated finish() for one id harmless: the first answer stands.
    const QPointer<PendingDialog> pending = m_pending.take(id);
    if (!pending) return;
    // Flag and result are both set before finished() is emitted, because the waiting coroutine may
    // resume inside that emit and read them.
    pending->done = true;
    // QML hands a JavaScript object ({"entry": ...}) over wrapped in a QJSValue; every kind
    // reads plain variants.
    pending->result = result.metaType() == QMetaType::fromType<QJSValue>()
                          ? result.value<QJSValue>().toVariant()
                          : result;
    Q_EMIT pending->finished();
}

QCoro::Task<QVariant> Dialogs::present(DialogRequest request) {
    request.id = m_nextId++;
    auto* pending = new PendingDialog(this);
    // Registered before the request goes out: a presenter may call finish() at once, and the id
    // must already be known.
    m_pending.insert(request.id, pending);
    if (request.kind != SnackBar) {
        m_showing.insert(request.id);
        // Only the step from none to one changes `showing`; a second dialog over the first emits
        // nothing.
        if (m_showing.size() == 1) Q_EMIT showingChanged();
    }

    // A presenter takes every request, whatever kinds the host draws.
    if (m_presenter) {
        m_presenter(request);
    } else if (m_hostKinds.contains(request.kind)) {
        Q_EMIT requested(request.id, request.kind, request.title, request.message,
                         request.options);
    } else {
        qCCritical(lcDialogs) << "no view draws dialogs of kind"
                              << QMetaEnum::fromType<Kind>().valueToKey(request.kind);
        // Dismisses through the normal path, so `showing` is reset and the caller gets its usual
        // empty answer: false from confirm(), -1 from choose(), an empty path from pickFile().
        finish(request.id);
    }

    QPointer<PendingDialog> guard(pending);
    // A request answered during the calls above has already emitted finished(); waiting for it now
    // would miss the signal.
    if (!pending->done) {
        // Also ends when the dialog goes unanswered with this object (the program closing).
        SignalOrGone finished(pending, &PendingDialog::finished);
        co_await finished;
    }
    // From here on use locals only, no members: the wait also ends when this object is destroyed.
    // The guard is then null and the caller gets a null result, the same as a dismissal.
    QVariant result;
    if (guard) {
        result = guard->result;
        // Deletion is deferred because this code may be running inside the object's own finished()
        // signal.
        guard->deleteLater();
    }
    co_return result;
}
