/*
 * Converts a Value's variant alternative to the kind a caller asks for. type() maps the variant
 * index to the Type tag, and tryDouble is the numeric core that asDouble and asInt build on.
 * asString and textView give text, with decimalText formatting doubles. Conversions that do not
 * apply give zero, an empty string, a default DateTime or a shared empty Bytes.
 */
#include "core/value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace nimbo {

Value::Type Value::type() const {
    // The case numbers follow the order of alternatives in v_, and index 6, the bool, falls to
    // default, so any reordering of the variant must be mirrored here.
    switch (v_.index()) {
        case 0:
            return Type::Null;
        case 1:
            return Type::Integer;
        case 2:
            return Type::Double;
        case 3:
            return Type::DateTime;
        case 4:
            return Type::Text;
        case 5:
            return Type::Bytes;
        default:
            return Type::Boolean;
    }
}

bool Value::tryDouble(double& out) const {
    switch (type()) {
        case Type::Integer:
            out = static_cast<double>(std::get<std::int64_t>(v_));
            return true;
        case Type::Double:
            out = std::get<double>(v_);
            return true;
        case Type::DateTime:
            out = std::get<DateTime>(v_).serial();
            return true;
        case Type::Boolean:
            out = std::get<bool>(v_) ? 1.0 : 0.0;
            return true;
        case Type::Text: {
            const std::string& s = std::get<std::string>(v_);
            // Only spaces and tabs are trimmed; empty or all-blank text returns false.
            size_t b = s.find_first_not_of(" \t");
            size_t e = s.find_last_not_of(" \t");
            if (b == std::string::npos) return false;
            std::string t = s.substr(b, e - b + 1);
            char* end = nullptr;
            double d = std::strtod(t.c_str(), &end);
            // The whole trimmed text must be read: " 3.5 " trims to "3.5" and gives 3.5, while
            // "12abc" stops at 'a' and fails.
            if (end != t.c_str() + t.size()) return false;
            out = d;
            return true;
        }
        default:
            return false;
    }
}

double Value::asDouble() const {
    double d = 0;
    return tryDouble(d) ? d : 0.0;
}

std::int64_t Value::asInt() const {
    // Integers return directly and keep all 64 bits, which a trip through double loses above 2^53.
    if (type() == Type::Integer) return std::get<std::int64_t>(v_);
    double d = asDouble();
    if (!std::isfinite(d)) return 0;
    // Other kinds round half away from zero, so 2.5 gives 3 and -2.5 gives -3; NaN and infinities
    // give 0.
    return static_cast<std::int64_t>(std::llround(d));
}

std::string Value::asString() const {
    switch (type()) {
        case Type::Null:
            return {};
        case Type::Integer:
            return std::to_string(std::get<std::int64_t>(v_));
        case Type::Double:
            return decimalText(std::get<double>(v_));
        case Type::DateTime:
            return std::get<DateTime>(v_).toShortDateTime();
        case Type::Text:
            return std::get<std::string>(v_);
        case Type::Bytes: {
            const Bytes& b = std::get<Bytes>(v_);
            return std::string(b.begin(), b.end());
        }
        case Type::Boolean:
            return std::get<bool>(v_) ? "True" : "False";
    }
    return {};
}

// Only text avoids a copy; the view is valid while this Value (for text) or scratch (for any other
// kind) lives unchanged.
std::string_view Value::textView(std::string& scratch) const {
    if (const auto* text = std::get_if<std::string>(&v_)) return *text;
    scratch = asString();
    return scratch;
}

DateTime Value::asDateTime() const {
    switch (type()) {
        case Type::DateTime:
            return std::get<DateTime>(v_);
        case Type::Integer:
        case Type::Double:
            return DateTime(asDouble());
        case Type::Text: {
            const std::string& s = std::get<std::string>(v_);
            // The ISO form is tried before the short date; text matching neither gives a default
            // DateTime.
            if (auto d = DateTime::fromIso(s)) return *d;
            if (auto d = DateTime::fromShortDate(s)) return *d;
            return DateTime();
        }
        default:
            return DateTime();
    }
}

const Bytes& Value::asBytes() const {
    static const Bytes empty;
    if (type() == Type::Bytes) return std::get<Bytes>(v_);
    return empty;
}

std::string decimalText(double value) {
    if (!std::isfinite(value)) return "0";
    // Whole numbers under 1e15 in magnitude print as integers (12.0 gives "12"), and the bound
    // keeps the cast to long long in range.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
        return std::string(buf, r.ptr);
    }
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    // Without a precision, to_chars gives the shortest text that reads back the same (1234.56
    // gives "1234.56"). When the fixed form does not fit in 64 characters, as for 1e300, the
    // general form is used, which may have an exponent.
    if (r.ec != std::errc()) r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

}  // namespace nimbo
