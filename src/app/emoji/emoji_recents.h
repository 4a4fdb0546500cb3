#pragma once
// EmojiRecents: the emoji the signed-in attendant used last, newest first, at most kLimit, kept
// in their store (AttendantStore, "emoji_recent.json") so the panel opens on them after a
// restart. Follows AuthState as the other per-attendant stores do; signing out forgets them from
// memory (the file stays for the next sign-in). A failed write is logged and memory keeps the
// list for the session.

#include "program_instance.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class AttendantStore;
class AuthState;

class EmojiRecents : public QObject, public ProgramInstance<EmojiRecents> {
    Q_OBJECT
public:
    static constexpr int kLimit = 32;

    // Kept in the attendants' folders under `storeRoot`; empty: in memory only.
    explicit EmojiRecents(const QString& storeRoot, QObject* parent = nullptr);
    ~EmojiRecents() override;

    void follow(AuthState& auth);
    void open(const QString& origin, qint64 userId);
    void close();

    [[nodiscard]] const QStringList& recent() const { return m_recent; }
    // `emoji` goes first (moved there when it was already in the list).
    void use(const QString& emoji);

Q_SIGNALS:
    void changed();

private:
    QString m_storeRoot;
    std::unique_ptr<AttendantStore> m_store;
    std::optional<std::pair<QString, qint64>> m_openFor;
    QStringList m_recent;
};
