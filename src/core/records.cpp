#include "records.h"

#include "json_read.h"

#include <QCoreApplication>

#include <array>

namespace {

// Assigns only when the reader found something, so the struct's own initialiser survives
// otherwise: a ticket without "status" stays "pending". T is deduced from both arguments, so the
// reader must return an optional of exactly the field's type.
template <typename T>
void setIf(T& target, std::optional<T>&& value) {
    if (value) target = std::move(*value);
}

// A nested record; its type errors name the key it sits under ("contact.id").
template <typename Record>
std::optional<Record> nested(const JsonField& f) {
    // No object means no record: the field stays nullopt rather than holding a record made of
    // defaults.
    const auto o = json::object(f);
    if (!o) return std::nullopt;
    try {
        return Record::fromJson(*o);
    } catch (const TypeError& e) {
        // The inner fromJson knows only its own keys, so the outer one is added here. The key is a
        // view, hence the explicit length; Latin-1 suffices because the keys listed in this file
        // are ASCII.
        throw e.within(QString::fromLatin1(f.key.data(), qsizetype(f.key.size())));
    }
}

// A nested record that many records of an answer repeat: while the reading pools its repeated
// values (json::TextPool), equal ones share one copy.
template <typename Record>
SharedRecord<Record> sharedNested(const JsonField& f) {
    std::optional<Record> read = nested<Record>(f);
    if (!read) return std::nullopt;
    json::TextPool* pool = json::TextPool::current();
    if (!pool) return SharedRecord<Record>(std::move(*read));
    return SharedRecord<Record>(pool->record(std::move(*read)));
}

// The body wins over the media label: a quoted picture with the caption "Oi" previews as "Oi". A
// body of the wrong kind is not tolerated as a bad reaction is; its TypeError leaves through
// Message::fromJson.
QString replyPreviewOf(const JsonField& repliedTo) {
    const auto o = json::object(repliedTo);
    if (!o) return {};
    std::array<JsonField, 2> f{{{"body"}, {"media_url"}}};
    json::collect(*o, f);
    try {
        if (auto body = json::text(f[0])) return std::move(*body);
    } catch (const TypeError& e) {
        throw e.within(u"replied_to");
    }
    // Only the presence of "media_url" is tested. Its value is never read, so its kind cannot
    // raise an error here.
    return f[1].present ? QCoreApplication::translate("Message", "Mídia")
                        : QCoreApplication::translate("Message", "Mensagem");
}

// A pixel size the server may add to a picture; anything but a sane whole number is ignored.
std::optional<int> pixelSizeOf(const JsonField& f) {
    if (!f.present) return std::nullopt;
    int64_t value = 0;
    // get_int64 does not convert: the text "640" and the fraction 640.5 both end here as no size.
    if (f.value.get_int64().get(value) != simdjson::SUCCESS) return std::nullopt;
    // The range is checked while the value is still 64 bits wide, so the cast below cannot cut it:
    // 100000 is kept, while 0, -5 and 100001 are ignored.
    if (value < 1 || value > 100000) return std::nullopt;
    return int(value);
}

// The reactions when the list is well formed, else none: they only decorate the bubble.
QList<Reaction> reactionsOf(const JsonField& f) {
    if (!f.present) return {};
    simdjson::dom::array list;
    if (f.value.get_array().get(list) != simdjson::SUCCESS) return {};
    QList<Reaction> reactions;
    for (simdjson::dom::element entry : list) {
        simdjson::dom::object o;
        // One bad entry discards the reactions gathered before it as well: two good ones followed
        // by a number give an empty list, not two.
        if (entry.get_object().get(o) != simdjson::SUCCESS) return {};
        const JsonField emoji = json::field(o, "emoji");
        std::string_view text;
        // The order of the tests matters: `text` is filled by the get in the middle, so it may be
        // tested for emptiness only after that succeeded.
        if (!emoji.present || emoji.value.get_string().get(text) != simdjson::SUCCESS ||
            text.empty())
            return {};
        // fromUtf8 copies the characters. The view points into the parser's document, which the
        // record may outlive.
        Reaction r{QString::fromUtf8(text.data(), qsizetype(text.size())), std::nullopt};
        // Without "user_id" the reaction is kept with no user; one that is present but not a whole
        // number drops the list.
        if (const JsonField user = json::field(o, "user_id"); user.present) {
            int64_t id = 0;
            if (user.value.get_int64().get(id) != simdjson::SUCCESS) return {};
            r.user_id = id;
        }
        reactions.append(std::move(r));
    }
    return reactions;
}

}  // namespace

AppUser AppUser::fromJson(simdjson::dom::object o) {
    // The enumerators are indexes into `f`, and Count, being last, is its size. A new key must go
    // at the same position in both lists, otherwise fields silently read their neighbour's value.
    // The other fromJson functions follow the same pattern.
    enum { Id, Name, Email, Role, IsSuper, CompanyId, CompanyName, Avatar, Initials, Count };
    std::array<JsonField, Count> f{{{"id"},
                                    {"name"},
                                    {"email"},
                                    {"role"},
                                    {"is_super"},
                                    {"company_id"},
                                    {"company_name"},
                                    {"avatar"},
                                    {"initials"}}};
    // Has to run before any reader: until then the slots hold keys without values.
    json::collect(o, f);
    AppUser u;
    const auto id = json::whole(f[Id]);
    // The id is the one key a user cannot lack. The dereference below relies on this call not
    // returning.
    if (!id) json::throwMissing("id", json::Kind::WholeNumber);
    u.id = *id;
    setIf(u.name, json::text(f[Name]));
    u.email = json::text(f[Email]);
    u.role = json::text(f[Role]);
    u.is_super = json::flag(f[IsSuper]);
    u.company_id = json::whole(f[CompanyId]);
    u.company_name = json::text(f[CompanyName]);
    u.avatar = json::text(f[Avatar]);
    u.initials = json::text(f[Initials]);
    return u;
}

Contact Contact::fromJson(simdjson::dom::object o) {
    enum { Id, Name, Phone, Count };
    std::array<JsonField, Count> f{{{"id"}, {"name"}, {"phone"}}};
    json::collect(o, f);
    Contact c;
    c.id = json::whole(f[Id]);
    // A customer's tickets, and customers of one name, repeat it over a long tab.
    setIf(c.name, json::repeatedText(f[Name]));
    setIf(c.phone, json::text(f[Phone]));
    return c;
}

Connection Connection::fromJson(simdjson::dom::object o) {
    enum { Id, Name, Provider, Status, Phone, IsImported, Count };
    std::array<JsonField, Count> f{
        {{"id"}, {"name"}, {"provider"}, {"status"}, {"phone"}, {"is_imported"}}};
    json::collect(o, f);
    Connection c;
    c.id = json::number(f[Id]);
    // The name and the status have visible defaults ("Conexão", "UNKNOWN") and so pass through
    // setIf; provider and phone stay nullopt when unknown.
    setIf(c.name, json::repeatedText(f[Name]));
    c.provider = json::repeatedText(f[Provider]);
    setIf(c.status, json::repeatedText(f[Status]));
    c.phone = json::repeatedText(f[Phone]);
    setIf(c.is_imported, json::flag(f[IsImported]));
    return c;
}

Sector Sector::fromJson(simdjson::dom::object o) {
    enum { Id, Name, Color, Active, GreetingMessage, TicketsCount, Count };
    std::array<JsonField, Count> f{
        {{"id"}, {"name"}, {"color"}, {"active"}, {"greeting_message"}, {"tickets_count"}}};
    json::collect(o, f);
    Sector s;
    s.id = json::number(f[Id]);
    setIf(s.name, json::repeatedText(f[Name]));
    s.color = json::repeatedText(f[Color]);
    // Stays optional, so a sector whose state the server left out can be told from an inactive
    // one.
    s.active = json::flag(f[Active]);
    s.greeting_message = json::repeatedText(f[GreetingMessage]);
    s.tickets_count = json::number(f[TicketsCount]);
    return s;
}

Ticket Ticket::fromJson(simdjson::dom::object o) {
    enum {
        Id,
        Protocol,
        Status,
        LastMessage,
        LastMessageAt,
        CreatedAt,
        ContactKey,
        QueuePosition,
        SectorKey,
        ConnectionKey,
        Observations,
        ConnectionId,
        UserId,
        Count
    };
    std::array<JsonField, Count> f{{{"id"},
                                    {"protocol"},
                                    {"status"},
                                    {"last_message"},
                                    {"last_message_at"},
                                    {"created_at"},
                                    {"contact"},
                                    {"queue_position"},
                                    {"sector"},
                                    {"connection"},
                                    {"observations"},
                                    {"connection_id"},
                                    {"user_id"}}};
    json::collect(o, f);
    Ticket t;
    const auto id = json::whole(f[Id]);
    if (!id) json::throwMissing("id", json::Kind::WholeNumber);
    t.id = *id;
    t.protocol = json::text(f[Protocol]);
    setIf(t.status, json::repeatedText(f[Status]));
    // Many tickets end on one of a few texts (a connection's greeting, a thank-you, an "ok").
    t.last_message = json::repeatedText(f[LastMessage]);
    t.last_message_at = json::dateTime(f[LastMessageAt]);
    t.created_at = json::dateTime(f[CreatedAt]);
    t.contact = nested<Contact>(f[ContactKey]);
    t.queue_position = json::whole(f[QueuePosition]);
    t.sector = sharedNested<Sector>(f[SectorKey]);
    t.connection = sharedNested<Connection>(f[ConnectionKey]);
    t.observations = json::text(f[Observations]);
    t.connection_id = json::number(f[ConnectionId]);
    t.user_id = json::number(f[UserId]);
    return t;
}

Message Message::fromJson(simdjson::dom::object o) {
    enum {
        Id,
        UserId,
        Type,
        Body,
        MediaUrl,
        MediaType,
        IsRead,
        CreatedAt,
        RepliedToId,
        EditedAt,
        DeletedAt,
        RepliedTo,
        WhatsappMessageId,
        MediaWidth,
        MediaHeight,
        Reactions,
        Count
    };
    std::array<JsonField, Count> f{{{"id"},
                                    {"user_id"},
                                    {"type"},
                                    {"body"},
                                    {"media_url"},
                                    {"media_type"},
                                    {"is_read"},
                                    {"created_at"},
                                    {"replied_to_id"},
                                    {"edited_at"},
                                    {"deleted_at"},
                                    {"replied_to"},
                                    {"whatsapp_message_id"},
                                    {"media_width"},
                                    {"media_height"},
                                    {"reactions"}}};
    json::collect(o, f);
    Message m;
    // Unlike a ticket, a message without an id is accepted and keeps 0, so code that looks
    // messages up by id must allow for that.
    setIf(m.id, json::number(f[Id]));
    m.user_id = json::number(f[UserId]);
    setIf(m.type, json::text(f[Type]));
    m.body = json::text(f[Body]);
    m.media_url = json::text(f[MediaUrl]);
    m.media_type = json::text(f[MediaType]);
    setIf(m.is_read, json::flag(f[IsRead]));
    // An absent or unreadable creation time stands for "now", so the message still sorts last.
    if (auto created = json::dateTime(f[CreatedAt]))
        m.created_at = std::move(*created);
    else
        m.created_at = QDateTime::currentDateTime();
    m.replied_to_id = json::number(f[RepliedToId]);
    m.edited_at = json::dateTime(f[EditedAt]);
    m.deleted_at = json::dateTime(f[DeletedAt]);
    m.replyPreview = replyPreviewOf(f[RepliedTo]);
    m.whatsapp_message_id = json::text(f[WhatsappMessageId]);
    // From here on a bad value costs only the decoration: these helpers ask simdjson directly and
    // give back "none" where the json:: readers would throw.
    m.media_width = pixelSizeOf(f[MediaWidth]);
    m.media_height = pixelSizeOf(f[MediaHeight]);
    m.reactions = reactionsOf(f[Reactions]);
    return m;
}

TicketStats TicketStats::fromJson(simdjson::dom::object o) {
    enum { Total, Open, Pending, Queue, Closed, Count };
    std::array<JsonField, Count> f{{{"total"}, {"open"}, {"pending"}, {"queue"}, {"closed"}}};
    json::collect(o, f);
    TicketStats s;
    // The total stays optional, so "not sent" differs from zero; the four counters below fall back
    // to 0.
    s.total = json::whole(f[Total]);
    setIf(s.open, json::whole(f[Open]));
    setIf(s.pending, json::whole(f[Pending]));
    setIf(s.queue, json::whole(f[Queue]));
    setIf(s.closed, json::whole(f[Closed]));
    return s;
}
