#include "command.h"
#include "core/errors.h"
#include "data/query.h"

namespace nimbo::cli {

void companyMustExist(Context& ctx, long long company) {
    data::Query q(ctx.db(), "SELECT 1 AS EXISTE FROM NIMBO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E");
    q.bind("E", static_cast<double>(company));
    q.open();
    // Without this, a mistyped code reads as a company without settings ("informe a pasta de
    // exportação") or as one without orders.
    if (q.eof()) throw Error("A empresa " + std::to_string(company) + " não existe.");
}

}  // namespace nimbo::cli
