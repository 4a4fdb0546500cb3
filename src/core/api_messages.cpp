// ApiService: the messages of one ticket.
#include "api_service.h"
#include "api_service_p.h"

#include "http_client.h"
#include "json_writer.h"
#include "message_list_reader.h"
#include "multipart_body.h"

namespace {

// Ticket 7 gives "/tickets/7/messages", relative to the API base that u() puts in front.
QString messagesPath(qint64 ticketId) {
    return QStringLiteral("/tickets/%1/messages").arg(ticketId);
}

// Ticket 7, message 42 and "reaction" give "/tickets/7/messages/42/reaction"; a null action leaves
// the address of the message itself, which edit and delete use.
QString messagePath(qint64 ticketId, qint64 messageId, const char* action = nullptr) {
    QString path = messagesPath(ticketId) + QLatin1Char('/') + QString::number(messageId);
    if (action) path += QLatin1Char('/') + QLatin1String(action);
    return path;
}

}  // namespace

// The parsed object points into memory owned by the document, so the document stays a named local
// until fromJson() has returned.
Message ApiService::messageOf(const HttpResponse& response) {
    const JsonDocument document = responseJson(response);
    return Message::fromJson(json::asObject(document.root(), json::theContent));
}

QCoro::Task<HttpResponse> ApiService::messagesAnswer(qint64 ticketId, QByteArray validator) {
    QString path = messagesPath(ticketId);
    co_return co_await getUnlessUnchanged(std::move(path), std::move(validator));
}

// Sends no validator of its own, so what arrives here is a full answer: a 304 to an ETag supplied
// by m_recent has already been swapped for the stored answer.
QCoro::Task<QList<Message>> ApiService::messages(qint64 ticketId) {
    const HttpResponse response = co_await messagesAnswer(ticketId);
    co_return readMessageList(response);
}

QCoro::Task<Message> ApiService::sendMessage(qint64 ticketId, QString text,
                                             std::optional<qint64> repliedToId) {
    JsonObjectWriter body;
    body.add(u"body", text);
    // Left out altogether when there is no reply target, rather than sent as null.
    if (repliedToId) body.add(u"replied_to_id", *repliedToId);
    const HttpResponse response = co_await send("POST", messagesPath(ticketId), body.toJson());
    expect(response, {200, 201});
    co_return messageOf(response);
}

// Builds its request by hand because send() takes only a JSON body, and so has to add the auth
// headers and call changeSent() itself.
QCoro::Task<Message> ApiService::uploadMedia(qint64 ticketId, QString filePath,
                                             std::optional<QString> caption,
                                             std::optional<qint64> repliedToId) {
    MultipartForm form;
    // A caption of blanks counts as none; "  hi " is sent as "hi".
    if (caption && !caption->trimmed().isEmpty())
        form.fields.append({QStringLiteral("caption"), caption->trimmed()});
    if (repliedToId)
        form.fields.append({QStringLiteral("replied_to_id"), QString::number(*repliedToId)});
    form.fileField = QStringLiteral("file");
    form.fileName = MultipartForm::fileNameOf(filePath);
    form.filePath = filePath;
    // Opened before anything is sent: a missing or unreadable file fails here.
    const std::unique_ptr<MultipartDevice> device = form.open();

    // The request holds only a raw pointer to the device; the unique_ptr in this coroutine keeps
    // it alive until the answer is in.
    HttpRequest request{"POST",
                        u(QStringLiteral("/tickets/%1/upload").arg(ticketId)),
                        authHeaders(),
                        {},
                        device.get()};
    request.headers.append({QByteArrayLiteral("Content-Type"), form.contentType()});
    request.headers.append(
        {QByteArrayLiteral("Content-Length"), QByteArray::number(device->size())});
    // Comes after open(), so a file that cannot be opened leaves m_recent untouched, and before
    // the request leaves, as in send().
    m_recent.changeSent();
    const HttpResponse response = co_await m_http.send(std::move(request));
    expect(response, {200, 201});
    co_return messageOf(response);
}

QCoro::Task<Message> ApiService::editMessage(qint64 ticketId, qint64 messageId, QString text) {
    const HttpResponse response = co_await send("PUT", messagePath(ticketId, messageId),
                                                JsonObjectWriter().add(u"body", text).toJson());
    expect(response, {200});
    co_return messageOf(response);
}

QCoro::Task<> ApiService::deleteMessage(qint64 ticketId, qint64 messageId) {
    const HttpResponse response = co_await send("DELETE", messagePath(ticketId, messageId));
    expect(response, {200});
}

// The answer's body is not read: the caller learns of success but gets no updated message.
QCoro::Task<> ApiService::reactMessage(qint64 ticketId, qint64 messageId, QString emoji) {
    const HttpResponse response =
        co_await send("POST", messagePath(ticketId, messageId, "reaction"),
                      JsonObjectWriter().add(u"emoji", emoji).toJson());
    expect(response, {200, 201});
}

// ticketId is where the message is now and goes in the path; targetTicketId goes in the body. Both
// are qint64, so swapped arguments would still compile.
QCoro::Task<Message> ApiService::forwardMessage(qint64 ticketId, qint64 messageId,
                                                qint64 targetTicketId) {
    const HttpResponse response =
        co_await send("POST", messagePath(ticketId, messageId, "forward"),
                      JsonObjectWriter().add(u"target_ticket_id", targetTicketId).toJson());
    expect(response, {200, 201});
    co_return messageOf(response);
}
