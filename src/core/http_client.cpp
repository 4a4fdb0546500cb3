#include "http_client.h"

#include "errors.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace {

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// Qt reports some HTTP statuses as reply errors; those replies still carry a whole response.
bool isStatusError(QNetworkReply::NetworkError error) {
    using E = QNetworkReply::NetworkError;
    return (error >= E::ContentAccessDenied && error <= E::UnknownContentError) ||
           error == E::ProtocolInvalidOperationError || error == E::ProxyAuthenticationRequiredError ||
           (error >= E::InternalServerError && error <= E::UnknownServerError);
}

}  // namespace

HttpClient::HttpClient(std::chrono::milliseconds inactivityTimeout, QObject* parent)
    : QObject(parent), m_timeout(inactivityTimeout) {
    m_manager.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) {
    QNetworkRequest networkRequest(request.url);
    for (const auto& [name, value] : std::as_const(request.headers))
        networkRequest.setRawHeader(name, value);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::SameOriginRedirectPolicy);
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute,
                                QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute,
                                QNetworkRequest::Manual);
    networkRequest.setTransferTimeout(int(m_timeout.count()));

    std::unique_ptr<QNetworkReply, DeleteLater> reply;
    if (request.bodyDevice) {
        reply.reset(m_manager.sendCustomRequest(networkRequest, request.method, request.bodyDevice));
    } else if (request.method == "GET" || request.method == "DELETE") {
        reply.reset(m_manager.sendCustomRequest(networkRequest, request.method));
    } else {
        reply.reset(m_manager.sendCustomRequest(networkRequest, request.method, request.body));
    }

    co_await qCoro(reply.get()).waitForFinished();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    if (error != QNetworkReply::NoError && !(status.isValid() && isStatusError(error))) {
        // The transfer time-out aborts the reply; nothing else here cancels one.
        if (error == QNetworkReply::OperationCanceledError) {
            throw NetworkError(QStringLiteral("No data from the server for %1 s")
                                   .arg(double(m_timeout.count()) / 1000.0));
        }
        throw NetworkError(reply->errorString());
    }
    if (!status.isValid()) throw NetworkError(reply->errorString());

    HttpResponse response;
    response.status = status.toInt();
    response.contentType = reply->rawHeader("Content-Type");
    response.body = reply->readAll();
    co_return response;
}
