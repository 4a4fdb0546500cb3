#pragma once
// The inbox search: which tickets a query finds. A query is trimmed at both ends and lower-cased
// into a needle; a ticket passes when the needle occurs, as typed inside, in one of five texts,
// each lower-cased: the contact's name and phone, the last message, the protocol and the
// sector's name. Only letter case is ignored: no accent folding, inner white space must match.
//
// The five texts of a ticket are lower-cased once, when its row is built, into one search text,
// so that a keystroke costs one substring search per row.

#include "records.h"

#include <QString>
#include <QStringMatcher>

// The needle of a query; empty when the query holds only white space (everything passes).
[[nodiscard]] QString searchNeedle(const QString& query);
// The five searched texts of `ticket`, lower-cased, joined by a separator.
[[nodiscard]] QString searchTextOf(const Ticket& ticket);
// Whether a ticket with this search text passes the needle (as searchNeedle() gives it) that
// `needle` looks for; the matcher's tables are built once per query, not once per row.
[[nodiscard]] bool searchMatches(const Ticket& ticket, const QString& searchText,
                                 const QStringMatcher& needle);
