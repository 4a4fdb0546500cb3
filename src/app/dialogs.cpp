/*
 * Turns a modal dialog into something a coroutine can wait for. present() numbers the request,
 * stores a PendingDialog under that id and passes the request to the presenter or, through a
 * signal, to QML. finish() with the same id records the answer and wakes the waiting coroutine.
 */
#include "dialogs.h"

#include "errors.h"

#include <QCoroSignal>
#include <QJSEngine>

namespace {
Dialogs* g_instance = nullptr;
}

Dialogs::Dialogs(QObject* parent) : QObject(parent) {}

Dialogs::~Dialogs() {
    // A newer instance set in the meantime stays registered.
    if (g_instance == this) g_instance = nullptr;
}

Dialogs* Dialogs::create(QQmlEngine*, QJSEngine*) {
    // Keeps the QML engine from deleting an object that C++ owns.
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

void Dialogs::setInstance(Dialogs* dialogs) { g_instance = dialogs; }

Dialogs* Dialogs::instance() { return g_instance; }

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
    DialogRequest request{0, QStringLiteral("error"), std::move(title), std::move(message)};
    co_await present(std::move(request));
}

void Dialogs::finish(int id, const QVariant& result) {
    // take() removes the entry, so a second finish() for the same id finds null and returns.
    const QPointer<PendingDialog> pending = m_pending.take(id);
    if (!pending) return;
    // Set before the signal: a presenter may answer inside present(), before anything waits on
    // finished(), and present() then skips the wait.
    pending->done = true;
    pending->result = result;
    Q_EMIT pending->finished();
}

QCoro::Task<QVariant> Dialogs::present(DialogRequest request) {
    request.id = m_nextId++;
    auto* pending = new PendingDialog(this);
    m_pending.insert(request.id, pending);

    if (m_presenter) {
        m_presenter(request);
    } else if (request.kind == QLatin1String("error")) {
        Q_EMIT errorDialogRequested(request.id, request.title, request.message);
    }

    QPointer<PendingDialog> guard(pending);
    if (!pending->done) co_await qCoro(pending, &PendingDialog::finished);
    QVariant result;
    if (guard) {
        result = guard->result;
        guard->deleteLater();
    }
    co_return result;
}
