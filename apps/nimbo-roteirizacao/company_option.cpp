#include "command.h"
#include "core/errors.h"
#include "data/query.h"

namespace nimbo::cli {

void actForCompany(Context& ctx, long long company) {
    data::Query q(ctx.db(), "SELECT 1 AS EXISTE FROM NIMBO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E");
    q.bind("E", static_cast<double>(company));
    q.open();
    // Without this, a mistyped code reads as a company without settings ("informe a pasta de
    // exportação") or as one without orders.
    if (q.eof()) throw Error("A empresa " + std::to_string(company) + " não existe.");
    // What the database reads as the session's company (the NF-e gateway of the check before
    // an export, among others) is the company the command works for, as in a session the
    // host opened for it.
    ctx.module->SetEmpresa(static_cast<double>(company));
}

}  // namespace nimbo::cli
