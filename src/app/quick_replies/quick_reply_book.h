#pragma once
// QuickReplyBook: the signed-in attendant's quick replies, as a list model (roles "name" and
// "text") that the settings section edits and the composer's picker filters. One per program,
// following AuthState: the replies of whoever signs in are read from their store
// (AttendantStore, "quick_replies.json"), and the examples offered when that store never held a
// list; signing out forgets them. Each change is written at once; a change that cannot be
// written is undone and its error returned, so what the list shows is what the disk has.

#include "program_instance.h"
#include "quick_replies.h"

#include <QAbstractListModel>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <variant>

class AttendantStore;
class AuthState;

class QuickReplyBook : public QAbstractListModel, public ProgramInstance<QuickReplyBook> {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { NameRole = Qt::UserRole + 1, TextRole };

    // Replies kept in the attendants' folders under `storeRoot`; empty: in memory only.
    explicit QuickReplyBook(const QString& storeRoot, QObject* parent = nullptr);
    ~QuickReplyBook() override;

    // Reads the replies of whoever `auth` has signed in, now and at each sign-in.
    void follow(AuthState& auth);
    // The replies of the attendant `userId` on `origin` (what follow() does at a sign-in).
    void open(const QString& origin, qint64 userId);
    // Nobody signed in: no replies.
    void close();

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_replies.size()); }
    [[nodiscard]] const QList<QuickReply>& replies() const { return m_replies; }

    // Each returns the message saying why nothing changed, or nothing when the change is kept:
    // a name or text left empty, a name already taken (letter case ignored), a row that is not
    // there, a write that failed.
    std::optional<QString> add(const QString& name, const QString& text);
    std::optional<QString> replace(int row, const QString& name, const QString& text);
    std::optional<QString> remove(int row);
    // Adds a shared file's replies (mergedQuickReplies); the number of replies the file had.
    // A file refused (importQuickReplies) or a failed write leaves the list as it was.
    std::variant<int, QString> importFile(const QByteArray& bytes);

Q_SIGNALS:
    void countChanged();

private:
    // Writes `replies` and makes them the list; the error when the write failed.
    std::optional<QString> store(const QList<QuickReply>& replies);
    [[nodiscard]] std::optional<QString> checked(const QString& name, const QString& text,
                                                 int exceptRow) const;

    QString m_storeRoot;
    std::unique_ptr<AttendantStore> m_store;
    std::optional<std::pair<QString, qint64>> m_openFor;  // origin and user of the list shown
    QList<QuickReply> m_replies;
};
