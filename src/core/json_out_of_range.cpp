#include "json_out_of_range.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isNumberChar(char c) {
    return isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

struct NumberParts {
    bool negative = false;
    std::string_view intDigits;
    std::string_view fracDigits;
    bool hasExponent = false;
    bool negativeExponent = false;
    std::string_view exponentDigits;
};

// The parts of a JSON number; nullopt when the token is not one.
std::optional<NumberParts> split(std::string_view t) {
    NumberParts p;
    size_t i = 0;
    const auto digits = [&] {
        const size_t start = i;
        while (i < t.size() && isDigit(t[i])) ++i;
        return t.substr(start, i - start);
    };
    if (i < t.size() && t[i] == '-') {
        p.negative = true;
        ++i;
    }
    p.intDigits = digits();
    if (p.intDigits.empty() || (p.intDigits.size() > 1 && p.intDigits[0] == '0'))
        return std::nullopt;
    if (i < t.size() && t[i] == '.') {
        ++i;
        p.fracDigits = digits();
        if (p.fracDigits.empty()) return std::nullopt;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        p.hasExponent = true;
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) p.negativeExponent = t[i++] == '-';
        p.exponentDigits = digits();
        if (p.exponentDigits.empty()) return std::nullopt;
    }
    if (i != t.size()) return std::nullopt;
    return p;
}

// What simdjson's DOM holds as an integer: int64 for negatives, uint64 for the rest.
bool integerFits(const NumberParts& p) {
    const std::string_view limit = p.negative ? "9223372036854775808" : "18446744073709551615";
    if (p.intDigits.size() != limit.size()) return p.intDigits.size() < limit.size();
    return p.intDigits <= limit;
}

// The power of ten of the first significant digit (123.4: 2, 0.05: -2, 1e400: 400); nullopt for
// zero. The exponent saturates, far beyond any double.
std::optional<long long> leadingPower(const NumberParts& p) {
    long long exponent = 0;
    for (char c : p.exponentDigits) exponent = std::min(exponent * 10 + (c - '0'), 1000000000LL);
    if (p.negativeExponent) exponent = -exponent;
    for (size_t k = 0; k < p.intDigits.size(); ++k)
        if (p.intDigits[k] != '0') return exponent + (long long)(p.intDigits.size() - k - 1);
    for (size_t k = 0; k < p.fracDigits.size(); ++k)
        if (p.fracDigits[k] != '0') return exponent - (long long)(k + 1);
    return std::nullopt;
}

// The stand-in for a number the DOM refuses; nullopt for a number it reads as it is.
std::optional<QByteArray> standIn(std::string_view token) {
    const std::optional<NumberParts> parts = split(token);
    if (!parts) return std::nullopt;
    const bool integer = parts->fracDigits.empty() && !parts->hasExponent;
    if (integer && integerFits(*parts)) return std::nullopt;
    if (!integer) {
        // Every finite double reads; one too small to hold reads as zero.
        const std::optional<long long> power = leadingPower(*parts);
        if (!power || *power < 308) return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size() || !std::isfinite(value))
        return QByteArray(parts->negative ? "-1e308" : "1e308");
    // Just beyond -2^63 rounds to -2^63, which an int64 holds: step past it.
    if (value >= -9223372036854775808.0 && value < 9223372036854775808.0)
        value = std::nextafter(value, value < 0 ? -HUGE_VAL : HUGE_VAL);
    char buffer[40];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return QByteArray(buffer, qsizetype(written.ptr - buffer));
}

}  // namespace

std::optional<QByteArray> rewriteOutOfRangeNumbers(const QByteArray& json) {
    const char* const s = json.constData();
    const qsizetype n = json.size();
    QByteArray out;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < n;) {
        const char c = s[i];
        if (c == '"') {
            for (++i; i < n && s[i] != '"'; ++i)
                if (s[i] == '\\') ++i;
            ++i;
            continue;
        }
        if (c != '-' && !isDigit(c)) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && isNumberChar(s[end])) ++end;
        if (const auto replacement = standIn(std::string_view(s + i, size_t(end - i)))) {
            if (out.isNull()) out.reserve(n + 64);
            out.append(s + copied, i - copied);
            out.append(*replacement);
            copied = end;
        }
        i = end;
    }
    if (out.isNull()) return std::nullopt;
    out.append(s + copied, n - copied);
    return out;
}
