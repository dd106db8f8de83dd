/*
 * Converts UTF-8 text for the file formats: capping its length in UTF-16 units, or turning it into
 * UTF-16.
 */
#include "office/unicode_text.h"

#include "core/text/utf8.h"

namespace nimbo::office {

// Characters above U+FFFF count as two units. The loop stops before the first character that would
// exceed maxUnits, so a surrogate pair is never split.
std::string sanitizeUtf8(std::string_view utf8, std::size_t maxUnits) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t units = 0;
    for (const char32_t c : text::decodeUtf8(utf8)) {
        units += c >= 0x10000 ? 2 : 1;
        if (units > maxUnits) break;
        text::appendUtf8(out, c);
    }
    return out;
}

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (const char32_t c : text::decodeUtf8(utf8)) {
        if (c >= 0x10000) {
            // U+1F600 gives 0xF600 after subtracting 0x10000, which becomes the pair 0xD83D,
            // 0xDE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

}  // namespace nimbo::office
