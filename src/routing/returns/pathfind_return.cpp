/*
 * Reads route return files and imports them. interpretaRetornoPathFind splits the file into lines,
 * and the first line must be a 90-character header. Each header line starts a trip, a line
 * containing POLY sets the current trip's drawing, and any other line is a stop of that trip, read
 * by fixed columns that depend on the layout. ImportacaoPathFindRotas fills the steps of
 * importaArquivoDeRetorno with these readers. Each trip becomes a new manifest with its vehicle,
 * kilometres and toll, plus a toll expense when a toll type is set; each stop that passes the
 * checks is attached to it.
 */
#include "routing/returns/pathfind_return.h"

#include "core/errors.h"
#include "core/text/cp1252.h"
#include "data/shared_routines.h"
#include "routing/returns/file_import.h"
#include "routing/returns/return_fields.h"
#include "routing/returns/return_import.h"
#include "routing/returns/toll_expense.h"

namespace nimbo::returns {
namespace {

constexpr size_t kTamanhoCabecalho = 90;
constexpr char kAcentoAgudo = '\xB4';  // "´" in Windows-1252

bool ehCabecalho(std::string_view linha) {
    return campoFixo(linha, 1, 7) == "HEADER";
}

bool ehPolyline(std::string_view linha) {
    return linha.find("POLY") != std::string_view::npos;
}

// The drawing is what follows the first "´"; a line without one keeps all but its last
// character, as PathFind's own reader always did.
std::string polylineDaLinha(std::string_view linha) {
    const size_t acento = linha.find(kAcentoAgudo);
    // Without an accent the last character is dropped, so POLYabc; gives POLYabc and an empty line
    // stays empty. With one, POLY´xyz gives xyz.
    std::string_view desenho = acento == std::string_view::npos
                                   ? linha.substr(0, linha.empty() ? 0 : linha.size() - 1)
                                   : linha.substr(acento + 1);
    return text::fromCp1252(desenho);
}

ViagemPlanejada leCabecalho(std::string_view linha, size_t n) {
    ViagemPlanejada v;
    v.linha = n;
    v.placa = campoFixo(linha, 8, 15);
    v.entregas = numeroDoCampo(campoFixo(linha, 25, 26), n, "quantidade de entregas");
    v.km = numeroDoCampo(campoFixo(linha, 76, 83), n, "quilometragem");
    const std::string pedagio = campoFixo(linha, 84, 90);
    // An empty toll field leaves v.pedagio at its default instead of being converted.
    if (!pedagio.empty()) v.pedagio = numeroDoCampo(pedagio, n, "pedágio");
    return v;
}

ParadaPlanejada leParada(std::string_view linha, size_t n, LayoutPathFind layout) {
    ParadaPlanejada p;
    p.linha = n;
    // The classic layout reads only plate, loading order and order. The 14.6 layout adds the route
    // code, idRoute and POI, and reads at other columns.
    if (layout == LayoutPathFind::Classico) {
        p.placa = campoFixo(linha, 8, 15);
        p.ordemCarregamento = numeroDoCampo(campoFixo(linha, 17, 19), n, "ordem de carregamento");
        p.pedido = numeroDoCampo(campoFixo(linha, 44, 58), n, "pedido");
    } else {
        p.rotaCodigo = campoFixo(linha, 1, 9);
        p.idRoute = campoFixo(linha, 10, 34);
        p.placa = campoFixo(linha, 35, 42);
        p.ordemCarregamento = numeroDoCampo(campoFixo(linha, 44, 46), n, "ordem de carregamento");
        p.pedido = numeroDoCampo(campoFixo(linha, 71, 85), n, "pedido");
        p.poi = campoFixo(linha, 87, 101);
    }
    return p;
}

std::string ultimoIdRoute(const std::vector<ViagemPlanejada>& viagens) {
    // Searches from the last trip backwards and takes the last stop of the first trip that has
    // any; gives an empty string when no trip has stops.
    for (auto v = viagens.rbegin(); v != viagens.rend(); ++v)
        if (!v->paradas.empty()) return v->paradas.back().idRoute;
    return {};
}

}  // namespace

std::vector<ViagemPlanejada> interpretaRetornoPathFind(const ArquivoRetorno& arquivo,
                                                       LayoutPathFind layout) {
    std::vector<std::string_view> linhas = linhasDoArquivo(arquivo.conteudo);
    // An empty file becomes one empty line, so it fails the header length check instead of
    // yielding no trips.
    if (linhas.empty()) linhas.emplace_back();
    std::vector<ViagemPlanejada> viagens;
    for (size_t i = 0; i < linhas.size(); ++i) {
        const std::string_view linha = linhas[i];
        const size_t n = i + 1;
        if (n == 1) {
            if (linha.size() != kTamanhoCabecalho) throw ArquivoRecusado(kCabecalhoTamanho);
            if (!ehCabecalho(linha)) throw ArquivoRecusado(kCabecalhoSemHeader);
        }
        // The first line has already been checked to be a header, so viagens is never empty when
        // back() is called for a later line.
        if (ehCabecalho(linha)) {
            viagens.push_back(leCabecalho(linha, n));
        } else if (ehPolyline(linha)) {
            viagens.back().polyline = polylineDaLinha(linha);
        } else {
            viagens.back().paradas.push_back(leParada(linha, n, layout));
        }
    }
    return viagens;
}

std::string idRouteDeReferencia(const std::vector<ViagemPlanejada>& viagens) {
    // The first non-empty idRoute in file order becomes the reference that every stop must match
    // in the monitoring layout.
    for (const ViagemPlanejada& v : viagens)
        for (const ParadaPlanejada& p : v.paradas)
            if (!p.idRoute.empty()) return p.idRoute;
    return {};
}

ImportacaoPathFindRotas::ImportacaoPathFindRotas(data::Database& db, Dialogs& dialogs,
                                                 Progress& progress)
    : db_(db), dialogs_(dialogs), progress_(progress) {
    inconsistencias_.load(listaInconsistenciasVazia());
}

double ImportacaoPathFindRotas::processaRetorno(const std::string& caminho, int codigo_empresa) {
    return importa(caminho, codigo_empresa, LayoutPathFind::Classico);
}

double ImportacaoPathFindRotas::processaRetorno14_6(const std::string& caminho,
                                                    int codigo_empresa) {
    return importa(caminho, codigo_empresa, LayoutPathFind::Monitoramento14_6);
}

double ImportacaoPathFindRotas::importa(const std::string& caminho, int empresa,
                                        LayoutPathFind layout) {
    const bool monitoramento = layout == LayoutPathFind::Monitoramento14_6;
    RegrasImportador regras;
    regras.placas = NormalizacaoPlaca::PathFind;
    regras.gravaRotaMonitoramento = monitoramento;
    // A tipoDespesa of zero or below turns off the toll expense below.
    const double tipoDespesa = idTipoDespesaPedagio.asDouble();
    std::string referencia;

    ImportacaoArquivo passos;
    passos.interpreta = [&](const ArquivoRetorno& arquivo) {
        auto viagens = interpretaRetornoPathFind(arquivo, layout);
        // referencia is filled only here. importaViagem and recusaTudo read it by reference, so
        // they depend on interpreta having run first.
        if (monitoramento) referencia = idRouteDeReferencia(viagens);
        return viagens;
    };
    passos.importaViagem = [&](ImportacaoRetorno& imp, const ViagemPlanejada& v) {
        const double romaneio = imp.proximoRomaneio();
        const double veiculo = imp.codigoVeiculo(romaneio, v.placa);
        imp.insereRomaneio({.numero = romaneio,
                            .codigoVeiculo = veiculo > 0 ? Value(veiculo) : Value(),
                            .kmFinal = v.km,
                            .valorPedagio = v.pedagio,
                            .polyline = v.polyline});
        if (tipoDespesa > 0 && v.pedagio.asDouble() > 0)
            registraDespesaPedagio(imp, {.tipoDespesa = tipoDespesa,
                                         .placa = v.placa,
                                         .romaneio = romaneio,
                                         .codigoVeiculo = veiculo,
                                         .km = v.km,
                                         .entregas = v.entregas,
                                         .pedagio = v.pedagio.asDouble(),
                                         .hoje = imp.agora().date()});
        for (const ParadaPlanejada& p : v.paradas) {
            // pedidoRecusado runs first, so every stop's order is checked and any problem
            // registered, even when the trip has no vehicle or the idRoute differs. Those two
            // cases only count an inconsistency.
            if (imp.pedidoRecusado(romaneio, p.pedido, v.placa) || veiculo < 1 ||
                (monitoramento && p.idRoute != referencia)) {
                imp.contaInconsistencia();
                continue;
            }
            imp.vinculaPedido({.romaneio = romaneio,
                               .pedido = p.pedido,
                               .placa = p.placa,
                               .ordemCarregamento = p.ordemCarregamento,
                               .rotaMonitoramentoId = referencia,
                               .rotaMonitoramentoCodigo = p.rotaCodigo,
                               .rotaMonitoramentoPoi = p.poi});
        }
    };
    if (monitoramento)
        passos.recusaTudo =
            [&](const std::vector<ViagemPlanejada>& viagens) -> std::optional<std::string> {
            // The last stop's idRoute is compared with the first non-empty one; a file whose
            // routes end on a different idRoute is refused whole.
            if (ultimoIdRoute(viagens) != referencia) return std::string(kMesmoIdRoute);
            return std::nullopt;
        };

    // The file reading is passed as a callback instead of done here, and the company code goes in
    // as a double, together with fretePadrao and the rules set above.
    return importaArquivoDeRetorno(
        db_, dialogs_, progress_, {static_cast<double>(empresa), fretePadrao, regras},
        [&] { return leArquivoRetorno(caminho); }, passos, inconsistencias_);
}

}  // namespace nimbo::returns
