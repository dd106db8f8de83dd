// "export": "Gerar" of the routing window without the window. The pending (or sent) list of
// a company and a period is read, the orders named (or all) are ticked, and the export run
// writes the company's planner files and records the orders as sent.
#include <algorithm>
#include <iostream>
#include <ostream>
#include <set>

#include "command.h"
#include "core/progress.h"
#include "routing/export_run.h"
#include "routing/routing_session.h"

namespace nimbo::cli {
namespace {

int runExport(Context& ctx) {
    const long long company = parseIntegerOption("--company", ctx.args.required("--company"));
    const DateTime from = parseDateOption("--from", ctx.args.required("--from"));
    const DateTime to = parseDateOption("--to", ctx.args.required("--to"));
    const auto ordersText = ctx.args.option("--orders");
    const bool all = ctx.args.flag("--all");
    const bool enviados = ctx.args.flag("--enviados");
    // Every option is read before finish, so a stray word fails before any database work.
    ctx.args.finish();
    actForCompany(ctx, company);
    // Exactly one of --orders and --all: with both or neither, has_value() equals all and the call
    // throws.
    if (ordersText.has_value() == all) throw UsageError("use --orders N,N,... ou --all");
    std::set<long long> orders;
    if (ordersText)
        for (long long order : parseIntegerListOption("--orders", *ordersText))
            orders.insert(order);

    NullProgress progress;
    routing::RoutingSession session(ctx.db(), ctx.dialogs, progress, ctx.features);
    session.selectCompany(static_cast<double>(company));
    session.setPeriod(from, to);
    const routing::OrderTab tab =
        enviados ? routing::OrderTab::Enviados : routing::OrderTab::Pendentes;
    // The tab is made active before its list is opened, as the window does.
    session.setActiveTab(tab);
    session.openList(tab);
    data::RowSet& list = *session.list(tab);
    std::set<long long> found;
    // Rows are matched by SEQUENCIAL_PEDIDO; with --all every row is ticked.
    for (size_t row = 0; row < list.rowCount(); ++row) {
        const long long order = list.value(row, "SEQUENCIAL_PEDIDO").asInt();
        if (all || orders.count(order)) {
            list.setTicked(row, true);
            found.insert(order);
        }
    }
    // A named order missing from the list only draws a warning; the export still runs with those
    // found.
    for (long long order : orders)
        if (!found.count(order))
            std::cerr << "nimbo-roteirizacao: o pedido " << order << " não está na lista de "
                      << (enviados ? "enviados" : "pendentes") << " do período\n";

    const routing::ResultadoExportacao result =
        enviados ? routing::gerarEnviados(session) : routing::gerarPendentes(session);
    // The files written are printed whatever the outcome, before the situation is checked.
    for (const std::string& path : result.arquivos) ctx.out << path << '\n';
    using Situacao = routing::ResultadoExportacao::Situacao;
    // Recusada and NadaSelecionado both end as kStopped; only NadaSelecionado prints a message.
    switch (result.situacao) {
        case Situacao::Concluida:
            return kDone;
        case Situacao::Falhou:
            return kFailed;
        case Situacao::NadaSelecionado:
            std::cerr << "nimbo-roteirizacao: nenhum pedido marcado para exportar\n";
            return kStopped;
        case Situacao::Recusada:
            break;
    }
    return kStopped;
}

}  // namespace

Command exportCommand() {
    return {"export",
            "--company N --from DD/MM/AAAA --to DD/MM/AAAA (--orders N,N,... | --all) "
            "[--enviados] [--yes]",
            "gera os arquivos do roteirizador da empresa para os pedidos marcados e os "
            "registra como enviados",
            true, runExport};
}

}  // namespace nimbo::cli
