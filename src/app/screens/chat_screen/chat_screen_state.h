#pragma once
// ChatScreenState: what the conversation screen decides. The view sets `ticket` (a Ticket record
// in a QVariant, handed over by the inbox) and draws the header, the message list (`messages`)
// and the composer (`composer`) from what is here.
//
// One state serves the ticket it holds now. The inbox may hand over a fresh copy of the same
// ticket at any time (header, notice and composer follow its status; messages and composer
// stay), or another ticket (the side pane switching): the state then starts over for that
// ticket, and every answer still under way for the previous one is dropped. Each coroutine takes
// a TicketScope before it awaits and asks it afterwards (the state gone, or another ticket).
//
// The composer's content belongs to the ticket, not to the screen: it comes from DraftStore
// when a ticket opens and goes back there when the ticket leaves the screen.
//
// Its children, each with one job: `composer` (the draft being written), `notes` (the details
// sheet and the observations, ticket_notes.*), `voice` (the voice messages' player) and
// `workflow` (accept, reject, close, return to the queue, transfer: ticket_workflow.*). The
// state itself keeps ticket switching
// (chat_screen_state.cpp), loading (chat_loading.cpp), sending (chat_sending.cpp) and what a
// message offers (chat_message_actions.cpp).
//
// Naming: a coroutine is named for what it does (`send()`); the invokable that starts it for
// QML, without waiting, is `start` + that name (`startSend()`), through startDetached().

#include "screens/chat_screen/composer_state.h"
#include "screens/chat_screen/conversation_find.h"
#include "screens/chat_screen/message_list_model.h"
#include "screens/chat_screen/parked_coroutines.h"
#include "screens/chat_screen/ticket_notes.h"
#include "screens/chat_screen/ticket_scope.h"
#include "screens/chat_screen/ticket_workflow.h"
#include "quick_replies/quick_reply_picker.h"
#include "freshness.h"
#include "message_list_reader.h"
#include "records.h"
#include "server_freshness.h"
#include "voice_player.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class AuthState;
class Dialogs;
class DraftStore;

Q_DECLARE_LOGGING_CATEGORY(lcChat)

class ChatScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant ticket READ ticketVariant WRITE setTicket NOTIFY ticketChanged)
    Q_PROPERTY(qint64 ticketId READ ticketId NOTIFY ticketChanged)
    Q_PROPERTY(QString shownName READ shownName NOTIFY ticketChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY ticketChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY ticketChanged)
    Q_PROPERTY(bool viewOnly READ viewOnly NOTIFY ticketChanged)
    Q_PROPERTY(bool open READ open NOTIFY ticketChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(MessageListModel* messages READ messages CONSTANT)
    Q_PROPERTY(ComposerState* composer READ composer CONSTANT)
    Q_PROPERTY(TicketNotes* notes READ notes CONSTANT)
    Q_PROPERTY(TicketWorkflow* workflow READ workflow CONSTANT)
    Q_PROPERTY(QuickReplyPicker* quickReplies READ quickReplies CONSTANT)
    Q_PROPERTY(ConversationFind* find READ find CONSTANT)
    // The voice messages' player: one file plays at a time, and none once the ticket leaves.
    Q_PROPERTY(VoicePlayer* voice READ voice CONSTANT)
    Q_PROPERTY(qreal distanceFromEnd READ distanceFromEnd WRITE setDistanceFromEnd NOTIFY
                   distanceFromEndChanged)
    // In the inbox's side pane (true) or a page of its own: a page closes itself after a
    // workflow action.
    Q_PROPERTY(bool embedded READ embedded WRITE setEmbedded NOTIFY embeddedChanged)
    // The conversation is visible in the active window. With the list at its end, the
    // attendant has seen the ticket: the program's TicketWatch is told.
    Q_PROPERTY(bool onScreen READ onScreen WRITE setOnScreen NOTIFY onScreenChanged)
    // The program's freshness line (none in tests that do not give one).
    Q_PROPERTY(ServerFreshness* freshness READ freshness CONSTANT)
public:
    static constexpr int kRefreshMs = 3000;
    // Within this many pixels of the end, a refresh that changes the list follows it to the end.
    static constexpr qreal kNearEnd = 100;

    // QML: the program's AuthState, Dialogs and DraftStore.
    explicit ChatScreenState(QObject* parent = nullptr);
    ChatScreenState(AuthState& auth, Dialogs& dialogs, DraftStore& drafts,
                    QObject* parent = nullptr);
    ~ChatScreenState() override;

    [[nodiscard]] QVariant ticketVariant() const;
    [[nodiscard]] const Ticket& ticket() const { return m_ticket; }
    [[nodiscard]] bool hasTicket() const { return m_hasTicket; }
    // An invalid value (no ticket) puts the current draft away and stops the refresh.
    void setTicket(const QVariant& ticket);
    void setTicket(const Ticket& ticket);
    // The ticket session now held: converts to false once the state is gone or shows another
    // ticket (or none).
    [[nodiscard]] TicketScope scope() const { return m_scope.current(); }

    [[nodiscard]] qint64 ticketId() const { return m_ticket.id; }
    // The contact's name; else, with a contact, its phone as stored; else "Contato".
    [[nodiscard]] QString shownName() const;
    [[nodiscard]] QString initials() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] bool viewOnly() const;
    // The ticket takes messages: the composer and the workflow menu are offered.
    [[nodiscard]] bool open() const;
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool fetching() const { return m_fetching; }
    [[nodiscard]] MessageListModel* messages() { return &m_messages; }
    [[nodiscard]] ComposerState* composer() { return &m_composer; }
    [[nodiscard]] TicketNotes* notes() { return &m_notes; }
    // The quick replies over the composer, filled for this ticket and the signed-in attendant.
    [[nodiscard]] QuickReplyPicker* quickReplies() { return &m_quickReplies; }
    // The find bar over this conversation's messages.
    [[nodiscard]] ConversationFind* find() { return &m_find; }
    [[nodiscard]] TicketWorkflow* workflow() { return &m_workflow; }
    [[nodiscard]] VoicePlayer* voice() { return &m_voice; }
    [[nodiscard]] ServerFreshness* freshness() const { return m_freshness; }
    // The refresh period now: the usual one, or longer while the server does not answer.
    [[nodiscard]] int refreshInterval() const { return m_timer.interval(); }
    [[nodiscard]] bool embedded() const { return m_embedded; }
    void setEmbedded(bool embedded);
    [[nodiscard]] bool onScreen() const { return m_onScreen; }
    void setOnScreen(bool onScreen);
    // The signed-in attendant's id while a session is held.
    [[nodiscard]] std::optional<qint64> me() const;

    // How far the list is from its end, in pixels; negative while it has no position yet.
    // The view keeps it current.
    [[nodiscard]] qreal distanceFromEnd() const { return m_distanceFromEnd; }
    void setDistanceFromEnd(qreal distance);

    // Loads the ticket's messages into the list, in place. Dropped while another load is in
    // flight; a failure is silent and keeps the list. `silent` loads keep the progress state.
    // An answer whose request left before the list's last local change (a message just sent or
    // edited) is not applied over it: one more load follows instead.
    QCoro::Task<> loadMessages(bool silent = false);

    // Composer (chat_sending.cpp).
    QCoro::Task<> send();
    QCoro::Task<> pickAttachment();
    void startReply(const Message& message);
    void startEdit(const Message& message);
    // Attaches a local file (the picker, a drop); false when it is not a readable file.
    bool attachFile(const QString& path);
    // Attaches the clipboard's picture as a PNG file; false when the clipboard holds none, or
    // holds text too (a spreadsheet's cells carry both: the field then pastes the text).
    bool attachPastedImage();

    // Message actions (chat_message_actions.cpp).
    // The reactions the sheet offers, in its order: the exact texts sent.
    static const QStringList& reactionSet();
    QCoro::Task<> showActions(int row);
    QCoro::Task<> openImagePreview(QString url);
    // Whether the attendant may edit or delete the message: their own sent message, not deleted.
    [[nodiscard]] bool mayChange(const Message& message) const;
    QCoro::Task<> react(Message message, QString emoji);
    // Asks first; the message stays in the list with its deleted mark.
    QCoro::Task<> deleteMessage(Message message);
    // To another open ticket, chosen in a picker.
    QCoro::Task<> forwardMessage(Message message);

    // The error dialog with the default title.
    QCoro::Task<> showError(QString message);
    // Asks with Dialogs::confirmEnding() (what destroys or ends something); true when confirmed
    // and the same ticket is still on screen.
    QCoro::Task<bool> confirmedEnding(QString title, QString text, QString confirmText);

    // For QML: the coroutines above, started without waiting.
    Q_INVOKABLE void startSend();
    Q_INVOKABLE void startPickAttachment();
    Q_INVOKABLE void startShowActions(int row);
    Q_INVOKABLE void startImagePreview(const QString& url);
    Q_INVOKABLE bool attachDropped(const QUrl& url);
    Q_INVOKABLE bool pasteImage();

Q_SIGNALS:
    void ticketChanged();
    void loadingChanged();
    void distanceFromEndChanged();
    void onScreenChanged();
    // The view goes to the end of the list: at once for the first rows, which the next frame
    // must show at their end already; else before the next frame, so that a list update never
    // waits for the view to lay out its rows (it does so once, for the frame).
    void scrollToEndRequested(bool firstRows);
    // The view gives the message field the keyboard focus (after "Responder" or "Editar").
    void focusComposerRequested();
    // An answer of the message list arrived for the ticket on screen, before it is applied.
    void messagesArrived();
    // That answer is in the list; `changed` says whether any row changed.
    void messagesApplied(bool changed);
    void embeddedChanged();

private:
    void openTicket();
    // The ticket leaves the screen: what was typed goes to the drafts, the refresh stops.
    void putTicketAway();
    // Tells the watch whether this ticket is on screen and read to its end.
    void reportSight(bool shown);
    void setLoading(bool loading);
    // After the list changed: the jump to the end when the list was empty or the view is near
    // its end.
    void followEnd(bool hadMessages);
    // A row the attendant's own action put into the list (a message sent, an edit): answers
    // of loads that left before it are stale.
    void putOwnMessage(const Message& message);
    // loadMessages() now, or right after the load in flight (whose answer may predate a change
    // the attendant just made); resolves once that load has ended.
    QCoro::Task<> reloadMessages();
    // Every load's answer, good or failed, sets the refresh's pace and feeds the freshness line.
    void noteAnswer(bool good);
    // What a quick reply's variables are filled from.
    [[nodiscard]] ReplyContext replyContext() const;

    AuthState& m_auth;
    Dialogs& m_dialogs;
    QPointer<DraftStore> m_drafts;

    Ticket m_ticket;
    bool m_hasTicket = false;
    TicketSession m_scope{this};

    MessageListModel m_messages;
    // Shared with the worker that reads an answer; another ticket gets a reader of its own, so
    // a read still under way for the previous one never meets the new one's.
    std::shared_ptr<MessageListReader> m_reader = std::make_shared<MessageListReader>();
    ComposerState m_composer;
    TicketNotes m_notes;
    TicketWorkflow m_workflow;
    QuickReplyPicker m_quickReplies;
    ConversationFind m_find{m_messages};
    VoicePlayer m_voice;
    QTimer m_timer;
    QPointer<ServerFreshness> m_freshness;
    PollBackoff m_backoff;
    bool m_loading = true;
    bool m_fetching = false;
    // A reload asked for while a load was in flight (after a send, a deletion or a reaction):
    // one more load follows that one, so the change shows without waiting for the next tick.
    bool m_reloadWanted = false;
    // Counts the rows put into the list by the attendant's own actions; a load remembers the
    // count it started at.
    quint64 m_localChanges = 0;
    // Reloads waiting for the loads in flight to end.
    ParkedCoroutines m_loadsEnded;
    qreal m_distanceFromEnd = -1;
    bool m_onScreen = false;
    bool m_embedded = false;
};
