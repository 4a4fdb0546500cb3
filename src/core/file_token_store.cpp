#include "file_token_store.h"

#include "errors.h"
#include "stored_token.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

constexpr auto folderMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr auto fileMode = QFile::ReadOwner | QFile::WriteOwner;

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
    if (!file.exists()) co_return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileError(QStringLiteral("Cannot read the stored sign-in \"%1\": %2")
                            .arg(file.fileName(), file.errorString()));
    }
    // A damaged file reads as no token; the next sign-in replaces it.
    co_return decodeStoredToken(file.readAll(), apiBase);
}

QCoro::Task<> FileTokenStore::write(QString apiBase, QString token) {
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder) ||
        !QFile::setPermissions(m_folder, folderMode)) {
        throw FileError(
            QStringLiteral("Cannot prepare the folder \"%1\" for the sign-in").arg(m_folder));
    }
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(fileMode)) {
        throw FileError(QStringLiteral("Cannot store the sign-in in \"%1\": %2")
                            .arg(filePath(), file.errorString()));
    }
    file.write(encodeStoredToken(apiBase, token));
    if (!file.commit()) {
        throw FileError(QStringLiteral("Cannot store the sign-in in \"%1\": %2")
                            .arg(filePath(), file.errorString()));
    }
    co_return;
}

QCoro::Task<> FileTokenStore::remove() {
    QFile file(filePath());
    if (file.exists() && !file.remove()) {
        throw FileError(QStringLiteral("Cannot remove the stored sign-in \"%1\": %2")
                            .arg(file.fileName(), file.errorString()));
    }
    co_return;
}
