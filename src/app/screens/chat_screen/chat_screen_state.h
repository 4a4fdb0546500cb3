#pragma once
// ChatScreenState: what the conversation screen decides. The view sets `ticket` (a Ticket record
// in a QVariant, handed over by the inbox) and draws the header from the values derived here.
// The inbox may hand over a fresh copy of the same ticket at any time; the derived values follow.

#include "records.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class AuthState;
class Dialogs;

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
public:
    // QML: the program's AuthState and Dialogs.
    explicit ChatScreenState(QObject* parent = nullptr);
    ChatScreenState(AuthState& auth, Dialogs& dialogs, QObject* parent = nullptr);

    [[nodiscard]] QVariant ticketVariant() const { return QVariant::fromValue(m_ticket); }
    [[nodiscard]] const Ticket& ticket() const { return m_ticket; }
    void setTicket(const QVariant& ticket);
    void setTicket(const Ticket& ticket);

    [[nodiscard]] qint64 ticketId() const { return m_ticket.id; }
    // The contact's name; else, with a contact, its phone as stored; else "Contato".
    [[nodiscard]] QString shownName() const;
    [[nodiscard]] QString initials() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] bool viewOnly() const;
    [[nodiscard]] bool open() const;

Q_SIGNALS:
    void ticketChanged();

private:
    AuthState& m_auth;
    Dialogs& m_dialogs;
    Ticket m_ticket;
};
