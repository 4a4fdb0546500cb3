/*
 * Builds one JSON object by appending to a single byte buffer: each add() has key() write the
 * separator and the name, then appends the value and returns the writer so that calls chain. Names
 * and text values both go through quote(), which walks the UTF-16 units once and picks an escape
 * or UTF-8 for each.
 */
#include "json_writer.h"

namespace {

void appendEscape(QByteArray& out, char16_t unit) {
    static constexpr char hex[] = "0123456789abcdef";
    out += "\\u";
    out += hex[(unit >> 12) & 0xF];
    out += hex[(unit >> 8) & 0xF];
    out += hex[(unit >> 4) & 0xF];
    out += hex[unit & 0xF];
}

}  // namespace

QByteArray JsonObjectWriter::quote(QStringView text) {
    QByteArray out;
    // Exact for plain ASCII with its two quotes; escapes and accented letters make the buffer
    // grow.
    out.reserve(text.size() + 2);
    out += '"';
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // Each matched case continues the for loop, so its unit is not written a second time
        // below.
        switch (c) {
            case u'"':
                out += "\\\"";
                continue;
            case u'\\':
                out += "\\\\";
                continue;
            case u'\b':
                out += "\\b";
                continue;
            case u'\f':
                out += "\\f";
                continue;
            case u'\n':
                out += "\\n";
                continue;
            case u'\r':
                out += "\\r";
                continue;
            case u'\t':
                out += "\\t";
                continue;
            default:
                break;
        }
        if (c < 0x20) {
            appendEscape(out, c);
        } else if (c < 0x80) {
            out += char(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n &&
                   QChar::isLowSurrogate(text[i + 1].unicode())) {
            // Both halves must be converted together, as neither is a character alone; the extra
            // step of i then skips the low half.
            out += text.mid(i, 2).toUtf8();
            ++i;
        } else if (QChar::isSurrogate(c)) {
            // Not encodable as UTF-8; the escape keeps the text as it was given.
            appendEscape(out, c);
        } else {
            out += text.mid(i, 1).toUtf8();
        }
    }
    out += '"';
    return out;
}

void JsonObjectWriter::key(QStringView key) {
    // The buffer holds just the opening brace, size 1, until the first key, which therefore gets
    // no comma.
    if (m_out.size() > 1) m_out += ',';
    m_out += quote(key);
    m_out += ':';
}

JsonObjectWriter& JsonObjectWriter::add(QStringView k, QStringView text) {
    key(k);
    m_out += quote(text);
    return *this;
}

JsonObjectWriter& JsonObjectWriter::add(QStringView k, qint64 number) {
    key(k);
    m_out += QByteArray::number(number);
    return *this;
}

JsonObjectWriter& JsonObjectWriter::add(QStringView k, bool flag) {
    key(k);
    m_out += flag ? "true" : "false";
    return *this;
}
