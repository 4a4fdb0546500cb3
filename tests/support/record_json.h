#pragma once
// Records as the server writes them, for the suites that script a server: a ticket and a
// message with the keys every test needs, `extra` adding or replacing keys.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// The attendant the screen suites sign in as; their own sent messages carry this user id.
inline constexpr qint64 kMe = 7;

inline QJsonObject withKeys(QJsonObject record, const QJsonObject& extra) {
    for (auto it = extra.begin(); it != extra.end(); ++it) record.insert(it.key(), it.value());
    return record;
}

// An open ticket.
inline QJsonObject ticketJson(qint64 id, const QJsonObject& extra = {}) {
    return withKeys({{"id", id}, {"status", "open"}}, extra);
}

// A message; a "sent" one is the signed-in attendant's (kMe).
inline QJsonObject messageJson(qint64 id, const QString& type, const QString& body,
                               const QJsonObject& extra = {}) {
    QJsonObject m{{"id", id},
                  {"type", type},
                  {"body", body},
                  {"created_at", "2024-05-01T10:00:00"},
                  {"is_read", false}};
    if (type == QLatin1String("sent")) m.insert("user_id", kMe);
    return withKeys(std::move(m), extra);
}

inline QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

inline QByteArray compact(const QJsonArray& array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}
