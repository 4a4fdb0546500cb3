#pragma once
// AttendantStore: the small files the program keeps for one signed-in attendant on one server
// (what tickets they have seen, and later their drafts and quick replies), one JSON object per
// purpose, in a private folder of the per-user data folder. Another attendant, or the same one on
// another server, gets another folder, so nothing of one ever shows to the other.
//
// The folder is named from a digest of the server's origin and the user id: neither an address
// nor an e-mail appears in a file name (they would show in logs and backups). Files are private
// (0600 in a 0700 folder), written atomically; a corrupt one is set aside and reads as empty
// (see JsonObjectFile).

#include "json_object_file.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <memory>

class AttendantStore {
public:
    // `root` holds one folder per attendant and server; tests pass a temporary one.
    AttendantStore(const QString& root, const QString& origin, qint64 userId);
    ~AttendantStore();
    // <per-user data folder>/kovalinth/attendants
    [[nodiscard]] static QString defaultRoot();
    // The folder's name for `origin` and `userId`.
    [[nodiscard]] static QString folderName(const QString& origin, qint64 userId);

    [[nodiscard]] const QString& folder() const { return m_folder; }

    // The object kept for `purpose` (a plain name such as "seen"), empty when there is none or
    // the file was unreadable. Read once, then answered from memory. Never throws.
    [[nodiscard]] QJsonObject read(const QString& purpose);
    // Throws FileError when the file cannot be written; what read() answers is then unchanged.
    void write(const QString& purpose, const QJsonObject& values);

    // Where an unreadable file of `purpose` was set aside; empty when none was.
    [[nodiscard]] QString setAsidePath(const QString& purpose) const;

private:
    struct Entry;
    Entry& entry(const QString& purpose);

    QString m_folder;
    QHash<QString, std::shared_ptr<Entry>> m_entries;
};
