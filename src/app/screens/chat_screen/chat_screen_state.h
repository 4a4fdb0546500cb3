#pragma once
// ChatScreenState: what the conversation screen decides. The view sets `ticket` (a Ticket record
// in a QVariant, handed over by the inbox) and draws the header, the message list (`messages`)
// and the composer (`composer`) from what is here.
//
// One state serves the ticket it holds now. The inbox may hand over a fresh copy of the same
// ticket at any time (header, notice and composer follow its status; messages and composer
// stay), or another ticket (the side pane switching): the state then starts over for that
// ticket, and every answer still under way for the previous one is dropped. `m_session` tells
// them apart: it changes with every switch, and each coroutine compares it after each co_await,
// besides checking that the state (the screen) still exists.
//
// The composer's content belongs to the ticket, not to the screen: it comes from DraftStore
// when a ticket opens and goes back there when the ticket leaves the screen.
//
// The ticket's observations (internal notes) are kept the same way: typed text that was not
// saved goes to DraftStore when the ticket leaves the screen and comes back when it opens again.
//
// Implementation files: chat_screen_state.cpp (ticket, header, lifecycle), chat_loading.cpp
// (messages and refresh), chat_sending.cpp (composer and sending), chat_message_actions.cpp
// (the action sheet, reactions, deleting, forwarding, the image preview), chat_ticket_actions.cpp
// (accept, reject, close, return to the queue, transfer), chat_ticket_details.cpp (the details
// sheet and the observations).

#include "screens/chat_screen/composer_state.h"
#include "screens/chat_screen/message_list_model.h"
#include "message_list_reader.h"
#include "records.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthState;
class Dialogs;
class DraftStore;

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
    Q_PROPERTY(qreal distanceFromEnd READ distanceFromEnd WRITE setDistanceFromEnd NOTIFY
                   distanceFromEndChanged)
    // In the inbox's side pane (true) or a page of its own: a page closes itself after a
    // workflow action.
    Q_PROPERTY(bool embedded READ embedded WRITE setEmbedded NOTIFY embeddedChanged)
    // The details sheet: its rows ({"icon", "label", "value"}), the observations being edited,
    // whether a save is under way, and whether the view shows the sheet now.
    Q_PROPERTY(QVariantList detailRows READ detailRows NOTIFY ticketChanged)
    Q_PROPERTY(QString observations READ observations WRITE setObservations NOTIFY
                   observationsChanged)
    Q_PROPERTY(bool savingObservations READ savingObservations NOTIFY savingObservationsChanged)
    Q_PROPERTY(bool ticketInfoShown READ ticketInfoShown WRITE setTicketInfoShown NOTIFY
                   ticketInfoShownChanged)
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
    // An invalid value (no ticket) puts the current draft away and stops the refresh.
    void setTicket(const QVariant& ticket);
    void setTicket(const Ticket& ticket);

    [[nodiscard]] qint64 ticketId() const { return m_ticket.id; }
    // The contact's name; else, with a contact, its phone as stored; else "Contato".
    [[nodiscard]] QString shownName() const;
    [[nodiscard]] QString initials() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] bool viewOnly() const;
    [[nodiscard]] bool open() const;
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool fetching() const { return m_fetching; }
    [[nodiscard]] MessageListModel* messages() { return &m_messages; }
    [[nodiscard]] ComposerState* composer() { return &m_composer; }
    [[nodiscard]] bool embedded() const { return m_embedded; }
    void setEmbedded(bool embedded);
    // The signed-in attendant's id while a session is held.
    [[nodiscard]] std::optional<qint64> me() const;

    // How far the list is from its end, in pixels; negative while it has no position yet.
    // The view keeps it current.
    [[nodiscard]] qreal distanceFromEnd() const { return m_distanceFromEnd; }
    void setDistanceFromEnd(qreal distance);

    // Loads the ticket's messages into the list, in place. Dropped while another load is in
    // flight; a failure is silent and keeps the list. `silent` loads keep the progress state.
    QCoro::Task<> loadMessages(bool silent = false);

    // Composer (chat_sending.cpp).
    QCoro::Task<> send();
    QCoro::Task<> pickAttachment();
    void startReply(const Message& message);
    void startEdit(const Message& message);
    // Attaches a local file (the picker, a drop); false when it is not a readable file.
    bool attachFile(const QString& path);
    // Attaches the clipboard's picture as a PNG file; false when the clipboard holds none (the
    // field then pastes as usual).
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

    // Workflow (chat_ticket_actions.cpp). After the server took the change: changed(), then a
    // page of its own asks to close (closeRequested()); failures show the error dialog.
    QCoro::Task<> accept();
    QCoro::Task<> reject();
    QCoro::Task<> close();
    QCoro::Task<> returnToQueue();
    QCoro::Task<> transfer();

    // Details and observations (chat_ticket_details.cpp).
    [[nodiscard]] QVariantList detailRows() const;
    [[nodiscard]] QString observations() const { return m_observations; }
    void setObservations(const QString& text);
    [[nodiscard]] bool savingObservations() const { return m_savingObservations; }
    [[nodiscard]] bool ticketInfoShown() const { return m_ticketInfoShown; }
    void setTicketInfoShown(bool shown);
    // Saves the observations as typed (an empty text too); refused while a save runs.
    QCoro::Task<> saveObservations();

    // For QML: the coroutines above, started without waiting.
    Q_INVOKABLE void startSend();
    Q_INVOKABLE void startPickAttachment();
    Q_INVOKABLE void startShowActions(int row);
    Q_INVOKABLE void startImagePreview(const QString& url);
    Q_INVOKABLE bool attachDropped(const QUrl& url);
    Q_INVOKABLE bool pasteImage();
    // "accept", "reject", "transfer", "queue" or "close".
    Q_INVOKABLE void startTicketAction(const QString& action);
    // Asks the view to open the details sheet (ticketInfoRequested()).
    Q_INVOKABLE void showTicketInfo();
    Q_INVOKABLE void startSaveObservations();

Q_SIGNALS:
    void ticketChanged();
    void loadingChanged();
    void distanceFromEndChanged();
    // The view jumps to the end of the list after its next frame.
    void scrollToEndRequested();
    // The view gives the message field the keyboard focus (after "Responder" or "Editar").
    void focusComposerRequested();
    // An answer of the message list arrived for the ticket on screen, before it is applied.
    void messagesArrived();
    // That answer is in the list; `changed` says whether any row changed.
    void messagesApplied(bool changed);
    void embeddedChanged();
    // A workflow action changed the ticket on the server: the inbox reloads.
    void changed();
    // A page of its own closes itself (after a workflow action).
    void closeRequested();
    // The view opens the details sheet.
    void ticketInfoRequested();
    void observationsChanged();
    void savingObservationsChanged();
    void ticketInfoShownChanged();
    // A save of the observations succeeded: the sheet closes.
    void observationsSaved();

private:
    void openTicket();
    // The ticket leaves the screen: what was typed goes to the drafts, the refresh stops.
    void putTicketAway();
    // Asks `title` with "Cancelar" and `confirmText`; true when confirmed and the same ticket
    // is still on screen.
    QCoro::Task<bool> confirmed(QString title, QString text, QString confirmText,
                                bool destructive = false);
    // Awaits a workflow operation already sent: on success the inbox reloads (changed()) and a
    // page of its own closes (closeRequested()); a failure shows the error dialog.
    QCoro::Task<> endTicketAction(QCoro::Task<> operation);
    void setSavingObservations(bool saving);
    void setLoading(bool loading);
    // After the list changed: the jump to the end when the list was empty or the view is near
    // its end.
    void followEnd(bool hadMessages);
    // loadMessages() now, or right after the load in flight (whose answer may predate a change
    // the attendant just made).
    QCoro::Task<> reloadMessages();
    // The error dialog with the default title, while the screen is shown.
    QCoro::Task<> snack(QString message);

    AuthState& m_auth;
    Dialogs& m_dialogs;
    QPointer<DraftStore> m_drafts;

    Ticket m_ticket;
    bool m_hasTicket = false;
    quint64 m_session = 0;

    MessageListModel m_messages;
    MessageListReader m_reader;
    ComposerState m_composer;
    QTimer m_timer;
    bool m_loading = true;
    bool m_fetching = false;
    // A reload asked for while a load was in flight (after a deletion or a reaction): one more
    // load follows that one, so the change shows without waiting for the next tick.
    bool m_reloadWanted = false;
    qreal m_distanceFromEnd = -1;
    bool m_embedded = false;

    QString m_observations;
    // What the server holds as far as this screen knows: the ticket's text, or the last save.
    QString m_savedObservations;
    bool m_savingObservations = false;
    bool m_ticketInfoShown = false;
};
