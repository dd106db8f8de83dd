#include "data/schema.h"

#include <algorithm>
#include <regex>

#include "core/errors.h"
#include "core/text/ascii_text.h"
#include "core/text/utf8.h"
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
// Why a script cannot be run as it stands; empty when it can. An empty file would install
// nothing and let the next script fail on a table that was never made (a script of comments
// alone is fine: some backends need nothing for a step); a NUL byte would silently cut the
// script short.
std::string damage(std::string_view script) {
    if (script.find('\0') != std::string_view::npos || !text::isValidUtf8(script))
        return "está corrompido (não é texto UTF-8)";
    if (text::trimText(script).empty()) return "está vazio";
    return {};
}

}  // namespace

void installScripts(Backend& backend, const ScriptList& scripts) {
    // Every script or none: a schema half installed is worse than none.
    Transaction t(backend);
    for (const auto& [name, script] : scripts) {
        const std::string file = "O arquivo de esquema " + std::string(name);
        if (const std::string why = damage(script); !why.empty())
            throw DatabaseError(file + " " + why + ".");
        try {
            backend.runScript(backend.kind() == BackendKind::SQLite ? forSqlite(script)
                                                                    : std::string(script));
        } catch (const DatabaseError& e) {
            throw DatabaseError(file + " não pôde ser executado: " + e.what());
        }
    }
    t.commit();
}

std::string forSqlite(std::string_view script) {
    // An attached database takes the schema on the index's name, not on its table.
    static const std::regex index(R"(CREATE (UNIQUE )?INDEX (\w+)(\s+)ON (\w+)\.(\w+))");
    // Keys and views name tables of their own file only, without the schema.
    static const std::regex reference(R"(REFERENCES \w+\.(\w+))");
    static const std::regex view(R"(CREATE VIEW [\s\S]*?;)");
    static const std::regex qualified(R"(\b(FROM|JOIN) \w+\.(\w+))");
    static const std::regex timestamp(R"(\bTIMESTAMP\(0\))");
    static const std::regex bytes(R"(\bBYTEA\b)");

    std::string s(script);
    s = std::regex_replace(s, index, "CREATE $1INDEX $4.$2$3ON $5");
    s = std::regex_replace(s, reference, "REFERENCES $1");
    std::string out;
    auto last = s.cbegin();
    for (std::sregex_iterator it(s.begin(), s.end(), view), end; it != end; ++it) {
        out.append(last, s.cbegin() + it->position());
        out += std::regex_replace(it->str(), qualified, "$1 $2");
        last = s.cbegin() + it->position() + it->length();
    }
    out.append(last, s.cend());
    out = std::regex_replace(out, timestamp, "TIMESTAMP");
    return std::regex_replace(out, bytes, "BLOB");
}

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
    installScripts(backend, sqliteSchemaScripts());
}

void installPostgresSchema(Backend& backend) {
    installScripts(backend, postgresSchemaScripts());
}

}  // namespace nimbo::data
