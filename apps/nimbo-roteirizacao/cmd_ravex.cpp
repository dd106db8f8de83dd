// "ravex": the monitoring window's operations for a company that plans with Ravex 2.0, without
// the window: send one order ("Envia Pedido"), send vehicles ("Envia Carga"), fetch the
// planned routes as manifests ("Processa Retorno"). The progress lines go to standard output
// as they come, each with its colour as a word.
#include <iostream>
#include <ostream>
#include <vector>

#include "command.h"
#include "console_lines.h"
#include "core/progress.h"
#include "monitoring/monitoring_operations.h"
#include "monitoring/route_calls.h"
#include "routing/routing_session.h"

namespace nimbo::cli {
namespace {

int runRavex(Context& ctx) {
    const long long company = parseIntegerOption("--company", ctx.args.required("--company"));
    const auto order = ctx.args.option("--order");
    const auto vehicles = ctx.args.option("--vehicles");
    const std::vector<std::string> words = ctx.args.positional();
    if (words.size() != 1) throw UsageError("use ravex send-order|send-vehicles|routes");
    const std::string& action = words[0];
    if (action == "send-order" && (!order || vehicles))
        throw UsageError("send-order pede --order N (e não --vehicles)");
    if (action == "send-vehicles" && (!vehicles || order))
        throw UsageError("send-vehicles pede --vehicles N,N,... (e não --order)");
    if (action == "routes" && (order || vehicles)) throw UsageError("routes pede só --company N");
    if (action != "send-order" && action != "send-vehicles" && action != "routes")
        throw UsageError("operação ravex desconhecida: " + action);
    const double pedido = order ? static_cast<double>(parseIntegerOption("--order", *order)) : 0;
    std::vector<double> veiculos;
    if (vehicles)
        for (long long v : parseIntegerListOption("--vehicles", *vehicles))
            veiculos.push_back(static_cast<double>(v));
    actForCompany(ctx, company);

    // As in the routing window, only a company whose planner works through the monitoring
    // service opens the monitoring operations.
    NullProgress progress;
    routing::RoutingSession session(ctx.db(), ctx.dialogs, progress, ctx.features);
    session.selectCompany(static_cast<double>(company));
    if (!session.descritor().enviaPeloMonitoramento) {
        std::cerr << "nimbo-roteirizacao: a empresa " << company
                  << " não planeja pelo serviço de monitoramento (Ravex 2.0)\n";
        return kStopped;
    }

    ConsoleLines lines(ctx.out);
    monitoring::ResultadoOperacao r;
    if (action == "send-order") {
        r = monitoring::enviaPedido(ctx.db(), static_cast<double>(company), pedido, lines);
    } else if (action == "send-vehicles") {
        r = monitoring::enviaCarga(ctx.db(), static_cast<double>(company), veiculos, lines);
    } else {
        r = monitoring::processaRetorno(ctx.db(), static_cast<double>(company), lines);
    }
    return r.ok() ? kDone : kStopped;
}

}  // namespace

Command ravexCommand() {
    return {"ravex",
            "send-order --company N --order N | send-vehicles --company N --vehicles N,... | "
            "routes --company N",
            "operações do monitoramento Ravex: envia um pedido, envia veículos, busca as rotas "
            "planejadas",
            true, runRavex};
}

}  // namespace nimbo::cli
