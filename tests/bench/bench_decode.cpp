// Decoding speed of the two largest answers: a 10,000-ticket list and a 10,000-message list.
// Builds both bodies in memory, then times JSON parsing alone and parsing plus fromJson of every
// record, best of several rounds. Prints figures only; never fails on a time.
#include "json_read.h"
#include "records.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRecords = 10000;
constexpr int kRounds = 15;

// ticketList() indexes the first names with i % 10 and the last names with (i / 10) % 10, so
// neither table may drop below ten entries. Record 37 becomes "Antônio Pereira", and the 100 pairs
// repeat from record 100 on.
const char* const kFirstNames[] = {"Ana",    "João",      "Maria",   "José",    "Luíza",
                                   "Sérgio", "Conceição", "Antônio", "Letícia", "Caio"};
const char* const kLastNames[] = {"Souza", "Araújo",    "Gonçalves", "Pereira", "Simões",
                                  "Lima",  "Magalhães", "Conceição", "Brandão", "Assunção"};
// Both builders index this table with i % 6 and paste the text into a JSON string unescaped, so a
// quote, backslash or line break in an entry would make the body invalid.
const char* const kTexts[] = {
    "Bom dia! Gostaria de saber a situação do meu pedido nº 4521, já faz uma semana.",
    "Olá, a cobrança veio em duplicidade no cartão, vocês podem verificar por favor?",
    "Obrigado pelo retorno, vou aguardar a confirmação do envio até amanhã à tarde.",
    "Não consegui acessar a área do cliente, aparece a mensagem de senha inválida 😕",
    "Pode me enviar o boleto atualizado? O anterior venceu ontem e não paguei ainda.",
    "Perfeito, já recebi o produto. Está tudo certo, atendimento excelente! 👏",
};
// The order matters: ticketList() takes the status from i % 4 and fills queue_position when i % 4
// == 1, which is the place of "queue" here. Moving it would give queue positions to tickets of
// another status.
const char* const kStatuses[] = {"open", "queue", "pending", "closed"};
const char* const kSectors[] = {"Financeiro", "Suporte Técnico", "Comercial", "Logística"};

// Formats in two passes: the first vsnprintf writes nothing and returns the length, the second
// fills an array of just that size. Each pass uses up its va_list, hence the copy. The arguments
// must match the pattern in number and type, since nothing here checks them.
QByteArray format(const char* pattern, ...) {
    va_list args, copy;
    va_start(args, pattern);
    va_copy(copy, args);
    QByteArray out(std::vsnprintf(nullptr, 0, pattern, copy), Qt::Uninitialized);
    va_end(copy);
    // The extra byte is for the terminating zero, which QByteArray keeps room for beyond size().
    std::vsnprintf(out.data(), size_t(out.size()) + 1, pattern, args);
    va_end(args);
    return out;
}

// Months are cut to 28 days (40320 minutes), so each date exists in every month. The seconds
// repeat the minute number: i = 1500 gives 2024-01-02T01:00:00.878500Z.
QByteArray dateText(int i) {
    // 2024-01-01 plus i minutes, as the server writes it (microseconds, UTC).
    const int day = 1 + (i / 1440) % 28, hour = (i / 60) % 24, minute = i % 60;
    return format("2024-%02d-%02dT%02d:%02d:%02d.%06dZ", 1 + (i / 40320) % 12, day, hour, minute,
                  i % 60, (i * 7919) % 1000000);
}

QByteArray ticketList() {
    QByteArray out = "[";
    for (int i = 0; i < kRecords; ++i) {
        if (i) out += ',';
        const QByteArray name = QByteArray(kFirstNames[i % 10]) + ' ' + kLastNames[(i / 10) % 10];
        const char* status = kStatuses[i % 4];
        out +=
            format(R"({"id":%d,"protocol":"2024%06d","status":"%s","last_message":"%s",)"
                   R"("last_message_at":"%s","created_at":"%s","unread_messages":%d,)"
                   R"("contact":{"id":%d,"name":"%s","phone":"55119%08d","email":null,)"
                   R"("profile_pic_url":"https://pps.whatsapp.net/v/t61/%d.jpg"},)"
                   R"("queue_position":%s,)"
                   R"("sector":{"id":%d,"name":"%s","color":"\u00230E7C66","active":true,)"
                   R"("greeting_message":"Olá! Você está na fila de %s.","tickets_count":%d},)"
                   R"("connection":{"id":%d,"name":"WhatsApp Atendimento %d","provider":"cloud",)"
                   R"("status":"CONNECTED","phone":"551130%06d","is_imported":false},)"
                   R"("observations":%s,"connection_id":%d,"user_id":%s})",
                   100000 + i, i, status, kTexts[i % 6], dateText(i).constData(),
                   dateText(i / 2).constData(), i % 5, 50000 + i, name.constData(), i, i,
                   i % 4 == 1 ? QByteArray::number(i % 40 + 1).constData() : "null", i % 4 + 1,
                   kSectors[i % 4], kSectors[i % 4], 100 + i % 37, i % 3 + 1, i % 3 + 1, i % 3,
                   i % 7 == 0 ? "\"Cliente prefere contato à tarde.\"" : "null", i % 3 + 1,
                   status[0] == 'q' ? "null" : QByteArray::number(i % 25 + 1).constData());
    }
    out += ']';
    return out;
}

// Forty consecutive messages share a ticket, so 0 to 39 belong to ticket 100000. The flags follow
// different divisors to mix the optional fields: record 18 is a received reply with media, record
// 117 a sent, edited message with media. Replies fall on multiples of 6, so they are always
// received ones.
QByteArray messageList() {
    QByteArray out = "[";
    for (int i = 0; i < kRecords; ++i) {
        if (i) out += ',';
        const bool sent = i % 2 == 1, media = i % 9 == 0, reply = i % 6 == 0;
        out += format(
            R"({"id":%d,"ticket_id":%d,"user_id":%s,"type":"%s","body":"%s",)"
            R"("media_url":%s,"media_type":%s,"is_read":%s,"created_at":"%s",)"
            R"("replied_to_id":%s,"edited_at":%s,"deleted_at":null,"replied_to":%s,)"
            R"("whatsapp_message_id":"wamid.HBgNNTUxMTk5OTk5%08dFQIAEhgU"})",
            900000 + i, 100000 + i / 40, sent ? "7" : "null", sent ? "sent" : "received",
            kTexts[i % 6], media ? "\"/storage/media/2024/01/arquivo.jpg\"" : "null",
            media ? "\"image\"" : "null", i % 3 ? "true" : "false", dateText(i).constData(),
            reply ? QByteArray::number(900000 + i - 1).constData() : "null",
            i % 13 == 0 ? ("\"" + dateText(i + 1) + "\"").constData() : "null",
            reply ? R"({"id":1,"body":"Pode mandar o boleto?","media_url":null})" : "null", i);
    }
    out += ']';
    return out;
}

// Decodes every record of the list into `out`; the records outlive the timing, so that freeing
// them is not counted as decoding.
template <typename Record>
qint64 decodeAll(const QByteArray& body, std::vector<Record>& out) {
    // The elements read below are views into the parsed document, so it has to stay in scope until
    // the last record is built.
    const JsonDocument doc = JsonDocument::parse(body);
    const auto list = json::asArray(doc.root(), "list");
    // One allocation up front, inside the timing, keeps regrowth of the vector out of the figure.
    out.reserve(list.size());
    for (simdjson::dom::element e : list)
        out.push_back(Record::fromJson(json::asObject(e, "item")));
    // Counts the whole vector, so `out` must come in empty: records left from an earlier round
    // would make 20000 and bestOf() would stop the program.
    return qint64(out.size());
}

// Touches no record beyond asking the array for its size, which gives bestOf() the count it
// checks.
qint64 parseOnly(const QByteArray& body) {
    const JsonDocument doc = JsonDocument::parse(body);
    return qint64(json::asArray(doc.root(), "list").size());
}

// Best time of kRounds runs, in seconds. `run` gets a fresh round number and must give the
// record count every time; `after` runs outside the timing.
double bestOf(const std::function<qint64()>& run, const std::function<void()>& after = {}) {
    // Starts at the largest value so that the first round always replaces it. The minimum is kept
    // because interruptions by other work only ever lengthen a round.
    qint64 best = std::numeric_limits<qint64>::max();
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const qint64 n = run();
        // Read before `after` and the count check, so neither adds to the time.
        const qint64 ns = timer.nsecsElapsed();
        if (after) after();
        // A wrong count means the round did not do the work being timed, so the program ends with
        // status 1 instead of printing a figure.
        if (n != kRecords) {
            std::fprintf(stderr, "decoded %lld records, expected %d\n", n, kRecords);
            std::exit(1);
        }
        best = std::min(best, ns);
    }
    return double(best) / 1e9;
}

// MB means 10^6 bytes here. A body of 5,000,000 bytes done in 0.01 s prints 5.00 MB, 10.00 ms,
// 500.0 MB/s and 1000000 records/s.
void report(const char* what, const QByteArray& body, double seconds) {
    std::printf("%-26s %7.2f MB  %8.2f ms  %8.1f MB/s  %10.0f records/s\n", what,
                double(body.size()) / 1e6, seconds * 1e3, double(body.size()) / 1e6 / seconds,
                kRecords / seconds);
}

}  // namespace

int main() {
    const QByteArray tickets = ticketList();
    const QByteArray messages = messageList();
    std::printf("best of %d rounds, %d records per list\n", kRounds, kRecords);
    std::vector<Ticket> ticketRecords;
    std::vector<Message> messageRecords;
    report("tickets: parse only", tickets, bestOf([&] { return parseOnly(tickets); }));
    // Swapping with an empty vector releases the storage as well as the records, which clear()
    // would not, so each round starts from the same state and pays for its own allocation.
    report("tickets: parse + fromJson", tickets,
           bestOf([&] { return decodeAll(tickets, ticketRecords); },
                  [&] { std::vector<Ticket>().swap(ticketRecords); }));
    // The vector is local to the timed function, so its destruction falls inside the measurement.
    // The difference from the line above it in the output is the cost of freeing.
    report("tickets: ... + freeing", tickets, bestOf([&] {
               std::vector<Ticket> records;
               return decodeAll(tickets, records);
           }));
    report("messages: parse only", messages, bestOf([&] { return parseOnly(messages); }));
    report("messages: parse + fromJson", messages,
           bestOf([&] { return decodeAll(messages, messageRecords); },
                  [&] { std::vector<Message>().swap(messageRecords); }));
    report("messages: ... + freeing", messages, bestOf([&] {
               std::vector<Message> records;
               return decodeAll(messages, records);
           }));
    return 0;
}
