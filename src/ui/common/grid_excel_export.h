#pragma once
// A grid to an Excel workbook the user picks: every row the grid's filter shows, its shown
// columns under their captions, numbers and dates kept as numbers and dates.
#include <string>
#include <vector>

#include "core/dialogs.h"
#include "data/row_set.h"
#include "ui/common/row_set_model.h"

namespace nimbo::ui {

class GridView;

struct GridExport {
    const data::RowSet* rows = nullptr;
    std::vector<ColumnSpec> columns;  // hidden columns are left out
    std::string sheetName;            // empty: the writer's default

    static GridExport of(const RowSetModel& model);
};

// Asks for the workbook's name ("Exportar dados do grid"; .xlsx or .xls). A bare name gets
// the extension of the chosen type; an existing file is replaced only when the user says so.
// Empty when cancelled or refused.
std::string EscolheArquivoExcel(Dialogs& dialogs);

// Writes the grid to the file the user picks and says so. An unsupported extension is an
// Error ("Extensão de arquivo não suportada!"); a write error reaches the caller and leaves
// no file behind.
void ExportaGridExcel(const GridExport& grid, Dialogs& dialogs);
void ExportaGridExcel(const GridView& grid, Dialogs& dialogs);

}  // namespace nimbo::ui
