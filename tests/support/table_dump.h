#pragma once
// Everything a database holds, as text, for "the database is exactly as it was" checks:
// every table of the ERP schemas (but the sequences' counters, since a value handed out is
// never given back, and the scratch lists each session keeps to itself), each row as its
// values joined by "|", rows sorted so the order the database returns them in does not
// matter.
#include <map>
#include <string>
#include <vector>

#include "data/backend.h"

namespace nimbo::test {

// Table ("SCHEMA.TABLE", upper-case) -> its rows, sorted.
using TableDump = std::map<std::string, std::vector<std::string>>;

TableDump dumpTables(data::Backend& backend);

// The tables whose rows differ, each with the rows only one side has ("-" before, "+"
// after); empty when both are the same.
std::string describeDifferences(const TableDump& before, const TableDump& after);

}  // namespace nimbo::test
