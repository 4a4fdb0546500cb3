#include "content_decoding.h"

#include "errors.h"
#include "http_client.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace {

// Past this size an answer may not inflate by more than kMostRatio.
constexpr qsizetype kRatioCheckedFrom = 10 * 1024 * 1024;
constexpr qsizetype kMostRatio = 40;

[[noreturn]] void unreadable() {
    throw NetworkError(HttpClient::transportFailureText(QNetworkReply::ProtocolFailure));
}

// The size a single gzip member says it inflates to (its last four bytes), within what the
// ratio check lets through; 0 when the body is no gzip member.
qsizetype announcedSize(const QByteArray& packed) {
    if (packed.size() < 18 || uchar(packed[0]) != 0x1f || uchar(packed[1]) != 0x8b) return 0;
    const auto* end = reinterpret_cast<const uchar*>(packed.constData() + packed.size());
    const quint32 size = quint32(end[-4]) | quint32(end[-3]) << 8 | quint32(end[-2]) << 16 |
                         quint32(end[-1]) << 24;
    return std::min<qsizetype>(size, std::max(kRatioCheckedFrom, packed.size() * kMostRatio));
}

}  // namespace

bool isDeflated(const QByteArray& contentEncoding) {
    const QByteArray coding = contentEncoding.trimmed().toLower();
    return coding == "gzip" || coding == "x-gzip" || coding == "deflate";
}

QByteArray inflateBody(const QByteArray& packed) {
    if (packed.isEmpty()) return {};
    z_stream stream{};
    // 15 + 32: the window of either wrapper, told apart by its header.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) unreadable();
    struct End {
        z_stream& stream;
        ~End() { inflateEnd(&stream); }
    } end{stream};

    QByteArray plain;
    plain.resize(std::max<qsizetype>(announcedSize(packed), 4096));
    qsizetype filled = 0;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    for (;;) {
        if (filled == plain.size()) {
            if (filled >= kRatioCheckedFrom && filled / packed.size() > kMostRatio) unreadable();
            plain.resize(std::min<qsizetype>(filled * 2, INT_MAX - 1));
            if (filled == plain.size()) unreadable();
        }
        stream.next_out = reinterpret_cast<Bytef*>(plain.data() + filled);
        stream.avail_out = uInt(std::min<qsizetype>(plain.size() - filled, UINT_MAX));
        const uInt room = stream.avail_out;
        const int result = inflate(&stream, Z_NO_FLUSH);
        filled += room - stream.avail_out;
        if (result == Z_STREAM_END) {
            if (stream.avail_in == 0) break;
            // Another gzip member follows.
            if (inflateReset(&stream) != Z_OK) unreadable();
            continue;
        }
        if (result == Z_BUF_ERROR && stream.avail_in == 0) unreadable();  // cut short
        if (result != Z_OK && result != Z_BUF_ERROR) unreadable();
    }
    if (filled >= kRatioCheckedFrom && filled / packed.size() > kMostRatio) unreadable();
    plain.resize(filled);
    return plain;
}
