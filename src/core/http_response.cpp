/*
 * Decides which text encoding a response body has and converts it to UTF-8 for the JSON parser.
 * responseJson() calls responseUtf8(), which asks responseEncoding(), which in turn reads the
 * Content-Type through parseMediaType(). UTF-8 and Latin-1 take short paths, and other encodings
 * go through a checking decoder.
 */
#include "http_response.h"

#include <QCoreApplication>
#include <QList>

namespace {

struct MediaType {
    QByteArray essence;  // "type/subtype", lower case
    // Unset when the header names no charset, which is different from naming one that is unknown.
    std::optional<QByteArray> charset;
};

// `Application/JSON; Charset="UTF-8"` gives the essence "application/json" and the charset "UTF-8"
// without its quotes. If charset is repeated, the last one wins.
MediaType parseMediaType(const QByteArray& value) {
    MediaType result;
    const QList<QByteArray> fields = value.split(';');
    result.essence = fields.value(0).trimmed().toLower();
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const QByteArray field = fields[i].trimmed();
        const qsizetype eq = field.indexOf('=');
        if (eq <= 0 || field.left(eq).trimmed().toLower() != "charset") continue;
        QByteArray charset = field.mid(eq + 1).trimmed();
        // The size check keeps a lone quote from counting as both opening and closing.
        if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
            charset = charset.mid(1, charset.size() - 2);
        result.charset = charset;
    }
    return result;
}

}  // namespace

QStringConverter::Encoding responseEncoding(const QByteArray& contentType) {
    const MediaType type = parseMediaType(contentType);
    // A named charset outranks the media type: JSON with an unknown charset is read as Latin-1,
    // not UTF-8.
    if (type.charset) {
        const auto known = QStringConverter::encodingForName(type.charset->constData());
        // "System" is this machine's locale, which says nothing about what a server sent.
        if (known && *known != QStringConverter::System) return *known;
        return QStringConverter::Latin1;
    }
    if (type.essence == "application/json") return QStringConverter::Utf8;
    return QStringConverter::Latin1;
}

QByteArray responseUtf8(const HttpResponse& response) {
    const QStringConverter::Encoding encoding = responseEncoding(response.contentType);
    if (encoding == QStringConverter::Utf8) {
        // Validation is the parser's job; only a leading byte order mark is dropped, as the
        // decoder would.
        if (response.body.startsWith("\xEF\xBB\xBF")) return response.body.mid(3);
        return response.body;
    }
    // Latin-1 gives each byte a character, so this conversion cannot fail. The byte E9 becomes C3
    // A9.
    if (encoding == QStringConverter::Latin1) return QString::fromLatin1(response.body).toUtf8();
    // Stateless makes an incomplete sequence at the end an error instead of something held back
    // for a next call.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    // Decoding happens when the result is turned into a QString, so hasError() means something
    // only after this line.
    const QString text = decoder.decode(response.body);
    if (decoder.hasError()) {
        throw FormatError(
            QCoreApplication::translate(
                "json", "O servidor enviou uma resposta ilegível (texto que não é %1 válido).")
                .arg(QString::fromLatin1(QStringConverter::nameForEncoding(encoding))));
    }
    return text.toUtf8();
}

JsonDocument responseJson(const HttpResponse& response) {
    return JsonDocument::parse(responseUtf8(response));
}
