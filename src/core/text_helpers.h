#pragma once
// Small text functions shared by several screens. None of them fails.

#include <QDateTime>
#include <QString>

#include <optional>

// A media address made absolute against the server origin ("" for an absent or blank path).
[[nodiscard]] QString resolveMediaUrl(const std::optional<QString>& path, const QString& origin);
// Two upper-cased initials of a name, "?" for an empty one.
[[nodiscard]] QString initialsOf(const QString& name);
// How long ago something was, in the largest whole unit the program shows: under a minute it
// is "now", then whole minutes, hours and days (truncated). The shown age (timeAgo) and the
// spoken one both count in these units.
struct Elapsed {
    enum Unit { Now, Minutes, Hours, Days };
    Unit unit = Now;
    qint64 count = 0;
};
[[nodiscard]] Elapsed elapsedOf(qint64 seconds);
// "agora", "5min", "3h", "2d"; "" for an absent moment. `now` is a parameter for tests.
[[nodiscard]] QString timeAgo(const std::optional<QDateTime>& moment,
                              const QDateTime& now = QDateTime::currentDateTime());
