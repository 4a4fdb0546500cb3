#pragma once
// MessageListReader: turns the successive answers of one conversation's message list into
// records, doing only the work each answer needs. The poll of a long conversation mostly brings
// the very same bytes again, or the same bytes with messages added at the end:
// - bytes equal to the previous answer's are not parsed at all;
// - an answer that repeats the previous one's elements byte for byte and adds elements after
//   them parses only the added elements (the earlier records are the previous ones);
// - anything else (an edit, a deletion, a read mark on an earlier message) is parsed whole.
// The rules of ApiService::messages hold for every answer: a bare JSON list of objects, one
// faulty element fails the whole answer. One reader serves one conversation.

#include "http_response.h"
#include "records.h"

#include <QByteArray>
#include <QList>

struct MessageListRead {
    QList<Message> messages;    // the whole list, in the server's order
    qsizetype unchanged = 0;    // leading records that are the previous answer's records
    bool same = false;          // the answer repeats the previous one: `messages` is its list
};

class MessageListReader {
public:
    // Throws FormatError or TypeError as ApiService::messages does; after a failure the reader
    // still compares with the last answer it could read.
    MessageListRead read(const HttpResponse& response);
    // Forgets the previous answer (another conversation).
    void reset();

private:
    MessageListRead readWhole(const HttpResponse& response);

    QByteArray m_contentType;
    QByteArray m_body;
    qsizetype m_closingBracket = -1;  // where the previous body's list ends, when it is UTF-8
    QList<Message> m_messages;
};

// The whole answer, parsed without any previous one: what ApiService::messages gives.
[[nodiscard]] QList<Message> readMessageList(const HttpResponse& response);
