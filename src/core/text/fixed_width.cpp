#include "core/text/fixed_width.h"

#include "core/text/utf8.h"

namespace nimbo::text {
namespace {

// Most values are plain ASCII, where characters are bytes.
bool isAscii(std::string_view text) {
    for (unsigned char b : text)
        if (b >= 0x80) return false;
    return true;
}

}  // namespace

std::string firstChars(std::string_view text, size_t n) {
    if (isAscii(text)) return std::string(text.substr(0, n));
    const std::u32string chars = decodeUtf8(text);
    if (chars.size() <= n) return encodeUtf8(chars);
    return encodeUtf8(std::u32string_view(chars).substr(0, n));
}

std::string alignLeft(std::string_view text, size_t n) {
    if (isAscii(text)) {
        std::string out(text.substr(0, n));
        out.resize(n, ' ');
        return out;
    }
    std::string out = firstChars(text, n);
    const size_t count = characterCount(out);
    if (count < n) out.append(n - count, ' ');
    return out;
}

std::string alignRight(std::string_view text, size_t n, char fill) {
    if (isAscii(text)) {
        if (text.size() >= n) return std::string(text.substr(0, n));
        std::string out(n - text.size(), fill);
        out.append(text);
        return out;
    }
    const size_t count = characterCount(text);
    if (count >= n) return firstChars(text, n);
    std::string out(n - count, fill);
    out += firstChars(text, count);
    return out;
}

std::string fieldA(std::string_view value, size_t n) {
    return alignLeft(trimText(value), n);
}

std::string fieldN(std::string_view value, size_t n) {
    return alignRight(trimText(value), n, '0');
}

}  // namespace nimbo::text
