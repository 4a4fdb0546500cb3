// The charset of a response and the decoding of its body: the input's first line is the
// Content-Type value, the rest the body. Decoding and parsing either succeed or throw
// FormatError; a body decoded to UTF-8 is valid UTF-8.
#include "errors.h"
#include "fuzz_check.h"
#include "http_response.h"

#include <QStringDecoder>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = fuzzInput(data, size);
    const qsizetype newline = input.indexOf('\n');
    HttpResponse response;
    response.status = 200;
    response.contentType = newline < 0 ? input : input.left(newline);
    response.body = newline < 0 ? QByteArray() : input.mid(newline + 1);

    (void)responseEncoding(response.contentType);
    try {
        const QByteArray utf8 = responseUtf8(response);
        QStringDecoder check(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        (void)check.decode(utf8);
        FUZZ_CHECK(!check.hasError());
    } catch (const FormatError&) {
    }
    try {
        (void)responseJson(response);
    } catch (const FormatError&) {
    }
    return 0;
}
