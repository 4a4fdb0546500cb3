#pragma once
// ForwardTargetModel: the tickets a message can be forwarded to, as the rows of the picker. The
// tickets are kept as they came and each row's texts are made when the view asks for them, so
// an attendant with thousands of open tickets pays only for the rows on screen.

#include "records.h"

#include <QAbstractListModel>
#include <QList>

class ForwardTargetModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TitleRole = Qt::UserRole + 1, SubtitleRole, InitialsRole };

    // `tickets` in the server's order, without the ticket the message is in.
    explicit ForwardTargetModel(QList<Ticket> tickets, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const Ticket& ticketAt(int row) const { return m_tickets.at(row); }

    // The contact's name; else, with a contact, its phone as stored; else "Ticket #<id>".
    static QString labelOf(const Ticket& ticket);
    // "Protocolo: " and the protocol, or the id when the ticket has none.
    static QString subtitleOf(const Ticket& ticket);
    // The name the success notice gives the target: the contact's name, else its phone, else
    // "atendimento".
    static QString noticeNameOf(const Ticket& ticket);

private:
    QList<Ticket> m_tickets;
};
