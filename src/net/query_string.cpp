/*
 * Builds and reads percent-encoded query strings. QueryString keeps name-value pairs in the order
 * they were added. text() encodes each name and value with percentEncode and joins them as
 * name=value with "&", and withQuery appends the result to a base address. percentDecode reverses
 * the escapes without treating "+" as a blank.
 */
#include "net/query_string.h"

namespace nimbo::net {
namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string percentEncode(std::string_view value) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            // The high and low nibbles each pick a hex digit: a blank (0x20) becomes "%20", and
            // "é" in UTF-8 (0xC3 0xA9) becomes "%C3%A9".
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Two characters must follow the percent sign. A "%4" at the end, or a "%4G" where
        // hexValue gives -1, falls through and is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

QueryString::QueryString(std::initializer_list<std::pair<std::string, std::string>> parameters)
    : parameters_(parameters) {}

QueryString& QueryString::add(std::string name, std::string value) {
    parameters_.emplace_back(std::move(name), std::move(value));
    return *this;
}

std::string QueryString::text() const {
    std::string out;
    for (const auto& [name, value] : parameters_) {
        if (!out.empty()) out += '&';
        out += percentEncode(name);
        out += '=';
        out += percentEncode(value);
    }
    return out;
}

std::string withQuery(const std::string& base, const QueryString& query) {
    if (query.empty()) return base;
    return base + "?" + query.text();
}

}  // namespace nimbo::net
