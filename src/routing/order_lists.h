#pragma once
// The three order lists of the routing window: pending (ready to be routed), inconsistent
// (blocked at SEFAZ by the registration check) and sent (already sent to the planner).
// One row per order, ordered by order number, for a company and a period of whole days.
#include <string>

#include "core/datetime.h"
#include "data/database.h"
#include "data/row_set.h"

namespace nimbo::routing {

enum class OrderList { Pendentes, Inconsistentes, Enviados };

// The list's statement, with the parameters :CODIGO_EMPRESA, :DATA_INICIAL, :DATA_FINAL.
const std::string& orderListSql(OrderList list);

// Opens the list into `rows` (tick column SELECIONADO, every row unticked). The period's
// bounds are taken without their time of day.
void openOrderList(data::Database& db, OrderList list, double codigoEmpresa, DateTime dataInicial,
                   DateTime dataFinal, data::RowSet& rows);

}  // namespace nimbo::routing
