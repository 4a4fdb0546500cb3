/*
 * Keeps the token in one file whose path is worked out anew from the folder on each call, so the
 * object holds no open handle and no cached token. The encoding is left to encodeStoredToken() and
 * decodeStoredToken(), while this code handles presence, permissions and replacement. The methods
 * are coroutines by signature but await nothing, and their failures travel through the task as
 * FileError.
 */
#include "file_token_store.h"

#include "errors.h"
#include "stored_token.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// The execute bit lets the owner reach entries inside the folder; without it the token file could
// not be opened.
constexpr auto folderMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr auto fileMode = QFile::ReadOwner | QFile::WriteOwner;

QString text(const char* source) { return QCoreApplication::translate("TokenStore", source); }

}  // namespace

FileTokenStore::FileTokenStore(QString folder) : m_folder(std::move(folder)) {}

QString FileTokenStore::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString FileTokenStore::filePath() const {
    return QDir(m_folder).filePath(QStringLiteral("zelvorn_token"));
}

QCoro::Task<std::optional<QString>> FileTokenStore::read(QString apiBase) {
    QFile file(filePath());
    // No file means no session and is a normal answer, whereas a file that exists but cannot be
    // opened throws.
    if (!file.exists()) co_return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileError(
            text("Não foi possível ler a sessão guardada no arquivo \"%1\".").arg(file.fileName()));
    }
    // A damaged file reads as no token; the next sign-in replaces it.
    co_return decodeStoredToken(file.readAll(), apiBase);
}

QCoro::Task<> FileTokenStore::write(QString apiBase, QString token) {
    // mkpath() also succeeds for a folder that is already there, and the permissions are set on
    // each write, so an existing folder with a wider mode is narrowed.
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder) ||
        !QFile::setPermissions(m_folder, folderMode)) {
        throw FileError(text("Não foi possível guardar a sessão neste computador: a pasta \"%1\" "
                             "não pôde ser preparada.")
                            .arg(m_folder));
    }
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(fileMode)) {
        throw FileError(text("Não foi possível guardar a sessão neste computador: o arquivo "
                             "\"%1\" não pôde ser gravado.")
                            .arg(filePath()));
    }
    // The result needs no check here: QSaveFile remembers a failed write and commit() then returns
    // false, leaving the previous file in place.
    file.write(encodeStoredToken(apiBase, token));
    if (!file.commit()) {
        throw FileError(text("Não foi possível guardar a sessão neste computador: o arquivo "
                             "\"%1\" não pôde ser gravado.")
                            .arg(filePath()));
    }
    co_return;
}

QCoro::Task<> FileTokenStore::remove() {
    QFile file(filePath());
    // A missing file counts as removed, so calling this twice is no error.
    if (file.exists() && !file.remove()) {
        throw FileError(text("Não foi possível apagar a sessão guardada no arquivo \"%1\".")
                            .arg(file.fileName()));
    }
    co_return;
}
