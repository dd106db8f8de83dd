/*
 * Decodes, encodes and checks UTF-8 using a single rule for what counts as a well-formed sequence.
 * sequenceAt applies that rule, and decodeUtf8, characterCount, isValidUtf8 and repairUtf8 all
 * step through text with it. Each of them advances one byte past any position where no sequence
 * starts. Because of that they agree on how many characters a damaged text has.
 */
#include "core/text/utf8.h"

namespace nimbo::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Length of the well-formed sequence at `i` and its code point; 0 when there is none.
size_t sequenceAt(std::string_view s, size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t len = 0;
    char32_t min = 0;
    // The lead byte fixes length and payload bits. Continuation bytes (0x80 to 0xBF) and bytes
    // 0xF8 and above start nothing and give 0.
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is not well-formed.
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (!isContinuation(b)) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, values beyond U+10FFFF and surrogates: C0 AF decodes to 0x2F, below
    // the minimum 0x80, and gives 0.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

std::u32string decodeUtf8(std::string_view utf8) {
    std::u32string out;
    // At most one code point per byte, so the byte count is an upper bound.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        size_t len = sequenceAt(utf8, i, cp);
        if (len == 0) {
            out.push_back(kReplacement);
            // Only one byte is skipped, so the bytes after a bad lead are examined again: E2 82
            // followed by "A" gives two U+FFFD and then "A".
            ++i;
        } else {
            out.push_back(cp);
            i += len;
        }
    }
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // U+00E7 gives 0xC0|3 = 0xC3 and 0x80|0x27 = 0xA7.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string encodeUtf8(std::u32string_view chars) {
    std::string out;
    out.reserve(chars.size());
    for (char32_t c : chars) appendUtf8(out, c);
    return out;
}

size_t characterCount(std::string_view utf8) {
    size_t n = 0;
    for (size_t i = 0; i < utf8.size(); ++n) {
        char32_t cp = 0;
        size_t len = sequenceAt(utf8, i, cp);
        // Steps exactly as decodeUtf8 does, without building the decoded string.
        i += len == 0 ? 1 : len;
    }
    return n;
}

bool isValidUtf8(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const size_t len = sequenceAt(utf8, i, cp);
        // Stops at the first byte that starts no sequence.
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string repairUtf8(std::string_view utf8) {
    if (isValidUtf8(utf8)) return std::string(utf8);
    std::string out;
    // Each replaced byte grows to the 3 bytes of U+FFFD, hence the slack.
    out.reserve(utf8.size() + 8);
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const size_t len = sequenceAt(utf8, i, cp);
        if (len == 0) {
            appendUtf8(out, kReplacement);
            ++i;
        } else {
            // Well-formed sequences are copied byte for byte rather than re-encoded.
            out.append(utf8, i, len);
            i += len;
        }
    }
    return out;
}

}  // namespace nimbo::text
