#include "data/schema.h"

#include <algorithm>

#include "core/errors.h"
#include "data/sqlite/sqlite_backend.h"
#include "data/transaction.h"

namespace nimbo::data {

extern const ScriptList kSqliteSchemaScripts;
extern const ScriptList kPostgresSchemaScripts;

namespace {
ScriptList sorted(const ScriptList& in) {
    ScriptList s = in;
    std::sort(s.begin(), s.end());
    return s;
}
std::string joined(std::string_view script) {
    return std::string(script);
}
// Every script or none: a schema half installed is worse than none.
void runScripts(Backend& backend, const ScriptList& scripts) {
    Transaction t(backend);
    for (const auto& [name, script] : scripts) {
        try {
            backend.runScript(joined(script));
        } catch (const DatabaseError& e) {
            throw DatabaseError(std::string(name) + ": " + e.what());
        }
    }
    t.commit();
}

}  // namespace

const ScriptList& sqliteSchemaScripts() {
    static const ScriptList s = sorted(kSqliteSchemaScripts);
    return s;
}

const ScriptList& postgresSchemaScripts() {
    static const ScriptList s = sorted(kPostgresSchemaScripts);
    return s;
}

void installSqliteSchema(SqliteBackend& backend) {
    backend.runScript(
        "CREATE TABLE IF NOT EXISTS main.NIMBO_SEQUENCIA (NOME TEXT PRIMARY KEY, "
        "VALOR INTEGER NOT NULL DEFAULT 0, INCREMENTO INTEGER NOT NULL DEFAULT 1);"
        "CREATE TABLE IF NOT EXISTS main.RELOGIO_SERVIDOR (DESLOCAMENTO_DIAS REAL NOT NULL);");
    runScripts(backend, sqliteSchemaScripts());
}

void installPostgresSchema(Backend& backend) {
    runScripts(backend, postgresSchemaScripts());
}

}  // namespace nimbo::data
