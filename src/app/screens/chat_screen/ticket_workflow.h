#pragma once
// TicketWorkflow: what the attendant does with the conversation's ticket: accept, reject,
// close, return to the queue and transfer. Each asks what it needs, sends one operation and ends
// the same way (end()): the inbox reloads (changed()) and a page of its own closes
// (closeRequested()); a failure shows the error dialog and changes nothing.
//
// The outcome belongs to the ticket the action was for, even when the screen shows another one
// by then: the inbox still reloads at once, and a refusal is still reported, naming the contact.
// Only when the screen itself is gone does the inbox's own poll tell the rest.

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AuthState;
class ChatScreenState;
class Dialogs;

class TicketWorkflow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The conversation screen owns its ticket's workflow.")
public:
    TicketWorkflow(ChatScreenState& chat, AuthState& auth, Dialogs& dialogs);

    QCoro::Task<> accept();
    QCoro::Task<> reject();
    QCoro::Task<> close();
    QCoro::Task<> returnToQueue();
    QCoro::Task<> transfer();

    // For QML: the coroutines above, started without waiting.
    Q_INVOKABLE void startAccept();
    Q_INVOKABLE void startReject();
    Q_INVOKABLE void startClose();
    Q_INVOKABLE void startReturnToQueue();
    Q_INVOKABLE void startTransfer();

Q_SIGNALS:
    // A workflow action changed a ticket on the server: the inbox reloads.
    void changed();
    // A page of its own closes itself (after a workflow action on its ticket).
    void closeRequested();

private:
    // Awaits a workflow operation already sent for the ticket on screen when it started.
    QCoro::Task<> end(QCoro::Task<> operation);

    ChatScreenState& m_chat;
    AuthState& m_auth;
    Dialogs& m_dialogs;
};
