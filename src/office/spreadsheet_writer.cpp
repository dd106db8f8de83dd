/*
 * Creates single-sheet workbook writers for .xlsx or .xls. Both buffer every call in a SheetModel
 * built with their format's row and column limits, which rejects out-of-range cells as they are
 * written. save() turns the model into a file and hands it to publishFile together with the final
 * path.
 */
#include "office/spreadsheet_writer.h"

#include "office/atomic_file.h"
#include "office/biff8_workbook.h"
#include "office/compound_file.h"
#include "office/sheet_model.h"
#include "office/xlsx_file.h"

namespace nimbo::office {
namespace {

// Both formats keep the cells in a SheetModel and produce the file in one go at save().
class BufferedWriter : public SpreadsheetWriter {
  public:
    BufferedWriter(std::string path, SheetLimits limits) : path_(std::move(path)), sheet_(limits) {}

    void setSheetName(const std::string& utf8) override { sheet_.setName(utf8); }
    void setColumnWidth(int col, double characters) override {
        sheet_.setColumnWidth(col, characters);
    }
    void writeText(int row, int col, const std::string& utf8) override {
        sheet_.setText(row, col, utf8);
    }
    void writeNumber(int row, int col, double value, const std::string& numberFormat) override {
        sheet_.setNumber(row, col, value, numberFormat);
    }
    // Dates are stored as numbers, value.serial(), with a date format. An empty format is replaced
    // so the cell does not show a bare number.
    void writeDate(int row, int col, nimbo::DateTime value,
                   const std::string& dateFormat) override {
        // Without a date format Excel would show the bare day count.
        sheet_.setNumber(row, col, value.serial(), dateFormat.empty() ? "dd/mm/yyyy" : dateFormat);
    }
    void writeBlank(int row, int col) override { sheet_.setBlank(row, col); }

  protected:
    std::string path_;
    SheetModel sheet_;
};

class XlsxWriter : public BufferedWriter {
  public:
    // These limits are 1048576 rows by 16384 columns.
    explicit XlsxWriter(std::string path) : BufferedWriter(std::move(path), {1048576, 16384}) {}

    void save() override {
        publishFile(path_, [&](const std::string& temp) { writeXlsxFile(sheet_, temp, path_); });
    }
};

class XlsWriter : public BufferedWriter {
  public:
    explicit XlsWriter(std::string path) : BufferedWriter(std::move(path), {65536, 256}) {}

    void save() override {
        // The whole .xls is built in memory before publishFile runs, so an oversized stream throws
        // before the callback is reached.
        const std::string file = buildCompoundFile(u"Workbook", encodeBiff8Workbook(sheet_));
        publishFile(path_, [&](const std::string& temp) { writeWholeFile(temp, file, path_); });
    }
};

}  // namespace

std::unique_ptr<SpreadsheetWriter> createSpreadsheetWriter(SpreadsheetFormat format,
                                                           const std::string& path) {
    // Any value other than Xls produces an .xlsx writer.
    if (format == SpreadsheetFormat::Xls) return std::make_unique<XlsWriter>(path);
    return std::make_unique<XlsxWriter>(path);
}

}  // namespace nimbo::office
