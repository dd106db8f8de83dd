#include "core/text/fixed_width.h"

#include "core/text/utf8.h"

namespace nimbo::text {
std::string trimText(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
    return std::string(text.substr(b, e - b));
}

std::string firstChars(std::string_view text, size_t n) {
    const std::u32string chars = decodeUtf8(text);
    if (chars.size() <= n) return encodeUtf8(chars);
    return encodeUtf8(std::u32string_view(chars).substr(0, n));
}

std::string alignLeft(std::string_view text, size_t n) {
    std::string out = firstChars(text, n);
    const size_t count = characterCount(out);
    if (count < n) out.append(n - count, ' ');
    return out;
}

std::string alignRight(std::string_view text, size_t n, char fill) {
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
