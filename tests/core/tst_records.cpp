// The records: kinds, defaults, null as absent, unknown keys, the reply preview, creation time.
#include "json_read.h"
#include "records.h"

#include <QTest>

namespace {

// Parses the text, requires an object at the root and passes it to the record's own fromJson. A
// TypeError is not caught here, so the slots that expect one can examine it. The document is a
// named local and therefore outlives the fromJson call that reads from its root.
template <typename Record>
Record decode(const QByteArray& json) {
    const JsonDocument doc = JsonDocument::parse(json);
    return Record::fromJson(json::asObject(doc.root(), "record"));
}

// Decodes with the named record and throws away the result: for the type-error table.
void decodeAs(const QString& record, const QByteArray& json) {
    // A table row can carry a name but not a type, so this chain turns the text into the template
    // argument. A name it does not know ends the run through qFatal, so a misspelt row cannot pass
    // for a decoding error.
    if (record == u"Ticket")
        (void)decode<Ticket>(json);
    else if (record == u"Contact")
        (void)decode<Contact>(json);
    else if (record == u"Connection")
        (void)decode<Connection>(json);
    else if (record == u"Sector")
        (void)decode<Sector>(json);
    else if (record == u"Message")
        (void)decode<Message>(json);
    else if (record == u"TicketStats")
        (void)decode<TicketStats>(json);
    else if (record == u"AppUser")
        (void)decode<AppUser>(json);
    else
        qFatal("unknown record");
}

// Seconds are left at zero. QDateTime equality compares moments, so a value built here also equals
// the same moment expressed with another offset.
QDateTime utc(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

}  // namespace

// Feeds small JSON texts through decode() and compares the resulting fields. Full records,
// defaults and number kinds are checked directly; type errors, reply previews, creation times,
// picture sizes and message kinds come from tables, where a _data slot fills the rows and its
// partner runs once per row. The slots share no state, so a new row or slot cannot disturb the
// others.
class TestRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ticketFull() {
        const auto t = decode<Ticket>(R"({
            "id": 42, "protocol": "20240115-0042", "status": "open",
            "last_message": "Bom dia, tudo bem?", "last_message_at": "2024-01-15T10:30:00Z",
            "created_at": "2024-01-15T09:00:00-03:00",
            "contact": {"id": 7, "name": "Ana Souza", "phone": "5511999990000"},
            "queue_position": 3,
            "sector": {"id": 2, "name": "Financeiro", "color": "\u0023ff0000", "active": true,
                       "greeting_message": "Olá!", "tickets_count": 12},
            "connection": {"id": 1, "name": "WhatsApp Vendas", "provider": "cloud",
                           "status": "CONNECTED", "phone": "551130000000", "is_imported": true},
            "observations": "Cliente pediu retorno.", "connection_id": 1, "user_id": 5})");
        QCOMPARE(t.id, 42);
        QCOMPARE(t.protocol, QStringLiteral("20240115-0042"));
        QCOMPARE(t.status, QStringLiteral("open"));
        QCOMPARE(t.last_message, QStringLiteral("Bom dia, tudo bem?"));
        // Optional fields are compared directly with a plain value: an empty optional is unequal
        // to it, so a field that was not read fails here without being dereferenced.
        QCOMPARE(t.last_message_at, utc(2024, 1, 15, 10, 30));
        // The time was sent as 09:00-03:00, which is 12:00 UTC. Equality alone would not notice a
        // conversion, so the offset (-10800 seconds) and the clock time are checked separately:
        // the sender's offset must be kept.
        QCOMPARE(t.created_at->offsetFromUtc(), -3 * 3600);
        QCOMPARE(t.created_at->time(), QTime(9, 0));
        // A failed QVERIFY returns from the slot, so the -> lines below run only when the contact
        // was read. The sector and the connection are guarded the same way.
        QVERIFY(t.contact);
        QCOMPARE(t.contact->id, 7);
        QCOMPARE(t.contact->name, QStringLiteral("Ana Souza"));
        QCOMPARE(t.contact->phone, QStringLiteral("5511999990000"));
        QCOMPARE(t.queue_position, 3);
        QVERIFY(t.sector);
        QCOMPARE(t.sector->id, 2);
        QCOMPARE(t.sector->name, QStringLiteral("Financeiro"));
        QCOMPARE(t.sector->color, QStringLiteral("#ff0000"));
        QCOMPARE(t.sector->active, true);
        QCOMPARE(t.sector->greeting_message, QStringLiteral("Olá!"));
        QCOMPARE(t.sector->tickets_count, 12);
        QVERIFY(t.connection);
        QCOMPARE(t.connection->id, 1);
        QCOMPARE(t.connection->name, QStringLiteral("WhatsApp Vendas"));
        QCOMPARE(t.connection->provider, QStringLiteral("cloud"));
        QCOMPARE(t.connection->status, QStringLiteral("CONNECTED"));
        QCOMPARE(t.connection->phone, QStringLiteral("551130000000"));
        QCOMPARE(t.connection->is_imported, true);
        QCOMPARE(t.observations, QStringLiteral("Cliente pediu retorno."));
        QCOMPARE(t.connection_id, 1);
        QCOMPARE(t.user_id, 5);
    }

    // A missing key and a null one read alike: the defaults of the tables.
    void defaults_data() {
        QTest::addColumn<QByteArray>("ticket");
        QTest::newRow("keys missing") << QByteArray(R"({"id": 1})");
        // The adjacent raw literals join into one JSON text. Each optional key of the ticket is
        // spelled out as null; "id" keeps a value because it is required.
        QTest::newRow("keys null")
            << QByteArray(R"({"id": 1, "protocol": null, "status": null, "last_message": null,)"
                          R"( "last_message_at": null, "created_at": null, "contact": null,)"
                          R"( "queue_position": null, "sector": null, "connection": null,)"
                          R"( "observations": null, "connection_id": null, "user_id": null})");
    }
    void defaults() {
        QFETCH(QByteArray, ticket);
        const auto t = decode<Ticket>(ticket);
        QCOMPARE(t.id, 1);
        // The status is a plain string with a default, unlike the fields below, which stay empty
        // so that "not sent" remains visible.
        QCOMPARE(t.status, QStringLiteral("pending"));
        QVERIFY(!t.protocol && !t.last_message && !t.last_message_at && !t.created_at);
        QVERIFY(!t.contact && !t.queue_position && !t.sector && !t.connection);
        QVERIFY(!t.observations && !t.connection_id && !t.user_id);

        // A contact may lack its id, which then stays empty; the same null in a ticket is an
        // error, as the rows in typeErrors_data show. Name and phone fall back to empty text.
        const auto contact = decode<Contact>(R"({"id": null, "name": null})");
        QVERIFY(!contact.id);
        QCOMPARE(contact.name, QString(""));
        QCOMPARE(contact.phone, QString(""));

        const auto connection = decode<Connection>(R"({"status": null})");
        QVERIFY(!connection.id && !connection.provider && !connection.phone);
        QCOMPARE(connection.name, QStringLiteral("Conexão"));
        QCOMPARE(connection.status, QStringLiteral("UNKNOWN"));
        QCOMPARE(connection.is_imported, false);

        // "active" stays unset when absent, whereas is_imported above becomes false: code that
        // reads a sector has to handle three states.
        const auto sector = decode<Sector>(R"({"name": null})");
        QCOMPARE(sector.name, QStringLiteral("Setor"));
        QVERIFY(!sector.id && !sector.color && !sector.active && !sector.greeting_message &&
                !sector.tickets_count);

        // The four counters fall back to 0, but the total stays empty; it is not computed from
        // them.
        const auto stats = decode<TicketStats>(R"({"open": null})");
        QVERIFY(!stats.total);
        QCOMPARE(stats.open + stats.pending + stats.queue + stats.closed, 0);

        // A message without an id is accepted and gets 0, unlike a ticket or a user. Its
        // created_at is left out here because the default is the current time, which
        // messageCreatedAt checks.
        const auto m = decode<Message>(R"({"replied_to": null})");
        QCOMPARE(m.id, 0);
        QCOMPARE(m.type, QStringLiteral("received"));
        QVERIFY(!m.user_id && !m.body && !m.media_url && !m.media_type && !m.replied_to_id);
        QVERIFY(!m.edited_at && !m.deleted_at && !m.whatsapp_message_id);
        QCOMPARE(m.is_read, false);
        QCOMPARE(m.replyPreview, QString());
        QVERIFY(!m.isSent() && !m.isSystem());

        const auto user = decode<AppUser>(R"({"id": 3, "email": null})");
        QCOMPARE(user.id, 3);
        QCOMPARE(user.name, QString(""));
        QVERIFY(!user.email && !user.role && !user.is_super && !user.company_id &&
                !user.company_name && !user.avatar && !user.initials);
    }

    void messageAndUserFull() {
        const auto m = decode<Message>(R"({
            "id": 900, "user_id": 5, "type": "sent", "body": "Segue o boleto 📄",
            "media_url": "/storage/boleto.pdf", "media_type": "document", "is_read": true,
            "created_at": "2024-01-15T10:30:00.250Z", "replied_to_id": 899,
            "edited_at": "2024-01-15T10:31:00Z", "deleted_at": "2024-01-15T10:32:00Z",
            "replied_to": {"id": 899, "body": "Pode mandar o boleto?"},
            "whatsapp_message_id": "wamid.HBgM"})");
        QCOMPARE(m.id, 900);
        QCOMPARE(m.user_id, 5);
        QVERIFY(m.isSent());
        QCOMPARE(m.body, QStringLiteral("Segue o boleto 📄"));
        QCOMPARE(m.media_url, QStringLiteral("/storage/boleto.pdf"));
        QCOMPARE(m.media_type, QStringLiteral("document"));
        QCOMPARE(m.is_read, true);
        // utc() takes no seconds, so the full constructor is used; the .250 fraction must survive
        // as 250 milliseconds.
        QCOMPARE(m.created_at, QDateTime(QDate(2024, 1, 15), QTime(10, 30, 0, 250), Qt::UTC));
        QCOMPARE(m.replied_to_id, 899);
        QCOMPARE(m.edited_at, utc(2024, 1, 15, 10, 31));
        QCOMPARE(m.deleted_at, utc(2024, 1, 15, 10, 32));
        // The preview comes from the body inside "replied_to", while replied_to_id above is read
        // from its own key and not from the nested id.
        QCOMPARE(m.replyPreview, QStringLiteral("Pode mandar o boleto?"));
        QCOMPARE(m.whatsapp_message_id, QStringLiteral("wamid.HBgM"));

        const auto u = decode<AppUser>(R"({"id": 5, "name": "Bruno", "email": "b@x.com",
            "role": "agent", "is_super": false, "company_id": 2, "company_name": "Zel",
            "avatar": "/a.png", "initials": "BR", "permissions": ["x"]})");
        QCOMPARE(u.id, 5);
        QCOMPARE(u.name, QStringLiteral("Bruno"));
        QCOMPARE(u.email, QStringLiteral("b@x.com"));
        QCOMPARE(u.role, QStringLiteral("agent"));
        // The flag is optional: this passes only if false was actually read, because an empty
        // optional does not equal false.
        QCOMPARE(u.is_super, false);
        QCOMPARE(u.company_id, 2);
        QCOMPARE(u.company_name, QStringLiteral("Zel"));
        QCOMPARE(u.avatar, QStringLiteral("/a.png"));
        QCOMPARE(u.initials, QStringLiteral("BR"));

        const auto s = decode<TicketStats>(
            R"({"total": 10, "open": 4, "pending": 3, "queue": 2, "closed": 1})");
        QCOMPARE(s.total, 10);
        QCOMPARE(s.open, 4);
        QCOMPARE(s.pending, 3);
        QCOMPARE(s.queue, 2);
        QCOMPARE(s.closed, 1);
    }

    // "number" fields truncate toward zero; "whole number" fields refuse any fraction.
    void numberKinds() {
        QCOMPARE(decode<Message>(R"({"id": 7.0})").id, 7);
        // Truncation toward zero makes -2.5 into -2; rounding down would give -3.
        QCOMPARE(decode<Message>(R"({"id": 7.9, "user_id": -2.5})").user_id, -2);
        QCOMPARE(decode<Message>(R"({"id": 7.9})").id, 7);
        // The exponent form counts as a number too: 1e2 is read as 100.
        QCOMPARE(decode<Message>(R"({"replied_to_id": 1e2})").replied_to_id, 100);
        QCOMPARE(decode<Connection>(R"({"id": 3.5})").id, 3);
        QCOMPARE(decode<Sector>(R"({"tickets_count": 12.99})").tickets_count, 12);
        // One ticket mixes both kinds: the id must be written as a whole number, while 2.9 and 5.0
        // are accepted for the connection and the user.
        QCOMPARE(decode<Ticket>(R"({"id": 7, "connection_id": 2.9, "user_id": 5.0})").user_id, 5);
        // The sign is not restricted: a negative id decodes as it is.
        QCOMPARE(decode<Ticket>(R"({"id": -7})").id, -7);
    }

    void typeErrors_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        // Record names are plain ASCII, but the expected messages hold accents such as in
        // "número", hence the UTF-8 conversion for the last column.
        const auto row = [](const char* name, const char* record, const char* json,
                            const char* error) {
            QTest::newRow(name) << QString::fromLatin1(record) << QByteArray(json)
                                << QString::fromUtf8(error);
        };
        // The written form decides, not the value: 7.0 is refused here although it equals 7, while
        // a message id, a "number" field, accepts it.
        row("ticket id 7.0", "Ticket", R"({"id": 7.0})", R"("id" deveria ser um número inteiro)");
        row("ticket id text", "Ticket", R"({"id": "7"})", R"("id" deveria ser um número inteiro)");
        // For a required key, missing and null give the same message, in line with null being read
        // as absent elsewhere.
        row("ticket id missing", "Ticket", R"({"status": "open"})", R"(falta o campo "id")");
        row("ticket id null", "Ticket", R"({"id": null})", R"(falta o campo "id")");
        row("ticket status number", "Ticket", R"({"id": 1, "status": 1})", R"("status")");
        row("ticket queue_position 2.0", "Ticket", R"({"id": 1, "queue_position": 2.0})",
            R"("queue_position" deveria ser um número inteiro)");
        // The fragment runs on to ", mas" on purpose: the message for whole numbers continues with
        // "inteiro" after "número", so it would not match. This pins down which of the two kinds
        // the field has.
        row("ticket connection_id text", "Ticket", R"({"id": 1, "connection_id": "3"})",
            R"("connection_id" deveria ser um número, mas)");
        row("ticket user_id flag", "Ticket", R"({"id": 1, "user_id": false})", R"("user_id")");
        // A date must be text, so a count of seconds is an error. Text that cannot be read as a
        // date is treated differently and merely leaves the field empty.
        row("ticket date number", "Ticket", R"({"id": 1, "last_message_at": 1705312200})",
            R"("last_message_at" deveria ser um texto de data e hora)");
        row("ticket observations list", "Ticket", R"({"id": 1, "observations": []})",
            R"("observations")");
        // An empty list does not count as an absent contact; only null or a missing key does.
        row("ticket contact list", "Ticket", R"({"id": 1, "contact": []})",
            R"("contact" deveria ser um objeto)");
        row("ticket sector text", "Ticket", R"({"id": 1, "sector": "Financeiro"})",
            R"("sector" deveria ser um objeto)");
        row("ticket connection number", "Ticket", R"({"id": 1, "connection": 1})",
            R"("connection" deveria ser um objeto)");
        // Errors inside a nested record carry the path from the root, here "contact.id". The
        // contact's id is a whole-number field, while a connection's id of 3.5 is truncated to 3.
        row("nested contact id 1.5", "Ticket", R"({"id": 1, "contact": {"id": 1.5}})",
            R"("contact.id" deveria ser um número inteiro)");
        row("nested contact phone number", "Ticket",
            R"({"id": 1, "contact": {"phone": 5511999990000}})",
            R"("contact.phone" deveria ser um texto)");
        row("nested sector active", "Ticket", R"({"id": 1, "sector": {"active": "yes"}})",
            R"("sector.active")");
        row("nested connection is_imported", "Ticket",
            R"({"id": 1, "connection": {"is_imported": 1}})", R"("connection.is_imported")");
        row("contact name number", "Contact", R"({"name": 5})", R"("name" deveria ser um texto)");
        row("connection id text", "Connection", R"({"id": "1"})",
            R"("id" deveria ser um número, mas)");
        row("connection provider flag", "Connection", R"({"provider": true})", R"("provider")");
        row("sector tickets_count text", "Sector", R"({"tickets_count": "3"})",
            R"("tickets_count")");
        row("sector greeting object", "Sector", R"({"greeting_message": {}})",
            R"("greeting_message")");
        row("message id text", "Message", R"({"id": "7"})", R"("id" deveria ser um número, mas)");
        row("message edited_at 5", "Message", R"({"edited_at": 5})",
            R"("edited_at" deveria ser um texto de data e hora)");
        // The fallback to the current time covers absent or unreadable text, not a value of the
        // wrong type: the number 5 still fails.
        row("message created_at 5", "Message", R"({"created_at": 5})", R"("created_at")");
        row("message is_read text", "Message", R"({"is_read": "true"})", R"("is_read")");
        row("message whatsapp id number", "Message", R"({"whatsapp_message_id": 5})",
            R"("whatsapp_message_id")");
        // 1e300 fits a double but not the integer field, so the complaint is about the range and
        // not the type.
        row("message id out of range", "Message", R"({"id": 1e300})",
            R"("id" tem um número fora do intervalo)");
        // Numbers that no int64 or double holds, under keys the records read.
        row("ticket id beyond 64 bits", "Ticket", R"({"id": 100000000000000000000})",
            R"(o campo "id" tem um número fora do intervalo)");
        row("nested contact id beyond 64 bits", "Ticket",
            R"({"id": 1, "contact": {"id": -99999999999999999999}})",
            R"("contact.id" tem um número fora do intervalo)");
        row("message user_id beyond double", "Message", R"({"user_id": -1e400})",
            R"("user_id" tem um número fora do intervalo)");
        // In a text field the kind is judged before the size: the huge number is reported as "not
        // a text" and not as out of range.
        row("reply body beyond double", "Message", R"({"replied_to": {"body": 1e400}})",
            R"("replied_to.body" deveria ser um texto)");
        // The value is 2 to the power of 64, one more than an unsigned 64-bit integer can hold.
        row("stats open beyond 64 bits", "TicketStats", R"({"open": 18446744073709551616})",
            R"("open" tem um número fora do intervalo)");
        row("stats open 1.0", "TicketStats", R"({"open": 1.0})",
            R"("open" deveria ser um número inteiro)");
        row("stats total text", "TicketStats", R"({"total": "10"})", R"("total")");
        row("user id 1.5", "AppUser", R"({"id": 1.5})", R"("id" deveria ser um número inteiro)");
        row("user id missing", "AppUser", R"({"name": "Ana"})", R"(falta o campo "id")");
        row("user name number", "AppUser", R"({"id": 1, "name": 5})", R"("name")");
        row("user is_super text", "AppUser", R"({"id": 1, "is_super": "true"})", R"("is_super")");
        // A user's company_id refuses 2.0, while the ticket's connection_id and user_id truncate.
        // The kind is set per field and cannot be inferred from an "_id" ending.
        row("user company_id 2.0", "AppUser", R"({"id": 1, "company_id": 2.0})",
            R"("company_id" deveria ser um número inteiro)");
    }
    void typeErrors() {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        try {
            decodeAs(record, json);
            // Reached only when decoding succeeded, which is itself the failure here. Exceptions
            // other than TypeError are not caught, so they do not count as the expected refusal.
            QFAIL("decoded");
        } catch (const TypeError& e) {
            // The row holds a fragment, so the rest of the wording may change freely; the whole
            // message is printed when the fragment is not found.
            QVERIFY2(e.textForm().contains(error), qPrintable(e.textForm()));
        }
    }

    void unknownKeysIgnored() {
        // Numbers that no int64 or double holds do not matter where nobody reads them.
        const auto t = decode<Ticket>(R"({"id": 9, "unread": "3", "tags": [1, {"x": null}],
            "score": 1e400, "external_id": 123456789012345678901234567890,
            "contact": {"name": "Ana", "avatar": 5, "extra": {}, "wa_id": -1e999},
            "sector": {"name": "Suporte", "users": []},
            "connection": {"status": "CONNECTED", "qrcode": false}, "meta": {"id": "x"}})");
        QCOMPARE(t.id, 9);
        QCOMPARE(t.contact->name, QStringLiteral("Ana"));
        QCOMPARE(t.sector->name, QStringLiteral("Suporte"));
        QCOMPARE(t.connection->status, QStringLiteral("CONNECTED"));
    }

    // The rows fix the order of choice: a body that is present wins, then a media_url that is not
    // null gives "Mídia", and otherwise the preview is "Mensagem". A null or missing "replied_to"
    // gives an empty preview.
    void replyPreview_data() {
        QTest::addColumn<QByteArray>("repliedTo");  // the value of "replied_to"; empty: no key
        QTest::addColumn<QString>("preview");
        QTest::addColumn<bool>("fails");
        QTest::newRow("no key") << QByteArray() << "" << false;
        QTest::newRow("null") << QByteArray("null") << "" << false;
        QTest::newRow("body") << QByteArray(R"({"body": "Oi"})") << "Oi" << false;
        QTest::newRow("body and media")
            << QByteArray(R"({"body": "Foto", "media_url": "/f.jpg"})") << "Foto" << false;
        // An empty body still counts as present, so the preview is empty and does not fall through
        // to "Mídia".
        QTest::newRow("empty body")
            << QByteArray(R"({"body": "", "media_url": "/f.jpg"})") << "" << false;
        QTest::newRow("media only")
            << QByteArray(R"({"media_url": "/f.jpg"})") << QStringLiteral("Mídia") << false;
        QTest::newRow("null body, media") << QByteArray(R"({"body": null, "media_url": "/a"})")
                                          << QStringLiteral("Mídia") << false;
        // The media_url is tested only for being there and not null. Its type and content are not
        // examined, so 5 and "" both give "Mídia".
        QTest::newRow("media of another kind")
            << QByteArray(R"({"media_url": 5})") << QStringLiteral("Mídia") << false;
        QTest::newRow("media empty text")
            << QByteArray(R"({"media_url": ""})") << QStringLiteral("Mídia") << false;
        QTest::newRow("media null") << QByteArray(R"({"media_url": null})") << "Mensagem" << false;
        QTest::newRow("empty object") << QByteArray("{}") << "Mensagem" << false;
        // A body of the wrong type is an error even though the media could have supplied a
        // preview.
        QTest::newRow("body number")
            << QByteArray(R"({"body": 5, "media_url": "/a"})") << "" << true;
        QTest::newRow("text") << QByteArray(R"("Oi")") << "" << true;
        QTest::newRow("list") << QByteArray("[]") << "" << true;
    }
    void replyPreview() {
        QFETCH(QByteArray, repliedTo);
        QFETCH(QString, preview);
        QFETCH(bool, fails);
        // Empty bytes leave the key out altogether, while the bytes "null" write it with a null
        // value; the two cases need different texts.
        const QByteArray json = repliedTo.isEmpty()
                                    ? QByteArray(R"({"id": 1})")
                                    : R"({"id": 1, "replied_to": )" + repliedTo + "}";
        try {
            const auto m = decode<Message>(json);
            // A row marked as failing must not get this far; in the handler below, the same flag
            // rejects an error from a row that should decode.
            QVERIFY(!fails);
            QCOMPARE(m.replyPreview, preview);
        } catch (const TypeError& e) {
            QVERIFY2(fails, qPrintable(e.textForm()));
            QVERIFY(e.textForm().contains(u"replied_to"));
        }
    }

    // created_at stands for "now" when absent or unreadable; the other dates just stay empty.
    void messageCreatedAt_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("now");
        QTest::newRow("absent") << QByteArray(R"({"id": 1})") << true;
        QTest::newRow("null") << QByteArray(R"({"created_at": null})") << true;
        QTest::newRow("not a date") << QByteArray(R"({"created_at": "ontem"})") << true;
        QTest::newRow("empty text") << QByteArray(R"({"created_at": ""})") << true;
        // The text has the right shape but names a month that does not exist, so it counts as
        // unreadable and the current time is used.
        QTest::newRow("month 13") << QByteArray(R"({"created_at": "2024-13-01T00:00:00Z"})")
                                  << true;
        QTest::newRow("a date") << QByteArray(R"({"created_at": "2020-05-01T12:00:00Z"})") << false;
    }
    void messageCreatedAt() {
        QFETCH(QByteArray, json);
        QFETCH(bool, now);
        // The fallback reads the clock during decoding, so no exact value can be expected. Taking
        // the time before and after encloses it, and the bounds are inclusive because all three
        // readings may fall in the same millisecond.
        const QDateTime before = QDateTime::currentDateTime();
        const auto m = decode<Message>(json);
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(m.created_at.isValid());
        if (now) {
            QVERIFY(m.created_at >= before && m.created_at <= after);
            // The fallback is in local time, which the comparisons above cannot show because they
            // compare moments.
            QCOMPARE(m.created_at.timeSpec(), Qt::LocalTime);
        } else {
            QCOMPARE(m.created_at, utc(2020, 5, 1, 12, 0));
        }
    }

    void unreadableEditedAtIsNotEdited() {
        // Both values are texts, so neither raises a TypeError; the day-first form is not accepted
        // as a date and leaves the field empty like the plain word.
        const auto m = decode<Message>(R"({"edited_at": "ontem", "deleted_at": "31/12/2023"})");
        QVERIFY(!m.edited_at);
        QVERIFY(!m.deleted_at);
    }

    // The picture size is a courtesy of some servers: anything odd counts as unknown and never
    // fails the message.
    void pictureSize_data() {
        QTest::addColumn<QByteArray>("json");
        // Zero can stand for absent in the table because an accepted size is at least 1.
        QTest::addColumn<int>("width");  // 0: absent
        QTest::addColumn<int>("height");
        QTest::newRow("both") << QByteArray(R"({"media_width": 640, "media_height": 420})") << 640 << 420;
        QTest::newRow("absent") << QByteArray(R"({})") << 0 << 0;
        QTest::newRow("null") << QByteArray(R"({"media_width": null})") << 0 << 0;
        // The two sides are judged separately: the width sent as text is dropped, while the height
        // of 1 is kept.
        QTest::newRow("text") << QByteArray(R"({"media_width": "640", "media_height": 1})") << 0 << 1;
        // A fraction is discarded here and not truncated as in a message's id: 640.5 gives no
        // width, not 640.
        QTest::newRow("fraction") << QByteArray(R"({"media_width": 640.5})") << 0 << 0;
        QTest::newRow("zero and negative") << QByteArray(R"({"media_width": 0, "media_height": -3})") << 0 << 0;
        // The upper limit is 100000 inclusive: 100001 is dropped and 100000 is kept.
        QTest::newRow("huge") << QByteArray(R"({"media_width": 100001, "media_height": 100000})") << 0 << 100000;
    }
    void pictureSize() {
        QFETCH(QByteArray, json);
        QFETCH(int, width);
        QFETCH(int, height);
        const auto m = decode<Message>(json);
        QCOMPARE(m.media_width.value_or(0), width);
        QCOMPARE(m.media_height.value_or(0), height);
    }

    // The flags follow from an exact, case-sensitive comparison of the type: "Sent" is neither
    // sent nor system. An unfamiliar type such as "note" still decodes, with both flags false, and
    // an absent one behaves like "received".
    void derivedKinds_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("system");
        QTest::newRow("sent") << QByteArray(R"({"type": "sent"})") << true << false;
        QTest::newRow("system") << QByteArray(R"({"type": "system"})") << false << true;
        QTest::newRow("received") << QByteArray(R"({"type": "received"})") << false << false;
        QTest::newRow("absent") << QByteArray(R"({})") << false << false;
        QTest::newRow("capitalised") << QByteArray(R"({"type": "Sent"})") << false << false;
        QTest::newRow("other") << QByteArray(R"({"type": "note"})") << false << false;
    }
    void derivedKinds() {
        QFETCH(QByteArray, json);
        QFETCH(bool, sent);
        QFETCH(bool, system);
        const auto m = decode<Message>(json);
        QCOMPARE(m.isSent(), sent);
        QCOMPARE(m.isSystem(), system);
    }
};

// Supplies a main() with a core application and no GUI. The .moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
