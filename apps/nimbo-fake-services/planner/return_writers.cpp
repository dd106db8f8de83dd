/*
 * Turns a Plano into the text of a return file in one of three layouts. Each line is built in
 * UTF-8, with fields placed at fixed columns by poe. The linha lambda then converts the line to
 * Windows-1252 and ends it with CR LF. In the two fixed-width layouts, each trip writes a HEADER,
 * one line per stop in delivery order, and a POLY line with its encoded trajeto. Roadnet writes
 * only one ";"-separated line per stop.
 */
#include "return_writers.h"

#include <cstdio>

#include "core/text/cp1252.h"
#include "core/text/fixed_width.h"

namespace nimbo::planner {
namespace {

// Puts `valor` at positions de..ate (1-based), left-aligned.
void poe(std::string& linha, size_t de, size_t ate, const std::string& valor) {
    // The line is grown with blanks first, so fields can be placed in any order and the gaps
    // between them stay blank.
    if (linha.size() < ate) linha.resize(ate, ' ');
    const std::string c = text::alignLeft(valor, ate - de + 1);
    linha.replace(de - 1, ate - de + 1, c);
}

// zeros(7, 3) gives "007".
std::string zeros(long long n, size_t largura) {
    return text::alignRight(std::to_string(n), largura, '0');
}

// The zero padding counts the decimals and the point, so decimal(12.5, 8) gives "00012.50". A
// width of 1 adds no padding, so (12.5, 1, ',') gives "12,50".
std::string decimal(double v, size_t largura, char separador = '.') {
    char b[32];
    std::snprintf(b, sizeof b, "%0*.2f", static_cast<int>(largura), v);
    std::string s = b;
    for (char& c : s)
        if (c == '.') c = separador;
    return s;
}

std::string cabecalho(const Viagem& v) {
    std::string l;
    poe(l, 1, 7, "HEADER");
    poe(l, 8, 15, v.veiculo->placa);
    // The trip number is padded to nine digits and the stop count to two; km and toll each take
    // two decimals.
    poe(l, 16, 24, zeros(v.numero, 9));
    poe(l, 25, 26, zeros(static_cast<long long>(v.paradas.size()), 2));
    poe(l, 76, 83, decimal(v.km, 8));
    poe(l, 84, 90, decimal(v.pedagio, 7));
    return l;
}

std::string idRoute(DateTime data) {
    const CivilDate c = data.civil();
    char b[32];
    // The id is "NIMBO-" followed by the date's year, month and day as eight digits, so every trip
    // in one file shares it.
    std::snprintf(b, sizeof b, "NIMBO-%04d%02d%02d", c.year, c.month, c.day);
    return b;
}

}  // namespace

std::string escreveRetorno(const Plano& plano, LayoutRetorno layout, DateTime data) {
    std::string saida;
    auto linha = [&](const std::string& utf8) { saida += text::toCp1252(utf8) + "\r\n"; };
    const CivilDate dia = data.civil();
    char iso[16];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", dia.year, dia.month, dia.day);
    for (const Viagem& v : plano.viagens) {
        // Roadnet has no HEADER or POLY line: each of its lines repeats the plate, the trip km
        // with a decimal comma, the date and the trip number.
        if (layout == LayoutRetorno::Roadnet) {
            for (const Parada& p : v.paradas)
                linha(v.veiculo->placa + ";" + decimal(v.km, 1, ',') + ";" +
                      std::to_string(p.ordemCarregamento) + ";" + iso + ";" + p.pedido->numero +
                      ";" + std::to_string(v.numero));
            continue;
        }
        linha(cabecalho(v));
        for (const Parada& p : v.paradas) {
            std::string l;
            if (layout == LayoutRetorno::PathFind) {
                poe(l, 1, 7, zeros(v.numero, 7));
                poe(l, 8, 15, v.veiculo->placa);
                poe(l, 17, 19, zeros(p.ordemCarregamento, 3));
                // The order number is zero-filled back to 15 columns, so "120" is written as
                // "000000000000120".
                poe(l, 44, 58, text::alignRight(p.pedido->numero, 15, '0'));
            } else {
                poe(l, 1, 9, "R" + zeros(v.numero, 8));
                poe(l, 10, 34, idRoute(data));
                poe(l, 35, 42, v.veiculo->placa);
                poe(l, 44, 46, zeros(p.ordemCarregamento, 3));
                poe(l, 71, 85, text::alignRight(p.pedido->numero, 15, '0'));
                poe(l, 87, 101, p.pedido->cliente);
            }
            linha(l);
        }
        // The separator is U+00B4, which toCp1252 writes as a single byte.
        linha("POLY\u00B4" + returns::codificaPolyline(v.trajeto));
    }
    return saida;
}

}  // namespace nimbo::planner
