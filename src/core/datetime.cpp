/*
 * Converts between DateTime's serial form, where the whole part counts days from 1899-12-30 and
 * the fraction is the time of day, and calendar fields, ISO text and dd/mm/yyyy text. Each
 * constructor and parser ends in fromCivil, which counts days from 1970-01-01 and subtracts
 * kEpochOffset. Each formatter starts from civil(), which goes back through civilFromDays and
 * rounds the fraction to whole milliseconds. The parsers fill a CivilDate and check it with
 * validDate and the time bounds before converting.
 */
#include "core/datetime.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace nimbo {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr long long daysFromCivil(int y, int m, int d) {
    // Counts years from March, so the leap day is the last day of its year: 2000-02-29 becomes day
    // 365 of year 1999.
    y -= m <= 2;
    // Floor division into 400-year eras; the - 399 makes negative years round down instead of
    // toward zero.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Zero-based day of the March-based year: (153 * mp + 2) / 5 gives each month's first day, 0
    // for March and 337 for February.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Subtracting 719468 makes 1970-01-01 day 0; for 1899-12-30 the result is -25569, which is
    // kEpochOffset.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// Constant-initialised, so dates built by other files' static initialisers are right too.
constexpr long long kEpochOffset = daysFromCivil(1899, 12, 30);  // day 0 of the serial

// Gregorian leap rule within years 1 to 9999: 2000-02-29 is valid, 1900-02-29 is not.
bool validDate(int y, int m, int d) {
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int max = len[m - 1];
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) max = 29;
    return d <= max;
}

}  // namespace

DateTime DateTime::fromCivil(const CivilDate& c) {
    // E.g. 1970-01-01 12:00 gives 0 - (-25569) + 0.5 = 25569.5.
    double days = static_cast<double>(daysFromCivil(c.year, c.month, c.day) - kEpochOffset);
    double frac =
        (c.hour * 3600000.0 + c.minute * 60000.0 + c.second * 1000.0 + c.millisecond) / 86400000.0;
    // Before the epoch the fraction still counts forward within the day, as the serial
    // format has it: -1.25 is 1899-12-29 06:00.
    return DateTime(days >= 0 ? days + frac : days - frac);
}

DateTime DateTime::fromYmd(int year, int month, int day, int hour, int minute, int second) {
    return fromCivil(CivilDate{year, month, day, hour, minute, second, 0});
}

DateTime DateTime::now() {
    timespec ts{};
    // Wall-clock time turned into local fields; the milliseconds are the nanoseconds truncated.
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    return fromCivil(CivilDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                               tm.tm_sec, static_cast<int>(ts.tv_nsec / 1000000)});
}

CivilDate DateTime::civil() const {
    // trunc, not floor, because a negative serial keeps its time as a fraction counted forward:
    // -2.5 splits into day -2 and 12:00.
    double whole = std::trunc(serial_);
    double frac = std::fabs(serial_ - whole);
    long long ms = std::llround(frac * 86400000.0);
    // E.g. a fraction of 0.9999999999 rounds to 86 400 000 ms, so the time becomes 00:00 and the
    // day moves one further from zero.
    if (ms >= 86400000) {  // rounding reached the next day
        ms -= 86400000;
        whole += serial_ >= 0 ? 1 : -1;
    }
    CivilDate c;
    civilFromDays(static_cast<long long>(whole) + kEpochOffset, c.year, c.month, c.day);
    c.hour = static_cast<int>(ms / 3600000);
    c.minute = static_cast<int>(ms / 60000 % 60);
    c.second = static_cast<int>(ms / 1000 % 60);
    c.millisecond = static_cast<int>(ms % 1000);
    return c;
}

// Built from civil(), so a time that rounds up to midnight already counts as the next day.
DateTime DateTime::date() const {
    CivilDate c = civil();
    return fromYmd(c.year, c.month, c.day);
}

DateTime DateTime::wholeSeconds() const {
    CivilDate c = civil();
    c.millisecond = 0;
    return fromCivil(c);
}

// Milliseconds are not written; the bare sqlite3 benchmark binds this text as the period's limits.
std::string DateTime::toIso() const {
    CivilDate c = civil();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour,
                  c.minute, c.second);
    return buf;
}

namespace {
// From `least` to `most` digits at `i` of `t`.
bool digitsAt(std::string_view t, size_t& i, int least, int most, int& out) {
    int n = 0, v = 0;
    while (n < most && i < t.size() && t[i] >= '0' && t[i] <= '9') {
        v = v * 10 + (t[i++] - '0');
        ++n;
    }
    out = v;
    return n >= least;
}
bool charAt(std::string_view t, size_t& i, char c) {
    if (i >= t.size() || t[i] != c) return false;
    ++i;
    return true;
}
}  // namespace

std::optional<DateTime> DateTime::fromIso(std::string_view text) {
    // Read by hand: this runs for every date of every row a query brings.
    CivilDate c;
    size_t i = 0;
    if (!digitsAt(text, i, 1, 4, c.year) || !charAt(text, i, '-') ||
        !digitsAt(text, i, 1, 2, c.month) || !charAt(text, i, '-') ||
        !digitsAt(text, i, 1, 2, c.day))
        return std::nullopt;
    // Anything after the date must be a space or 'T' and then hh:mm; seconds and a fraction are
    // optional.
    if (i < text.size()) {
        if (text[i] != ' ' && text[i] != 'T') return std::nullopt;
        ++i;
        if (!digitsAt(text, i, 1, 2, c.hour) || !charAt(text, i, ':') ||
            !digitsAt(text, i, 1, 2, c.minute))
            return std::nullopt;
        if (charAt(text, i, ':')) {
            if (!digitsAt(text, i, 1, 2, c.second)) return std::nullopt;
            if (charAt(text, i, '.')) {
                // Fraction digits weigh 100, 10 and 1 ms; once scale reaches 0 further digits add
                // nothing, so .5 gives 500 ms and .123456 gives 123.
                int scale = 100;
                c.millisecond = 0;
                if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
                for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10)
                    c.millisecond += (text[i] - '0') * scale;
            }
        }
    }
    // Digits read here are never negative, so only upper bounds are checked; month and day go
    // through validDate.
    if (!validDate(c.year, c.month, c.day) || c.hour > 23 || c.minute > 59 || c.second > 59)
        return std::nullopt;
    return fromCivil(c);
}

std::string DateTime::toShortDate() const {
    CivilDate c = civil();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", c.day, c.month, c.year);
    return buf;
}

std::string DateTime::toShortDateTime() const {
    if (!hasTime()) return toShortDate();
    CivilDate c = civil();
    char buf[16];
    std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", c.hour, c.minute, c.second);
    return toShortDate() + buf;
}

std::optional<DateTime> DateTime::fromShortDate(const std::string& text) {
    CivilDate c;
    int consumed = 0;
    // %n records where the date ended, so the rest can be read as an optional time; all three date
    // fields must be filled.
    if (std::sscanf(text.c_str(), "%2d/%2d/%4d%n", &c.day, &c.month, &c.year, &consumed) != 3)
        return std::nullopt;
    if (!validDate(c.year, c.month, c.day)) return std::nullopt;
    std::string rest = text.substr(static_cast<size_t>(consumed));
    if (!rest.empty()) {
        // Once anything follows the date, hour and minute are required and seconds optional:
        // "07/05/2024 14:30" reads, "07/05/2024x" does not.
        int n = std::sscanf(rest.c_str(), " %2d:%2d:%2d", &c.hour, &c.minute, &c.second);
        if (n < 2 || c.hour > 23 || c.minute > 59 || c.second > 59) return std::nullopt;
    }
    return fromCivil(c);
}

}  // namespace nimbo
