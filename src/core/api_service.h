#pragma once
// ApiService: the one client of the server's REST interface under the API base (origin + "/api").
// It holds the bearer token (the only state) and turns every server operation into a coroutine
// that yields a record or throws a Failure. Operations never catch their own failures.
//
// Wire rules kept here: "Authorization: Bearer <token>" and "Accept: application/json" on every
// request but login; "Content-Type: application/json" (no charset) only on JSON bodies; a POST
// without body has no Content-Type and an empty body; JSON keys in a fixed order; responses
// decoded by their charset before JSON parsing.

#include "errors.h"
#include "http_response.h"
#include "recent_answers.h"
#include "records.h"
#include "server_origin.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <initializer_list>
#include <optional>
#include <utility>

class HttpClient;
class TokenStore;
struct HttpRequest;

class ApiService : public QObject {
    Q_OBJECT
public:
    // `http` and `tokens` must outlive the service.
    ApiService(ServerOrigin origin, HttpClient& http, TokenStore& tokens,
               QObject* parent = nullptr);

    [[nodiscard]] const ServerOrigin& origin() const { return m_origin; }
    [[nodiscard]] QString apiBase() const { return m_origin.apiBase(); }

    // Session
    QCoro::Task<> loadToken();
    [[nodiscard]] bool isLoggedIn() const;
    QCoro::Task<AppUser> login(QString email, QString password);
    QCoro::Task<AppUser> me();
    QCoro::Task<> logout();

    // Tickets, queue and directory
    QCoro::Task<QList<Ticket>> tickets(QString status);
    // tickets() and stats() in two steps, for a caller that polls: the answer as it arrived (its
    // status already checked), then its reading, which touches no member (a long list can be
    // read on another thread).
    //
    // Conditional: `validator` is the ETag of the last answer the caller applied (empty for
    // none) and goes out as "If-None-Match"; the answer is then 200 with a new body, or 304
    // (notModified()) when that applied answer still holds, which costs no body and no reading.
    // A 304 to a request that sent no validator fails like any refused answer.
    QCoro::Task<HttpResponse> ticketsAnswer(QString status, QByteArray validator = {});
    // With `fingerprints`, also a fingerprint of each record's JSON, in the list's order: equal
    // fingerprints mean the same record (a 64-bit seeded hash, never 0), so a list model can
    // skip comparing records field by field.
    [[nodiscard]] static QList<Ticket> ticketsFrom(const HttpResponse& answer,
                                                   QList<quint64>* fingerprints = nullptr);
    QCoro::Task<TicketStats> stats();
    QCoro::Task<HttpResponse> statsAnswer(QByteArray validator = {});
    [[nodiscard]] static TicketStats statsFrom(const HttpResponse& answer);
    QCoro::Task<QList<AttendantEntry>> attendants();
    QCoro::Task<QList<Sector>> sectors();
    QCoro::Task<QList<Connection>> connections();
    QCoro::Task<> moveUp(qint64 ticketId);
    QCoro::Task<> moveDown(qint64 ticketId);
    QCoro::Task<> acceptTicket(qint64 ticketId);
    QCoro::Task<> rejectTicket(qint64 ticketId, bool sendMessage);
    QCoro::Task<> closeTicket(qint64 ticketId);
    QCoro::Task<> returnToQueue(qint64 ticketId);
    QCoro::Task<> transferTicket(qint64 ticketId, qint64 userId, QString message);
    QCoro::Task<> updateObservations(qint64 ticketId, QString observations);

    // Messages
    QCoro::Task<QList<Message>> messages(qint64 ticketId);
    // The same request, answered unparsed once its status is 200 (any other status fails with
    // err()), for a caller that reads successive answers with a MessageListReader; conditional
    // as ticketsAnswer().
    QCoro::Task<HttpResponse> messagesAnswer(qint64 ticketId, QByteArray validator = {});
    QCoro::Task<Message> sendMessage(qint64 ticketId, QString text,
                                     std::optional<qint64> repliedToId = std::nullopt);
    QCoro::Task<Message> uploadMedia(qint64 ticketId, QString filePath,
                                     std::optional<QString> caption = std::nullopt,
                                     std::optional<qint64> repliedToId = std::nullopt);
    QCoro::Task<Message> editMessage(qint64 ticketId, qint64 messageId, QString text);
    QCoro::Task<> deleteMessage(qint64 ticketId, qint64 messageId);
    QCoro::Task<> reactMessage(qint64 ticketId, qint64 messageId, QString emoji);
    QCoro::Task<Message> forwardMessage(qint64 ticketId, qint64 messageId, qint64 targetTicketId);

private:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    // The absolute address of `path` (which begins with "/" and may carry its own query) under
    // the API base.
    [[nodiscard]] QUrl u(const QString& path) const;
    // "Authorization: Bearer <token>" (the token held right now) and "Accept: application/json".
    [[nodiscard]] Headers authHeaders() const;
    // POST with authHeaders; with a body, "Content-Type: application/json" too. Any 2xx status
    // succeeds whatever the body; any other fails with err().
    QCoro::Task<> post(QString path, std::optional<QByteArray> jsonBody = std::nullopt);
    // The error of a refused response: the server's "message", "error" or "errors", else
    // "Erro <status>". Never throws.
    [[nodiscard]] static ApiError err(const HttpResponse& response);
    // Holds the token, then persists it; when persisting fails the token is dropped again.
    QCoro::Task<> saveToken(QString token);

    // A request with authHeaders and, when `jsonBody` is given, the JSON Content-Type.
    QCoro::Task<HttpResponse> send(QByteArray method, QString path,
                                   std::optional<QByteArray> jsonBody = std::nullopt);
    // A GET whose answer must be 200, or 304 when `validator` is not empty (see ticketsAnswer).
    // The newest answer of each address, and a request on its way, are shared between its
    // readers (RecentAnswers).
    QCoro::Task<HttpResponse> getUnlessUnchanged(QString path, QByteArray validator);
    // Sends; what fails is put in `read` instead of thrown.
    QCoro::Task<> sendCaught(HttpRequest request, SharedRead& read);
    // Throws err(response) unless its status is one of `accepted`.
    static void expect(const HttpResponse& response, std::initializer_list<int> accepted);
    // A JSON body that must be one message object.
    static Message messageOf(const HttpResponse& response);

    ServerOrigin m_origin;
    HttpClient& m_http;
    TokenStore& m_tokens;
    std::optional<QString> m_token;
    RecentAnswers m_recent;
};
