/*
 * Writes a SheetModel to an .xlsx file through libxlsxwriter: it registers number formats, then
 * column widths, then each cell by its kind, and closes the workbook last. The first library error
 * stops further writes, but the workbook is still closed, because closing is what writes and frees
 * it. The write error is reported before any close error, each as an Error naming shownName.
 */
#include "office/xlsx_file.h"

#include <xlsxwriter.h>

#include <vector>

#include "core/errors.h"
#include "core/file_errors.h"

namespace nimbo::office {
namespace {

// Turns a library error code into the Error the caller sees, with the library's own text in
// parentheses; it never returns, so callers need no path after it.
[[noreturn]] void fail(const std::string& shownName, lxw_error error) {
    throw Error(writeFailureMessage(
        shownName, std::string("falha da biblioteca de planilhas (") + lxw_strerror(error) + ")"));
}

}  // namespace

void writeXlsxFile(const SheetModel& sheet, const std::string& filePath,
                   const std::string& shownName) {
    lxw_workbook* workbook = workbook_new(filePath.c_str());
    if (!workbook) fail(shownName, LXW_ERROR_MEMORY_MALLOC_FAILED);
    // workbook_close is the only way to free a workbook, so every path below ends in it.
    lxw_error error = LXW_NO_ERROR;
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.name().c_str());
    if (!worksheet) {
        workbook_close(workbook);
        fail(shownName, LXW_ERROR_PARAMETER_VALIDATION);
    }

    // There is one slot per model format. Slot 0 stays null, so cells with format 0 get the
    // library's default format, and every cell.format must be below formats().size().
    std::vector<lxw_format*> formats(sheet.formats().size(), nullptr);
    for (std::size_t i = 1; i < formats.size(); ++i) {
        formats[i] = workbook_add_format(workbook);
        format_set_num_format(formats[i], sheet.formats()[i].c_str());
    }

    for (const auto& [col, width] : sheet.columnWidths()) {
        // Once an error is set, the remaining widths are skipped instead of breaking out of the
        // loop, which has the same effect.
        if (error == LXW_NO_ERROR) {
            error = worksheet_set_column(worksheet, static_cast<lxw_col_t>(col),
                                         static_cast<lxw_col_t>(col), width, nullptr);
        }
    }
    for (const auto& [position, cell] : sheet.cells()) {
        if (error != LXW_NO_ERROR) break;
        const auto row = static_cast<lxw_row_t>(position.first);
        const auto col = static_cast<lxw_col_t>(position.second);
        lxw_format* format = formats[cell.format];
        switch (cell.kind) {
            case Cell::Kind::Text:
                error = worksheet_write_string(worksheet, row, col, cell.text.c_str(), format);
                break;
            case Cell::Kind::Number:
                error = worksheet_write_number(worksheet, row, col, cell.number, format);
                break;
            case Cell::Kind::Blank:
                error = worksheet_write_blank(worksheet, row, col, format);
                break;
        }
    }

    // The workbook is closed before either error is reported, because fail throws and the workbook
    // would otherwise never be freed.
    const lxw_error closeError = workbook_close(workbook);
    if (error != LXW_NO_ERROR) fail(shownName, error);
    if (closeError != LXW_NO_ERROR) fail(shownName, closeError);
}

}  // namespace nimbo::office
