/*
 * Converts route drawings between text and points. lePolyline trims the text, sends it to the
 * encoded reader when every character lies between '?' and '~' and to the list reader otherwise,
 * and turns a reader's failure into an empty list. The encoded reader and codificaPolyline both
 * keep coordinates as whole multiples of 1e-5 degrees, and write each point as its difference from
 * the previous one, the first from (0, 0).
 */
#include "routing/returns/polyline.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace nimbo::returns {
namespace {

constexpr double kEscala = 1e5;

bool ehCodificada(std::string_view t) {
    for (char c : t)
        if (c < 63 || c > 126) return false;
    return !t.empty();
}

std::optional<std::vector<PontoGeo>> leCodificada(std::string_view t) {
    std::vector<PontoGeo> pontos;
    long long lat = 0, lon = 0;
    size_t i = 0;
    auto proximo = [&](long long& valor) {
        long long resultado = 0;
        int deslocamento = 0;
        for (;;) {
            // A value still open when the text ends, or one needing more than 13 characters, makes
            // the whole drawing unreadable rather than cutting it short.
            if (i >= t.size() || deslocamento > 60) return false;
            // Each character minus 63 gives five value bits, low bits first, plus the continuation
            // bit 0x20.
            const long long b = static_cast<unsigned char>(t[i++]) - 63;
            resultado |= (b & 0x1f) << deslocamento;
            deslocamento += 5;
            if (b < 0x20) break;
        }
        // The lowest bit of the assembled number is the sign: 'A' is 2, so +1; '@' is 1, odd, so
        // ~0 = -1.
        valor += (resultado & 1) ? ~(resultado >> 1) : (resultado >> 1);
        return true;
    };
    while (i < t.size()) {
        // A latitude with no longitude after it also fails.
        if (!proximo(lat) || !proximo(lon)) return std::nullopt;
        PontoGeo p{static_cast<double>(lat) / kEscala, static_cast<double>(lon) / kEscala};
        // One point outside ±90 / ±180 rejects the whole text, which is then drawn as nothing.
        if (std::fabs(p.latitude) > 90 || std::fabs(p.longitude) > 180) return std::nullopt;
        pontos.push_back(p);
    }
    return pontos;
}

std::optional<std::vector<PontoGeo>> leLista(std::string_view t) {
    std::vector<PontoGeo> pontos;
    size_t i = 0;
    auto separador = [](char c) { return c == ';' || std::isspace(static_cast<unsigned char>(c)); };
    while (i < t.size()) {
        while (i < t.size() && separador(t[i])) ++i;
        if (i >= t.size()) break;
        size_t fim = i;
        while (fim < t.size() && !separador(t[fim])) ++fim;
        const std::string_view par = t.substr(i, fim - i);
        // The first ',' splits the pair, so list coordinates need '.' decimals: in '-23,5,-46,6'
        // the longitude text is '5,-46,6', which does not read, and the whole list is rejected.
        const size_t virgula = par.find(',');
        if (virgula == std::string_view::npos) return std::nullopt;
        auto lat = coordenada(par.substr(0, virgula), 90);
        auto lon = coordenada(par.substr(virgula + 1), 180);
        if (!lat || !lon) return std::nullopt;
        pontos.push_back({*lat, *lon});
        i = fim;
    }
    return pontos;
}

void escreve(long long valor, std::string& saida) {
    // Doubling, and complementing negatives, puts the sign in bit 0: 1 becomes 2 and is written
    // 'A', -1 becomes 1 and is written '@', 0 is written '?'.
    unsigned long long v = static_cast<unsigned long long>(valor < 0 ? ~(valor << 1) : valor << 1);
    // Five bits per character, low bits first, with 0x20 set on every character but the last.
    while (v >= 0x20) {
        saida += static_cast<char>((0x20 | (v & 0x1f)) + 63);
        v >>= 5;
    }
    saida += static_cast<char>(v + 63);
}

}  // namespace

std::optional<double> coordenada(std::string_view texto, double limite) {
    std::string t;
    for (char c : texto)
        if (!std::isspace(static_cast<unsigned char>(c))) t += c == ',' ? '.' : c;
    if (t.empty()) return std::nullopt;
    const char* inicio = t.data();
    if (*inicio == '+') ++inicio;
    double valor = 0;
    const auto [fim, erro] = std::from_chars(inicio, t.data() + t.size(), valor);
    // Trailing text, a value from_chars cannot hold, or one past `limite` all give nullopt.
    if (erro != std::errc() || fim != t.data() + t.size() || std::fabs(valor) > limite)
        return std::nullopt;
    return valor;
}

std::vector<PontoGeo> lePolyline(std::string_view texto) {
    while (!texto.empty() && std::isspace(static_cast<unsigned char>(texto.back())))
        texto.remove_suffix(1);
    while (!texto.empty() && std::isspace(static_cast<unsigned char>(texto.front())))
        texto.remove_prefix(1);
    // Digits never occur in the encoded form, and always in a list of numbers.
    auto pontos = ehCodificada(texto) ? leCodificada(texto) : leLista(texto);
    return pontos ? *pontos : std::vector<PontoGeo>{};
}

std::string codificaPolyline(const std::vector<PontoGeo>& pontos) {
    std::string saida;
    long long lat = 0, lon = 0;
    for (const PontoGeo& p : pontos) {
        // Differences are taken between already-rounded values, so rounding errors do not add up
        // along the line.
        const long long la = std::llround(p.latitude * kEscala);
        const long long lo = std::llround(p.longitude * kEscala);
        escreve(la - lat, saida);
        escreve(lo - lon, saida);
        lat = la;
        lon = lo;
    }
    return saida;
}

}  // namespace nimbo::returns
