/*
 * Trims and changes case byte by byte, touching only 'A' to 'Z' and 'a' to 'z'. Bytes of UTF-8
 * sequences, all at or above 0x80, pass through unchanged; equalsIgnoringCase compares through the
 * same upper mapping.
 */
#include "core/text/ascii_text.h"

namespace nimbo::text {
namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string trimText(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
    return std::string(text.substr(b, e - b));
}

std::string upperAscii(std::string text) {
    for (char& c : text) c = upper(c);
    return text;
}

std::string lowerAscii(std::string text) {
    for (char& c : text) c = lower(c);
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

}  // namespace nimbo::text
