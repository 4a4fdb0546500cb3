#pragma once

#include "secrets.h"

#include <cstdint>
#include <map>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

// The company the server simulates, held in memory.
//
// One Store is shared by the request threads and the life simulation; every access holds
// `mutex` (shared for reads, exclusive for changes) for the whole request, so an answer always
// shows one consistent state. Records keep the server's own shape; render.h turns them into
// the JSON the client reads.

using Id = std::int64_t;

struct User {
    Id id = 0;
    std::string name;
    std::string email;
    std::string role;  // "admin" or "user"
    bool isSuper = false;
    std::string passwordSalt;
    Digest passwordHash{};
};

struct Sector {
    Id id = 0;
    std::string name;
    std::string color;
    bool active = true;
    std::string greetingMessage;
};

struct Connection {
    Id id = 0;
    std::string name;
    std::string provider;
    std::string status;  // "CONNECTED", "DISCONNECTED", ...
    std::string phone;
    bool isImported = false;
};

struct Contact {
    Id id = 0;
    std::optional<std::string> name;  // some contacts are known only by their number
    std::string phone;
};

struct Reaction {
    Id userId = 0;
    std::string emoji;
};

struct Message {
    Id id = 0;
    std::optional<Id> userId;  // the attendant who wrote it; none for the contact and the system
    std::string type;          // "sent", "received" or "system"
    std::string body;
    std::optional<std::string> mediaUrl;
    std::optional<std::string> mediaType;  // "image", "audio", "document"
    // A picture's size in pixels, sent as "media_width"/"media_height" so a client can size
    // its box before the picture arrives.
    std::optional<int> mediaWidth;
    std::optional<int> mediaHeight;
    bool isRead = false;
    std::int64_t createdAt = 0;
    std::optional<Id> repliedToId;
    std::optional<std::int64_t> editedAt;
    std::optional<std::int64_t> deletedAt;
    std::string whatsappMessageId;
    std::vector<Reaction> reactions;
};

struct Ticket {
    Id id = 0;
    std::string protocol;
    std::string status;  // "open", "queue", "pending", "closed"
    std::optional<Id> contactId;
    std::optional<Id> userId;
    std::optional<Id> sectorId;
    std::optional<Id> connectionId;
    std::optional<std::int64_t> queuePosition;  // only while "queue", 1 = next in line
    std::optional<std::string> observations;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
    // Ordered by id, which grows with time: lookups by id are binary searches.
    std::vector<Message> messages;
};

class Store {
public:
    mutable std::shared_mutex mutex;

    std::string companyName;
    Id companyId = 1;
    std::vector<User> users;
    std::vector<Sector> sectors;
    std::vector<Connection> connections;
    std::map<Id, Contact> contacts;
    std::map<Id, Ticket> tickets;

    [[nodiscard]] const User* user(Id id) const;
    [[nodiscard]] const User* userByEmail(const std::string& email) const;
    [[nodiscard]] Ticket* ticket(Id id);
    [[nodiscard]] const Ticket* ticket(Id id) const;
    [[nodiscard]] const Contact* contact(std::optional<Id> id) const;
    [[nodiscard]] const Sector* sector(std::optional<Id> id) const;
    [[nodiscard]] const Connection* connection(std::optional<Id> id) const;
    [[nodiscard]] static Message* message(Ticket& ticket, Id id);
    [[nodiscard]] static const Message* message(const Ticket& ticket, Id id);

    // Appends a message with a fresh id and the given time (now when zero) and moves the ticket's
    // last change to it. Returns the stored message.
    Message& append(Ticket& ticket, Message message);
    // A system line ("Atendimento aceito por ...").
    Message& appendSystem(Ticket& ticket, std::string text);

    Ticket& addTicket(Ticket ticket);
    Id addContact(std::optional<std::string> name, std::string phone);

    // Puts the ticket at the end of the queue.
    void enqueue(Ticket& ticket);
    // Takes the ticket out of the queue and closes the gap it leaves.
    void dequeue(Ticket& ticket);
    [[nodiscard]] Ticket* queueNeighbour(const Ticket& ticket, int step);

    [[nodiscard]] std::int64_t queueLength() const;

private:
    Id nextTicketId_ = 1;
    Id nextMessageId_ = 1;
    Id nextContactId_ = 1;
};

// The attendant may read the ticket: waiting tickets belong to the whole company, open and
// closed ones to their attendant.
[[nodiscard]] bool canSee(const Ticket& ticket, Id userId);
// The attendant is serving the ticket and may write in it.
[[nodiscard]] bool isServing(const Ticket& ticket, Id userId);
