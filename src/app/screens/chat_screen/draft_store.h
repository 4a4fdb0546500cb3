#pragma once
// DraftStore: what the attendant typed in each ticket's composer and has not sent, kept for the
// whole session while conversations come and go (another ticket in the side pane, another tab,
// a poll that drops the selection, the layout switching between one and two panes, a page
// closed). A conversation takes its ticket's draft when it opens and gives it back when it goes
// away; signing out forgets every draft.
//
// One ticket has one draft, whichever view edits it: the same ticket may be on screen twice
// (a page over the inbox while the side pane, kept or rebuilt by the layout, shows it too).
// Every composer that shows the ticket holds the same draft: a change in one is copied to the
// others at once, and the draft is stored only when the last of them goes.
//
// A send that finishes after the attendant moved on must still reach the ticket it was for
// (its text back after a failure, its mode ended after a success). update() applies such a
// change to the composers that show the ticket now, wherever they are, or else to the stored
// draft; never to another ticket.
//
// It also holds the session's NotesStore (the observations typed and not saved, and the last
// saves), emptied with the drafts.
//
// Given a store folder, the drafts and the observations typed outlive the program: they are
// written to the signed-in attendant's store (AttendantStore, "drafts.json", see draft_file.h)
// at most once a second while the attendant types, and at once on quit, and read back at the
// next sign-in of the same attendant on the same server. Signing out removes the file. A file
// that cannot be read is set aside (and named in the log) and the drafts start empty.

#include "screens/chat_screen/composer_draft.h"
#include "screens/chat_screen/notes_store.h"
#include "program_instance.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class AttendantStore;
class AuthState;
class ComposerState;

class DraftStore : public QObject, public ProgramInstance<DraftStore> {
    Q_OBJECT
public:
    static constexpr int kSaveDelayMs = 1000;

    // The drafts of this session only.
    explicit DraftStore(QObject* parent = nullptr);
    // Drafts kept on disk too, in the attendants' folders under `storeRoot`.
    explicit DraftStore(const QString& storeRoot, QObject* parent = nullptr);
    // Writes what is still waiting.
    ~DraftStore() override;

    // Forgets every draft when `auth` signs out (their file too), and keeps none while signed
    // out; reads the attendant's kept drafts when somebody signs in.
    void follow(AuthState& auth);
    // Writes now what waits for the next write (the program quits).
    void flush();
    [[nodiscard]] bool savePending() const { return m_saveTimer.isActive(); }

    // `holder` shows `ticketId` from now on and gets its draft: the live draft of a composer
    // that shows the ticket already, else the stored one.
    [[nodiscard]] ComposerDraft open(qint64 ticketId, ComposerState* holder);
    // `holder` stops showing `ticketId` and leaves `draft`, stored (unless empty) when no other
    // composer shows the ticket.
    void close(qint64 ticketId, const ComposerState* holder, ComposerDraft draft);
    // Changes the ticket's draft where it is now: in the composers that show it, else here.
    void update(qint64 ticketId, const std::function<void(ComposerDraft&)>& change);

    [[nodiscard]] NotesStore& notes() { return m_notes; }

    // Every stored draft goes (their pasted files with them), and every kept observation.
    void clear();

    [[nodiscard]] bool has(qint64 ticketId) const { return m_drafts.contains(ticketId); }
    [[nodiscard]] ComposerDraft stored(qint64 ticketId) const { return m_drafts.value(ticketId); }

private:
    // Another attendant (or none) is signed in: the previous one's drafts are written and put
    // away, the new one's read.
    void followUser(AuthState& auth);
    void scheduleSave();
    void save();
    void store(qint64 ticketId, ComposerDraft draft);
    // The live composers of `ticketId`, those gone dropped.
    QList<QPointer<ComposerState>>& holdersOf(qint64 ticketId);
    // `source` changed its draft: the other composers of the ticket take the same.
    void copyToOthers(qint64 ticketId, const ComposerState* source);

    QHash<qint64, ComposerDraft> m_drafts;
    QHash<qint64, QList<QPointer<ComposerState>>> m_holders;
    QHash<const ComposerState*, QMetaObject::Connection> m_followed;
    bool m_copying = false;
    NotesStore m_notes;
    bool m_signedOut = false;
    QString m_storeRoot;  // empty: nothing on disk
    std::unique_ptr<AttendantStore> m_store;
    std::optional<qint64> m_storeUser;
    QTimer m_saveTimer;
    bool m_reading = false;  // taking in what the file kept
};
