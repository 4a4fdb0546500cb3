/*
 * Turns the settings form's requests into calls on the book, and runs deleting, importing and
 * exporting as coroutines that wait on a dialog before they touch the replies. The start functions
 * launch those coroutines detached, so QML gets no result from them: the outcome shows in a
 * dialog, a snack bar or the list itself. The book is held weakly, and either it or this object
 * may go away while a dialog is open. Each coroutine therefore looks at both again once its first
 * dialog has answered.
 */
#include "quick_replies/quick_reply_settings.h"

#include "detached_task.h"
#include "dialogs.h"
#include "errors.h"
#include "quick_replies.h"
#include "quick_replies/quick_reply_book.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

Q_DECLARE_LOGGING_CATEGORY(lcQuickReplies)

namespace {

// A free function has no tr() of its own, so the translation context is named by hand; it must
// stay the class's name for these texts to sit with the others.
QStringList fileFilters() {
    return {QCoreApplication::translate("QuickReplySettings", "Respostas rápidas (*.json)"),
            QCoreApplication::translate("QuickReplySettings", "Todos os arquivos (*)")};
}

}  // namespace

QuickReplySettings::QuickReplySettings(QuickReplyBook* book, Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_book(book), m_dialogs(dialogs) {}

QAbstractItemModel* QuickReplySettings::replies() const { return m_book.data(); }

QString QuickReplySettings::add(const QString& name, const QString& text) {
    if (!m_book) return tr("As respostas rápidas não estão disponíveis.");
    // The book answers with a reason or with nothing; nothing becomes the empty string that tells
    // the form the reply was kept.
    return m_book->add(name, text).value_or(QString());
}

QString QuickReplySettings::replace(int row, const QString& name, const QString& text) {
    if (!m_book) return tr("As respostas rápidas não estão disponíveis.");
    return m_book->replace(row, name, text).value_or(QString());
}

void QuickReplySettings::startRemove(int row) {
    startDetached(remove(row), lcQuickReplies(), "removing a quick reply");
}

QCoro::Task<> QuickReplySettings::remove(int row) {
    QPointer<QuickReplySettings> self(this);
    // A row outside the book ends here, before any question is asked.
    if (!m_book || row < 0 || row >= m_book->count()) co_return;
    const QString name = m_book->replies().at(row).name;
    QString title = tr("Excluir resposta rápida?");
    QString message = tr("A resposta \"%1\" deixa de aparecer na lista.").arg(name);
    QString confirmText = tr("Excluir");
    const bool confirmed = co_await m_dialogs.confirmEnding(std::move(title), std::move(message),
                                                           std::move(confirmText));
    // The order matters: m_book is a member, so it can be read only after `self` has shown that
    // this object still exists.
    if (!self || !confirmed || !m_book) co_return;
    // The list may have changed while the dialog was open: the reply goes by its name.
    int at = -1;
    for (int i = 0; i < m_book->count(); ++i)
        if (m_book->replies().at(i).name == name) at = i;
    // A reply renamed or removed in the meantime is not found, and nothing is deleted.
    if (at < 0) co_return;
    if (std::optional<QString> failure = m_book->remove(at)) {
        QString failed = tr("Resposta não excluída");
        co_await m_dialogs.showAppErrorDialog(std::move(*failure), std::move(failed));
    }
}

void QuickReplySettings::startImport() {
    startDetached(importReplies(), lcQuickReplies(), "importing quick replies");
}

QCoro::Task<> QuickReplySettings::importReplies() {
    QPointer<QuickReplySettings> self(this);
    QString title = tr("Importar respostas rápidas");
    QStringList filters = fileFilters();
    const QString path = co_await m_dialogs.pickFile(std::move(title), std::move(filters));
    if (!self || path.isEmpty() || !m_book) co_return;
    QString failure;
    QFile file(path);
    // The size is asked before opening, so an oversized file is never read into memory. A missing
    // file has size 0 and goes on to open(), which supplies the reason shown.
    if (file.size() > kQuickReplyFileLimit) {
        failure = tr("O arquivo é grande demais para uma lista de respostas rápidas.");
    } else if (!file.open(QIODevice::ReadOnly)) {
        failure = tr("Não foi possível ler %1: %2.")
                      .arg(QDir::toNativeSeparators(path), fileFailureReason(file));
    } else {
        // The answer holds either the text of a refusal or the number of replies imported.
        const auto imported = m_book->importFile(file.readAll());
        if (const QString* refused = std::get_if<QString>(&imported)) {
            failure = *refused;
        } else {
            QString notice = tr("%n resposta(s) importada(s)", nullptr, std::get<int>(imported));
            co_await m_dialogs.showSnackBar(std::move(notice));
            co_return;
        }
    }
    // Reached by all three failures (too big, unreadable, refused); success has already returned
    // above.
    QString failed = tr("Respostas não importadas");
    co_await m_dialogs.showAppErrorDialog(std::move(failure), std::move(failed));
}

void QuickReplySettings::startExport() {
    startDetached(exportReplies(), lcQuickReplies(), "exporting quick replies");
}

QString QuickReplySettings::exportPath(const QString& path) {
    // "respostas" becomes "respostas.json", while "respostas.txt" is kept as typed. An empty path
    // stays empty, so it still reads as no choice.
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
    return path + QStringLiteral(".json");
}

QCoro::Task<> QuickReplySettings::exportReplies() {
    QPointer<QuickReplySettings> self(this);
    QString title = tr("Exportar respostas rápidas");
    QStringList filters = fileFilters();
    const QString chosen = co_await m_dialogs.pickSaveFile(std::move(title), std::move(filters));
    if (!self || chosen.isEmpty() || !m_book) co_return;
    const QString path = exportPath(chosen);
    // QSaveFile writes to a temporary file and puts it in place only on commit(), so a failed
    // export leaves an earlier file of that name as it was.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        const QByteArray bytes = exportQuickReplies(m_book->replies());
        // A short write skips commit(), and the partial content is thrown away with the file
        // object.
        written = file.write(bytes) == bytes.size() && file.commit();
    }
    if (written) {
        QString notice = tr("Respostas exportadas para %1").arg(QFileInfo(path).fileName());
        co_await m_dialogs.showSnackBar(std::move(notice));
        co_return;
    }
    QString failure = tr("Não foi possível gravar %1: %2.")
                          .arg(QDir::toNativeSeparators(path), fileFailureReason(file));
    QString failed = tr("Respostas não exportadas");
    co_await m_dialogs.showAppErrorDialog(std::move(failure), std::move(failed));
}
