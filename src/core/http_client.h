#pragma once
// HttpClient: the program's one QNetworkAccessManager, so that connections (and TLS sessions)
// are reused between requests.
//
// Every request gets the same three protections:
// - an inactivity time-out (no byte sent or received for that long, uploads included) ends it
//   with a NetworkError instead of leaving a screen waiting forever;
// - redirects are followed only within the same origin (scheme, host and port), so a bearer
//   token never reaches another host; a redirect elsewhere is a NetworkError, and nothing is
//   sent there;
// - no cookies are stored or sent: the server is addressed by its token alone.
//
// Answers come compressed when the server will: the client asks for gzip or deflate itself and
// hands the caller the plain body, inflated on a worker when large (content_decoding.h). A
// caller that sends its own Accept-Encoding gets the body as it came.
//
// A response with any HTTP status is a result, not a failure: the caller decides what a status
// means. Only the transport failing (refused, reset, truncated, timed out, TLS refused) throws
// NetworkError, with one of a few plain texts (transportFailureText) rather than Qt's own
// description; it never contains a request header. A certificate the system does not trust is
// never accepted: the failure says why it was refused (certificateFailureText).
//
// Each exchange is logged under "kovalinth.api" at debug level (off unless enabled): method,
// path without its query, status, time and bytes. Never a header, a query or a body: they carry
// the token, the password and the customers' words.

#include "http_response.h"

#include <QCoroTask>
#include <QIODevice>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QSslError>
#include <QUrl>

#include <chrono>
#include <utility>

struct HttpRequest {
    QByteArray method;  // "GET", "POST", "PUT", "DELETE"
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;  // sent as is; empty for no body
    // Streamed instead of `body` when set: open for reading and seekable (Qt rewinds it when it
    // has to send the request again on a fresh connection). Give a Content-Length header. The
    // caller keeps it alive until send() has finished. A device whose read fails may set the
    // property HttpClient::bodyFailureProperty to the text that the failure should carry.
    QIODevice* bodyDevice = nullptr;
};

class HttpClient : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultInactivityTimeout{30000};

    explicit HttpClient(std::chrono::milliseconds inactivityTimeout = defaultInactivityTimeout,
                        QObject* parent = nullptr);

    // Sends the request and reads the whole response. Throws NetworkError.
    QCoro::Task<HttpResponse> send(HttpRequest request);

    [[nodiscard]] std::chrono::milliseconds inactivityTimeout() const { return m_timeout; }

    // Same scheme, host and port (default ports filled in).
    [[nodiscard]] static bool isSameOrigin(const QUrl& a, const QUrl& b);

    static constexpr int maxRedirects = 10;
    static constexpr const char* bodyFailureProperty = "kovalinthBodyFailure";

    // The text of a transport failure, for the attendant.
    [[nodiscard]] static QString transportFailureText(QNetworkReply::NetworkError error);
    // The text of a TLS handshake refused for the server's certificate: one sentence that says
    // it is not trusted, then what is wrong with it.
    [[nodiscard]] static QString certificateFailureText(const QList<QSslError>& errors);

private:
    QCoro::Task<HttpResponse> sendOnce(const HttpRequest& request);

    QNetworkAccessManager m_manager;
    std::chrono::milliseconds m_timeout;
};
