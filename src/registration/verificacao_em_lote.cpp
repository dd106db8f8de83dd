/*
 * Runs the pre-export registration check without a window and writes its result list as a text
 * table. verificaPedidosSefaz drives ConsultaClienteSefaz in the order the window uses,
 * inicializaConsulta and then consultarDadosSefaz, and returns early when no order needs checking.
 * tabelaResultado aligns the columns by character count rather than byte count, so accented titles
 * such as "Situação Sefaz" line up.
 */
#include "registration/verificacao_em_lote.h"

#include <algorithm>
#include <ostream>

#include "core/text/utf8.h"
#include "registration/consulta_cliente_sefaz.h"

namespace nimbo::registration {
namespace {

// Text at or beyond the width is returned whole, never cut. "Ana" at width 5 gives "Ana  ", or "
// Ana" when right-aligned.
std::string padded(const std::string& text, size_t width, bool right = false) {
    const size_t n = text::characterCount(text);
    if (n >= width) return text;
    const std::string fill(width - n, ' ');
    return right ? fill + text : text + fill;
}

}  // namespace

std::string tabelaResultado(const data::RowSet& resultado) {
    const char* const colunas[] = {"PEDIDO", "CLIENTE", "SITUACAO", "BLOQUEADO"};
    const char* const titulos[] = {"Pedido", "Cliente", "Situação Sefaz", "Bloqueado"};
    std::vector<std::vector<std::string>> linhas;
    for (size_t r = 0; r < resultado.rowCount(); ++r) {
        std::vector<std::string> linha;
        for (const char* c : colunas) linha.push_back(resultado.value(r, c).asString());
        linhas.push_back(std::move(linha));
    }
    // Each width is the largest character count among the title and every value in that column.
    size_t largura[4];
    for (size_t c = 0; c < 4; ++c) {
        largura[c] = text::characterCount(titulos[c]);
        for (const auto& l : linhas) largura[c] = std::max(largura[c], text::characterCount(l[c]));
    }
    auto linhaDe = [&](const std::vector<std::string>& campos) {
        std::string out = padded(campos[0], largura[0], true);
        // The order column is right-aligned, and columns are separated by two blanks. The last
        // column gets width 0 so that lines carry no trailing blanks.
        for (size_t c = 1; c < 4; ++c) out += "  " + padded(campos[c], c == 3 ? 0 : largura[c]);
        return out + "\n";
    };
    std::string out = "Consulta Cliente Sefaz\n";
    out += linhaDe({titulos[0], titulos[1], titulos[2], titulos[3]});
    for (const auto& l : linhas) out += linhaDe(l);
    return out;
}

void verificaPedidosSefaz(data::Database& db, data::RowSet& pedidos, Progress& progress,
                          std::ostream& saida) {
    if (!ConsultaClienteSefaz::existePedidoParaConsulta(pedidos)) return;
    ConsultaClienteSefaz consulta(db, progress);
    consulta.inicializaConsulta();
    consulta.consultarDadosSefaz(pedidos);
    // Flushed so the whole table is on the stream when the call returns.
    saida << tabelaResultado(consulta.resultado()) << std::flush;
}

}  // namespace nimbo::registration
