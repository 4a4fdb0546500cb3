/*
 * Binds a token to its API base in one JSON object and gives the token back only when that base
 * matches.
 */
#include "stored_token.h"

#include "json_writer.h"

#include <QJsonDocument>
#include <QJsonObject>

QByteArray encodeStoredToken(const QString& apiBase, const QString& token) {
    return JsonObjectWriter().add(u"api", apiBase).add(u"token", token).toJson();
}

std::optional<QString> decodeStoredToken(const QByteArray& stored, const QString& apiBase) {
    const QJsonDocument document = QJsonDocument::fromJson(stored);
    if (!document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue api = object.value(QLatin1String("api"));
    const QJsonValue token = object.value(QLatin1String("token"));
    // The comparison is exact, so a base that differs only by a trailing slash yields nullopt.
    if (!api.isString() || !token.isString() || api.toString() != apiBase) return std::nullopt;
    return token.toString();
}
