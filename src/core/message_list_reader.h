#pragma once
// MessageListReader: turns the successive answers of one conversation's message list into
// records, parsing only what changed. The poll of a long conversation mostly brings the very
// same bytes again, or the same bytes with messages added at the end, or with a change near the
// end (a delivery mark on the latest messages):
// - bytes equal to the previous answer's are not parsed at all;
// - otherwise the answer is compared with the previous one byte for byte; the elements before
//   the first difference are the previous records, and only the rest of the list is parsed
//   (from the element where the difference falls);
// - a 304 to a request that sent validator() (the ETag of the last answer read) is that answer.
// - an answer that differs early (an edit of an old message) is in effect parsed whole.
// Every answer still follows the rules of ApiService::messages: a bare JSON list of objects,
// one faulty element fails the whole answer. One reader serves one conversation.

#include "http_response.h"
#include "records.h"

#include <QByteArray>
#include <QList>

struct MessageListRead {
    QList<Message> messages;  // the whole list, in the server's order
    qsizetype unchanged = 0;  // leading records that are the previous answer's records
    bool same = false;        // the answer repeats the previous one: `messages` is its list
};

class MessageListReader {
public:
    // Throws FormatError or TypeError as ApiService::messages does; after a failure the reader
    // still compares with the last answer it could read.
    MessageListRead read(const HttpResponse& response);
    // The ETag of the last answer read, to send as "If-None-Match"; empty when that answer had
    // none, or after a failed read (the next answer comes whole).
    [[nodiscard]] const QByteArray& validator() const { return m_etag; }
    // Forgets the previous answer (another conversation).
    void reset();

private:
    MessageListRead readBody(const HttpResponse& response);
    MessageListRead readWhole(const HttpResponse& response);

    QByteArray m_contentType;
    QByteArray m_body;
    QByteArray m_etag;
    // Where each element of the previous body begins; empty when the body cannot be split
    // (not UTF-8 as sent, a byte order mark, not a list of objects).
    QList<qsizetype> m_starts;
    QList<Message> m_messages;
};

// The whole answer, parsed without any previous one: what ApiService::messages gives.
[[nodiscard]] QList<Message> readMessageList(const HttpResponse& response);
