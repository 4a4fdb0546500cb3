#include "ticket_search.h"

namespace {

// Between the texts of a search text. A needle without it cannot match across two texts.
constexpr QChar kSeparator = QChar(0x1F);

}  // namespace

QString searchNeedle(const QString& query) {
    return query.trimmed().toLower();
}

QString searchTextOf(const Ticket& ticket) {
    QString text;
    if (ticket.contact) text += ticket.contact->name.toLower();
    text += kSeparator;
    if (ticket.contact) text += ticket.contact->phone.toLower();
    text += kSeparator;
    if (ticket.last_message) text += ticket.last_message->toLower();
    text += kSeparator;
    if (ticket.protocol) text += ticket.protocol->toLower();
    text += kSeparator;
    if (ticket.sector) text += ticket.sector->name.toLower();
    return text;
}

bool searchMatches(const Ticket& ticket, const QString& searchText,
                   const QStringMatcher& matcher) {
    const QString needle = matcher.pattern();
    if (needle.isEmpty()) return true;
    if (!needle.contains(kSeparator)) return matcher.indexIn(searchText) >= 0;
    // A needle that holds the separator itself (pasted): test the texts one by one.
    const auto in = [&needle](const QString& text) { return text.toLower().contains(needle); };
    return (ticket.contact && (in(ticket.contact->name) || in(ticket.contact->phone))) ||
           (ticket.last_message && in(*ticket.last_message)) ||
           (ticket.protocol && in(*ticket.protocol)) || (ticket.sector && in(ticket.sector->name));
}
