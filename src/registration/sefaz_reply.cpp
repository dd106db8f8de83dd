/*
 * Reads a SEFAZ registration-query reply into a TXMLCadastro by searching its text for tags.
 * GetValueTag returns the text of a tag. campo then turns control characters into blanks, and
 * campoDecodificado first decodes HTML character references through entityValue. leRetornoCadastro
 * takes status and reason from the whole reply, then the registration and address of the first
 * block that blocosInfCad finds. leBlocoInfCad reads a single block and hyphenates its CEP. Both
 * set r.UF before leEndereco runs, because the city lookup it may fall back on is called with
 * r.UF.
 */
#include "registration/sefaz_reply.h"

#include <array>
#include <cctype>

#include "core/text/text_cleaning.h"
#include "core/text/utf8.h"

namespace nimbo::registration {
namespace {

// HTML names of U+00A0 to U+00FF, in code point order.
constexpr std::array<const char*, 96> kLatin1Names = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
    "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
    "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
    "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
    "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
    "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
    "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

// Code point of an entity name (between "&" and ";"); 0 when unknown.
char32_t entityValue(std::string_view name) {
    // A numeric reference: "#199" is decimal and "#xC7" is hex. A lone "#" is too short for this
    // branch, matches no name below and so gives 0.
    if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        // Seven digits at most keeps v within char32_t before the range check. The largest input
        // is 0xFFFFFFF in hex or 9999999 in decimal. "#x" with no digits gives 0.
        if (digits.empty() || digits.size() > 7) return 0;
        char32_t v = 0;
        for (char c : digits) {
            const auto u = static_cast<unsigned char>(c);
            int d;
            if (std::isdigit(u))
                d = c - '0';
            else if (hex && std::isxdigit(u))
                d = std::tolower(u) - 'a' + 10;
            else
                return 0;
            // Worked through for "#xC7": 0·16+12 = 12, then 12·16+7 = 199, which is U+00C7.
            v = v * (hex ? 16 : 10) + static_cast<char32_t>(d);
        }
        // Code points above U+10FFFF and surrogate halves are treated as unknown. "#0" also yields
        // 0, so it too stays as written.
        if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
        return v;
    }
    if (name == "amp") return '&';
    if (name == "lt") return '<';
    if (name == "gt") return '>';
    if (name == "quot") return '"';
    if (name == "apos") return '\'';
    // Index i stands for U+00A0+i. "Ccedil" is at index 39, giving 0xC7. Names are compared with
    // case, so "ccedil" finds U+00E7 and "CCEDIL" finds nothing.
    for (size_t i = 0; i < kLatin1Names.size(); ++i)
        if (name == kLatin1Names[i]) return static_cast<char32_t>(0xA0 + i);
    return 0;
}

// Only A–Z is lowered. Every other byte, including those of multibyte UTF-8 sequences, is compared
// as it is.
char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Removes every occurrence of `word`, ASCII letters compared without regard to case.
std::string removeIgnoringCase(std::string_view text, std::string_view word) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // A match needs the whole word to fit in what is left of the text. Near the end, the
        // remaining bytes are simply copied.
        bool match = i + word.size() <= text.size();
        for (size_t k = 0; match && k < word.size(); ++k)
            match = asciiLower(text[i + k]) == asciiLower(word[k]);
        // An empty word would match everywhere without moving i, so it is copied instead and the
        // loop still ends. Example: removing "|" from "A|B" gives "AB".
        if (match && !word.empty()) {
            i += word.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

// A field of the reply as the record keeps it: a control character, sent as it is or as a
// character reference, becomes a blank (a name must not move a terminal's cursor or break a
// line of a grid or a list).
std::string campo(std::string_view tag, std::string_view source) {
    return text::withoutControlCharacters(GetValueTag(tag, source));
}
// The same with the HTML character references decoded.
std::string campoDecodificado(std::string_view tag, std::string_view source) {
    // Decoding comes before blanking, so a reference such as "&#10;" that decodes to a line feed
    // is blanked as well.
    return text::withoutControlCharacters(decodificaEntidadesHtml(GetValueTag(tag, source)));
}

void leEndereco(std::string_view source, TXMLCadastro& r, const BuscaCidade& cidade) {
    r.Endereco = campoDecodificado("xLgr", source);
    const std::string complemento = campoDecodificado("xCpl", source);
    // The complement follows the street after a comma: "Rua A" and "Sala 2" give "Rua A, Sala 2".
    if (!complemento.empty()) r.Endereco += ", " + complemento;
    r.Numero = campo("nro", source);
    r.Bairro = campoDecodificado("xBairro", source);
    // Cleared first so that a city from an earlier fill does not survive when this reply yields
    // none.
    r.Cidade.clear();
    if (FindString("<xMun>", source)) r.Cidade = campoDecodificado("xMun", source);
    // The code lookup is used only when xMun is missing, empty or "-", a cMun tag exists and a
    // callback was given. Its answer is cleaned like any field.
    if ((r.Cidade.empty() || r.Cidade == "-") && FindString("<cMun>", source) && cidade)
        r.Cidade = text::withoutControlCharacters(cidade(GetValueTag("cMun", source), r.UF));
    // The CEP keeps digits only: "12345-678" becomes "12345678".
    r.CEP = somenteDigitos(GetValueTag("CEP", source));
}

// With an empty block every tag search fails, so each of these fields becomes empty.
void leRegistro(std::string_view block, TXMLCadastro& r) {
    r.SituacaoCadastro = campo("cSit", block);
    r.Nome = campoDecodificado("xNome", block);
    r.Fantasia = campoDecodificado("xFant", block);
    r.CNPJ = campo("CNPJ", block);
    r.IE = campo("IE", block);
    r.RegimeApuracao = campo("xRegApur", block);
    r.CNAE = campo("CNAE", block);
}

}  // namespace

// Both tags are searched from the start of the text, and only "<tag>" without attributes is found.
// "<a>x</a>" gives at=0, start=3, end=4, result "x". A nested "<a><a>x</a></a>" gives "<a>x".
std::string GetValueTag(std::string_view sTag, std::string_view sXML) {
    const std::string open = "<" + std::string(sTag) + ">";
    const std::string close = "</" + std::string(sTag) + ">";
    const size_t at = sXML.find(open);
    const size_t end = sXML.find(close);
    if (at == std::string_view::npos || end == std::string_view::npos) return {};
    const size_t start = at + open.size();
    // The closing tag comes before the end of the first opening tag, which includes the case where
    // it precedes it.
    if (end < start) return {};
    return std::string(sXML.substr(start, end - start));
}

bool FindString(std::string_view sSubString, std::string_view sString) {
    return sString.find(sSubString) != std::string_view::npos;
}

std::string decodificaEntidadesHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '&') {
            const size_t semi = text.find(';', i + 1);
            // Entity names are short; a lone "&" further from a ";" is text.
            if (semi != std::string_view::npos && semi - i <= 10) {
                // An unknown reference gives 0, and its "&" is copied as text. Scanning then
                // continues at the next byte, so "&foo;" stays as written.
                if (const char32_t v = entityValue(text.substr(i + 1, semi - i - 1))) {
                    text::appendUtf8(out, v);
                    i = semi + 1;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    return out;
}

// The blocks are views into `reply` and live only as long as its storage. An opening tag with no
// closing tag after it ends the scan, and that block is dropped.
std::vector<std::string_view> blocosInfCad(std::string_view reply) {
    static constexpr std::string_view kOpen = "<infCad>", kClose = "</infCad>";
    std::vector<std::string_view> blocks;
    size_t from = 0;
    for (;;) {
        const size_t at = reply.find(kOpen, from);
        if (at == std::string_view::npos) break;
        const size_t start = at + kOpen.size();
        const size_t end = reply.find(kClose, start);
        if (end == std::string_view::npos) break;
        blocks.push_back(reply.substr(start, end - start));
        // The next search starts after the closing tag, so blocks never overlap.
        from = end + kClose.size();
    }
    return blocks;
}

std::string motivoDoErro(std::string_view reply) {
    // The long word is removed first: "EspdManNFeException" contains "Exception", and removing
    // "EXCEPTION" first would leave "EspdManNFe" behind.
    std::string text = removeIgnoringCase(reply, "EspdManNFeException");
    for (std::string_view word : {"EXCEPTION", "|", ";"}) text = removeIgnoringCase(text, word);
    return text;
}

std::string somenteDigitos(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

std::string cepComHifen(const std::string& cep) {
    if (cep.size() < 6) return cep;
    return cep.substr(0, 5) + "-" + cep.substr(5);
}

// cStat and xMotivo are the first ones found anywhere in the reply. With no infCad block, the
// registration and address fields come out empty, while UF is still searched across the whole
// reply.
void leRetornoCadastro(std::string_view reply, TXMLCadastro& r, const BuscaCidade& cidade) {
    r.SituacaoRetorno = campo("cStat", reply);
    r.MotivoRetorno = campo("xMotivo", reply);
    const std::vector<std::string_view> blocks = blocosInfCad(reply);
    const std::string_view block = blocks.empty() ? std::string_view() : blocks.front();
    leRegistro(block, r);
    r.UF = campo("UF", blocks.empty() ? reply : block);
    leEndereco(block, r, cidade);
}

// Without <ender>, the address fields of `r` are not touched and keep what they held.
void leBlocoInfCad(std::string_view block, TXMLCadastro& r, const BuscaCidade& cidade) {
    leRegistro(block, r);
    r.UF = campo("UF", block);
    if (FindString("<ender>", block)) {
        leEndereco(block, r, cidade);
        // Only this path hyphenates. leRetornoCadastro leaves the CEP as digits.
        r.CEP = cepComHifen(r.CEP);
    }
}

}  // namespace nimbo::registration
