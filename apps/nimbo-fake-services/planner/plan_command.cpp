// "plan": the planner twin. Reads the remittance files an export wrote and writes the return
// file the planner would send back, so the demo, the tests and the benchmarks can close the
// round trip without the real planner.
#include <fstream>
#include <iostream>
#include <memory>

#include "data/backend.h"
#include "data/database.h"
#include "planner.h"
#include "planner_inputs.h"
#include "return_writers.h"
#include "subcommands.h"

namespace nimbo::fake {
namespace {

planner::LayoutRetorno layoutDe(const std::string& nome) {
    // Only these exact names are accepted, and anything else is a usage error.
    if (nome == "pathfind") return planner::LayoutRetorno::PathFind;
    if (nome == "pathfind-14.6") return planner::LayoutRetorno::PathFind14_6;
    if (nome == "roadnet") return planner::LayoutRetorno::Roadnet;
    throw UsageError("--layout espera pathfind, pathfind-14.6 ou roadnet: " + nome);
}

returns::PontoGeo depositoDe(const std::string& texto) {
    const size_t virgula = texto.find(',');
    // The text is split at the first comma. coordenada gets 90 as the bound for the latitude and
    // 180 for the longitude. Without a comma, both halves are missing and the usage error follows.
    // For example, "-23.55,-46.63" is accepted.
    auto lat = virgula == std::string::npos ? std::nullopt
                                            : returns::coordenada(texto.substr(0, virgula), 90);
    auto lon = virgula == std::string::npos ? std::nullopt
                                            : returns::coordenada(texto.substr(virgula + 1), 180);
    if (!lat || !lon) throw UsageError("--depot espera LAT,LON (com ponto decimal): " + texto);
    return {*lat, *lon};
}

DateTime dataDe(const std::string& texto) {
    auto d = DateTime::fromIso(texto);
    if (!d) throw UsageError("--date espera AAAA-MM-DD: " + texto);
    return *d;
}

}  // namespace

int runPlan(const std::vector<std::string>& args) {
    std::string layout, pedidos, clientes, veiculos, banco, pg, saida;
    planner::Opcoes opcoes;
    // Without --date, today's date is used.
    DateTime data = DateTime::now().date();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Every option takes a value, so an option given last with nothing after it is a usage
        // error. An option that repeats keeps its last value.
        if (i + 1 >= args.size()) throw UsageError("falta o valor de " + a);
        const std::string& v = args[++i];
        if (a == "--layout")
            layout = v;
        else if (a == "--orders")
            pedidos = v;
        else if (a == "--customers")
            clientes = v;
        else if (a == "--vehicles")
            veiculos = v;
        else if (a == "--db")
            banco = v;
        else if (a == "--pg")
            pg = v;
        else if (a == "--out")
            saida = v;
        else if (a == "--depot")
            opcoes.deposito = depositoDe(v);
        else if (a == "--date")
            data = dataDe(v);
        else if (a == "--max-stops") {
            // The text is checked before std::stoi so that it can neither throw nor overflow: at
            // most four digits, with no sign, and at least 1. "0", "+5" and "10000" are all
            // rejected.
            if (v.empty() || v.size() > 4 ||
                v.find_first_not_of("0123456789") != std::string::npos || std::stoi(v) < 1)
                throw UsageError("--max-stops espera um número de 1 a 9999: " + v);
            opcoes.maximoParadas = std::stoi(v);
        } else {
            throw UsageError("argumento desconhecido: " + a);
        }
    }
    if (layout.empty() || pedidos.empty() || clientes.empty() || saida.empty())
        throw UsageError("plan precisa de --layout, --orders, --customers e --out");
    // The vehicles must come from exactly one source. Giving none or more than one is a usage
    // error.
    if ((veiculos.empty() ? 0 : 1) + (banco.empty() ? 0 : 1) + (pg.empty() ? 0 : 1) != 1)
        throw UsageError(
            "os veículos vêm de um destes: --vehicles ARQUIVO, --db PASTA, --pg CONNINFO");
    // The layout name is checked only after the required options are known to be present.
    const planner::LayoutRetorno formato = layoutDe(layout);

    const std::vector<planner::Pedido> listaPedidos = planner::lePedidos(pedidos);
    const auto mapaClientes = planner::leClientes(clientes);
    std::vector<planner::Veiculo> listaVeiculos;
    if (!veiculos.empty()) {
        listaVeiculos = planner::leVeiculos(veiculos);
    } else {
        data::Database db;
        // An SQLite folder is used when --db is given, and a Postgres connection otherwise.
        db.adoptOwn(banco.empty() ? data::connectPostgres(pg) : data::openSqliteFolder(banco));
        listaVeiculos = planner::veiculosDoBanco(db);
    }
    // This check comes after the vehicles have been read. An empty order list exits with 1 and
    // leaves no output file.
    if (listaPedidos.empty()) {
        std::cerr << "nimbo-fake-services: nenhum pedido em " << pedidos << '\n';
        return 1;
    }
    const planner::Plano plano =
        planner::planeja(listaPedidos, mapaClientes, listaVeiculos, opcoes);
    const std::string texto = planner::escreveRetorno(plano, formato, data);
    {
        // Binary mode with truncation writes the text byte for byte over any earlier file. A
        // failed write or flush throws, and main then exits with 2.
        std::ofstream out(saida, std::ios::binary | std::ios::trunc);
        if (!(out << texto) || !out.flush())
            throw std::runtime_error("não foi possível gravar " + saida);
    }
    size_t planejados = 0;
    for (const auto& v : plano.viagens) planejados += v.paradas.size();
    // Only the output path goes to standard output, so a script can capture it. The summary and
    // the orders left out go to standard error.
    std::cout << saida << '\n';
    std::cerr << "nimbo-fake-services: " << planejados << " pedido(s) em " << plano.viagens.size()
              << " viagem(ns) de " << listaVeiculos.size() << " veículo(s)\n";
    for (const planner::Pedido* p : plano.semVeiculo)
        std::cerr << "nimbo-fake-services: o pedido " << p->numero << " (" << p->pesoKg
                  << " kg) não cabe em nenhum veículo e ficou fora do plano\n";
    // The plan file is still written when some order fit no vehicle, but the exit code is then 1.
    return plano.semVeiculo.empty() ? 0 : 1;
}

}  // namespace nimbo::fake
