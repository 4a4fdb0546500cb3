#pragma once
// The records the server answers with. Each field bears the name of its JSON key so that the
// record and the wire agree letter for letter. fromJson fixes kinds, defaults and conversions
// and throws TypeError on a value of another kind, also for keys that no screen reads.
// Records are never changed after fromJson; a reload builds new ones.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include "shared_record.h"

#include <simdjson.h>

#include <optional>

struct AppUser {
    qint64 id = 0;
    QString name;
    std::optional<QString> email;
    std::optional<QString> role;
    std::optional<bool> is_super;
    std::optional<qint64> company_id;
    std::optional<QString> company_name;
    std::optional<QString> avatar;
    std::optional<QString> initials;

    static AppUser fromJson(simdjson::dom::object o);
};

struct Contact {
    std::optional<qint64> id;
    QString name;
    QString phone;

    static Contact fromJson(simdjson::dom::object o);
    bool operator==(const Contact&) const = default;
};

struct Connection {
    std::optional<qint64> id;
    QString name = QStringLiteral("Conexão");
    std::optional<QString> provider;
    QString status = QStringLiteral("UNKNOWN");
    std::optional<QString> phone;
    bool is_imported = false;

    static Connection fromJson(simdjson::dom::object o);
    bool operator==(const Connection&) const = default;
};

struct Sector {
    std::optional<qint64> id;
    QString name = QStringLiteral("Setor");
    std::optional<QString> color;
    std::optional<bool> active;
    std::optional<QString> greeting_message;
    std::optional<qint64> tickets_count;

    static Sector fromJson(simdjson::dom::object o);
    bool operator==(const Sector&) const = default;
};

struct Ticket {
    qint64 id = 0;
    std::optional<QString> protocol;
    QString status = QStringLiteral("pending");
    std::optional<QString> last_message;
    std::optional<QDateTime> last_message_at;
    std::optional<QDateTime> created_at;
    std::optional<Contact> contact;
    std::optional<qint64> queue_position;
    // Shared with the other tickets of the same answer that name an equal one.
    SharedRecord<Sector> sector;
    SharedRecord<Connection> connection;
    std::optional<QString> observations;
    std::optional<qint64> connection_id;
    std::optional<qint64> user_id;

    static Ticket fromJson(simdjson::dom::object o);
    // Field by field; dates compare as instants.
    bool operator==(const Ticket&) const = default;
};

// One attendant's reaction to a message, as the server lists it under "reactions".
struct Reaction {
    QString emoji;
    std::optional<qint64> user_id;

    bool operator==(const Reaction&) const = default;
};

struct Message {
    qint64 id = 0;
    std::optional<qint64> user_id;
    QString type = QStringLiteral("received");
    std::optional<QString> body;
    std::optional<QString> media_url;
    std::optional<QString> media_type;
    bool is_read = false;
    QDateTime created_at;
    std::optional<qint64> replied_to_id;
    std::optional<QDateTime> edited_at;
    std::optional<QDateTime> deleted_at;
    std::optional<QString> whatsapp_message_id;
    // The picture's size in pixels when the server names it ("media_width", "media_height"), so
    // the conversation can give an image its box before the picture arrives. Servers need not
    // send them; a value that is not a whole number from 1 to 100000 counts as absent and never
    // fails the message.
    std::optional<int> media_width;
    std::optional<int> media_height;
    // From the nested "replied_to" object, which is not kept: its "body" text, else "Mídia" when
    // it has a "media_url", else "Mensagem"; empty when there is no "replied_to".
    QString replyPreview;
    // The "reactions" list, in the server's order. Servers need not send it; a list that is not
    // a list of objects each with a non-empty "emoji" text (and, when present, a whole-number
    // "user_id") is dropped whole and never fails the message.
    QList<Reaction> reactions;

    [[nodiscard]] bool isSent() const { return type == QLatin1String("sent"); }
    [[nodiscard]] bool isSystem() const { return type == QLatin1String("system"); }

    static Message fromJson(simdjson::dom::object o);
};
// Every member moves as plain bytes (Qt's shared texts and lists, plain values), so a list of
// thousands of messages that outgrows its room moves them rather than copying each one.
Q_DECLARE_TYPEINFO(Message, Q_RELOCATABLE_TYPE);

struct TicketStats {
    std::optional<qint64> total;
    qint64 open = 0;
    qint64 pending = 0;
    qint64 queue = 0;
    qint64 closed = 0;

    static TicketStats fromJson(simdjson::dom::object o);
};

// An attendant of the transfer list: the JSON object as sent, kinds kept (see json::toVariant).
using AttendantEntry = QVariantMap;

// Screens hand records to their views and to each other inside QVariants (a ticket opened from
// the inbox reaches the conversation so).
Q_DECLARE_METATYPE(Ticket)
Q_DECLARE_METATYPE(Message)
