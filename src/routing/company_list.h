#pragma once
// The companies the user may pick in the routing window (Q_Empresa).
#include <string>

#include "data/database.h"
#include "data/row_set.h"

namespace nimbo::routing {

// "09 - NAME": the code with at least two digits, then the company's legal name.
std::string companyCaption(double codigoEmpresa, const std::string& razaoSocial);

// CODIGO_EMPRESA and RAZAO_SOCIAL (as the caption above) of the companies the session's user
// may see, ordered by that caption.
void openCompanyList(data::Database& db, data::RowSet& rows);

}  // namespace nimbo::routing
