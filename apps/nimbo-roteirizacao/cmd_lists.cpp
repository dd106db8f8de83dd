// "lists": one order list of the routing window (pending, inconsistent or sent) for a
// company and a period, with all its columns, as CSV or JSON on standard output.
#include <iostream>
#include <ostream>

#include "command.h"
#include "core/progress.h"
#include "routing/list_output.h"
#include "routing/routing_session.h"

namespace nimbo::cli {
namespace {

routing::OrderTab parseList(const std::string& name) {
    if (name == "pendentes") return routing::OrderTab::Pendentes;
    if (name == "inconsistentes") return routing::OrderTab::Inconsistentes;
    if (name == "enviados") return routing::OrderTab::Enviados;
    throw UsageError("--list espera pendentes, inconsistentes ou enviados: " + name);
}

// Why a company's lists are empty whatever its orders, when its routing parameters say so:
// the lists take the orders' period date and situation from that row. Empty when the row
// does not explain it.
std::string whyAlwaysEmpty(const routing::RoutingSession& session, routing::OrderTab tab,
                           long long company) {
    const std::string empresa = "a empresa " + std::to_string(company);
    if (session.parametros().rowCount() == 0)
        return empresa +
               " não tem parâmetros de roteirização (NIMBO_VEN.PARAMETROS): nenhum pedido "
               "entra nas listas até que sejam cadastrados";
    const std::string filtro = session.parametro("ROTEIRIZAR_PEDIDOS_FILTRO").asString();
    if (filtro != "F" && filtro != "E" && filtro != "T")
        return empresa +
               " não define a data do período nos parâmetros de roteirização "
               "(ROTEIRIZAR_PEDIDOS_FILTRO: F, E ou T): nenhum pedido entra nas listas";
    if (tab != routing::OrderTab::Enviados && session.parametro("ROTEIRIZAR_PEDIDOS").isNull())
        return empresa +
               " não define a situação dos pedidos a roteirizar nos parâmetros de "
               "roteirização (ROTEIRIZAR_PEDIDOS): nenhum pedido entra nesta lista";
    return {};
}

int runLists(Context& ctx) {
    long long company = parseIntegerOption("--company", ctx.args.required("--company"));
    DateTime from = parseDateOption("--from", ctx.args.required("--from"));
    DateTime to = parseDateOption("--to", ctx.args.required("--to"));
    routing::OrderTab tab = parseList(ctx.args.required("--list"));
    std::string format = ctx.args.option("--format").value_or("csv");
    if (format != "csv" && format != "json")
        throw UsageError("--format espera csv ou json: " + format);
    ctx.args.finish();
    actForCompany(ctx, company);

    NullProgress progress;
    routing::RoutingSession session(ctx.db(), ctx.dialogs, progress);
    session.selectCompany(static_cast<double>(company));
    session.setPeriod(from, to);
    session.setActiveTab(tab);
    session.openList(tab);
    const data::RowSet& rows = *session.list(tab);
    // The header still goes out, so a script reads an empty list; the reason goes beside
    // the other messages.
    if (rows.rowCount() == 0)
        if (const std::string why = whyAlwaysEmpty(session, tab, company); !why.empty())
            std::cerr << "nimbo-roteirizacao: " << why << ".\n";
    if (format == "json")
        routing::writeJson(rows, ctx.out);
    else
        routing::writeCsv(rows, ctx.out);
    return kDone;
}

}  // namespace

Command listsCommand() {
    return {"lists",
            "--company N --from DD/MM/AAAA --to DD/MM/AAAA "
            "--list pendentes|inconsistentes|enviados [--format csv|json]",
            "lista de pedidos da janela de roteirização (todas as colunas)", true, runLists};
}

}  // namespace nimbo::cli
