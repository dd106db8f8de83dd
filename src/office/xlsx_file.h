#pragma once
// Office Open XML workbooks, through libxlsxwriter.
#include <string>

#include "office/sheet_model.h"

namespace nimbo::office {

// Writes the sheet as a complete .xlsx file at filePath; throws nimbo::Error naming shownName.
void writeXlsxFile(const SheetModel& sheet, const std::string& filePath,
                   const std::string& shownName);

}  // namespace nimbo::office
