/*
 * Turns a Roadnet route file into planned trips and imports them. interpretaRetornoRoadnet splits
 * each line into six fields, converts them, and groups consecutive lines with the same route
 * number into one trip. processaRetorno passes that parser and a per-trip step to
 * importaArquivoDeRetorno. The per-trip step takes the next manifest number, looks up the vehicle
 * by plate and inserts the manifest with the trip's kilometres and no toll. It then links each
 * order or counts it as an inconsistency in inconsistencias_, which the constructor starts empty.
 */
#include "routing/returns/roadnet_return.h"

#include <optional>

#include "core/errors.h"
#include "routing/returns/file_import.h"
#include "routing/returns/return_fields.h"
#include "routing/returns/return_import.h"

namespace nimbo::returns {
namespace {

// Number of fields a line must have; text after the sixth field is not read.
constexpr size_t kCampos = 6;

// Splits at each ';' until six fields are taken, so a line with seven fields passes. Fewer than
// six is an Error naming line n: "A;1;2" gives 3 fields.
std::vector<std::string> camposDaLinha(std::string_view linha, size_t n) {
    std::vector<std::string> campos;
    size_t inicio = 0;
    while (campos.size() < kCampos) {
        const size_t separador = linha.find(';', inicio);
        if (separador == std::string_view::npos) {
            // The last field runs to the end of the line; a line ending in ';' gives an empty last
            // field.
            if (inicio <= linha.size()) campos.push_back(textoDoCampo(linha.substr(inicio)));
            break;
        }
        campos.push_back(textoDoCampo(linha.substr(inicio, separador - inicio)));
        inicio = separador + 1;
    }
    if (campos.size() < kCampos)
        throw Error("Linha " + std::to_string(n) + ": a linha tem " +
                    std::to_string(campos.size()) + " campo(s); são esperados 6.");
    return campos;
}

}  // namespace

// Each line becomes one stop. A new trip opens whenever the route number differs from the previous
// line, so routes 5,5,7,5 give three trips with 2, 1 and 1 stops. rotaAnterior starts at 0, so
// leading lines with route 0 open no trip and are refused.
std::vector<ViagemPlanejada> interpretaRetornoRoadnet(const ArquivoRetorno& arquivo) {
    const std::vector<std::string_view> linhas = linhasDoArquivo(arquivo.conteudo);
    if (linhas.empty()) throw Error("O arquivo " + arquivo.nome + " está vazio.");
    std::vector<ViagemPlanejada> viagens;
    double rotaAnterior = 0;
    for (size_t i = 0; i < linhas.size(); ++i) {
        const size_t n = i + 1;
        std::vector<std::string> f = camposDaLinha(linhas[i], n);
        // The kilometres' decimal comma is replaced by a point before conversion.
        std::string km = f[1];
        for (char& c : km)
            if (c == ',') c = '.';
        ParadaPlanejada p;
        p.linha = n;
        p.placa = f[0];
        const double quilometros = numeroDoCampo(km, n, "quilometragem");
        p.ordemCarregamento = numeroDoCampo(f[2], n, "ordem de carregamento");
        // The date is only checked; nothing of it is kept on the stop or the trip.
        validaData(f[3], n);
        p.pedido = numeroDoCampo(f[4], n, "pedido");
        const double rota = numeroDoCampo(f[5], n, "rota");
        if (rota != rotaAnterior) {
            ViagemPlanejada v;
            v.linha = n;
            v.placa = p.placa;
            // Plate and kilometres come from the line that opens the trip; later lines of the same
            // route only add stops.
            v.km = quilometros;
            v.pedagio = 0.0;
            viagens.push_back(std::move(v));
            rotaAnterior = rota;
        }
        // Reached only while every line so far had route 0.
        if (viagens.empty())
            throw Error("Linha " + std::to_string(n) +
                        ": o pedido não pertence a nenhuma rota (número de rota 0).");
        viagens.back().paradas.push_back(std::move(p));
    }
    return viagens;
}

ImportacaoRoadnetRotas::ImportacaoRoadnetRotas(data::Database& db, Dialogs& dialogs,
                                               Progress& progress)
    : db_(db), dialogs_(dialogs), progress_(progress) {
    inconsistencias_.load(listaInconsistenciasVazia());
}

double ImportacaoRoadnetRotas::processaRetorno(const std::string& caminho, int codigo_empresa) {
    // Unlike every later failure, a file that cannot be read reaches the caller.
    const ArquivoRetorno arquivo = leArquivoRetorno(caminho);

    // Plates are compared with every "-" and blank removed, and each order's loading position is
    // written on the order.
    RegrasImportador regras;
    regras.placas = NormalizacaoPlaca::Roadnet;
    regras.gravaOrdemNoPedido = true;
    ImportacaoArquivo passos;
    passos.interpreta = interpretaRetornoRoadnet;
    passos.importaViagem = [](ImportacaoRetorno& imp, const ViagemPlanejada& v) {
        // Each trip gets one manifest number and one manifest row.
        const double romaneio = imp.proximoRomaneio();
        const double veiculo = imp.codigoVeiculo(romaneio, v.placa);
        // When no vehicle matched (code 0), the manifest is inserted with a null vehicle.
        imp.insereRomaneio({.numero = romaneio,
                            .codigoVeiculo = veiculo > 0 ? Value(veiculo) : Value(),
                            .kmFinal = v.km,
                            .valorPedagio = 0.0});
        for (const ParadaPlanejada& p : v.paradas) {
            // pedidoRecusado runs first for every stop. A stop is counted and skipped when it
            // refuses the order or when the plate found no vehicle, so a trip without a vehicle
            // links none of its orders.
            if (imp.pedidoRecusado(romaneio, p.pedido, p.placa) || veiculo < 1) {
                imp.contaInconsistencia();
                continue;
            }
            imp.vinculaPedido({.romaneio = romaneio,
                               .pedido = p.pedido,
                               .placa = p.placa,
                               .ordemCarregamento = p.ordemCarregamento});
        }
    };

    // The file already read is handed back by a lambda that captures it by reference; arquivo
    // outlives the call.
    return importaArquivoDeRetorno(
        db_, dialogs_, progress_, {static_cast<double>(codigo_empresa), fretePadrao, regras},
        [&] { return arquivo; }, passos, inconsistencias_);
}

}  // namespace nimbo::returns
