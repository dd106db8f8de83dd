#pragma once
// Display formats of grid columns and footers, in the ERP's notation: numbers as "##,##0",
// "##,##0.00", ",0" (optionally after a literal prefix, "Total:,0"), dates as "dd/mm/yyyy"
// or "dd/mm/yyyy hh:nn". Separators follow the regional settings; the patterns themselves
// are the workstation patterns of core/text.
#include <string>

#include "core/value.h"

namespace nimbo::ui {

// The text a grid cell shows. An empty format gives numbers in their plain form with the
// regional decimal separator and dates in the short date form (with the time when not
// midnight).
std::string formatDisplay(const Value& value, const std::string& format);

// Number with a numeric display format ("##,##0.00", "Total:,0").
std::string formatNumber(double value, const std::string& format);

// True when the format is a date format (it holds a day, month or year token).
bool isDateFormat(const std::string& format);

// The same format as an Excel number format code ("##,##0.00" → "#,##0.00", ",0" →
// "#,##0"); date formats come back with "nn" written as Excel's "mm" minutes.
// The prefix of a footer format is not part of the code.
std::string excelFormat(const std::string& format);

}  // namespace nimbo::ui
