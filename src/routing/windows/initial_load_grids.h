#pragma once
// The columns of the "Carga Inicial" grids: family/group rows, vehicles and customers.
#include <vector>

#include "ui/common/row_set_model.h"

namespace nimbo::routing {

std::vector<ui::ColumnSpec> productsGridColumns();
// "ID Ravex" is there for every layout; the window shows it for the monitoring service.
std::vector<ui::ColumnSpec> vehiclesGridColumns();
std::vector<ui::ColumnSpec> initialLoadCustomersGridColumns();

}  // namespace nimbo::routing
