/*
 * Serves a list of tickets that is taken once in the constructor and not changed afterwards, so no
 * row signals are needed. data() maps each role to a static text builder that reads the ticket
 * alone and falls back when the contact, name or protocol is absent.
 */
#include "screens/chat_screen/forward_target_model.h"

#include "text_helpers.h"

ForwardTargetModel::ForwardTargetModel(QList<Ticket> tickets, QObject* parent)
    : QAbstractListModel(parent), m_tickets(std::move(tickets)) {}

int ForwardTargetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_tickets.size());
}

QVariant ForwardTargetModel::data(const QModelIndex& index, int role) const {
    // Turns away an index outside the rows, or one with a parent, before at() uses its row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Ticket& ticket = m_tickets.at(index.row());
    switch (role) {
        case TitleRole:
        case Qt::DisplayRole:
            return labelOf(ticket);
        case SubtitleRole:
            return subtitleOf(ticket);
        case InitialsRole:
            return initialsOf(labelOf(ticket));
        default:
            return {};
    }
}

QHash<int, QByteArray> ForwardTargetModel::roleNames() const {
    return {{TitleRole, "title"}, {SubtitleRole, "subtitle"}, {InitialsRole, "initials"}};
}

QString ForwardTargetModel::labelOf(const Ticket& ticket) {
    if (ticket.contact && !ticket.contact->name.isEmpty()) return ticket.contact->name;
    if (ticket.contact) return ticket.contact->phone;
    return tr("Ticket #%1").arg(ticket.id);
}

QString ForwardTargetModel::subtitleOf(const Ticket& ticket) {
    const QString protocol = ticket.protocol.value_or(QString::number(ticket.id));
    return tr("Protocolo: %1").arg(protocol);
}

QString ForwardTargetModel::noticeNameOf(const Ticket& ticket) {
    if (ticket.contact && !ticket.contact->name.isEmpty()) return ticket.contact->name;
    // An empty phone is passed over here, so the notice still has a word for the target; labelOf()
    // returns the phone even when it is empty.
    if (ticket.contact && !ticket.contact->phone.isEmpty()) return ticket.contact->phone;
    return tr("atendimento");
}
