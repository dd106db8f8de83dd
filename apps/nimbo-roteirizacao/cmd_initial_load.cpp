// "initial-load": "Gerar Carga" of the routing window's "Carga Inicial" tab without the
// window. The family/group rows or the vehicles named are ticked in the tab's lists (the
// customers are those of the period given), and the load runs as the window runs it: the
// planner files of the company's layout, or the vehicles sent through the monitoring
// service ("Envia Carga", its lines on standard output).
#include <iostream>
#include <ostream>
#include <set>
#include <utility>

#include "command.h"
#include "console_lines.h"
#include "core/progress.h"
#include "data/shared_routines.h"
#include "monitoring/monitoring_operations.h"
#include "routing/initial_load_lists.h"
#include "routing/initial_load_run.h"
#include "routing/routing_session.h"

namespace nimbo::cli {
namespace {

using Situacao = routing::ResultadoCarga::Situacao;

// Ticks the rows whose key is asked for; says on standard error which keys the list lacks.
template <typename Key, typename KeyOf, typename Describe>
void tickNamed(data::RowSet& list, const std::vector<Key>& asked, KeyOf keyOf, Describe describe) {
    std::set<Key> found;
    const std::set<Key> wanted(asked.begin(), asked.end());
    for (size_t row = 0; row < list.rowCount(); ++row) {
        const Key key = keyOf(list, row);
        if (!wanted.count(key)) continue;
        list.setTicked(row, true);
        found.insert(key);
    }
    for (const Key& key : asked)
        if (!found.count(key)) std::cerr << "nimbo-roteirizacao: " << describe(key) << '\n';
}

long long whole(const Value& v) {
    return static_cast<long long>(v.asDouble());
}

int exitCode(const routing::ResultadoCarga& r, std::ostream& out) {
    if (!r.arquivo.empty()) out << r.arquivo << '\n';
    switch (r.situacao) {
        case Situacao::Concluida:
            return kDone;
        case Situacao::Falhou:
            return kFailed;
        case Situacao::Recusada:
        case Situacao::NadaSelecionado:
        case Situacao::Interrompida:
            break;
    }
    return kStopped;
}

int runInitialLoad(Context& ctx) {
    const long long company = parseIntegerOption("--company", ctx.args.required("--company"));
    const auto groups = ctx.args.option("--groups");
    const auto vehicles = ctx.args.option("--vehicles");
    const auto from = ctx.args.option("--from");
    const auto to = ctx.args.option("--to");
    const std::vector<std::string> words = ctx.args.positional();
    const std::string what = words.size() == 1 ? words[0] : std::string();
    if (what != "products" && what != "vehicles" && what != "customers")
        throw UsageError("use initial-load products|vehicles|customers");
    if ((what == "products") != groups.has_value())
        throw UsageError("--groups FAMILIA:GRUPO,... é só da carga de produtos, e ela o exige");
    if ((what == "vehicles") != vehicles.has_value())
        throw UsageError("--vehicles N,... é só da carga de veículos, e ela o exige");
    if ((from || to) && (what != "customers" || from.has_value() != to.has_value()))
        throw UsageError("--from e --to vão juntos, e só na carga de clientes");
    const auto groupPairs = groups ? parseGroupsOption(*groups) : decltype(parseGroupsOption("")){};
    const auto vehicleCodes =
        vehicles ? parseIntegerListOption("--vehicles", *vehicles) : std::vector<long long>{};
    DateTime de, ate;
    if (from) {
        de = parseDateOption("--from", *from);
        ate = parseDateOption("--to", *to);
    }
    actForCompany(ctx, company);

    NullProgress progress;
    routing::RoutingSession session(ctx.db(), ctx.dialogs, progress, ctx.features);
    session.selectCompany(static_cast<double>(company));
    const routing::CargaInicial& offer = session.descritor().cargaInicial;
    const bool offered = what == "products"   ? offer.produtos
                         : what == "vehicles" ? offer.veiculos
                                              : offer.clientes;
    if (!offered) {
        std::cerr << "nimbo-roteirizacao: a carga inicial da empresa " << company << " não oferece "
                  << (what == "products"   ? "produtos"
                      : what == "vehicles" ? "veículos"
                                           : "clientes")
                  << '\n';
        return kStopped;
    }
    routing::ListasCargaInicial listas(session);

    if (what == "products") {
        listas.abreProdutos();
        tickNamed(
            listas.produtos(), groupPairs,
            [](const data::RowSet& l, size_t r) {
                return std::pair(whole(l.value(r, "CODIGO_FAMILIA")),
                                 whole(l.value(r, "CODIGO_GRUPO")));
            },
            [](const std::pair<long long, long long>& g) {
                return "o grupo " + std::to_string(g.first) + ":" + std::to_string(g.second) +
                       " não está entre os grupos ativos";
            });
        return exitCode(routing::gerarCargaProdutos(listas), ctx.out);
    }
    if (what == "vehicles") {
        listas.abreVeiculos();
        tickNamed(
            listas.veiculos(), vehicleCodes,
            [](const data::RowSet& l, size_t r) { return whole(l.value(r, "CODIGO")); },
            [](long long v) {
                return "o veículo " + std::to_string(v) + " não está entre os veículos ativos";
            });
        // A company that plans through the monitoring service gets each vehicle by "Envia
        // Carga", its lines on standard output as the ravex command prints them.
        ConsoleLines lines(ctx.out);
        const routing::EnvioCargaMonitoramento envio = [&](const std::vector<double>& veiculos) {
            return monitoring::enviaCarga(ctx.db(), static_cast<double>(company), veiculos, lines)
                .ok();
        };
        return exitCode(routing::gerarCargaVeiculos(listas, envio), ctx.out);
    }
    // The window's period unless one is given: the server's date and the 360 days before.
    if (!from) {
        ate = data::DataHoraServidor(ctx.db()).date();
        de = ate - 360;
    }
    listas.setPeriodoClientes(de, ate);
    return exitCode(routing::gerarCargaClientes(listas), ctx.out);
}

}  // namespace

Command initialLoadCommand() {
    return {"initial-load",
            "products --company N --groups FAMILIA:GRUPO,... | vehicles --company N "
            "--vehicles N,... | customers --company N [--from DD/MM/AAAA --to DD/MM/AAAA] [--yes]",
            "carga inicial do roteirizador: produtos dos grupos, veículos ou clientes do período",
            true, runInitialLoad};
}

}  // namespace nimbo::cli
