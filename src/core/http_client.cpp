/*
 * Turns one HttpRequest into one HttpResponse, or a NetworkError whose text can be shown to the
 * user. send() loops over sendOnce(), rewriting its own copy of the request at each redirect.
 * sendOnce() performs a single exchange: it builds the Qt request, waits for the reply, sorts
 * transport failures from HTTP statuses, copies out what is needed and inflates the body. The
 * client may be destroyed while a call is suspended, so the code after each wait is careful about
 * what it still touches.
 */
#include "http_client.h"

#include "content_decoding.h"
#include "errors.h"
#include "signal_or_gone.h"
#include "worker_task.h"

#include <QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>

#include <memory>

namespace {

Q_LOGGING_CATEGORY(lcApi, "kovalinth.api", QtWarningMsg)

struct DeleteLater {
    // The coroutine can resume from inside the reply's finished signal, where Qt forbids deleting
    // the reply directly; deletion waits for the event loop.
    void operator()(QObject* object) const { object->deleteLater(); }
};

// Compressed bodies from this size on are inflated on a worker; smaller ones take less time
// than the hop there and back.
constexpr qsizetype kInflateOnWorkerFrom = 32 * 1024;

// Qt reports some HTTP statuses as reply errors; those replies still carry a whole response.
bool isStatusError(QNetworkReply::NetworkError error) {
    using E = QNetworkReply::NetworkError;
    // The ranges rely on the numeric order of Qt's enum. A 404, for instance, arrives as
    // ContentNotFoundError, which lies within the first range.
    return (error >= E::ContentAccessDenied && error <= E::UnknownContentError) ||
           error == E::ProtocolInvalidOperationError ||
           error == E::ProxyAuthenticationRequiredError ||
           (error >= E::InternalServerError && error <= E::UnknownServerError);
}

}  // namespace

QString HttpClient::transportFailureText(QNetworkReply::NetworkError error) {
    using E = QNetworkReply::NetworkError;
    switch (error) {
        case E::ConnectionRefusedError:
            return tr("Não foi possível conectar ao servidor.");
        case E::HostNotFoundError:
            return tr("Servidor não encontrado. Verifique a conexão com a internet.");
        case E::TimeoutError:
        case E::OperationCanceledError:  // the transfer time-out aborts the reply
            return tr("O servidor não respondeu a tempo.");
        case E::RemoteHostClosedError:
        case E::TemporaryNetworkFailureError:
        case E::NetworkSessionFailedError:
        case E::BackgroundRequestNotAllowedError:
        case E::UnknownNetworkError:
            return tr("A conexão com o servidor foi interrompida.");
        case E::SslHandshakeFailedError:
            return tr("Não foi possível estabelecer uma conexão segura com o servidor.");
        case E::ProxyConnectionRefusedError:
        case E::ProxyConnectionClosedError:
        case E::ProxyNotFoundError:
        case E::ProxyTimeoutError:
        // Reached only when the reply has no HTTP status. With one, isStatusError() lets the 407
        // through as an ordinary response.
        case E::ProxyAuthenticationRequiredError:
        case E::UnknownProxyError:
            return tr("Não foi possível conectar ao servidor pelo proxy.");
        case E::ProtocolUnknownError:
        case E::ProtocolFailure:
        case E::NoError:  // finished without an HTTP status
            return tr("O servidor enviou uma resposta ilegível.");
        default:
            return tr("Falha na comunicação com o servidor (código %1).").arg(int(error));
    }
}

QString HttpClient::certificateFailureText(const QList<QSslError>& errors) {
    using E = QSslError::SslError;
    // Flags rather than direct output, because the list may name the same fault for several
    // certificates; each sentence then appears once and in a fixed order.
    bool expired = false, notYetValid = false, otherHost = false, unknownIssuer = false,
         revoked = false;
    QDateTime expiry;
    for (const QSslError& error : errors) {
        switch (error.error()) {
            case E::CertificateExpired:
                expired = true;
                // The error may carry no certificate. The expiry then stays invalid and the
                // sentence without a date is used.
                if (!error.certificate().isNull()) expiry = error.certificate().expiryDate();
                break;
            case E::CertificateNotYetValid:
                notYetValid = true;
                break;
            case E::HostNameMismatch:
                otherHost = true;
                break;
            case E::SelfSignedCertificate:
            case E::SelfSignedCertificateInChain:
            case E::UnableToGetIssuerCertificate:
            case E::UnableToGetLocalIssuerCertificate:
            case E::UnableToVerifyFirstCertificate:
            case E::CertificateUntrusted:
            case E::CertificateRejected:
                unknownIssuer = true;
                break;
            case E::CertificateRevoked:
                revoked = true;
                break;
            default:
                break;
        }
    }
    // This sentence stands even when no flag was set. An expired certificate for another host
    // gives three sentences: not trusted, expired on its date, issued for another address.
    QStringList text{tr("O certificado do servidor não é confiável.")};
    if (expired && expiry.isValid())
        text << tr("Ele venceu em %1.").arg(expiry.toLocalTime().date().toString(
                    QStringLiteral("dd/MM/yyyy")));
    else if (expired)
        text << tr("Ele está vencido.");
    if (notYetValid) text << tr("Ele ainda não está valendo.");
    if (otherHost) text << tr("Ele foi emitido para outro endereço.");
    if (unknownIssuer)
        text << tr("Ele não foi emitido por uma autoridade em que este computador confia.");
    if (revoked) text << tr("Ele foi revogado.");
    return text.join(QLatin1Char(' '));
}

HttpClient::HttpClient(std::chrono::milliseconds inactivityTimeout, QObject* parent)
    : QObject(parent), m_timeout(inactivityTimeout) {
    // Qt 6 follows redirects by default, which would bypass the checks in send().
    m_manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

bool HttpClient::isSameOrigin(const QUrl& a, const QUrl& b) {
    const int port =
        a.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(port) == b.port(port);
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) {
    // Redirects are followed here rather than by Qt: the origin check is ours, and Qt 6.4 can
    // lose a redirected reply on a reused connection.
    for (int hop = 0;; ++hop) {
        HttpResponse response = co_await sendOnce(request);
        const bool redirect = response.status == 301 || response.status == 302 ||
                              response.status == 303 || response.status == 307 ||
                              response.status == 308;
        // A redirect status without a Location header leads nowhere and goes to the caller like
        // any other status.
        if (!redirect || response.location.isEmpty()) co_return response;

        // A relative Location is resolved against the address of the current hop, not the first
        // one. As each hop must share the origin of the one before, the whole chain stays on the
        // original origin.
        const QUrl target = request.url.resolved(QUrl::fromEncoded(response.location));
        if (!target.isValid() || !isSameOrigin(request.url, target))
            throw NetworkError(
                tr("O servidor redirecionou a requisição para outro endereço (%1), que não foi "
                   "seguido.")
                    .arg(target
                             .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                       QUrl::RemoveUserInfo)
                             .toString()));
        if (hop >= maxRedirects)
            throw NetworkError(tr("O servidor redirecionou a requisição vezes demais."));
        request.url = target;
        // As browsers do: 303 always, and 301/302 after a POST, continue as a GET without body.
        if (response.status == 303 || (request.method == "POST" && response.status <= 302)) {
            request.method = "GET";
            request.body.clear();
            // sendOnce() looks at the device before the method, so a device left here would still
            // be sent with the GET. The headers describing the dropped body go for the same
            // reason.
            request.bodyDevice = nullptr;
            request.headers.removeIf([](const auto& header) {
                return header.first.compare("Content-Type", Qt::CaseInsensitive) == 0 ||
                       header.first.compare("Content-Length", Qt::CaseInsensitive) == 0;
            });
        } else if (request.bodyDevice && !request.bodyDevice->seek(0)) {
            throw NetworkError(tr(
                "Não foi possível reenviar o arquivo depois de um redirecionamento do servidor."));
        }
    }
}

QCoro::Task<HttpResponse> HttpClient::sendOnce(const HttpRequest& request) {
    QNetworkRequest networkRequest(request.url);
    // Remembers whether the caller chose the encodings, because the same answer decides further
    // down if the body is inflated.
    bool ownEncodings = false;
    for (const auto& [name, value] : std::as_const(request.headers)) {
        networkRequest.setRawHeader(name, value);
        ownEncodings = ownEncodings || name.compare("Accept-Encoding", Qt::CaseInsensitive) == 0;
    }
    // Asked for here rather than by Qt, which would inflate the answer on this thread. A
    // caller's own Accept-Encoding gets the body as it came.
    if (!ownEncodings) networkRequest.setRawHeader("Accept-Encoding", kAcceptedEncodings);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute,
                                QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute,
                                QNetworkRequest::Manual);
    networkRequest.setTransferTimeout(int(m_timeout.count()));

    std::unique_ptr<QNetworkReply, DeleteLater> reply;
    // The order matters: a device wins over both the method and `body`. A POST or PUT with an
    // empty body still takes the last branch.
    if (request.bodyDevice) {
        reply.reset(
            m_manager.sendCustomRequest(networkRequest, request.method, request.bodyDevice));
    } else if (request.method == "GET" || request.method == "DELETE") {
        reply.reset(m_manager.sendCustomRequest(networkRequest, request.method));
    } else {
        reply.reset(m_manager.sendCustomRequest(networkRequest, request.method, request.body));
    }

    // The certificate's faults, to say why the handshake was refused. Never ignored: a
    // connection the system does not trust is not made.
    QList<QSslError> certificateErrors;
    QObject::connect(reply.get(), &QNetworkReply::sslErrors, reply.get(),
                     [&certificateErrors](const QList<QSslError>& errors) {
                         certificateErrors += errors;
                     });
    QElapsedTimer clock;
    clock.start();

    // A reply that has already finished will not signal again, and waiting for it would never end.
    if (!reply->isFinished()) {
        SignalOrGone finished(reply.get(), &QNetworkReply::finished);
        if (!co_await finished) {
            // Deleted with its manager (the client is going): nothing of it may be touched.
            (void)reply.release();
            throw NetworkError(transportFailureText(QNetworkReply::UnknownNetworkError));
        }
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // The path alone: a query can hold what the attendant searched for.
    const QString path = request.url.path();
    // Both conditions are needed. A connection lost halfway through a 200 has a valid status but a
    // transport error, and must fail rather than return a truncated body; a 404 has a status and a
    // status error, and passes.
    if (error != QNetworkReply::NoError && !(status.isValid() && isStatusError(error))) {
        qCDebug(lcApi).nospace().noquote() << request.method.constData() << " " << path << " failed ("
                                 << int(error) << ") after " << clock.elapsed() << " ms";
        // Without recorded certificate errors the handshake failed for another reason, and the
        // general text below applies.
        if (error == QNetworkReply::SslHandshakeFailedError && !certificateErrors.isEmpty())
            throw NetworkError(certificateFailureText(certificateErrors));
        // A body that could not be read (a file that shrank or failed while it was sent) says
        // why itself; Qt reports it as an unknown network error.
        if (request.bodyDevice && error == QNetworkReply::UnknownNetworkError) {
            const QVariant reason = request.bodyDevice->property(bodyFailureProperty);
            if (reason.isValid()) throw NetworkError(reason.toString());
        }
        throw NetworkError(transportFailureText(error));
    }
    // Qt saw no error, yet there is no status to return. NoError selects the "unreadable answer"
    // text.
    if (!status.isValid()) throw NetworkError(transportFailureText(QNetworkReply::NoError));

    HttpResponse response;
    // Everything needed is copied out before the reply is released. A missing header gives an
    // empty value, which send() relies on for Location.
    response.status = status.toInt();
    response.contentType = reply->rawHeader("Content-Type");
    response.location = reply->rawHeader("Location");
    response.etag = reply->rawHeader("ETag");
    response.body = reply->readAll();
    const bool deflated = !ownEncodings && isDeflated(reply->rawHeader("Content-Encoding"));
    // Done with: nothing below may reach it, since the client may go meanwhile.
    reply.reset();
    // The compressed size decides: 32,767 bytes are inflated right here, 32,768 go to the worker.
    if (deflated && response.body.size() >= kInflateOnWorkerFrom) {
        // The packed bytes move into the closure, so the worker owns its input whatever happens to
        // this coroutine. response.body is assigned again from the result.
        auto work = [packed = std::move(response.body)] { return inflateBody(packed); };
        QCoro::Task<QByteArray> inflating = onWorker(std::move(work));
        response.body = co_await std::move(inflating);
    } else if (deflated) {
        response.body = inflateBody(response.body);
    }
    // The size logged is that of the body after inflation, and the time includes the inflating.
    // `request` is still valid because it lives in the frame of send(), which is awaiting this
    // call.
    qCDebug(lcApi).nospace().noquote() << request.method.constData() << " " << path << " "
                             << response.status << " " << clock.elapsed() << " ms "
                             << response.body.size() << " bytes";
    co_return response;
}
