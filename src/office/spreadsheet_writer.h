#pragma once
// Writers of single-sheet Excel workbooks: Office Open XML (.xlsx) and Excel 97-2003 (.xls).
//
// Rows and columns count from 0. Cells may be written in any order; writing a cell twice keeps
// the last value. Nothing touches the disk before save().
#include <memory>
#include <string>

#include "core/datetime.h"

namespace nimbo::office {

class SpreadsheetWriter {
  public:
    virtual ~SpreadsheetWriter() = default;
    virtual void setSheetName(const std::string& utf8) = 0;  // default "Plan1"
    virtual void setColumnWidth(int col, double characters) = 0;
    virtual void writeText(int row, int col, const std::string& utf8) = 0;
    // numberFormat: an Excel format code such as "#,##0.00"; empty means General.
    virtual void writeNumber(int row, int col, double value,
                             const std::string& numberFormat = {}) = 0;
    virtual void writeDate(int row, int col, nimbo::DateTime value,
                           const std::string& dateFormat = "dd/mm/yyyy") = 0;
    virtual void writeBlank(int row, int col) = 0;
    // Writes the workbook to the path given at creation. The file appears under that name only
    // when complete (written to a temporary file in the same folder, then renamed); on failure
    // throws nimbo::Error with a Portuguese message naming the file and leaves no file under
    // the chosen name.
    virtual void save() = 0;
};

enum class SpreadsheetFormat { Xlsx, Xls };

std::unique_ptr<SpreadsheetWriter> createSpreadsheetWriter(SpreadsheetFormat format,
                                                           const std::string& path);

}  // namespace nimbo::office
