#pragma once
// DraftStore: what the attendant typed in each ticket's composer and has not sent, kept for the
// whole session while conversations come and go (another ticket in the side pane, another tab,
// a poll that drops the selection, the layout switching between one and two panes, a page
// closed). A conversation takes its ticket's draft when it opens and gives it back when it goes
// away; signing out forgets every draft.
//
// A send that finishes after the attendant moved on must still reach the ticket it was for
// (its text back after a failure, its mode ended after a success). update() applies such a
// change to the composer that shows the ticket now, wherever it is, or else to the stored
// draft; never to another ticket.
//
// Each ticket's observations (its internal notes) typed and not saved are kept here as well, so
// leaving a conversation, or a save that fails after it was left, loses none of them. So is what
// a save put on the server, until the ticket records the inbox hands over catch up with it: a
// conversation reopened on a record from before the save must not show the old notes.

#include "screens/chat_screen/composer_draft.h"
#include "program_instance.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class AuthState;
class ComposerState;

class DraftStore : public QObject, public ProgramInstance<DraftStore> {
    Q_OBJECT
public:
    explicit DraftStore(QObject* parent = nullptr);
    ~DraftStore() override;

    // Forgets every draft when `auth` signs out, and keeps none while signed out.
    void follow(AuthState& auth);

    // `holder` shows `ticketId` from now on and gets its draft: the stored one, or the live
    // draft of a composer that showed the ticket until now (which then no longer holds it).
    [[nodiscard]] ComposerDraft open(qint64 ticketId, ComposerState* holder);
    // `holder` stops showing `ticketId` and leaves `draft` (kept unless empty). Ignored when
    // another composer has taken the ticket over meanwhile.
    void close(qint64 ticketId, const ComposerState* holder, ComposerDraft draft);
    // Changes the ticket's draft where it is now: in the composer that shows it, else here.
    void update(qint64 ticketId, const std::function<void(ComposerDraft&)>& change);

    // Observations typed on `ticketId` that the server does not hold (yet).
    void keepObservations(qint64 ticketId, const QString& text);
    void forgetObservations(qint64 ticketId);
    [[nodiscard]] std::optional<QString> observations(qint64 ticketId) const;
    // A save stored `saved` while the ticket's record said `recordBefore`.
    void noteObservationsSaved(qint64 ticketId, const QString& recordBefore, const QString& saved);
    // What the server holds as far as this session knows, for a ticket whose record says
    // `record`: the last save while the record still says what it said before that save, else
    // the record.
    [[nodiscard]] QString observationsOnServer(qint64 ticketId, const QString& record);

    // Every stored draft goes (their pasted files with them), and every kept observation.
    void clear();

    [[nodiscard]] bool has(qint64 ticketId) const { return m_drafts.contains(ticketId); }
    [[nodiscard]] ComposerDraft stored(qint64 ticketId) const { return m_drafts.value(ticketId); }

private:
    void store(qint64 ticketId, ComposerDraft draft);

    QHash<qint64, ComposerDraft> m_drafts;
    QHash<qint64, QPointer<ComposerState>> m_holders;
    QHash<qint64, QString> m_observations;
    struct SavedObservations {
        QString recordBefore;
        QString saved;
    };
    QHash<qint64, SavedObservations> m_savedObservations;
    bool m_signedOut = false;
};
