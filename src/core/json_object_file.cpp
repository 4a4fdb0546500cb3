/*
 * Turns a JSON file into a QJsonObject and back, and lets the outcome of the read decide whether
 * later writes are allowed. load() returns the object, or has setAside() move an unreadable file
 * out of the way. When the file has to stay where it is, a reason is left in m_blockedBy, which
 * save() checks before it touches the disk. The protection therefore depends on load() running
 * before save() on the same instance.
 */
#include "json_object_file.h"

#include "errors.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcStore, "kovalinth.store", QtWarningMsg)

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("JsonObjectFile", text);
}

constexpr QFileDevice::Permissions kPrivateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

}  // namespace

JsonObjectFile::JsonObjectFile(QString path, Texts texts, Access access)
    : m_path(std::move(path)), m_texts(std::move(texts)), m_access(access) {}

QJsonObject JsonObjectFile::load() {
    const QFileInfo info(m_path);
    if (!info.exists()) return {};
    if (info.isDir()) {
        // Not ours to move; a file can never be saved over it either.
        m_blockedBy = tr("o caminho é uma pasta");
        return {};
    }
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        // Closed before setAside() can run, since Windows does not rename a file that is still
        // open.
        file.close();
        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
        // An array at the top parses without error but is no store, so it is set aside as well,
        // just like an empty file or one that could not be opened.
        if (parseError.error == QJsonParseError::NoError && document.isObject())
            return document.object();
    }
    setAside();
    return {};
}

void JsonObjectFile::setAside() {
    // Keep the damaged file for whoever wants to look at it, under a name no later load reads.
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // QFile::rename does not overwrite, so a taken name would make it fail and block writing. The
    // loop tries "x.corrupt-20300102-030405-006", then the same name with "-1", "-2" and so on
    // until one is free.
    const QString base = m_path + QStringLiteral(".corrupt-") + stamp;
    QString aside = base;
    for (int n = 1; QFileInfo::exists(aside); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    if (QFile::rename(m_path, aside)) {
        m_setAsidePath = aside;
        // The paths hold no secret: folders are named from a digest, never from an address.
        qCWarning(lcStore) << "unreadable file" << QDir::toNativeSeparators(m_path)
                           << "set aside as" << QDir::toNativeSeparators(aside);
    } else {
        // Saving now would replace the only copy; refuse writes instead.
        m_blockedBy = tr("o arquivo danificado não pôde ser posto de lado");
        qCWarning(lcStore) << "unreadable file" << QDir::toNativeSeparators(m_path)
                           << "could not be set aside; it will not be written";
    }
}

// mkpath also succeeds when the folder already exists, so each private save sets the folder's mode
// again. Only the last folder of the path is restricted; parents made on the way keep the default
// mode.
void JsonObjectFile::prepareFolder(const QString& folder) const {
    const bool made = QDir().mkpath(folder) &&
                      (m_access == Access::Shared || QFile::setPermissions(folder, kPrivateFolder));
    if (!made) {
        const QString text =
            QCoreApplication::translate(m_texts.context, m_texts.cannotMakeFolder);
        throw FileError(text.arg(QDir::toNativeSeparators(folder)));
    }
}

void JsonObjectFile::save(const QJsonObject& values) {
    const QString where = QDir::toNativeSeparators(m_path);
    const QString cannotSave = QCoreApplication::translate(m_texts.context, m_texts.cannotSave);
    // Checked first, so that a blocked store creates no folder and no temporary file. Nothing
    // clears m_blockedBy, so the refusal lasts as long as this object.
    if (!m_blockedBy.isEmpty()) throw FileError(cannotSave.arg(where, m_blockedBy));
    prepareFolder(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    // The mode is set on the temporary file while it is still empty, so private content is not
    // written under wider permissions. If this throws, the QSaveFile is destroyed uncommitted and
    // the old file stays.
    if (!file.open(QIODevice::WriteOnly) ||
        (m_access == Access::Private && !file.setPermissions(kPrivateFile)))
        throw FileError(cannotSave.arg(where, fileFailureReason(file)));
    // The result of write() needs no check here: QSaveFile remembers a failed write and commit()
    // then returns false.
    file.write(QJsonDocument(values).toJson(QJsonDocument::Indented));
    if (!file.commit()) throw FileError(cannotSave.arg(where, fileFailureReason(file)));
}
