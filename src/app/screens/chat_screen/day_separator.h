#pragma once
// The chip between the messages of two local days, so that a long conversation tells last week
// from today although each bubble shows only its time: the local day a message falls on, and
// how that day is named seen from today.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace bubble {

// The day of `createdAt` in `zone`. An instant (written with "Z" or an offset) is moved into
// the zone; a wall-clock time without an offset is taken as it stands, as timeText() does.
[[nodiscard]] QDate localDayOf(const QDateTime& createdAt, const QTimeZone& zone);
// "Hoje", "Ontem", the weekday for the five days before that ("segunda-feira"), else the date
// ("12 de dezembro"), with the year when it is not today's year. Counted in calendar days, so
// a day made short or long by a daylight-saving change is still one day. A day after today (a
// server clock ahead of ours) is named by its date.
[[nodiscard]] QString dayLabel(QDate day, QDate today);

}  // namespace bubble
