/*
 * Turns doubles into decimal text by rounding on their 15 significant digits rather than on the
 * binary value. roundDecimal does that rounding and yields separate integer and fraction digit
 * strings. Workstation patterns are split into up to three sections and each section is parsed
 * once into a Section. formatSection then pads, groups and trims the rounded digits with the
 * separators taken from RegionalSettings. The database-mask helpers reuse roundDecimal with a
 * fixed decimal count and no padding or grouping.
 */
#include "core/text/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace nimbo::text {

RoundedDecimal roundDecimal(double value, int decimals) {
    RoundedDecimal out;
    if (decimals < 0) decimals = 0;
    // Zero, infinities and NaN all give an empty integer part, `decimals` zeros and no sign.
    if (!std::isfinite(value) || value == 0.0) {
        out.fractionDigits.assign(static_cast<size_t>(decimals), '0');
        return out;
    }
    char buf[64];
    // Precision 14 in scientific form gives one digit before the point and 14 after. The last byte
    // of buf is kept free for the terminator written next.
    const auto written = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value),
                                       std::chars_format::scientific, 14);
    *written.ptr = '\0';
    // "d.dddddddddddddde±x": 15 significant digits and the exponent.
    std::string digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits.push_back(*p);
    // atoi reads the signed exponent, so "+03" gives 3.
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // Trace of 1234.565 with 2 decimals: the digits are "123456500000000" and the exponent is 3,
    // so point is 4 and keep is 6. digits[6] is '5', so the kept "123456" rounds up to "123457",
    // giving integer "1234" and fraction "57".
    long point = exponent + 1;  // digits before the decimal point
    // For 0.004 the exponent is -3 and point is -2, so two zeros are put in front and the fraction
    // digits line up after the point.
    if (point < 0) {
        digits.insert(0, static_cast<size_t>(-point), '0');
        point = 0;
    }
    const size_t keep = static_cast<size_t>(point) + static_cast<size_t>(decimals);
    if (digits.size() <= keep) {
        digits.append(keep - digits.size(), '0');
    } else {
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
            size_t i = digits.size();
            while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
            // A carry through all nines adds a digit: 9.995 with 2 decimals keeps "999", which
            // becomes "000", then "1000" with point 2, giving "10" and "00".
            if (i == 0) {
                digits.insert(digits.begin(), '1');
                ++point;
            } else {
                ++digits[i - 1];
            }
        }
    }
    std::string integer = digits.substr(0, static_cast<size_t>(point));
    const size_t firstNonZero = integer.find_first_not_of('0');
    out.integerDigits = firstNonZero == std::string::npos ? "" : integer.substr(firstNonZero);
    out.fractionDigits = digits.substr(static_cast<size_t>(point));
    // The sign is dropped when the rounded digits are all zero, so -0.004 with 2 decimals is not
    // negative.
    out.negative = value < 0 && digits.find_first_not_of('0') != std::string::npos;
    return out;
}

namespace {

using Section = FloatPattern::Section;

bool isPlaceholder(char c) {
    return c == '0' || c == '#';
}

// Literal text of a pattern with its quotes taken away.
std::string literal(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != '"' && c != '\'') out.push_back(c);
    return out;
}

// Parses one section: its prefix and suffix, the grouping flag, and the digit counts. Characters
// between the first and last placeholder other than placeholders, "," and "." do not reach the
// output.
Section parseSection(std::string_view s) {
    Section sec;
    const size_t first = s.find_first_of("0#");
    if (first == std::string_view::npos) {
        sec.prefix = literal(s);
        return sec;
    }
    const size_t last = s.find_last_of("0#");
    size_t point = s.find('.', first);
    // A point after the last placeholder is not a decimal point and ends up in the suffix text:
    // "0." has suffix ".".
    if (point != std::string_view::npos && point > last) point = std::string_view::npos;
    const size_t intEnd = point == std::string_view::npos ? last + 1 : point;
    // Text before the first digit placeholder; a "," there still groups thousands.
    std::string_view head = s.substr(0, first);
    sec.grouping = head.find(',') != std::string_view::npos;
    std::string pre;
    for (char c : head)
        if (c != ',') pre.push_back(c);
    sec.prefix = literal(pre);
    sec.suffix = literal(s.substr(last + 1));
    bool seenZero = false;
    // Placeholders count toward minInteger only from the first '0' on. In "#,##0.00#" grouping is
    // set, minInteger is 1, minDecimals is 2 (the last '0') and maxDecimals is 3.
    for (size_t i = first; i < intEnd; ++i) {
        if (s[i] == ',') sec.grouping = true;
        if (s[i] == '0') seenZero = true;
        if (isPlaceholder(s[i]) && seenZero) ++sec.minInteger;
    }
    if (point != std::string_view::npos) {
        int position = 0;
        for (size_t i = point + 1; i <= last; ++i) {
            if (!isPlaceholder(s[i])) continue;
            ++position;
            if (s[i] == '0') sec.minDecimals = position;
        }
        sec.maxDecimals = position;
    }
    return sec;
}

// Splits on ';' outside quotes. The last piece is always pushed, so the result has at least one
// section, even for an empty pattern.
std::vector<std::string_view> sections(std::string_view pattern) {
    std::vector<std::string_view> out;
    char quote = 0;
    size_t start = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            out.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(pattern.substr(start));
    return out;
}

std::string formatSection(const Section& sec, double value, bool withSign,
                          const RegionalSettings& settings) {
    RoundedDecimal r = roundDecimal(value, sec.maxDecimals);
    std::string integer = r.integerDigits;
    if (static_cast<int>(integer.size()) < sec.minInteger)
        integer.insert(0, static_cast<size_t>(sec.minInteger) - integer.size(), '0');
    // The separator goes before each digit that has a multiple of three digits to its right:
    // "1234567" becomes "1.234.567" with "." as separator.
    if (sec.grouping && integer.size() > 3) {
        std::string grouped;
        const size_t n = integer.size();
        for (size_t i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0) grouped.push_back(settings.thousandSeparator);
            grouped.push_back(integer[i]);
        }
        integer = std::move(grouped);
    }
    std::string fraction = r.fractionDigits;
    // Trailing zeros beyond minDecimals are dropped. The decimal separator is written only when
    // some fraction digit remains, and an empty integer part stays empty.
    while (static_cast<int>(fraction.size()) > sec.minDecimals && fraction.back() == '0')
        fraction.pop_back();
    std::string out;
    if (withSign && r.negative) out.push_back('-');
    out += sec.prefix;
    out += integer;
    if (!fraction.empty()) {
        out.push_back(settings.decimalSeparator);
        out += fraction;
    }
    out += sec.suffix;
    return out;
}

}  // namespace

FloatPattern::FloatPattern(std::string_view pattern) {
    for (std::string_view part : sections(pattern)) {
        // An empty section is kept in place, so the negative and zero sections stay at indexes 1
        // and 2, and it is marked absent so format falls back to the first section.
        present_.push_back(!part.empty());
        sections_.push_back(parseSection(part));
    }
}

std::string FloatPattern::format(double value, const RegionalSettings& settings) const {
    // The negative section formats the magnitude without a sign, since its own text is expected to
    // show it. The zero test uses the unrounded value, so 0.001 still goes to the first section.
    if (value < 0 && sections_.size() >= 2 && present_[1])
        return formatSection(sections_[1], -value, false, settings);
    if (value == 0 && sections_.size() >= 3 && present_[2])
        return formatSection(sections_[2], value, false, settings);
    return formatSection(sections_[0], value, true, settings);
}

std::string FloatPattern::format(double value) const {
    return format(value, RegionalSettings::current());
}

// Parses the pattern again on every call; FloatPattern keeps the parse for repeated use.
std::string formatFloat(std::string_view pattern, double value, const RegionalSettings& settings) {
    return FloatPattern(pattern).format(value, settings);
}

std::string formatFloat(std::string_view pattern, double value) {
    return formatFloat(pattern, value, RegionalSettings::current());
}

std::string formatDatabaseMask(double value, int decimals, char decimalCharacter) {
    const RoundedDecimal r = roundDecimal(value, decimals);
    std::string out;
    if (r.negative) out.push_back('-');
    out += r.integerDigits;
    // The decimal character is written only for a positive count, and the fraction then has
    // exactly that many digits; a zero integer part is not written, so 0.5 with ',' gives ",50".
    if (decimals > 0) {
        out.push_back(decimalCharacter);
        out += r.fractionDigits;
    }
    return out;
}

std::string remittanceDecimalText(double value, int decimals) {
    return formatDatabaseMask(value, decimals, '.');
}

char databaseDecimalCharacter() {
    // Read from the current settings on each call, so it follows any change to them.
    return RegionalSettings::current().decimalSeparator;
}

}  // namespace nimbo::text
