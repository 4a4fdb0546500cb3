#include "chat_screen_state.h"

#include "auth_state.h"
#include "dialogs.h"
#include "text_helpers.h"

ChatScreenState::ChatScreenState(QObject* parent)
    : ChatScreenState(*AuthState::instance(), *Dialogs::instance(), parent) {}

ChatScreenState::ChatScreenState(AuthState& auth, Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_auth(auth), m_dialogs(dialogs) {}

void ChatScreenState::setTicket(const QVariant& ticket) {
    if (!ticket.canConvert<Ticket>()) return;
    setTicket(ticket.value<Ticket>());
}

void ChatScreenState::setTicket(const Ticket& ticket) {
    m_ticket = ticket;
    Q_EMIT ticketChanged();
}

QString ChatScreenState::shownName() const {
    if (!m_ticket.contact) return tr("Contato");
    if (!m_ticket.contact->name.isEmpty()) return m_ticket.contact->name;
    return m_ticket.contact->phone;
}

QString ChatScreenState::initials() const { return initialsOf(shownName()); }

QString ChatScreenState::statusText() const { return statusLabel(m_ticket.status); }

bool ChatScreenState::viewOnly() const {
    return m_ticket.status == QLatin1String("pending") || m_ticket.status == QLatin1String("queue");
}

bool ChatScreenState::open() const { return m_ticket.status == QLatin1String("open"); }
