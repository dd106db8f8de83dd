#pragma once
// A list written out for scripts: CSV (RFC 4180, "," between fields, CR LF line ends) or
// JSON (an array of objects). Column names are upper-cased so both backends give the same
// names; numbers use "." as decimal separator; dates are ISO ("yyyy-mm-dd", with
// " hh:nn:ss" when they have a time of day); null is an empty CSV field or JSON null.
#include <ostream>

#include "data/row_set.h"

namespace nimbo::routing {

void writeCsv(const data::RowSet& rows, std::ostream& out);
void writeJson(const data::RowSet& rows, std::ostream& out);

}  // namespace nimbo::routing
