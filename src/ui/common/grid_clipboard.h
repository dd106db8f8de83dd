#pragma once
// A grid as text a person can paste into a spreadsheet or a message: the shown columns under
// their captions, one line per row the grid shows, fields separated by tabs, as the grid
// displays them.
#include <QString>

#include "ui/common/grid_view.h"

namespace nimbo::ui {

QString gridText(const RowSetModel& model);
// Puts gridText on the system clipboard.
void copyGridToClipboard(const GridView& grid);

}  // namespace nimbo::ui
