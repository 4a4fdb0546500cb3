#pragma once
// The ticket statuses the program knows, in the order of the inbox's tabs: what each code is
// called, which icon its tab shows, and what it means for the attendant (a ticket in the queue,
// a ticket that can only be looked at). The counters, the tabs and the conversation's checks
// read this one table, so a status is described once.

#include "records.h"

#include <QList>
#include <QString>

struct TicketStatus {
    QString code;      // as the server writes it: "open", "queue", "pending", "closed"
    QString label;     // the status itself ("Fechado")
    QString tabLabel;  // the inbox tab that lists it ("Fechados")
    QString icon;      // the tab's icon name
    bool inQueue = false;   // waits in the queue, in order
    bool viewOnly = false;  // shown without the composer until an attendant accepts it
    qint64 TicketStats::*count = nullptr;  // its counter in the server's stats
    bool takesMessages = false;  // the attendant writes in it (the composer, the workflow menu)
};

// Every known status, in tab order.
[[nodiscard]] const QList<TicketStatus>& ticketStatuses();
// The status with this code, or nullptr for a code the program does not know.
[[nodiscard]] const TicketStatus* ticketStatusOf(const QString& code);
// The ticket's own label; an unknown code comes back unchanged.
[[nodiscard]] QString statusLabel(const QString& code);
// Whether the status is one of those shown without a composer (pending, queue).
[[nodiscard]] bool isViewOnlyStatus(const QString& code);
// The status of the tickets an attendant is serving: the one that takes messages.
[[nodiscard]] const TicketStatus& inServiceStatus();
// Whether a ticket in this status takes messages from the attendant.
[[nodiscard]] bool takesMessages(const QString& code);
// The counter of `code` in `stats`; 0 for an unknown code.
[[nodiscard]] qint64 countOf(const TicketStats& stats, const QString& code);
