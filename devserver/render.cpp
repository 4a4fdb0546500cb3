/*
 * Turns store records into JSON by writing straight into the caller's JsonWriter, so nested
 * records appear in place: a ticket calls the sector and connection writers between its own keys.
 * Nothing is stored here and the records are only read. What a ticket shows as its last message
 * and unread count is worked out from its messages at each call. The marks of deletion are applied
 * here too: the store may still hold the text of a deleted message, and these functions keep it
 * out of the answer.
 */
#include "render.h"

#include "clock.h"

#include <algorithm>

// Writes a value without its key, so the caller must have written the key just before.
static void writeTime(JsonWriter& w, const std::optional<std::int64_t>& ms) {
    if (ms)
        w.value(isoTime(*ms));
    else
        w.null();
}

// Takes the first letter of the first and of the last word: "Ana Maria Lima" gives "AL", a single
// word gives one letter and an empty name gives an empty string. Leading, trailing and doubled
// spaces make no empty words, which keeps the front() calls below valid.
std::string initials(const std::string& name) {
    std::vector<std::string> words;
    std::string current;
    for (const char c : name) {
        if (c == ' ') {
            if (!current.empty()) words.push_back(std::move(current));
            // The moved-from string has no promised content, so it is cleared before the next word
            // is collected.
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) words.push_back(std::move(current));
    std::string out;
    if (!words.empty()) out += words.front().front();
    if (words.size() > 1) out += words.back().front();
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
    return out;
}

void writeUser(JsonWriter& w, const Store& store, const User& user) {
    w.beginObject();
    w.key("id").value(user.id);
    w.key("name").value(user.name);
    w.key("email").value(user.email);
    w.key("role").value(user.role);
    w.key("is_super").value(user.isSuper);
    w.key("company_id").value(store.companyId);
    w.key("company_name").value(store.companyName);
    w.key("avatar").null();
    w.key("initials").value(initials(user.name));
    w.endObject();
}

void writeSector(JsonWriter& w, const Sector& sector, std::optional<std::int64_t> ticketsCount) {
    w.beginObject();
    w.key("id").value(sector.id);
    w.key("name").value(sector.name);
    w.key("color").value(sector.color);
    w.key("active").value(sector.active);
    w.key("greeting_message").value(sector.greetingMessage);
    w.key("tickets_count").value(ticketsCount);
    w.endObject();
}

void writeConnection(JsonWriter& w, const Connection& connection) {
    w.beginObject();
    w.key("id").value(connection.id);
    w.key("name").value(connection.name);
    w.key("provider").value(connection.provider);
    w.key("status").value(connection.status);
    w.key("phone").value(connection.phone);
    w.key("is_imported").value(connection.isImported);
    w.endObject();
}

// What the inbox shows as the ticket's last message: the newest line from either side.
static const Message* lastMessage(const Ticket& ticket) {
    // The result points into the ticket's messages, so use it before that list changes. It is null
    // when the ticket has no messages or only system ones.
    for (auto it = ticket.messages.rbegin(); it != ticket.messages.rend(); ++it)
        if (it->type != "system") return &*it;
    return nullptr;
}

// The order of the tests matters. Deletion comes first so that removed text never reaches the
// list, and a body wins over the media, so a picture with a caption shows the caption. Media of a
// kind other than image or audio, or with no kind at all, is shown as a document.
static std::string previewOf(const Message& m) {
    if (m.deletedAt) return "Mensagem apagada";
    if (!m.body.empty()) return m.body;
    if (m.mediaType == "image") return "📷 Imagem";
    if (m.mediaType == "audio") return "🎤 Áudio";
    if (m.mediaUrl) return "📄 Documento";
    return "";
}

void writeTicket(JsonWriter& w, const Store& store, const Ticket& ticket) {
    const Message* last = lastMessage(ticket);
    // Counts back from the newest message to the latest sent one, so a reply settles whatever came
    // before it. For sent, received, system, received, with both received ones unread, the count
    // is 2: system messages neither add to it nor stop it.
    std::int64_t unread = 0;
    for (auto it = ticket.messages.rbegin(); it != ticket.messages.rend(); ++it) {
        if (it->type == "received" && !it->isRead) ++unread;
        if (it->type == "sent") break;
    }
    w.beginObject();
    w.key("id").value(ticket.id);
    w.key("protocol").value(ticket.protocol);
    w.key("status").value(ticket.status);
    if (last)
        w.key("last_message").value(previewOf(*last));
    else
        w.key("last_message").null();
    w.key("last_message_at");
    // Comes from the same message as last_message, so the two are null together.
    writeTime(w, last ? std::optional(last->createdAt) : std::nullopt);
    w.key("created_at").value(isoTime(ticket.createdAt));
    w.key("updated_at").value(isoTime(ticket.updatedAt));
    w.key("contact");
    if (const Contact* c = store.contact(ticket.contactId)) {
        w.beginObject();
        w.key("id").value(c->id);
        w.key("name").value(c->name);
        w.key("phone").value(c->phone);
        w.endObject();
    } else {
        w.null();
    }
    w.key("queue_position").value(ticket.queuePosition);
    w.key("sector");
    if (const Sector* s = store.sector(ticket.sectorId))
        writeSector(w, *s, std::nullopt);
    else
        w.null();
    w.key("connection");
    if (const Connection* c = store.connection(ticket.connectionId))
        writeConnection(w, *c);
    else
        w.null();
    w.key("observations").value(ticket.observations);
    w.key("connection_id").value(ticket.connectionId);
    w.key("user_id").value(ticket.userId);
    w.key("unread_count").value(unread);
    w.endObject();
}

void writeMessage(JsonWriter& w, const Ticket& ticket, const Message& m) {
    // A deleted message keeps its place and its marks, not its content.
    const bool gone = m.deletedAt.has_value();
    w.beginObject();
    w.key("id").value(m.id);
    w.key("ticket_id").value(ticket.id);
    w.key("user_id").value(m.userId);
    w.key("type").value(m.type);
    // A deleted message has an empty string as its body, while its media fields become null.
    w.key("body").value(gone ? std::string() : m.body);
    w.key("media_url").value(gone ? std::nullopt : m.mediaUrl);
    w.key("media_type").value(gone ? std::nullopt : m.mediaType);
    // The two sizes are written as a pair or left out altogether, not written as null, so a reader
    // must cope with the missing keys.
    if (!gone && m.mediaWidth && m.mediaHeight) {
        w.key("media_width").value(std::int64_t(*m.mediaWidth));
        w.key("media_height").value(std::int64_t(*m.mediaHeight));
    }
    w.key("is_read").value(m.isRead);
    w.key("created_at").value(isoTime(m.createdAt));
    w.key("replied_to_id").value(m.repliedToId);
    w.key("replied_to");
    // The quoted message is looked up in this ticket only. When it is not found, replied_to is
    // null although replied_to_id still carries the id.
    const Message* quoted = m.repliedToId ? Store::message(ticket, *m.repliedToId) : nullptr;
    if (quoted) {
        const bool quotedGone = quoted->deletedAt.has_value();
        w.beginObject();
        w.key("id").value(quoted->id);
        w.key("type").value(quoted->type);
        // Unlike the body of a deleted message itself, a deleted quote carries a notice to
        // display, and a quote without text is null.
        w.key("body").value(quotedGone             ? std::optional<std::string>("Mensagem apagada")
                            : quoted->body.empty() ? std::nullopt
                                                   : std::optional(quoted->body));
        w.key("media_url").value(quotedGone ? std::nullopt : quoted->mediaUrl);
        w.endObject();
    } else {
        w.null();
    }
    w.key("edited_at");
    writeTime(w, m.editedAt);
    w.key("deleted_at");
    writeTime(w, m.deletedAt);
    w.key("whatsapp_message_id").value(m.whatsappMessageId);
    w.key("reactions").beginArray();
    for (const Reaction& r : m.reactions)
        w.beginObject().key("user_id").value(r.userId).key("emoji").value(r.emoji).endObject();
    w.endArray();
    w.endObject();
}
