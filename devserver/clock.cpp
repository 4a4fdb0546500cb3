/*
 * Reads the system clock as epoch milliseconds and formats such values as UTC text, both
 * formatters going through the same split into calendar fields.
 */
#include "clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

static std::tm utcParts(std::int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    return parts;
}

std::string isoTime(std::int64_t ms) {
    const std::tm t = utcParts(ms);
    char buf[64];
    // For 1715349780120 the remainder 120 becomes 120000 microseconds, giving
    // "2024-05-10T14:03:00.120000Z". tm counts years from 1900 and months from 0.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%06dZ", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                  static_cast<int>(ms % 1000) * 1000);
    return buf;
}

std::string dateStamp(std::int64_t ms) {
    const std::tm t = utcParts(ms);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return buf;
}
