/*
 * Implements lookups, record creation and queue order over the in-memory company. Nothing here
 * locks: callers hold the store's mutex, and the returned pointers and references lead straight
 * into its containers. Queue positions run from 1 without gaps as long as tickets enter through
 * enqueue and leave through dequeue.
 */
#include "store.h"

#include "clock.h"

#include <algorithm>

const User* Store::user(Id id) const {
    for (const User& u : users)
        if (u.id == id) return &u;
    return nullptr;
}

const User* Store::userByEmail(const std::string& email) const {
    for (const User& u : users)
        if (u.email == email) return &u;
    return nullptr;
}

Ticket* Store::ticket(Id id) {
    const auto it = tickets.find(id);
    return it == tickets.end() ? nullptr : &it->second;
}

const Ticket* Store::ticket(Id id) const {
    const auto it = tickets.find(id);
    return it == tickets.end() ? nullptr : &it->second;
}

const Contact* Store::contact(std::optional<Id> id) const {
    if (!id) return nullptr;
    const auto it = contacts.find(*id);
    return it == contacts.end() ? nullptr : &it->second;
}

const Sector* Store::sector(std::optional<Id> id) const {
    if (!id) return nullptr;
    for (const Sector& s : sectors)
        if (s.id == *id) return &s;
    return nullptr;
}

const Connection* Store::connection(std::optional<Id> id) const {
    if (!id) return nullptr;
    for (const Connection& c : connections)
        if (c.id == *id) return &c;
    return nullptr;
}

Message* Store::message(Ticket& ticket, Id id) {
    // The cast only removes the const added for the shared search; the ticket itself came in as
    // mutable.
    return const_cast<Message*>(message(static_cast<const Ticket&>(ticket), id));
}

const Message* Store::message(const Ticket& ticket, Id id) {
    // The search stops at the first id not below the wanted one, so equality must still be
    // checked: among 3, 7 and 9, looking for 8 lands on 9 and gives null.
    const auto it = std::lower_bound(ticket.messages.begin(), ticket.messages.end(), id,
                                     [](const Message& m, Id value) { return m.id < value; });
    return it != ticket.messages.end() && it->id == id ? &*it : nullptr;
}

// Ids come from one counter for all tickets, so pushing at the end keeps each list sorted for the
// binary search. The returned reference holds only until the next append to the same ticket, which
// may move the vector's contents.
Message& Store::append(Ticket& ticket, Message message) {
    message.id = nextMessageId_++;
    if (message.createdAt == 0) message.createdAt = nowMs();
    if (message.whatsappMessageId.empty() && message.type != "system")
        message.whatsappMessageId = "wamid.DEMO" + std::to_string(message.id);
    // The maximum keeps a message with an older date from moving the ticket's last change
    // backwards.
    ticket.updatedAt = std::max(ticket.updatedAt, message.createdAt);
    ticket.messages.push_back(std::move(message));
    return ticket.messages.back();
}

Message& Store::appendSystem(Ticket& ticket, std::string text) {
    Message m;
    m.type = "system";
    m.body = std::move(text);
    m.isRead = true;
    return append(ticket, std::move(m));
}

Ticket& Store::addTicket(Ticket ticket) {
    ticket.id = nextTicketId_++;
    if (ticket.createdAt == 0) ticket.createdAt = nowMs();
    if (ticket.updatedAt == 0) ticket.updatedAt = ticket.createdAt;
    if (ticket.protocol.empty()) {
        std::string number = std::to_string(ticket.id);
        // Pads to six digits, so id 42 ends as 000042. The size test prevents an unsigned wrap for
        // longer numbers, which stay whole.
        number.insert(0, number.size() < 6 ? 6 - number.size() : 0, '0');
        ticket.protocol = dateStamp(ticket.createdAt) + "-" + number;
    }
    const Id id = ticket.id;
    return tickets.emplace(id, std::move(ticket)).first->second;
}

Id Store::addContact(std::optional<std::string> name, std::string phone) {
    const Id id = nextContactId_++;
    contacts.emplace(id, Contact{id, std::move(name), std::move(phone)});
    return id;
}

std::int64_t Store::queueLength() const {
    std::int64_t count = 0;
    for (const auto& [id, t] : tickets)
        if (t.status == "queue") ++count;
    return count;
}

void Store::enqueue(Ticket& ticket) {
    ticket.status = "queue";
    ticket.userId.reset();
    ticket.queuePosition.reset();
    // With three tickets already queued, the count is now four, and so is the position. The status
    // must be set first, and the ticket must be stored here, or it would not be counted.
    ticket.queuePosition = queueLength();  // counts this ticket, now without a position
}

// Leaves the status to the caller. Taking position 2 out of 1, 2, 3, 4 turns 3 into 2 and 4 into
// 3; a ticket without a position, such as a pending one, changes nothing.
void Store::dequeue(Ticket& ticket) {
    if (!ticket.queuePosition) return;
    const std::int64_t gone = *ticket.queuePosition;
    ticket.queuePosition.reset();
    for (auto& [id, t] : tickets)
        if (t.queuePosition && *t.queuePosition > gone) --*t.queuePosition;
}

// A step of -1 finds the ticket just ahead and +1 the one just behind. Past either end no position
// matches, which gives null.
Ticket* Store::queueNeighbour(const Ticket& ticket, int step) {
    if (!ticket.queuePosition) return nullptr;
    const std::int64_t wanted = *ticket.queuePosition + step;
    for (auto& [id, t] : tickets)
        if (t.status == "queue" && t.queuePosition && *t.queuePosition == wanted) return &t;
    return nullptr;
}

bool canSee(const Ticket& ticket, Id userId) {
    if (ticket.status == "queue" || ticket.status == "pending") return true;
    return ticket.userId && *ticket.userId == userId;
}

bool isServing(const Ticket& ticket, Id userId) {
    return ticket.status == "open" && ticket.userId && *ticket.userId == userId;
}
