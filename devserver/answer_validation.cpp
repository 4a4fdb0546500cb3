/*
 * Turns a finished JSON answer into the form that goes on the wire: a successful GET gets a tag, a
 * client that already holds that tag gets a 304, and larger bodies are gzipped. The choice to
 * compress comes first because it is part of the tag; tags are compared next, so a match costs no
 * compression. If compression fails, the plain body goes out instead.
 */
#include "answer_validation.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <zlib.h>

#include <string>
#include <string_view>

namespace {

// Smaller answers fit in one packet either way.
constexpr std::size_t kCompressFrom = 1024;

bool isJson(const httplib::Response& res) {
    return res.get_header_value("Content-Type").rfind("application/json", 0) == 0;
}

// Whether `test` holds for one item of a comma-separated header value (items trimmed).
template <typename Test>
bool anyItem(const std::string& value, Test test) {
    // For "a, gzip" the first pass tests "a" and moves on to index 2; the second trims " gzip" to
    // "gzip". An empty value never reaches the test and gives false.
    std::size_t at = 0;
    while (at < value.size()) {
        std::size_t end = value.find(',', at);
        if (end == std::string::npos) end = value.size();
        std::string_view item(value.data() + at, end - at);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (test(item)) return true;
        at = end + 1;
    }
    return false;
}

bool acceptsGzip(const httplib::Request& req) {
    // "gzip" as a coding of the list, unless given a zero weight ("q=0", not "q=0.5").
    return anyItem(req.get_header_value("Accept-Encoding"), [](std::string_view item) {
        std::string_view coding = item.substr(0, item.find(';'));
        while (!coding.empty() && coding.back() == ' ') coding.remove_suffix(1);
        // In "gzip;q=0" the match is at 5 and 5 + 3 is the item's length, so the coding is
        // refused; in "gzip;q=0.5" a dot follows the match, so it is accepted.
        const std::size_t weight = item.find("q=0");
        const bool refused = weight != std::string_view::npos &&
                             (weight + 3 == item.size() || item[weight + 3] != '.');
        return coding == "gzip" && !refused;
    });
}

std::string gzip(const std::string& body) {
    z_stream stream{};
    // 15 + 16: a gzip wrapper rather than zlib's own.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound covers the worst case, so one deflate call with Z_FINISH has room to complete
    // the stream.
    std::string out(deflateBound(&stream, uLong(body.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = uInt(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // Empty means failure. Even an empty body gives a gzip header and trailer, so a finished
    // stream cannot be mistaken for it.
    return result == Z_STREAM_END ? out : std::string();
}

// Both forms hash the uncompressed body and differ only by the suffix, so the gzip tag is known
// before any compression. The quotes are part of the tag, and 32 hex digits keep the first 16
// bytes of the digest.
std::string etagOf(const std::string& body, bool gzipped) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(body.data(), qsizetype(body.size())), QCryptographicHash::Sha256);
    return '"' + digest.toHex().left(32).toStdString() + (gzipped ? "-gzip\"" : "\"");
}

// Whether an If-None-Match value names `etag` (or is "*"); weak forms compare by their tag.
bool names(const std::string& ifNoneMatch, const std::string& etag) {
    return anyItem(ifNoneMatch, [&etag](std::string_view item) {
        if (item.substr(0, 2) == "W/") item.remove_prefix(2);
        return item == "*" || item == etag;
    });
}

void setBody(httplib::Response& res, std::string body) {
    res.body = std::move(body);
    // set_header adds an entry beside an existing one, so the old length has to be erased first.
    res.headers.erase("Content-Length");
    res.set_header("Content-Length", std::to_string(res.body.size()));
}

}  // namespace

void validateAndCompress(const httplib::Request& req, httplib::Response& res) {
    if (!isJson(res) || res.is_chunked_content_provider_ || res.content_provider_) return;
    res.set_header("Vary", "Accept-Encoding");
    const bool compress = acceptsGzip(req) && res.body.size() >= kCompressFrom;
    const bool validated = req.method == "GET" && res.status == 200;
    std::string etag;
    if (validated) {
        etag = etagOf(res.body, compress);
        res.set_header("ETag", etag);
        if (req.has_header("If-None-Match") && names(req.get_header_value("If-None-Match"), etag)) {
            // No body, so no Content-Type or Content-Length either.
            res.status = 304;
            res.body.clear();
            res.headers.erase("Content-Type");
            res.headers.erase("Content-Length");
            return;
        }
    }
    if (compress) {
        std::string packed = gzip(res.body);
        if (packed.empty()) {
            // Not compressed after all: the identity form, under its own tag.
            if (validated) {
                res.headers.erase("ETag");
                // The failed attempt left res.body uncompressed, so it still matches this tag.
                res.set_header("ETag", etagOf(res.body, false));
            }
            return;
        }
        res.set_header("Content-Encoding", "gzip");
        setBody(res, std::move(packed));
    }
}
