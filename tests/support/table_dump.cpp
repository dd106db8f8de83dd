/*
 * Snapshots every ERP table as sorted text rows and reports the rows that differ between two
 * snapshots. tableNames finds the tables: through the PostgreSQL catalog, or through each SQLite
 * schema's sqlite_master. It then drops the sequence catalog and the per-session scratch table.
 * dumpTables renders each row with text and sorts the rows, which describeDifferences relies on.
 */
#include "support/table_dump.h"

#include <algorithm>
#include <iterator>

#include "core/text/ascii_text.h"

namespace nimbo::test {
namespace {

// On SQLite the schemas are searched by these names; on PostgreSQL the catalog query finds them
// instead.
const char* const kSchemas[] = {"NIMBO",     "NIMBO_VEN", "NIMBO_FIN", "NIMBO_FIS",
                                "NIMBO_MAT", "NIMBO_FRO", "NIMBO_RH",  "NIMBO_NFE"};

// Null renders as "-", bytes are written raw between angle brackets, and numbers go through
// decimalText.
std::string text(const Value& v) {
    switch (v.type()) {
        case Value::Type::Null:
            return "-";
        case Value::Type::DateTime:
            return v.asDateTime().toIso();
        case Value::Type::Bytes: {
            const Bytes& b = v.asBytes();
            return "<" + std::string(b.begin(), b.end()) + ">";
        }
        default:
            return v.isNumber() ? decimalText(v.asDouble()) : v.asString();
    }
}

std::vector<std::string> tableNames(data::Backend& backend) {
    std::vector<std::string> names;
    if (backend.kind() == data::BackendKind::PostgreSQL) {
        data::Result r = backend.run(
            "SELECT UPPER(table_schema) || '.' || UPPER(table_name) FROM information_schema.tables"
            " WHERE table_type = 'BASE TABLE' AND UPPER(table_schema) LIKE 'NIMBO%'",
            {});
        for (const auto& row : r.rows) names.push_back(row.at(0).asString());
    } else {
        for (const char* schema : kSchemas) {
            data::Result r = backend.run(
                std::string("SELECT name FROM ") + schema + ".sqlite_master WHERE type = 'table'",
                {});
            for (const auto& row : r.rows)
                names.push_back(std::string(schema) + "." + text::upperAscii(row.at(0).asString()));
        }
    }
    // ".SQLITE_" drops SQLite's internal tables, which appear here upper-cased.
    std::erase_if(names, [](const std::string& n) {
        // The sequences' catalog, and the scratch lists each session keeps to itself.
        return n.find(".SQLITE_") != std::string::npos || n == "NIMBO.NIMBO_SEQUENCIA" ||
               n == "NIMBO.CLAUSULA_IN_SESSAO";
    });
    return names;
}

}  // namespace

TableDump dumpTables(data::Backend& backend) {
    TableDump dump;
    for (const std::string& table : tableNames(backend)) {
        data::Result r = backend.run("SELECT * FROM " + table, {});
        // operator[] creates the entry even when the table is empty, so empty tables still appear
        // in the dump with no rows.
        std::vector<std::string>& rows = dump[table];
        for (const auto& values : r.rows) {
            std::string line;
            // A row of 1, null and "a" becomes "1|-|a".
            for (size_t c = 0; c < values.size(); ++c) line += (c ? "|" : "") + text(values[c]);
            rows.push_back(std::move(line));
        }
        std::sort(rows.begin(), rows.end());
    }
    return dump;
}

std::string describeDifferences(const TableDump& before, const TableDump& after) {
    std::string out;
    // Static so rowsOf can return a reference for a table that one side lacks.
    static const std::vector<std::string> none;
    auto rowsOf = [](const TableDump& d, const std::string& t) -> const std::vector<std::string>& {
        auto it = d.find(t);
        return it == d.end() ? none : it->second;
    };
    std::vector<std::string> tables;
    // Tables from before come first in map order, followed by any tables that exist only after.
    for (const auto& [t, _] : before) tables.push_back(t);
    for (const auto& [t, _] : after)
        if (!before.count(t)) tables.push_back(t);
    for (const std::string& t : tables) {
        const auto& b = rowsOf(before, t);
        const auto& a = rowsOf(after, t);
        if (a == b) continue;
        std::vector<std::string> gone, added;
        // Needs both lists sorted, which dumpTables guarantees. Duplicates count: with two
        // identical rows before and one after, one "-" line is printed.
        std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(gone));
        std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(added));
        out += t + "\n";
        for (const auto& r : gone) out += "  - " + r + "\n";
        for (const auto& r : added) out += "  + " + r + "\n";
    }
    return out;
}

}  // namespace nimbo::test
