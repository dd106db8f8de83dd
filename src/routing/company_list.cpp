/*
 * Loads the companies the session's user may see. The query filters on permissao_empresa, each
 * name is replaced by its "code - name" caption, rows are sorted by caption, and the list is
 * loaded into the row set under fixed column names.
 */
#include "routing/company_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/query.h"

namespace nimbo::routing {

std::string companyCaption(double codigoEmpresa, const std::string& razaoSocial) {
    char code[32];
    // The code is rounded to the nearest integer and zero-padded to two digits: 9.0 gives "09",
    // while 123 stays "123".
    std::snprintf(code, sizeof code, "%02lld", std::llround(codigoEmpresa));
    return std::string(code) + " - " + razaoSocial;
}

void openCompanyList(data::Database& db, data::RowSet& rows) {
    data::Query q(db,
                  "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM NIMBO_FIS.EMPRESA"
                  " WHERE permissao_empresa(CODIGO_EMPRESA) = 1");
    q.open();
    data::Result result = std::move(q.result());
    q.close();
    for (auto& row : result.rows) row[1] = companyCaption(row[0].asDouble(), row[1].asString());
    // Because the caption starts with the padded code, this orders by code as text: "09" before
    // "10", but "100" before "99". The stable sort keeps equal captions in query order.
    std::stable_sort(result.rows.begin(), result.rows.end(), [](const auto& a, const auto& b) {
        return a[1].asString() < b[1].asString();
    });
    // Same names on both backends (PostgreSQL folds unquoted names to lower case).
    result.columns = {"CODIGO_EMPRESA", "RAZAO_SOCIAL"};
    rows.load(std::move(result));
}

}  // namespace nimbo::routing
