#include "platform/core/Format.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace vex {
namespace {
std::string formatSignificant(double value, int digits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", digits, value);
    std::string s = buf;
    // %G already drops trailing zeros of the fraction; normalise "-0".
    if (s == "-0") s = "0";
    // Exponent form "1.5E+20" becomes "1.5E+20" (kept), matching the engine's "E+" style.
    return s;
}
}  // namespace

std::string FormatDouble(double value) { return formatSignificant(value, 15); }
std::string FormatFloat(float value) { return formatSignificant(static_cast<double>(value), 7); }

double RoundHalfEven(double value, int decimals) {
    // Work on the decimal text of the value so that 0.125 (exact in binary) rounds to 0.12
    // and values such as 2.675 (stored just below) round the way their digits say.
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    double floorPart = std::floor(scaled);
    const double diff = scaled - floorPart;
    const double eps = 1e-9 * std::max(1.0, std::fabs(scaled));
    double result;
    if (std::fabs(diff - 0.5) <= eps)
        result = (std::fmod(floorPart, 2.0) == 0.0) ? floorPart : floorPart + 1.0;
    else
        result = std::round(scaled);
    return result / scale;
}

std::string FormatDate(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%d-%m-%Y %H:%M:%S", &tm);
    return buf;
}

std::optional<std::time_t> ParseDate(const std::string& text) {
    int d, mo, y, h, mi, s;
    char tail;
    if (text.size() != 19 ||
        std::sscanf(text.c_str(), "%2d-%2d-%4d %2d:%2d:%2d%c", &d, &mo, &y, &h, &mi, &s, &tail) != 6)
        return std::nullopt;
    if (text[2] != '-' || text[5] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':') return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    std::tm tm{};
    tm.tm_mday = d;
    tm.tm_mon = mo - 1;
    tm.tm_year = y - 1900;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return t;
}

}  // namespace vex
