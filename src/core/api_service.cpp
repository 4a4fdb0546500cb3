/*
 * Turns operations into HTTP requests under the API base, checks the status and reads the JSON
 * answer. Requests go through send(), or through getUnlessUnchanged() where readers can share an
 * answer; login() builds its own because it carries no token. Refused statuses become an ApiError
 * through err(). The shared state is m_token, read as each request is built, and m_recent, so
 * loadToken() or login() has to supply the token before the authenticated calls.
 */
#include "api_service.h"

#include "http_client.h"
#include "json_writer.h"
#include "refusal_error.h"
#include "token_store.h"

#include <QCoroFuture>
#include <QPointer>

namespace {

const QByteArray jsonType = QByteArrayLiteral("application/json");

}  // namespace

ApiService::ApiService(ServerOrigin origin, HttpClient& http, TokenStore& tokens, QObject* parent)
    : QObject(parent), m_origin(std::move(origin)), m_http(http), m_tokens(tokens) {}

QUrl ApiService::u(const QString& path) const {
    return QUrl(apiBase() + path);
}

ApiService::Headers ApiService::authHeaders() const {
    return {{QByteArrayLiteral("Authorization"), "Bearer " + m_token.value_or(QString()).toUtf8()},
            {QByteArrayLiteral("Accept"), jsonType}};
}

QCoro::Task<HttpResponse> ApiService::send(QByteArray method, QString path,
                                           std::optional<QByteArray> jsonBody) {
    // Told before the request leaves, since the server may apply the change well before its answer
    // comes back.
    if (method != "GET") m_recent.changeSent();
    HttpRequest request{std::move(method), u(path), authHeaders(), {}, nullptr};
    if (jsonBody) {
        request.headers.append({QByteArrayLiteral("Content-Type"), jsonType});
        request.body = std::move(*jsonBody);
    }
    co_return co_await m_http.send(std::move(request));
}

// Suppose the caller holds ETag "A" and m_recent offers an answer tagged "B". "B" is sent; a 304
// then returns the stored answer, and a 200 returns the new one. With nothing recent, "A" is sent
// and a 304 passes through to the caller.
QCoro::Task<HttpResponse> ApiService::getUnlessUnchanged(QString path, QByteArray validator) {
    // The service may be destroyed during a wait; after one, members are touched only if this
    // pointer is still set.
    QPointer<ApiService> self(this);
    // Copied before any wait, so the answer is filed under the session that asked for it even if
    // the token changes meanwhile.
    const QString session = m_token.value_or(QString());
    // Another reader may have had this address's newest answer a moment ago: its ETag goes out
    // instead of the caller's, and a 304 hands the caller that answer. When the caller already
    // holds it, a plain 304 says so.
    std::optional<HttpResponse> recent = m_recent.take(session, path, validator);
    const QByteArray sent = recent ? recent->etag : validator;
    SharedRead read;
    if (std::optional<QFuture<SharedRead>> pending = m_recent.pending(session, path, sent)) {
        // The very same request is on its way for another reader: its outcome is this one's.
        QFuture<SharedRead> joined = std::move(*pending);
        co_await joined;
        read = joined.result();
    } else {
        const std::shared_ptr<QPromise<SharedRead>> shared = m_recent.start(session, path, sent);
        HttpRequest request{"GET", u(path), authHeaders(), {}, nullptr};
        if (!sent.isEmpty())
            request.headers.append({QByteArrayLiteral("If-None-Match"), sent});
        // Failures are caught rather than thrown here, so that finish() still runs and the readers
        // waiting on the shared result are released.
        co_await sendCaught(std::move(request), read);
        // Placed before the self check because joined readers need the outcome even when the
        // service is gone.
        RecentAnswers::finish(shared, read);
        if (self) {
            // Forgotten whatever the outcome, so a later reader starts a new request. Only a 200
            // is kept, since a 304 brings no body to hand on.
            m_recent.forget(path, shared);
            if (!read.error && read.response.status == 200)
                m_recent.keep(session, path, read.response);
        }
    }
    if (read.error) std::rethrow_exception(read.error);
    if (sent.isEmpty())
        expect(read.response, {200});
    else
        expect(read.response, {200, 304});
    if (read.response.notModified() && recent) co_return std::move(*recent);
    co_return std::move(read.response);
}

QCoro::Task<> ApiService::sendCaught(HttpRequest request, SharedRead& read) {
    try {
        read.response = co_await m_http.send(std::move(request));
    } catch (...) {
        read.error = std::current_exception();
    }
}

void ApiService::expect(const HttpResponse& response, std::initializer_list<int> accepted) {
    for (int status : accepted)
        if (response.status == status) return;
    throw err(response);
}

QCoro::Task<> ApiService::post(QString path, std::optional<QByteArray> jsonBody) {
    const HttpResponse response = co_await send("POST", std::move(path), std::move(jsonBody));
    if (response.status < 200 || response.status > 299) throw err(response);
}

// Tries "message", then "error", then "errors", and takes the first one present. An HTML page with
// status 502 ends in the catch and gives "Erro 502", unless translated.
ApiError refusalError(const HttpResponse& response) {
    const QString fallback = ApiService::tr("Erro %1").arg(response.status);
    try {
        const JsonDocument document = responseJson(response);
        const simdjson::dom::object object = json::asObject(document.root(), json::theContent);
        if (auto message = json::text(object, "message")) return ApiError(*message);
        if (auto error = json::text(object, "error")) return ApiError(*error);
        const JsonField errors = json::field(object, "errors");
        if (errors.present) return ApiError(json::textForm(errors.value));
    } catch (const std::exception&) {
        // Not decodable, not JSON, not an object, or "message"/"error" not a text.
    }
    return ApiError(fallback);
}

ApiError ApiService::err(const HttpResponse& response) {
    return refusalError(response);
}

QCoro::Task<> ApiService::saveToken(QString token) {
    // Copied, not moved, because write() still needs the text. Set before the write, so requests
    // built while it runs already carry the token.
    m_token = token;
    const QString base = apiBase();
    try {
        co_await m_tokens.write(base, std::move(token));
    } catch (...) {
        // A session that cannot be kept is no session: the sign-in fails as a whole.
        m_token.reset();
        throw;
    }
}

QCoro::Task<> ApiService::loadToken() {
    m_token = co_await m_tokens.read(apiBase());
}

// A stored empty string counts as no session.
bool ApiService::isLoggedIn() const {
    return m_token && !m_token->isEmpty();
}

QCoro::Task<AppUser> ApiService::login(QString email, QString password) {
    HttpRequest request{
        "POST",
        u(QStringLiteral("/auth/login")),
        {{QByteArrayLiteral("Accept"), jsonType}, {QByteArrayLiteral("Content-Type"), jsonType}},
        JsonObjectWriter().add(u"email", email).add(u"password", password).toJson(),
        nullptr};
    const HttpResponse response = co_await m_http.send(std::move(request));
    expect(response, {200});
    // Has to live to the end: object and user point into its memory, also across the wait for
    // saveToken().
    const JsonDocument document = responseJson(response);
    const simdjson::dom::object object = json::asObject(document.root(), json::theContent);
    const std::optional<QString> token = json::text(object, "token");
    if (!token) json::throwMissing("token", json::Kind::Text);
    co_await saveToken(*token);
    const std::optional<simdjson::dom::object> user = json::object(object, "user");
    if (!user) json::throwMissing("user", json::Kind::Object);
    co_return AppUser::fromJson(*user);
}

QCoro::Task<AppUser> ApiService::me() {
    const HttpResponse response = co_await send("GET", QStringLiteral("/auth/me"));
    expect(response, {200});
    const JsonDocument document = responseJson(response);
    co_return AppUser::fromJson(json::asObject(document.root(), json::theContent));
}

QCoro::Task<> ApiService::logout() {
    // Memory is cleared before the wait, so this object has dropped the session even if removing
    // the stored token is slow or fails.
    m_token.reset();
    m_recent.clear();
    co_await m_tokens.remove();
}
