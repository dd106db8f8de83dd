/*
 * Lays out fixed-width record fields measured in characters rather than bytes. When every byte is
 * below 0x80 a text is cut and padded byte by byte; otherwise it is decoded to code points through
 * the utf8 helpers. fieldA and fieldN trim the value and hand it to alignLeft or alignRight. The
 * append variants do the same work straight into the caller's record, building a temporary string
 * only for non-ASCII values.
 */
#include "core/text/fixed_width.h"

#include <algorithm>

#include "core/text/utf8.h"

namespace nimbo::text {
namespace {

// Most values are plain ASCII, where characters are bytes.
bool isAscii(std::string_view text) {
    for (unsigned char b : text)
        if (b >= 0x80) return false;
    return true;
}

// Strips every byte up to the blank, controls included, from both ends; an all-blank value comes
// back empty and so becomes a field of fill only.
std::string_view trimmed(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
    return text.substr(b, e - b);
}

}  // namespace

std::string firstChars(std::string_view text, size_t n) {
    if (isAscii(text)) return std::string(text.substr(0, n));
    // Decoding turns each malformed byte into U+FFFD, so a non-ASCII text comes back re-encoded
    // even when it is shorter than n.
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
    // The count is taken after the cut: "ação" with n 6 keeps its 4 characters (6 bytes) and gets
    // 2 blanks, 8 bytes in all.
    const size_t count = characterCount(out);
    if (count < n) out.append(n - count, ' ');
    return out;
}

std::string alignRight(std::string_view text, size_t n, char fill) {
    if (isAscii(text)) {
        // ASCII example: "12" with n 5 and fill '0' gives "00012"; "123456" with n 4 gives "1234",
        // losing its right end.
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
    return alignLeft(trimmed(value), n);
}

std::string fieldN(std::string_view value, size_t n) {
    return alignRight(trimmed(value), n, '0');
}

void appendFieldA(std::string& record, std::string_view value, size_t n) {
    const std::string_view v = trimmed(value);
    if (!isAscii(v)) {
        record += alignLeft(v, n);
        return;
    }
    // Gives the bytes alignLeft would, without building a separate string for the field.
    const size_t kept = std::min(v.size(), n);
    record.append(v.data(), kept);
    record.append(n - kept, ' ');
}

void appendFieldN(std::string& record, std::string_view value, size_t n) {
    const std::string_view v = trimmed(value);
    if (!isAscii(v)) {
        record += alignRight(v, n, '0');
        return;
    }
    if (v.size() >= n) {
        record.append(v.data(), n);
        return;
    }
    record.append(n - v.size(), '0');
    record.append(v);
}

}  // namespace nimbo::text
