#pragma once
// Quick replies: the answers an attendant saves to send again, each a short name (what the
// picker filters on: "/boleto") and a text that may hold variables (reply_variables.h).
//
// Kept in the attendant's store ("quick_replies.json": {"replies": [{"name", "text"}...]}).
// A store that has never held the list answers nullopt, and the caller offers the examples; a
// list the attendant emptied stays empty.
//
// The same shape is the file a team shares (export, import). An import is read whole before
// anything changes: a file that is not such a list is refused with a message saying why, and
// the attendant's replies stay as they were.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

struct QuickReply {
    QString name;
    QString text;
    friend bool operator==(const QuickReply&, const QuickReply&) = default;
};

// What a first use offers.
[[nodiscard]] QList<QuickReply> exampleQuickReplies();

// The list the store kept; nullopt when it holds none (never written, or set aside). Entries
// this program would not have written (no name, no text) are skipped.
[[nodiscard]] std::optional<QList<QuickReply>> quickRepliesFromJson(const QJsonObject& kept);
[[nodiscard]] QJsonObject quickRepliesToJson(const QList<QuickReply>& replies);

// A shared file's bytes, as export writes them (indented JSON).
[[nodiscard]] QByteArray exportQuickReplies(const QList<QuickReply>& replies);
// The replies of a shared file, or the message (Portuguese) saying why it was refused.
[[nodiscard]] std::variant<QList<QuickReply>, QString> importQuickReplies(const QByteArray& bytes);
// `into` with `imported` added: a reply of the same name (letter case ignored) takes the
// imported text in its place; the others are appended in the file's order.
[[nodiscard]] QList<QuickReply> mergedQuickReplies(QList<QuickReply> into,
                                                   const QList<QuickReply>& imported);

// A single file of replies is at most this large: anything bigger is no list of answers.
constexpr qint64 kQuickReplyFileLimit = 4 * 1024 * 1024;
