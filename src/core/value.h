#pragma once
// A tagged value as the database gives it: null, integer, double, date-time, text or bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/datetime.h"

namespace nimbo {

using Bytes = std::vector<unsigned char>;

class Value {
  public:
    enum class Type { Null, Integer, Double, DateTime, Text, Bytes, Boolean };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(static_cast<std::int64_t>(v)) {}
    Value(long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(long long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(double v) : v_(v) {}
    Value(DateTime v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(Bytes v) : v_(std::move(v)) {}
    // Booleans exist only so callers can be told they are not accepted where the
    // database has no such type.
    static Value boolean(bool b) {
        Value v;
        v.v_ = b;
        return v;
    }

    Type type() const;
    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Double; }

    // Conversions. Null gives 0, 0.0, an empty text or day 0; text that does not parse as
    // a number gives 0 (use tryDouble to tell).
    double asDouble() const;
    std::int64_t asInt() const;
    std::string asString() const;  // numbers in their shortest decimal form with "."
    // The same text without a copy when the value is text already; any other kind is
    // written into `scratch` and the view points there.
    std::string_view textView(std::string& scratch) const;
    DateTime asDateTime() const;
    const Bytes& asBytes() const;
    bool tryDouble(double& out) const;

    bool operator==(const Value& o) const { return v_ == o.v_; }

  private:
    std::variant<std::monostate, std::int64_t, double, DateTime, std::string, Bytes, bool> v_;
};

// Shortest decimal text of a double that reads back the same, "." as separator, no
// exponent for ordinary magnitudes ("12", "0.5", "1234.56").
std::string decimalText(double value);

}  // namespace nimbo
