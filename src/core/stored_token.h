#pragma once
// The value the token stores keep: a small JSON object {"api": "<API base>", "token": "..."}, so
// that a token issued by one server is never sent to another one (a development build pointed
// at a local server, a changed build-time origin).

#include <QByteArray>
#include <QString>

#include <optional>

[[nodiscard]] QByteArray encodeStoredToken(const QString& apiBase, const QString& token);
// The token when `stored` is such an object for `apiBase`; nullopt for another base, another
// shape or unreadable bytes.
[[nodiscard]] std::optional<QString> decodeStoredToken(const QByteArray& stored,
                                                       const QString& apiBase);
