#pragma once
// The ERP schema this library works on, for both backends, as shipped in db/.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/backend.h"

namespace nimbo::data {

using ScriptList = std::vector<std::pair<std::string_view, std::string_view>>;
// db/sqlite/*.sql and db/postgres/*.sql, in file-name order.
const ScriptList& sqliteSchemaScripts();
const ScriptList& postgresSchemaScripts();

// Installs the schema on a PostgreSQL database (schemas, tables, sequences, functions).
void installPostgresSchema(Backend& backend);

}  // namespace nimbo::data
