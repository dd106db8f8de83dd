/*
 * Rewrites UTF-8 text character by character for the planners' accepted character set. Each
 * function first checks for plain ASCII that it would leave alone and returns a copy of that
 * directly. Any other text is decoded, so a malformed byte becomes U+FFFD. The text is then mapped
 * or filtered per code point and re-encoded.
 */
#include "core/text/text_cleaning.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/text/utf8.h"

namespace nimbo::text {
namespace {

// Each pair maps an accented letter to its plain letter. Lookup is a linear scan; a letter not
// listed is kept as it is.
constexpr std::array<std::pair<char32_t, char32_t>, 38> kPlainLetters{{
    {U'á', U'a'}, {U'à', U'a'}, {U'ã', U'a'}, {U'â', U'a'}, {U'ä', U'a'}, {U'Á', U'A'},
    {U'À', U'A'}, {U'Ã', U'A'}, {U'Â', U'A'}, {U'Ä', U'A'}, {U'é', U'e'}, {U'è', U'e'},
    {U'É', U'E'}, {U'È', U'E'}, {U'í', U'i'}, {U'ì', U'i'}, {U'Í', U'I'}, {U'Ì', U'I'},
    {U'ó', U'o'}, {U'ò', U'o'}, {U'ö', U'o'}, {U'õ', U'o'}, {U'ô', U'o'}, {U'Ó', U'O'},
    {U'Ò', U'O'}, {U'Ö', U'O'}, {U'Õ', U'O'}, {U'Ô', U'O'}, {U'ú', U'u'}, {U'ù', U'u'},
    {U'ü', U'u'}, {U'Ú', U'U'}, {U'Ù', U'U'}, {U'Ü', U'U'}, {U'ç', U'c'}, {U'Ç', U'C'},
    {U'ñ', U'n'}, {U'Ñ', U'N'},
}};

// Code points that normalizedText drops; removed() tests membership by linear search.
constexpr std::array<char32_t, 46> kRemoved{
    0x003C, 0x003E, 0x0021, 0x0040, 0x0023, 0x0024, 0x0025, 0x00A8, 0x0026, 0x002A, 0x0028, 0x0029,
    0x005F, 0x002B, 0x003D, 0x007B, 0x007D, 0x005B, 0x005D, 0x003F, 0x003B, 0x003A, 0x002C, 0x007C,
    0x0022, 0x007E, 0x005E, 0x00B4, 0x0060, 0x00E6, 0x00C6, 0x00F8, 0x00A3, 0x00D8, 0x0192, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00BD, 0x00BC, 0x00DF, 0x00B5, 0x00FE, 0x00FD, 0x00DD,
};

char32_t plainLetter(char32_t c) {
    for (const auto& [from, to] : kPlainLetters)
        if (from == c) return to;
    return c;
}

bool removed(char32_t c) {
    return std::find(kRemoved.begin(), kRemoved.end(), c) != kRemoved.end();
}

bool isControl(char32_t c) {
    // C0 controls below U+0020 plus U+007F to U+009F, so tab, CR and LF all count.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Pure ASCII without any character the functions touch passes through unchanged; most
// texts are like that, so they skip the decoding.
template <typename Touched>
bool untouchedAscii(std::string_view text, Touched touched) {
    // Non-ASCII always takes the slow path, so letter folding, which only touches non-ASCII code
    // points, needs no check here.
    for (unsigned char b : text)
        if (b >= 0x80 || touched(static_cast<char32_t>(b))) return false;
    return true;
}

}  // namespace

std::string cleanedText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Always decodes; only the three uppercase letters change, and their lowercase forms pass
    // through.
    for (char32_t c : decodeUtf8(text)) {
        switch (c) {
            case U'Ç':
                c = U'C';
                break;
            case U'Ã':
                c = U'A';
                break;
            case U'Õ':
                c = U'O';
                break;
            default:
                break;
        }
        appendUtf8(out, c);
    }
    return out;
}

std::string normalizedText(std::string_view text) {
    if (untouchedAscii(text, removed)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (char32_t c : decodeUtf8(text)) {
        // Folding comes before removal, so removal is applied to the folded letter.
        c = plainLetter(c);
        if (!removed(c)) appendUtf8(out, c);
    }
    return out;
}

std::string withoutControlCharacters(std::string_view text) {
    if (untouchedAscii(text, isControl)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    // One blank per control character keeps the character count, so fixed-width fields keep their
    // width.
    for (char32_t c : decodeUtf8(text)) appendUtf8(out, isControl(c) ? U' ' : c);
    return out;
}

}  // namespace nimbo::text
