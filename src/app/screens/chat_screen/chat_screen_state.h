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
// Implementation files: chat_screen_state.cpp (ticket, header, lifecycle), chat_loading.cpp
// (messages and refresh), chat_sending.cpp (composer and sending), chat_message_actions.cpp
// (the action sheet, the image preview).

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
    QCoro::Task<> showActions(int row);
    QCoro::Task<> openImagePreview(QString url);
    // Whether the attendant may edit or delete the message: their own sent message, not deleted.
    [[nodiscard]] bool mayChange(const Message& message) const;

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
    // The view jumps to the end of the list after its next frame.
    void scrollToEndRequested();
    // The view gives the message field the keyboard focus (after "Responder" or "Editar").
    void focusComposerRequested();
    // An answer of the message list arrived for the ticket on screen, before it is applied.
    void messagesArrived();
    // That answer is in the list; `changed` says whether any row changed.
    void messagesApplied(bool changed);

private:
    void openTicket();
    void closeTicket();
    void setLoading(bool loading);
    // After the list changed: the jump to the end when the list was empty or the view is near
    // its end.
    void followEnd(bool hadMessages);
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
    qreal m_distanceFromEnd = -1;
};
