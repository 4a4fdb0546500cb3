/*
 * Keeps one JSON object per purpose in memory, backed by a file in the attendant's folder. Reading
 * and writing both go through entry(), which loads the file on first use and answers from the
 * cache afterwards. Changes made to a file by another process are therefore not noticed once its
 * entry exists.
 */
#include "attendant_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

struct AttendantStore::Entry {
    JsonObjectFile file;
    QJsonObject values;
};

AttendantStore::AttendantStore(const QString& root, const QString& origin, qint64 userId)
    : m_folder(QDir(root).filePath(folderName(origin, userId))) {}

AttendantStore::~AttendantStore() = default;

QString AttendantStore::defaultRoot() {
    // GenericDataLocation: ~/.local/share (or $XDG_DATA_HOME) on Linux, %LOCALAPPDATA% on
    // Windows, whatever the application's name.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/kovalinth/attendants");
}

QString AttendantStore::folderName(const QString& origin, qint64 userId) {
    // The line break keeps the two parts apart: without it, an origin ending in "80" with user 12
    // and one ending in "801" with user 2 would give the same key.
    const QByteArray key = origin.toUtf8() + '\n' + QByteArray::number(userId);
    // 128 bits of SHA-256: no collision between the few attendants of one computer.
    return QString::fromLatin1(
        QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
}

AttendantStore::Entry& AttendantStore::entry(const QString& purpose) {
    // Indexing inserts an empty pointer for a new purpose; it is filled only once loading is
    // complete.
    std::shared_ptr<Entry>& slot = m_entries[purpose];
    if (!slot) {
        const JsonObjectFile::Texts texts{
            "AttendantStore",
            QT_TRANSLATE_NOOP("AttendantStore", "Não foi possível gravar os dados do atendente em %1: %2."),
            QT_TRANSLATE_NOOP("AttendantStore",
                              "Não foi possível criar a pasta dos dados do atendente: %1.")};
        JsonObjectFile file(QDir(m_folder).filePath(purpose + QStringLiteral(".json")), texts,
                            JsonObjectFile::Access::Private);
        QJsonObject values = file.load();
        slot = std::make_shared<Entry>(Entry{std::move(file), std::move(values)});
    }
    return *slot;
}

QJsonObject AttendantStore::read(const QString& purpose) {
    return entry(purpose).values;
}

void AttendantStore::write(const QString& purpose, const QJsonObject& values) {
    Entry& kept = entry(purpose);
    // Saved first: if this throws, the line below is not reached and memory still matches the last
    // successful state.
    kept.file.save(values);
    kept.values = values;
}

QString AttendantStore::setAsidePath(const QString& purpose) const {
    // Looks up without creating an entry, so a purpose not yet read or written gives an empty text
    // even if its file is corrupt.
    const std::shared_ptr<Entry> kept = m_entries.value(purpose);
    return kept ? kept->file.setAsidePath() : QString();
}
