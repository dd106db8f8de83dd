/*
 * Turns database values into grid text and translates display formats into Excel number codes.
 * formatDisplay picks by value type. Null and bytes give empty text. Dates use the format when it
 * is a date format, else the default date text. Numbers come out plain when the format is empty or
 * a date format, else through formatNumber. Text is read as an ISO date only under a date format.
 * excelFormat rewrites "nn" as "mm" in date formats. For numbers, it skips any literal prefix and
 * scans the first run of pattern characters for grouping, minimum integer digits and decimal
 * counts.
 */
#include "ui/common/display_format.h"

#include <algorithm>
#include <cmath>

#include "core/regional_settings.h"
#include "core/text/date_format.h"
#include "core/text/number_format.h"

namespace nimbo::ui {
namespace {

bool isPatternChar(char c) {
    return c == '#' || c == '0' || c == ',' || c == '.';
}

std::string plainNumber(double value) {
    const auto& rs = RegionalSettings::current();
    std::string s = decimalText(value);
    // Every '.' in decimalText's result is swapped for the regional decimal separator.
    std::replace(s.begin(), s.end(), '.', rs.decimalSeparator);
    return s;
}

std::string dateText(DateTime d, const std::string& format) {
    return text::formatDateTime(format, d);
}

}  // namespace

std::string formatNumber(double value, const std::string& format) {
    // NaN and infinity give empty text rather than a formatted number.
    if (!std::isfinite(value)) return {};
    return text::formatFloat(format, value);
}

bool isDateFormat(const std::string& format) {
    // Detection is by substring, so "mm/yyyy" counts as a date through "yy", while "mm" alone does
    // not.
    return format.find("dd") != std::string::npos || format.find("yy") != std::string::npos ||
           format.find("hh") != std::string::npos;
}

std::string formatDisplay(const Value& value, const std::string& format) {
    switch (value.type()) {
        case Value::Type::Null:
        case Value::Type::Bytes:
            return {};
        case Value::Type::DateTime: {
            DateTime d = value.asDateTime();
            if (isDateFormat(format)) return dateText(d, format);
            return text::dateTimeText(d);
        }
        case Value::Type::Integer:
        case Value::Type::Double:
            // A numeric value under a date format is shown in the plain form, not as a date.
            if (format.empty() || isDateFormat(format)) return plainNumber(value.asDouble());
            return formatNumber(value.asDouble(), format);
        case Value::Type::Text:
            if (isDateFormat(format)) {
                // The embedded database may hand dates over as ISO text.
                if (auto d = DateTime::fromIso(value.asString())) return dateText(*d, format);
            }
            return value.asString();
        case Value::Type::Boolean:
            return value.asString();
    }
    return {};
}

std::string excelFormat(const std::string& format) {
    if (format.empty()) return {};
    if (isDateFormat(format)) {
        std::string out;
        for (size_t i = 0; i < format.size(); ++i) {
            // For example, "dd/mm/yyyy hh:nn" becomes "dd/mm/yyyy hh:mm"; the ++i skips the second
            // 'n'.
            if (format.compare(i, 2, "nn") == 0) {
                out += "mm";
                ++i;
            } else {
                out += format[i];
            }
        }
        return out;
    }
    // Only the part before the first ';' is used.
    std::string f = format.substr(0, format.find(';'));
    size_t b = 0;
    while (b < f.size() && !isPatternChar(f[b])) ++b;
    bool thousands = false, afterPoint = false;
    int minInteger = 0, minDecimals = 0, maxDecimals = 0;
    for (size_t i = b; i < f.size() && isPatternChar(f[i]); ++i) {
        const char c = f[i];
        if (c == '.') {
            afterPoint = true;
        } else if (afterPoint) {
            ++maxDecimals;
            // Tracing "##,##0.0#": the ',' sets thousands, the one '0' gives minInteger 1, and
            // after the point '0' sets max and min to 1 while '#' raises max to 2, giving
            // "#,##0.0#".
            if (c == '0') minDecimals = maxDecimals;
        } else if (c == ',') {
            thousands = true;
        } else if (c == '0') {
            ++minInteger;
        }
    }
    std::string code = thousands ? "#,##" : "";
    // At least one integer zero is written, so "#.##" gives "0.##" and ",0" gives "#,##0".
    code += std::string(static_cast<size_t>(std::max(minInteger, 1)), '0');
    if (maxDecimals > 0) {
        code += '.';
        code += std::string(static_cast<size_t>(minDecimals), '0');
        code += std::string(static_cast<size_t>(maxDecimals - minDecimals), '#');
    }
    return code;
}

}  // namespace nimbo::ui
