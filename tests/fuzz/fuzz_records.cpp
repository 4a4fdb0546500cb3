// Every record's fromJson over the JSON reader. The first byte picks the record kind, the rest
// is the server's JSON text. Any text must either read or fail with a Failure (FormatError,
// TypeError); the kept-kind reading of the whole document (toVariant, textForm) never fails.
#include "errors.h"
#include "fuzz_check.h"
#include "json_read.h"
#include "records.h"

namespace {

void readAs(uint8_t kind, simdjson::dom::object o) {
    switch (kind % 7) {
    case 0: (void)AppUser::fromJson(o); break;
    case 1: (void)Contact::fromJson(o); break;
    case 2: (void)Connection::fromJson(o); break;
    case 3: (void)Sector::fromJson(o); break;
    case 4: (void)Ticket::fromJson(o); break;
    case 5: (void)Message::fromJson(o); break;
    default: (void)TicketStats::fromJson(o); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QByteArray text = fuzzInput(data + 1, size - 1);
    try {
        const JsonDocument document = JsonDocument::parse(text);
        (void)json::toVariant(document.root());
        (void)json::textForm(document.root());
        readAs(data[0], json::asObject(document.root(), json::theContent));
    } catch (const Failure&) {
        // Refused with a message: what a bad answer must do.
    }
    return 0;
}
