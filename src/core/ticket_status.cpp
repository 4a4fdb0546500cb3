/*
 * Answers questions about a ticket status from one static table. ticketStatusOf() scans it by
 * code, and the label, flag and counter functions build on its result, while inServiceStatus()
 * searches by flag. The table lives until the program exits, so the pointers and references handed
 * out stay valid.
 */
#include "ticket_status.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("TicketStatus", text); }

}  // namespace

const QList<TicketStatus>& ticketStatuses() {
    // Labels are translated once, on the first call, so a translator installed later does not
    // change them. Rows that stop before the last field leave takesMessages false.
    static const QList<TicketStatus> statuses{
        {QStringLiteral("open"), tr("Atendimento"), tr("Atendimento"),
         QStringLiteral("support_agent"), false, false, &TicketStats::open, true},
        {QStringLiteral("queue"), tr("Fila"), tr("Fila"), QStringLiteral("format_list_numbered"),
         true, true, &TicketStats::queue},
        {QStringLiteral("pending"), tr("Aguardando"), tr("Aguardando"),
         QStringLiteral("hourglass_empty"), false, true, &TicketStats::pending},
        {QStringLiteral("closed"), tr("Fechado"), tr("Fechados"),
         QStringLiteral("check_circle_outline"), false, false, &TicketStats::closed},
    };
    return statuses;
}

const TicketStatus* ticketStatusOf(const QString& code) {
    for (const TicketStatus& status : ticketStatuses())
        if (status.code == code) return &status;
    return nullptr;
}

QString statusLabel(const QString& code) {
    const TicketStatus* status = ticketStatusOf(code);
    return status ? status->label : code;
}

bool isViewOnlyStatus(const QString& code) {
    const TicketStatus* status = ticketStatusOf(code);
    return status && status->viewOnly;
}

const TicketStatus& inServiceStatus() {
    for (const TicketStatus& status : ticketStatuses())
        if (status.takesMessages) return status;
    // Undefined behaviour if reached: one row must keep takesMessages set, as "open" does.
    Q_UNREACHABLE();
}

bool takesMessages(const QString& code) {
    const TicketStatus* status = ticketStatusOf(code);
    return status && status->takesMessages;
}

qint64 countOf(const TicketStats& stats, const QString& code) {
    const TicketStatus* status = ticketStatusOf(code);
    // The row holds a pointer to member, so "queue" reads stats.queue.
    return status ? stats.*(status->count) : 0;
}
