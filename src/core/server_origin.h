#pragma once
// The server origin the client talks to: "https://host[:port]", or "http://" for loopback hosts
// only (127.0.0.0/8, ::1, localhost) so that development servers work while a token never
// travels in clear text over a real network.

#include <QString>
#include <QUrl>

#include <optional>

class ServerOrigin {
public:
    // Checks and normalises (lower-case scheme and host, no trailing slash, no path, query,
    // fragment or user info). nullopt when the text is not an acceptable origin.
    static std::optional<ServerOrigin> parse(const QString& text);
    // The build-time default.
    static ServerOrigin builtIn();

    [[nodiscard]] const QString& text() const { return m_text; }
    [[nodiscard]] QString apiBase() const { return m_text + QStringLiteral("/api"); }
    [[nodiscard]] QUrl url() const { return QUrl(m_text); }

private:
    explicit ServerOrigin(QString text) : m_text(std::move(text)) {}
    QString m_text;
};
