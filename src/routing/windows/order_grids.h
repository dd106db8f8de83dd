#pragma once
// The columns and text colours of the routing window's three order grids.
#include <vector>

#include "ui/common/row_set_model.h"

namespace nimbo::routing {

std::vector<ui::ColumnSpec> pendingGridColumns();
std::vector<ui::ColumnSpec> inconsistentGridColumns();
std::vector<ui::ColumnSpec> sentGridColumns();

// Red text for the rows of cancelled orders in the pending grid; cancelled or returned ones
// in the sent grid. Selected cells keep the selection colours.
ui::RowSetModel::TextColour pendingGridColour();
ui::RowSetModel::TextColour sentGridColour();

}  // namespace nimbo::routing
