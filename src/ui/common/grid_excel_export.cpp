/*
 * Writes the rows a RowSet shows to an XLSX or XLS workbook through office::SpreadsheetWriter.
 * ExportaGridExcel gets the file name from EscolheArquivoExcel and chooses the format by its
 * extension. It writes the captions and column widths in sheet row 0 and each visible row below
 * them, then saves. writeCell turns each Value into a number, date or text cell.
 */
#include "ui/common/grid_excel_export.h"

#include <algorithm>
#include <filesystem>

#include "core/errors.h"
#include "core/text/ascii_text.h"
#include "office/spreadsheet_writer.h"
#include "ui/common/display_format.h"
#include "ui/common/grid_view.h"

namespace nimbo::ui {
namespace {

const std::vector<FileType> kExcelTypes = {{"Excel XLSX (*.xlsx)", "*.XLSX"},
                                           {"Excel XLS (*.xls)", "*.XLS"}};

// Widths the columns get when the grid gives none: the caption or the longest text among
// the first rows, whichever is wider.
double columnWidth(const GridExport& grid, const ColumnSpec& column, int field) {
    // A width set on the grid, in screen pixels, is divided by 7: 140 pixels gives 20.
    if (column.width > 0) return column.width / 7.0;
    size_t longest = column.caption.size();
    const auto& visible = grid.rows->visibleRows();
    // Only the first 200 visible rows are measured. With field -1 the loop does not run, and the
    // caption alone counts.
    const size_t sample = std::min<size_t>(visible.size(), 200);
    for (size_t i = 0; i < sample && field >= 0; ++i)
        longest = std::max(
            longest, formatDisplay(grid.rows->value(visible[i], field), column.format).size());
    // Two characters of slack are added, then the result is held between 6 and 60: a 10-character
    // caption over shorter values gives 12, and a 100-character value gives 60.
    return std::clamp<double>(static_cast<double>(longest) + 2, 6, 60);
}

std::string dateFormatOf(const ColumnSpec& column, DateTime value) {
    if (isDateFormat(column.format)) return excelFormat(column.format);
    // With no date display format, a value that has a time keeps it in the cell format, and a bare
    // date shows only day, month and year.
    return value.hasTime() ? "dd/mm/yyyy hh:mm:ss" : "dd/mm/yyyy";
}

void writeCell(office::SpreadsheetWriter& w, int row, int col, const ColumnSpec& column,
               const Value& v) {
    switch (v.type()) {
        case Value::Type::Null:
        case Value::Type::Bytes:
            return;
        case Value::Type::Integer:
        case Value::Type::Double:
            // A number in a date-formatted column is written as a date through asDateTime.
            if (isDateFormat(column.format))
                w.writeDate(row, col, v.asDateTime(), excelFormat(column.format));
            else
                w.writeNumber(row, col, v.asDouble(), excelFormat(column.format));
            return;
        case Value::Type::DateTime:
            w.writeDate(row, col, v.asDateTime(), dateFormatOf(column, v.asDateTime()));
            return;
        case Value::Type::Text:
            // The embedded database may hand a date column over as ISO text.
            if (isDateFormat(column.format)) {
                // Text that does not parse as ISO falls through to a plain text cell.
                if (auto d = DateTime::fromIso(v.asString())) {
                    w.writeDate(row, col, *d, dateFormatOf(column, *d));
                    return;
                }
            }
            w.writeText(row, col, v.asString());
            return;
        case Value::Type::Boolean:
            w.writeNumber(row, col, v.asDouble());
            return;
    }
}

}  // namespace

GridExport GridExport::of(const RowSetModel& model) {
    GridExport g;
    g.rows = &model.rowSet();
    g.columns = model.columns();
    return g;
}

std::string EscolheArquivoExcel(Dialogs& dialogs) {
    std::string file = dialogs.saveFileName("Exportar dados do grid", kExcelTypes);
    if (file.empty()) return {};
    // The first type is the one selected when the dialog opens.
    if (std::filesystem::path(file).extension().empty()) file += ".xlsx";
    std::error_code ec;
    if (std::filesystem::exists(file, ec) &&
        !dialogs.confirm("Arquivo já existe. Deseja substituí-lo?"))
        return {};
    return file;
}

void ExportaGridExcel(const GridExport& grid, Dialogs& dialogs) {
    const std::string file = EscolheArquivoExcel(dialogs);
    if (file.empty()) return;
    // Upper-cased so that .xlsx, .XLSX and .Xlsx all match.
    const std::string ext = text::upperAscii(std::filesystem::path(file).extension().string());
    office::SpreadsheetFormat format;
    if (ext == ".XLS")
        format = office::SpreadsheetFormat::Xls;
    else if (ext == ".XLSX")
        format = office::SpreadsheetFormat::Xlsx;
    else
        throw Error("Extensão de arquivo não suportada!");

    auto writer = office::createSpreadsheetWriter(format, file);
    if (!grid.sheetName.empty()) writer->setSheetName(grid.sheetName);
    // Each shown column is paired with its field index in the row set, or -1 when there is no row
    // set. Its place in this list is its sheet column, so hidden columns leave no gaps.
    std::vector<std::pair<const ColumnSpec*, int>> shown;
    for (const ColumnSpec& c : grid.columns)
        if (c.visible) shown.emplace_back(&c, grid.rows ? grid.rows->columnIndex(c.field) : -1);
    for (size_t col = 0; col < shown.size(); ++col) {
        const auto& [spec, field] = shown[col];
        const int c = static_cast<int>(col);
        writer->writeText(0, c, spec->caption);
        if (grid.rows) writer->setColumnWidth(c, columnWidth(grid, *spec, field));
    }
    if (grid.rows) {
        // Data starts under the captions at row 1 and is numbered by position among the visible
        // rows, not by source index.
        int row = 1;
        for (size_t source : grid.rows->visibleRows()) {
            for (size_t col = 0; col < shown.size(); ++col) {
                const auto& [spec, field] = shown[col];
                // A column without a field stays empty under its caption.
                if (field >= 0)
                    writeCell(*writer, row, static_cast<int>(col), *spec,
                              grid.rows->value(source, field));
            }
            ++row;
        }
    }
    writer->save();
    dialogs.information("Exportação do grid concluída.");
}

void ExportaGridExcel(const GridView& grid, Dialogs& dialogs) {
    ExportaGridExcel(GridExport::of(*grid.model()), dialogs);
}

}  // namespace nimbo::ui
