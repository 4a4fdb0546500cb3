#pragma once
// JsonObjectFile: one JSON object kept in one file, the shape every small store of the program
// shares (the preferences, the attendant's own files). Loaded once, written atomically
// (QSaveFile: a crash leaves the old file or the new one, never half of each). A file that
// cannot be read as a JSON object is set aside (renamed, never deleted) and reads as empty; when
// it cannot even be renamed, writes are refused, since saving would replace the only copy.
//
// A private file (a store of the attendant's work) is written with mode 0600 in a folder with
// mode 0700; where the system has no such modes they are ignored.

#include <QJsonObject>
#include <QString>

class JsonObjectFile {
public:
    // What a failed write says, as source texts of the translation `context` (marked with
    // QT_TRANSLATE_NOOP) translated when they are needed: `cannotSave` takes the file (%1) and
    // the reason (%2), `cannotMakeFolder` the folder (%1).
    struct Texts {
        const char* context;
        const char* cannotSave;
        const char* cannotMakeFolder;
    };
    enum class Access { Shared, Private };

    JsonObjectFile(QString path, Texts texts, Access access = Access::Shared);

    // The file's object, or an empty one when there is none or it was set aside. Never throws.
    [[nodiscard]] QJsonObject load();
    // Throws FileError when the file cannot be written.
    void save(const QJsonObject& values);

    [[nodiscard]] const QString& path() const { return m_path; }
    // Set when a corrupt file was set aside at load: where it went. Empty otherwise.
    [[nodiscard]] const QString& setAsidePath() const { return m_setAsidePath; }

private:
    void setAside();
    void prepareFolder(const QString& folder) const;

    QString m_path;
    Texts m_texts;
    Access m_access;
    QString m_setAsidePath;
    // Set when a corrupt file could not be renamed: writing would destroy it, so writes fail.
    QString m_blockedBy;
};
