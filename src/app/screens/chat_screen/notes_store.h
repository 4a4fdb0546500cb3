#pragma once
// NotesStore: each ticket's observations (its internal notes) as this session knows them, while
// conversations come and go. Text typed and not saved is kept when its conversation is left, or
// when a save fails after it was left, so none of it is lost. What a save put on the server is
// kept too, until the ticket records the inbox hands over catch up with it: a conversation
// reopened on a record from before the save must not show the old notes.
//
// DraftStore owns the session's one NotesStore and empties it when the attendant signs out.

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class NotesStore {
public:
    // Observations typed on `ticketId` that the server does not hold (yet).
    void keep(qint64 ticketId, const QString& text);
    void forget(qint64 ticketId);
    [[nodiscard]] std::optional<QString> kept(qint64 ticketId) const;
    // A save stored `saved` while the ticket's record said `recordBefore`.
    void noteSaved(qint64 ticketId, const QString& recordBefore, const QString& saved);
    // What the server holds as far as this session knows, for a ticket whose record says
    // `record`: the last save while the record still says what it said before that save, else
    // the record.
    [[nodiscard]] QString onServer(qint64 ticketId, const QString& record);

    // Nothing is kept while signed out.
    void setKeeping(bool keeping) { m_keeping = keeping; }
    void clear();

    // Every text typed and not saved, by ticket (what DraftStore writes to disk).
    [[nodiscard]] const QHash<qint64, QString>& allKept() const { return m_typed; }
    // Called after each change of the texts kept.
    void onChange(std::function<void()> changed) { m_changed = std::move(changed); }

private:
    struct Saved {
        QString recordBefore;
        QString saved;
    };
    QHash<qint64, QString> m_typed;
    QHash<qint64, Saved> m_saved;
    bool m_keeping = true;
    std::function<void()> m_changed;
};
