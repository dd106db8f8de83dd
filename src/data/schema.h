#pragma once
// The ERP schema this library works on, for both backends, as shipped in db/.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/backend.h"

namespace nimbo::data {

using ScriptList = std::vector<std::pair<std::string_view, std::string_view>>;
// The scripts each backend runs, in file-name order: db/common (the tables both backends
// share, and their rows) with db/sqlite or db/postgres (what differs: the session's objects,
// sequences, routines).
const ScriptList& sqliteSchemaScripts();
const ScriptList& postgresSchemaScripts();

// A script of db/common as the embedded database takes it. The shared scripts are written
// in the server's form; SQLite needs the schema on an index's name instead of on its table,
// keys and views without the schema of their own file's tables, and its own names for two
// column types (TIMESTAMP, BLOB).
std::string forSqlite(std::string_view script);

// Installs the schema on a PostgreSQL database (schemas, tables, sequences, functions).
void installPostgresSchema(Backend& backend);

// Runs the scripts in the order given, every one or none. A script that is empty (blanks
// and comments only), that is not text (a NUL byte, bytes that are not UTF-8) or that the
// database refuses stops the installation with a message naming its file.
void installScripts(Backend& backend, const ScriptList& scripts);

}  // namespace nimbo::data
