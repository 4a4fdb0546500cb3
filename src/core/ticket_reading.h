#pragma once
// readTickets: a tickets answer made into records without holding the interface. A long tab
// (thousands of tickets, megabytes of JSON) is read on a worker thread; small answers on the
// spot, where a thread hop would cost more than the reading.

#include "http_response.h"
#include "records.h"

#include <QCoroTask>
#include <QList>

// Throws what reading throws (a malformed answer), on the awaiting thread.
QCoro::Task<QList<Ticket>> readTickets(HttpResponse answer);
