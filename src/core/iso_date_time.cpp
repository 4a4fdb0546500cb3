#include "json_read.h"

#include <QDate>
#include <QTime>

namespace {

// A read position over ASCII-compatible code units (UTF-8 bytes or UTF-16 units). Any non-ASCII
// unit simply fails to match, so both encodings share one grammar.
template <typename Unit>
class Reader {
public:
    Reader(const Unit* begin, const Unit* end) : m_p(begin), m_end(end) {}

    [[nodiscard]] bool atEnd() const { return m_p == m_end; }
    [[nodiscard]] char32_t peek(qsizetype ahead = 0) const {
        return m_end - m_p > ahead ? char32_t(std::make_unsigned_t<Unit>(m_p[ahead])) : 0;
    }
    bool skip(char c) {
        if (peek() != char32_t(c)) return false;
        ++m_p;
        return true;
    }
    [[nodiscard]] qsizetype digitRun() const {
        qsizetype n = 0;
        while (isDigit(peek(n))) ++n;
        return n;
    }
    // Reads exactly `count` digits; -1 when they are not there.
    int digits(qsizetype count) {
        if (m_end - m_p < count) return -1;
        int value = 0;
        for (qsizetype i = 0; i < count; ++i) {
            if (!isDigit(peek(i))) return -1;
            value = value * 10 + int(peek(i) - U'0');
        }
        m_p += count;
        return value;
    }
    [[nodiscard]] const Unit* pos() const { return m_p; }
    void reset(const Unit* p) { m_p = p; }

    static bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

private:
    const Unit* m_p;
    const Unit* m_end;
};

// The grammar, where each "-" and ":" may be left out:
//   [+-]yyyy[yy]-mm-dd [("T"|" ") hh[:mm[:ss[(.|,)fraction]]] [[" "]("Z"|"z"|(+|-)hh[:mm])]]
// The year takes as many digits as it can (six, five, four) while the rest still fits, as a
// greedy pattern would.
template <typename Unit>
std::optional<QDateTime> parse(const Unit* begin, const Unit* end) {
    Reader<Unit> r(begin, end);
    int yearSign = 1;
    if (r.skip('-'))
        yearSign = -1;
    else
        r.skip('+');

    const Unit* yearStart = r.pos();
    const qsizetype run = r.digitRun();
    int year = -1, month = -1, day = -1;
    for (qsizetype yearDigits = std::min<qsizetype>(run, 6); yearDigits >= 4; --yearDigits) {
        r.reset(yearStart);
        year = r.digits(yearDigits);
        r.skip('-');
        month = r.digits(2);
        if (month < 0) continue;
        r.skip('-');
        day = r.digits(2);
        if (day < 0) continue;
        if (r.atEnd() || r.peek() == U'T' || r.peek() == U' ') break;
        day = -1;
    }
    if (day < 0) return std::nullopt;
    // Astronomical years count a year 0; QDate goes from -1 (1 BC) straight to 1.
    if (yearSign < 0 || year == 0) year = yearSign * year - 1;
    const QDate date(year, month, day);
    if (!date.isValid()) return std::nullopt;
    if (r.atEnd()) return QDateTime(date, QTime(0, 0), Qt::LocalTime);

    if (!r.skip('T')) r.skip(' ');
    const int hour = r.digits(2);
    if (hour < 0) return std::nullopt;
    int minute = 0, second = 0, msec = 0;
    if (r.peek() == U':' || Reader<Unit>::isDigit(r.peek())) {
        r.skip(':');
        if ((minute = r.digits(2)) < 0) return std::nullopt;
        if (r.peek() == U':' || Reader<Unit>::isDigit(r.peek())) {
            r.skip(':');
            if ((second = r.digits(2)) < 0) return std::nullopt;
            if (r.skip('.') || r.skip(',')) {
                const qsizetype fraction = r.digitRun();
                if (fraction == 0) return std::nullopt;
                for (int i = 0; i < 3; ++i)
                    msec = msec * 10 + (i < fraction ? int(r.peek(i) - U'0') : 0);
                r.reset(r.pos() + fraction);
            }
        }
    }
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    const QTime time(hour, minute, second, msec);

    if (r.atEnd()) return QDateTime(date, time, Qt::LocalTime);
    r.skip(' ');
    if (r.skip('Z') || r.skip('z')) {
        if (!r.atEnd()) return std::nullopt;
        return QDateTime(date, time, Qt::UTC);
    }
    int offsetSign = 0;
    if (r.skip('+'))
        offsetSign = 1;
    else if (r.skip('-'))
        offsetSign = -1;
    if (offsetSign == 0) return std::nullopt;
    const int offsetHours = r.digits(2);
    if (offsetHours < 0) return std::nullopt;
    int offsetMinutes = 0;
    if (!r.atEnd()) {
        r.skip(':');
        if ((offsetMinutes = r.digits(2)) < 0 || !r.atEnd()) return std::nullopt;
    }
    if (offsetHours > 23 || offsetMinutes > 59) return std::nullopt;
    QDateTime result(date, time, Qt::OffsetFromUTC,
                     offsetSign * (offsetHours * 3600 + offsetMinutes * 60));
    if (!result.isValid()) return std::nullopt;
    return result;
}

std::optional<QDateTime> validLocal(std::optional<QDateTime> value) {
    // A wall-clock time that the local zone skips (a daylight-saving gap) is no moment at all.
    if (value && !value->isValid()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<QDateTime> parseIsoDateTime(QStringView text) {
    return validLocal(parse(text.utf16(), text.utf16() + text.size()));
}

std::optional<QDateTime> parseIsoDateTime(std::string_view utf8) {
    return validLocal(parse(utf8.data(), utf8.data() + utf8.size()));
}
