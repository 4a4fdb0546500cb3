/*
 * Turns the command line into a set of options or into a text and an exit code for the caller to
 * print and return. The arguments are read once from left to right, with the value of an option
 * taken from the argument after it, and reading stops at the first problem. An option given twice
 * keeps its last value. Rules that involve several options are checked after the loop, when the
 * order in which they were given no longer matters.
 */
#include "options.h"

#include <charconv>

// The defaults named here are plain text. The parser starts from a default-constructed Options, so
// a changed default has to be changed in this text as well.
static const char* const kUsage =
    R"(Usage: kovalinth-devserver [options]

Demo and test server of the Kovalinth attendant client. Prints the origin it listens on
on the first line of its output, then the demo account.

  --host ADDRESS         address to listen on (default 127.0.0.1)
  --port P               port (default 8080; 0 picks a free one)
  --tickets N            demo attendant's open list holds N tickets (queue, pending and
                         closed get N/4 each); default: the seeded company only
  --messages M           the showcase conversation (ticket 1) holds M messages
  --life / --no-life     simulated customers write and arrive every few seconds (default on)
  --delay-ms MS          wait MS milliseconds before answering each request
  --fail-rate R          share (0..1) of requests answered 500
  --truncate-rate R      share of answers whose body is cut in half
  --garbage-rate R       share of answers whose body is replaced by an HTML page
  --drop-rate R          share of answers whose connection is dropped mid-body
  --seed S               seed of the generated data and the fault draws (default 20240501)
  --cert FILE --key FILE serve HTTPS with this certificate and private key (PEM)
  --upload-limit-mb MB   largest accepted upload (default 64)
  --data-shape list|data ticket lists as a bare list (default) or as {"data": [...]}
  --media-dir DIR        keep uploads and generated media in DIR (default: a private
                         temporary folder removed at exit)
  --help                 this text
)";

namespace {

// Accepts the text only if all of it is a number that fits T: "80x" stops at the x, so `ptr` isn't
// the end, and an empty text or a value out of range sets `ec`. from_chars skips no blanks and
// takes no plus sign, so " 80" and "+80" are refused too.
template <typename T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool parseRate(const std::string& text, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(text, &used);
        // stod also reads "nan", but a comparison with it is false, so it fails the range test.
        // Text without a number throws and is refused in the catch.
        return used == text.size() && out >= 0 && out <= 1;
    } catch (...) {
        return false;
    }
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    Options o;
    // Every refusal leaves with code 2 and no options, which is how main tells it from the help
    // text with code 0.
    auto fail = [](std::string text) {
        return ParsedOptions{std::nullopt, std::move(text) + "\n(see --help)\n", 2};
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // Takes effect when it is reached: "--help --port x" prints the help, while "--port x
        // --help" fails on the port first.
        if (name == "--help" || name == "-h") return {std::nullopt, kUsage, 0};
        if (name == "--life") {
            o.life = true;
            continue;
        }
        if (name == "--no-life") {
            o.life = false;
            continue;
        }
        // The flags without a value have been handled above, so what comes here needs one more
        // argument. A last argument that is misspelt ends here as well, which is why the message
        // names both causes.
        if (i + 1 >= args.size()) return fail("Option without a value or unknown: " + name);
        // The next argument is taken whatever it looks like: "--host --no-life" sets the host to
        // "--no-life" and leaves the simulation as it was.
        const std::string& v = args[++i];
        bool ok = true;
        if (name == "--host") {
            o.host = v;
            ok = !v.empty();
        } else if (name == "--port") {
            // The range is tested only after a successful parse. 0 is allowed because it asks main
            // for a free port.
            ok = parseNumber(v, o.port) && o.port >= 0 && o.port <= 65535;
        } else if (name == "--tickets") {
            ok = parseNumber(v, o.tickets) && o.tickets >= 0 && o.tickets <= 200000;
        } else if (name == "--messages") {
            ok = parseNumber(v, o.messages) && o.messages >= 0 && o.messages <= 1000000;
        } else if (name == "--delay-ms") {
            ok = parseNumber(v, o.delayMs) && o.delayMs >= 0 && o.delayMs <= 600000;
        } else if (name == "--fail-rate") {
            ok = parseRate(v, o.failRate);
        } else if (name == "--truncate-rate") {
            ok = parseRate(v, o.truncateRate);
        } else if (name == "--garbage-rate") {
            ok = parseRate(v, o.garbageRate);
        } else if (name == "--drop-rate") {
            ok = parseRate(v, o.dropRate);
        } else if (name == "--seed") {
            ok = parseNumber(v, o.seed);
        } else if (name == "--cert") {
            o.certFile = v;
        } else if (name == "--key") {
            o.keyFile = v;
        } else if (name == "--upload-limit-mb") {
            std::int64_t mb = 0;
            ok = parseNumber(v, mb) && mb > 0 && mb <= 4096;
            o.uploadLimitBytes = mb * 1024 * 1024;
        } else if (name == "--data-shape") {
            ok = v == "list" || v == "data";
            o.dataShape = v == "data";
        } else if (name == "--media-dir") {
            o.mediaDir = v;
            ok = !v.empty();
        } else {
            return fail("Unknown option: " + name);
        }
        // A field may already hold the refused value at this point, but `o` is dropped with the
        // return, so it doesn't reach the caller.
        if (!ok) return fail("Invalid value for " + name + ": " + v);
    }
    // Comparing the two tests for emptiness is true when exactly one of the files was given.
    if (o.certFile.empty() != o.keyFile.empty()) return fail("--cert and --key go together");
    // The rates are shares of the same whole, so their sum is limited as well: 0.5, 0.3 and 0.3
    // each pass parseRate but add up to 1.1 and are refused.
    if (o.failRate + o.truncateRate + o.garbageRate + o.dropRate > 1)
        return fail("The fault rates add up to more than 1");
    return {o, {}, 0};
}
