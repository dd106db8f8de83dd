/*
 * formatDateTime walks a pattern once and takes each run of one letter, in either case, as one
 * field of the value's civil date, so "dd/mm/yyyy" gives three fields and two separators. The
 * wrappers supply the current regional settings. shortDateText uses the short date format.
 * dateTimeText adds the long time format unless the time is midnight. fileTimeStamp strips that
 * text into a stamp for file names.
 */
#include "core/text/date_format.h"

#include <cctype>
#include <cstdio>

namespace nimbo::text {
namespace {

std::string number(int value, size_t width) {
    char buf[16];
    // %0*d pads with zeros to the given width but never cuts, so year 12345 under width 4 prints
    // all five digits.
    std::snprintf(buf, sizeof buf, "%0*d", static_cast<int>(width), value);
    return buf;
}

}  // namespace

std::string formatDateTime(std::string_view pattern, DateTime value,
                           const RegionalSettings& settings) {
    const CivilDate c = value.civil();
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        const char raw = pattern[i];
        if (raw == '"' || raw == '\'') {
            const size_t close = pattern.find(raw, i + 1);
            const size_t end = close == std::string_view::npos ? pattern.size() : close;
            out.append(pattern.substr(i + 1, end - i - 1));
            // An unclosed quote copies the rest of the pattern as literal text.
            i = end == pattern.size() ? end : end + 1;
            continue;
        }
        const char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(raw)));
        size_t run = 1;
        while (i + run < pattern.size() &&
               std::tolower(static_cast<unsigned char>(pattern[i + run])) == ch)
            ++run;
        switch (ch) {
            case 'd':
                out += number(c.day, run >= 2 ? 2 : 1);
                break;
            case 'm':
                out += number(c.month, run >= 2 ? 2 : 1);
                break;
            case 'y':
                // Three or more 'y' print four digits; one or two print the last two, so 2026
                // gives "26".
                out += run >= 3 ? number(c.year, 4) : number(c.year % 100, 2);
                break;
            case 'h':
                out += number(c.hour, run >= 2 ? 2 : 1);
                break;
            case 'n':
                out += number(c.minute, run >= 2 ? 2 : 1);
                break;
            case 's':
                out += number(c.second, run >= 2 ? 2 : 1);
                break;
            case '/':
                out.append(run, settings.dateSeparator);
                break;
            default:
                // Unknown characters are copied as they stand, the whole run at once, so "::"
                // stays "::".
                out.append(pattern.substr(i, run));
                break;
        }
        i += run;
    }
    return out;
}

std::string formatDateTime(std::string_view pattern, DateTime value) {
    return formatDateTime(pattern, value, RegionalSettings::current());
}

std::string shortDateText(DateTime value) {
    return formatDateTime(RegionalSettings::current().shortDateFormat, value);
}

std::string dateTimeText(DateTime value) {
    const RegionalSettings& s = RegionalSettings::current();
    std::string out = formatDateTime(s.shortDateFormat, value, s);
    const CivilDate c = value.civil();
    if (c.hour != 0 || c.minute != 0 || c.second != 0)
        out += " " + formatDateTime(s.longTimeFormat, value, s);
    return out;
}

std::string fileTimeStamp(DateTime value) {
    std::string stamp;
    for (char c : dateTimeText(value)) {
        if (c == '/' || c == ':') continue;
        stamp.push_back(c == ' ' ? '_' : c);
    }
    return stamp;
}

}  // namespace nimbo::text
