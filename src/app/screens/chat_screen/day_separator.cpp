#include "screens/chat_screen/day_separator.h"

#include <QCoreApplication>
#include <QLocale>

namespace bubble {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("DaySeparator", text);
}

// Weekday and month names in the program's language, whatever the computer's locale.
const QLocale& portuguese() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

}  // namespace

QDate localDayOf(const QDateTime& createdAt, const QTimeZone& zone) {
    if (createdAt.timeSpec() == Qt::LocalTime) return createdAt.date();
    return createdAt.toTimeZone(zone).date();
}

QString dayLabel(QDate day, QDate today) {
    const qint64 back = day.daysTo(today);
    if (back == 0) return tr("Hoje");
    if (back == 1) return tr("Ontem");
    // Seven days back is today's weekday again: from there on, the date.
    if (back > 1 && back < 7) return portuguese().dayName(day.dayOfWeek(), QLocale::LongFormat);
    const QString month = portuguese().monthName(day.month(), QLocale::LongFormat);
    if (day.year() == today.year()) return tr("%1 de %2").arg(day.day()).arg(month);
    return tr("%1 de %2 de %3").arg(day.day()).arg(month).arg(day.year());
}

}  // namespace bubble
