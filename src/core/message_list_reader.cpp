#include "message_list_reader.h"

#include "api_service_p.h"

#include <cstring>

namespace {

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The index of the final ']' of a body that holds a JSON list, or -1.
qsizetype closingBracketOf(const QByteArray& body) {
    qsizetype i = body.size() - 1;
    while (i >= 0 && isJsonSpace(body[i])) --i;
    return i >= 0 && body[i] == ']' ? i : -1;
}

QList<Message> messagesOf(const JsonDocument& document) {
    return recordsOf<Message>(json::asArray(document.root(), json::theContent));
}

}  // namespace

QList<Message> readMessageList(const HttpResponse& response) {
    return messagesOf(responseJson(response));
}

void MessageListReader::reset() {
    m_contentType.clear();
    m_body.clear();
    m_closingBracket = -1;
    m_messages.clear();
}

MessageListRead MessageListReader::read(const HttpResponse& response) {
    if (response.contentType == m_contentType && response.body == m_body && !m_body.isEmpty())
        return {m_messages, m_messages.size(), true};

    // Only a UTF-8 body reaches the parser as sent, so only then can its bytes be split.
    const bool sameEncoding = response.contentType == m_contentType &&
                              responseEncoding(response.contentType) == QStringConverter::Utf8;
    const qsizetype close = m_closingBracket;
    if (!sameEncoding || close < 0 || m_messages.isEmpty() || response.body.size() <= close ||
        std::memcmp(response.body.constData(), m_body.constData(), size_t(close)) != 0)
        return readWhole(response);

    // The previous elements come back unchanged. Everything before `close` is those complete
    // objects, so the parse state there is "inside the list, after an element": what follows
    // must be the end of the list or a comma and further elements.
    qsizetype at = close;
    while (at < response.body.size() && isJsonSpace(response.body[at])) ++at;
    if (at >= response.body.size() || response.body[at] != ',') return readWhole(response);

    QByteArray tail;
    tail.reserve(response.body.size() - at + 1);
    tail.append('[');
    tail.append(response.body.constData() + at + 1, response.body.size() - at - 1);
    const QList<Message> added = messagesOf(JsonDocument::parse(tail));

    MessageListRead result;
    result.messages = m_messages;
    result.messages.append(added);
    result.unchanged = m_messages.size();
    m_contentType = response.contentType;
    m_body = response.body;
    m_closingBracket = closingBracketOf(m_body);
    m_messages = result.messages;
    return result;
}

MessageListRead MessageListReader::readWhole(const HttpResponse& response) {
    MessageListRead result;
    result.messages = readMessageList(response);
    m_contentType = response.contentType;
    m_body = response.body;
    m_closingBracket = responseEncoding(response.contentType) == QStringConverter::Utf8 &&
                               !m_body.startsWith("\xEF\xBB\xBF")
                           ? closingBracketOf(m_body)
                           : -1;
    m_messages = result.messages;
    return result;
}
