// summary: what the database holds: each company with its route planner and the size of its
// order lists over the last 30 days, and the size of the main tables.
#include "command.h"
#include "data/shared_routines.h"
#include "demo_data_summary.h"

namespace nimbo::cli {
namespace {

int runSummary(Context& ctx) {
    ctx.args.finish();
    demo::printSummary(demo::summarizeDatabase(ctx.db(), data::DataHoraServidor(ctx.db())),
                       ctx.out);
    return kDone;
}

}  // namespace

Command summaryCommand() {
    return {"summary", "", "empresas, roteirizadores e pedidos pendentes dos últimos 30 dias", true,
            runSummary};
}

}  // namespace nimbo::cli
