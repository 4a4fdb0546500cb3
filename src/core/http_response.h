#pragma once
// A whole HTTP response as ApiService reads it, and the one way its body becomes JSON.
//
// Bodies are decoded by the charset parameter of their Content-Type: a charset Qt's converters
// know is used; "application/json" without charset is UTF-8; anything else (no charset, an
// unknown one, no Content-Type at all) is ISO-8859-1. Bytes invalid in the chosen encoding are a
// FormatError, never a silent replacement character. UTF-8 bodies (the common case) go to the
// JSON parser as they are, since it validates UTF-8 itself.

#include "json_read.h"

#include <QByteArray>
#include <QStringConverter>

#include <optional>

struct HttpResponse {
    int status = 0;
    QByteArray contentType;  // the raw header value, empty when absent
    QByteArray body;
    QByteArray location;  // the Location header, for redirects
    QByteArray etag;      // the ETag header as sent, empty when absent

    // 304: the answer the request's validator names still holds; there is no body.
    [[nodiscard]] bool notModified() const { return status == 304; }
};

// The encoding a body with this Content-Type value is read in.
[[nodiscard]] QStringConverter::Encoding responseEncoding(const QByteArray& contentType);
// The body as UTF-8 text; throws FormatError when its bytes are invalid in its encoding.
[[nodiscard]] QByteArray responseUtf8(const HttpResponse& response);
// The body decoded and parsed; throws FormatError.
[[nodiscard]] JsonDocument responseJson(const HttpResponse& response);
