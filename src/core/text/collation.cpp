#include "core/text/collation.h"

#include <algorithm>
#include <cstring>

namespace nimbo::text {
namespace {

// Plain letters of U+00C0 to U+017F, one entry per code point; "" where the character is
// not a letter (× and ÷), two letters for the ligatures.
constexpr const char* kLatin[] = {
    // U+00C0 À Á Â Ã Ä Å Æ Ç È É Ê Ë Ì Í Î Ï
    "a",
    "a",
    "a",
    "a",
    "a",
    "a",
    "ae",
    "c",
    "e",
    "e",
    "e",
    "e",
    "i",
    "i",
    "i",
    "i",
    // U+00D0 Ð Ñ Ò Ó Ô Õ Ö × Ø Ù Ú Û Ü Ý Þ ß
    "d",
    "n",
    "o",
    "o",
    "o",
    "o",
    "o",
    "",
    "o",
    "u",
    "u",
    "u",
    "u",
    "y",
    "th",
    "ss",
    // U+00E0 à á â ã ä å æ ç è é ê ë ì í î ï
    "a",
    "a",
    "a",
    "a",
    "a",
    "a",
    "ae",
    "c",
    "e",
    "e",
    "e",
    "e",
    "i",
    "i",
    "i",
    "i",
    // U+00F0 ð ñ ò ó ô õ ö ÷ ø ù ú û ü ý þ ÿ
    "d",
    "n",
    "o",
    "o",
    "o",
    "o",
    "o",
    "",
    "o",
    "u",
    "u",
    "u",
    "u",
    "y",
    "th",
    "y",
    // U+0100 Ā ā Ă ă Ą ą Ć ć Ĉ ĉ Ċ ċ Č č Ď ď
    "a",
    "a",
    "a",
    "a",
    "a",
    "a",
    "c",
    "c",
    "c",
    "c",
    "c",
    "c",
    "c",
    "c",
    "d",
    "d",
    // U+0110 Đ đ Ē ē Ĕ ĕ Ė ė Ę ę Ě ě Ĝ ĝ Ğ ğ
    "d",
    "d",
    "e",
    "e",
    "e",
    "e",
    "e",
    "e",
    "e",
    "e",
    "e",
    "e",
    "g",
    "g",
    "g",
    "g",
    // U+0120 Ġ ġ Ģ ģ Ĥ ĥ Ħ ħ Ĩ ĩ Ī ī Ĭ ĭ Į į
    "g",
    "g",
    "g",
    "g",
    "h",
    "h",
    "h",
    "h",
    "i",
    "i",
    "i",
    "i",
    "i",
    "i",
    "i",
    "i",
    // U+0130 İ ı Ĳ ĳ Ĵ ĵ Ķ ķ ĸ Ĺ ĺ Ļ ļ Ľ ľ Ŀ
    "i",
    "i",
    "ij",
    "ij",
    "j",
    "j",
    "k",
    "k",
    "k",
    "l",
    "l",
    "l",
    "l",
    "l",
    "l",
    "l",
    // U+0140 ŀ Ł ł Ń ń Ņ ņ Ň ň ŉ Ŋ ŋ Ō ō Ŏ ŏ
    "l",
    "l",
    "l",
    "n",
    "n",
    "n",
    "n",
    "n",
    "n",
    "n",
    "n",
    "n",
    "o",
    "o",
    "o",
    "o",
    // U+0150 Ő ő Œ œ Ŕ ŕ Ŗ ŗ Ř ř Ś ś Ŝ ŝ Ş ş
    "o",
    "o",
    "oe",
    "oe",
    "r",
    "r",
    "r",
    "r",
    "r",
    "r",
    "s",
    "s",
    "s",
    "s",
    "s",
    "s",
    // U+0160 Š š Ţ ţ Ť ť Ŧ ŧ Ũ ũ Ū ū Ŭ ŭ Ů ů
    "s",
    "s",
    "t",
    "t",
    "t",
    "t",
    "t",
    "t",
    "u",
    "u",
    "u",
    "u",
    "u",
    "u",
    "u",
    "u",
    // U+0170 Ű ű Ų ų Ŵ ŵ Ŷ ŷ Ÿ Ź ź Ż ż Ž ž ſ
    "u",
    "u",
    "u",
    "u",
    "w",
    "w",
    "y",
    "y",
    "y",
    "z",
    "z",
    "z",
    "z",
    "z",
    "z",
    "s",
};
static_assert(sizeof(kLatin) / sizeof(kLatin[0]) == 0x180 - 0xC0);

// One character of the text: its code point when it is one the tables know, and its bytes.
struct Piece {
    char32_t code = 0;  // 0: not in the tables (copied as it is)
    size_t length = 1;
};

bool continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

Piece next(std::string_view s, size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return {b0, 1};
    if ((b0 == 0xC2 || b0 == 0xC3 || b0 == 0xC4 || b0 == 0xC5) && i + 1 < s.size() &&
        continuation(static_cast<unsigned char>(s[i + 1]))) {
        const char32_t c =
            (char32_t(b0 & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
        if (c >= 0xC0 || c == 0xAA || c == 0xBA) return {c, 2};
        return {0, 2};
    }
    return {0, 1};
}

// Letters a character folds to; nullptr when it is not a folded letter.
const char* lettersOf(char32_t c) {
    if (c >= 0xC0 && c < 0x180) return kLatin[c - 0xC0];
    if (c == 0xAA) return "a";  // ª
    if (c == 0xBA) return "o";  // º
    return nullptr;
}

// Accent weight: none first, then acute, grave, circumflex, tilde, diaeresis, ring,
// cedilla and the rest, so "e" < "é" < "è" < "ê".
unsigned char accentOf(char32_t c) {
    if (c < 0xC0 || c >= 0x100 || c == 0xD7 || c == 0xF7) return c < 0x80 ? 0 : 9;
    switch (c | 0x20) {
        case 0xE1:
        case 0xE9:
        case 0xED:
        case 0xF3:
        case 0xFA:
        case 0xFD:
            return 1;
        case 0xE0:
        case 0xE8:
        case 0xEC:
        case 0xF2:
        case 0xF9:
            return 2;
        case 0xE2:
        case 0xEA:
        case 0xEE:
        case 0xF4:
        case 0xFB:
            return 3;
        case 0xE3:
        case 0xF1:
        case 0xF5:
            return 4;
        case 0xE4:
        case 0xEB:
        case 0xEF:
        case 0xF6:
        case 0xFC:
        case 0xFF:
            return 5;
        case 0xE5:
            return 6;
        case 0xE7:
            return 7;
        default:
            return 8;  // æ ð ø þ ß
    }
}

bool upperCase(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z';
    if (c >= 0xC0 && c <= 0xDE) return c != 0xD7;
    if (c >= 0x100 && c < 0x180) return (c & 1) == 0 && c != 0x138;  // pairs: upper first
    return false;
}

// The weights of the later levels, one per folded letter, so texts with equal folded
// letters line up position by position.
struct LaterLevels {
    std::string accents, cases;
};

LaterLevels laterLevels(std::string_view s) {
    LaterLevels out;
    for (size_t i = 0; i < s.size();) {
        const Piece p = next(s, i);
        const char* letters = p.code ? lettersOf(p.code) : nullptr;
        const size_t n = letters && *letters ? std::strlen(letters) : p.length;
        out.accents.append(n, static_cast<char>(accentOf(p.code)));
        out.cases.append(n, static_cast<char>(upperCase(p.code) ? 1 : 0));
        i += p.length;
    }
    return out;
}

int sign(int v) {
    return (v > 0) - (v < 0);
}

int compareBytes(std::string_view a, std::string_view b) {
    return sign(a.compare(b));
}

}  // namespace

void appendFolded(std::string& out, std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b));
            ++i;
            continue;
        }
        const Piece p = next(s, i);
        if (const char* letters = p.code ? lettersOf(p.code) : nullptr; letters && *letters)
            out.append(letters);
        else
            out.append(s.substr(i, p.length));
        i += p.length;
    }
}

std::string foldedText(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    appendFolded(out, s);
    return out;
}

int compareText(std::string_view a, std::string_view b) {
    if (a == b) return 0;
    if (int c = compareBytes(foldedText(a), foldedText(b))) return c;
    const LaterLevels la = laterLevels(a), lb = laterLevels(b);
    if (int c = compareBytes(la.accents, lb.accents)) return c;
    if (int c = compareBytes(la.cases, lb.cases)) return c;
    return compareBytes(a, b);
}

}  // namespace nimbo::text
