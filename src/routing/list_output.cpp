/*
 * Writes a RowSet as CSV or as JSON. Each cell goes through csvField or jsonValue, which pick the
 * text by the value's type. Every string first has its UTF-8 repaired. The header keys are the
 * column names, upper-cased.
 */
#include "routing/list_output.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/text/ascii_text.h"
#include "core/text/utf8.h"

namespace nimbo::routing {
namespace {

std::string isoDate(const DateTime& d) {
    std::string s = d.toIso();
    // A date without a time of day keeps only the first 10 characters of its ISO text.
    return d.hasTime() ? s : s.substr(0, 10);
}

std::string csvField(const Value& v) {
    std::string s;
    switch (v.type()) {
        case Value::Type::Null:
            return {};
        case Value::Type::DateTime:
            return isoDate(v.asDateTime());
        case Value::Type::Integer:
        case Value::Type::Double:
            // Numbers and dates are never quoted: they contain no comma, quote or line end.
            return decimalText(v.asDouble());
        default:
            s = text::repairUtf8(v.asString());
    }
    // A field is quoted only when it holds a comma, a quote, CR or LF. Inner quotes are doubled,
    // so a"b becomes "a""b".
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + '"';
}

std::string jsonString(const std::string& raw) {
    const std::string s = text::repairUtf8(raw);
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + '"';
}

std::string jsonValue(const Value& v) {
    switch (v.type()) {
        case Value::Type::Null:
            return "null";
        case Value::Type::DateTime:
            return jsonString(isoDate(v.asDateTime()));
        case Value::Type::Integer:
        case Value::Type::Double:
            // JSON has no NaN or infinity.
            return std::isfinite(v.asDouble()) ? decimalText(v.asDouble()) : "null";
        default:
            // Any other type is written as its string form.
            return jsonString(v.asString());
    }
}

}  // namespace

void writeCsv(const data::RowSet& rows, std::ostream& out) {
    const auto& cols = rows.columns();
    for (size_t c = 0; c < cols.size(); ++c)
        out << (c ? "," : "") << csvField(text::upperAscii(cols[c]));
    out << "\r\n";
    for (size_t r = 0; r < rows.rowCount(); ++r) {
        for (size_t c = 0; c < cols.size(); ++c)
            out << (c ? "," : "") << csvField(rows.value(r, static_cast<int>(c)));
        out << "\r\n";
    }
}

void writeJson(const data::RowSet& rows, std::ostream& out) {
    const auto& cols = rows.columns();
    out << '[';
    for (size_t r = 0; r < rows.rowCount(); ++r) {
        // Two rows give "[\n {…},\n {…}\n]\n". No rows give "[]\n".
        out << (r ? ",\n {" : "\n {");
        for (size_t c = 0; c < cols.size(); ++c)
            out << (c ? ", " : "") << jsonString(text::upperAscii(cols[c])) << ": "
                << jsonValue(rows.value(r, static_cast<int>(c)));
        out << '}';
    }
    out << (rows.rowCount() ? "\n]\n" : "]\n");
}

}  // namespace nimbo::routing
