#include "message_list_reader.h"

#include "api_service_p.h"
#include "errors.h"
#include "shared_texts.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace {

QList<Message> messagesOf(const JsonDocument& document) {
    QList<Message> messages = recordsOf<Message>(json::asArray(document.root(), json::theContent));
    // Besides the types, a conversation repeats whole texts: the same answer given again, a
    // picture forwarded, the quote of one message answered twice, the same reaction.
    SharedTexts texts;
    for (Message& m : messages) {
        texts.share(m.type);
        texts.share(m.media_type);
        texts.share(m.body);
        texts.share(m.media_url);
        texts.share(m.replyPreview);
        for (Reaction& reaction : m.reactions) texts.share(reaction.emoji);
    }
    return messages;
}

// Appends to `starts` where each object directly inside the list begins, scanning `body` from
// `from` at list depth `depth` (0 before the opening bracket, 1 inside the list). Only called
// on bodies the JSON parser accepted (or is about to judge), so it need not validate: it only
// keeps track of strings and nesting. Returns false when the body is no list of objects.
bool scanElementStarts(const QByteArray& body, qsizetype from, int depth, QList<qsizetype>& starts) {
    const char* data = body.constData();
    const qsizetype size = body.size();
    for (qsizetype i = from; i < size; ++i) {
        const char c = data[i];
        if (c == '"') {
            // Jump to the closing quote: one not preceded by an odd run of backslashes.
            for (;;) {
                const void* quote = std::memchr(data + i + 1, '"', size_t(size - i - 1));
                if (!quote) return false;
                i = static_cast<const char*>(quote) - data;
                qsizetype slashes = 0;
                while (data[i - 1 - slashes] == '\\') ++slashes;
                if (slashes % 2 == 0) break;
            }
        } else if (c == '{' || c == '[') {
            if (depth == 1) {
                if (c != '{') return false;
                starts.append(i);
            }
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0) return true;
        }
    }
    return false;
}

bool isUtf8AsSent(const HttpResponse& response) {
    return responseEncoding(response.contentType) == QStringConverter::Utf8 &&
           !response.body.startsWith("\xEF\xBB\xBF");
}

}  // namespace

QList<Message> readMessageList(const HttpResponse& response) {
    return messagesOf(responseJson(response));
}

void MessageListReader::reset() {
    m_etag.clear();
    m_contentType.clear();
    m_body.clear();
    m_starts.clear();
    m_messages.clear();
}

MessageListRead MessageListReader::read(const HttpResponse& response) {
    if (response.notModified()) {
        // Only a request that sent validator() can be answered so (ApiService refuses a 304
        // to one without); one that sent an older validator is not ours to guess.
        if (m_etag.isEmpty())
            throw FormatError(QCoreApplication::translate(
                "json", "O servidor respondeu 304 sem que a lista fosse conhecida."));
        return {m_messages, m_messages.size(), true};
    }
    m_etag.clear();
    MessageListRead result = readBody(response);
    m_etag = response.etag;
    return result;
}

MessageListRead MessageListReader::readBody(const HttpResponse& response) {
    if (!m_body.isEmpty() && response.contentType == m_contentType && response.body == m_body)
        return {m_messages, m_messages.size(), true};
    if (m_starts.isEmpty() || response.contentType != m_contentType || !isUtf8AsSent(response))
        return readWhole(response);

    // The first byte that differs, and the element it falls in (or the last element, when the
    // old list ends there): the elements before it come back unchanged.
    const qsizetype common = std::min(response.body.size(), m_body.size());
    const qsizetype differ = std::mismatch(m_body.constData(), m_body.constData() + common,
                                           response.body.constData())
                                 .first -
                             m_body.constData();
    const qsizetype kept =
        std::upper_bound(m_starts.begin(), m_starts.end(), differ) - m_starts.begin() - 1;
    if (kept <= 0) return readWhole(response);
    const qsizetype resume = m_starts[kept];

    // The bytes before `resume` are the kept elements and a comma, identical in both bodies, so
    // the parse state there is "inside the list, expecting an element": the rest parses as a
    // list of its own once it gets an opening bracket.
    QByteArray rest;
    rest.reserve(response.body.size() - resume + 1);
    rest.append('[');
    rest.append(response.body.constData() + resume, response.body.size() - resume);
    QList<Message> added = messagesOf(JsonDocument::parse(rest));
    // The kept part ends in a comma, so an element must follow: an empty rest is a list that
    // ends in ",]", which the whole parse refuses with its own message.
    if (added.isEmpty()) return readWhole(response);

    QList<qsizetype> starts = m_starts.first(kept);
    if (!scanElementStarts(response.body, resume, 1, starts)) starts.clear();

    // In place: the caller's copy of the previous read is gone by now, so nothing is copied.
    m_messages.resize(kept);
    m_messages.append(std::move(added));
    m_contentType = response.contentType;
    m_body = response.body;
    m_starts = std::move(starts);
    return {m_messages, kept, false};
}

MessageListRead MessageListReader::readWhole(const HttpResponse& response) {
    MessageListRead result;
    result.messages = readMessageList(response);
    m_contentType = response.contentType;
    m_body = response.body;
    m_starts.clear();
    if (isUtf8AsSent(response) && !scanElementStarts(m_body, 0, 0, m_starts)) m_starts.clear();
    if (m_starts.size() != result.messages.size()) m_starts.clear();
    m_messages = result.messages;
    return result;
}
