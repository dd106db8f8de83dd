#pragma once
// The Workbook stream of an Excel 97-2003 (BIFF8) file holding one worksheet.
#include <string>

#include "office/sheet_model.h"

namespace nimbo::office {

std::string encodeBiff8Workbook(const SheetModel& sheet);

// The stored COLINFO width, in 1/256 of a character, of a width given in characters. It rounds
// as libxlsxwriter does for .xlsx, so both formats open with the same column widths.
std::uint16_t biff8ColumnWidth(double characters);

}  // namespace nimbo::office
