#pragma once
// A note, beside the token file, that a stored token could not be removed at sign-out and still
// has to go: from the keychain, from the file, or both. The next start tries those removals again
// before it restores any session, so a sign-out is never undone by a keychain that was locked or
// busy at that moment. The note holds only those two flags, never the token.
//
// Every call reads and rewrites the small file; a failure to write it is swallowed (the caller
// has already reported the failed removal itself). A note that cannot be read is taken to owe
// both removals: a sign-out is worth more than a kept session.

#include <QString>

class PendingTokenRemoval {
public:
    enum class Place { Keychain, File };

    explicit PendingTokenRemoval(QString path);

    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] bool owes(Place place) const;
    void add(Place place) const noexcept;
    void clear(Place place) const noexcept;

private:
    struct Flags {
        bool keychain = false;
        bool file = false;
    };
    [[nodiscard]] Flags load() const;
    void save(Flags flags) const noexcept;

    QString m_path;
};
