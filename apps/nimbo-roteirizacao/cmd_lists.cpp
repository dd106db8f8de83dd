// "lists": one order list of the routing window (pending, inconsistent or sent) for a
// company and a period, with all its columns, as CSV or JSON on standard output.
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

int runLists(Context& ctx) {
    long long company = parseIntegerOption("--company", ctx.args.required("--company"));
    DateTime from = parseDateOption("--from", ctx.args.required("--from"));
    DateTime to = parseDateOption("--to", ctx.args.required("--to"));
    routing::OrderTab tab = parseList(ctx.args.required("--list"));
    std::string format = ctx.args.option("--format").value_or("csv");
    if (format != "csv" && format != "json")
        throw UsageError("--format espera csv ou json: " + format);
    ctx.args.finish();
    companyMustExist(ctx, company);

    NullProgress progress;
    routing::RoutingSession session(ctx.db(), ctx.dialogs, progress);
    session.selectCompany(static_cast<double>(company));
    session.setPeriod(from, to);
    session.setActiveTab(tab);
    session.openList(tab);
    const data::RowSet& rows = *session.list(tab);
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
