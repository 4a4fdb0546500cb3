/*
 * Reduces a typed address to one normal spelling of its origin, or refuses it. parse rejects step
 * by step and builds the text only from the parts that passed; builtIn sends the compiled-in
 * address through the same checks.
 */
#include "server_origin.h"

#include <QHostAddress>

namespace {

// Names are not resolved: apart from "localhost", only a literal loopback address passes.
bool isLoopbackHost(const QString& host) {
    if (host == QLatin1String("localhost")) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

}  // namespace

std::optional<ServerOrigin> ServerOrigin::parse(const QString& text) {
    const QString trimmed = text.trimmed();
    if (!trimmed.contains(QLatin1String("://"))) return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    if (!url.userInfo().isEmpty() || trimmed.contains(QLatin1Char('@'))) return std::nullopt;
    if (url.hasQuery() || url.hasFragment()) return std::nullopt;
    if (!url.path().isEmpty() && url.path() != QLatin1String("/")) return std::nullopt;

    const QString scheme = url.scheme().toLower();
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    int defaultPort = 443;
    if (scheme == QLatin1String("http")) {
        if (!isLoopbackHost(url.host())) return std::nullopt;
        defaultPort = 80;
    } else if (scheme != QLatin1String("https")) {
        return std::nullopt;
    }

    QString normalised = scheme + QLatin1String("://");
    normalised +=
        host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    const int port = url.port();
    if (port != -1 && port != defaultPort) normalised += QLatin1Char(':') + QString::number(port);
    return ServerOrigin(normalised);
}

ServerOrigin ServerOrigin::builtIn() {
    // Parsed once, on first use; an unacceptable value ends the program there.
    static const std::optional<ServerOrigin> origin =
        parse(QStringLiteral(KOVALINTH_SERVER_ORIGIN));
    if (!origin)
        qFatal("The built-in server origin is not an acceptable origin: %s",
               KOVALINTH_SERVER_ORIGIN);
    return *origin;
}
