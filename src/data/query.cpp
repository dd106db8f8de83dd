/*
 * Runs SQL written with named parameters on a Database's current backend and exposes the result
 * one row at a time. setSql extracts the parameter names and bind fills their values by name. run
 * then rewrites the text into the backend's placeholders, caching that text per backend kind, and
 * sends it. open keeps the rows for reading with field, while execute drops them and keeps the
 * affected-row count.
 */
#include "data/query.h"

#include <algorithm>

#include "core/errors.h"
#include "core/text/ascii_text.h"
#include "data/database.h"
#include "data/sql_params.h"

namespace nimbo::data {
Query::Query(Database& db) : db_(db) {}
Query::Query(Database& db, std::string sql) : db_(db) {
    setSql(std::move(sql));
}

void Query::setSql(std::string sql) {
    close();
    sql_ = std::move(sql);
    // Names only; the positional text is made per backend when the query runs.
    ParsedSql parsed = parseNamedParameters(sql_, [](int) { return std::string("?"); });
    paramNames_ = std::move(parsed.names);
    paramValues_.assign(paramNames_.size(), Value());
    // Every parameter starts unbound, so run refuses the query until each one has a value, even a
    // value meant to be NULL.
    paramBound_.assign(paramNames_.size(), false);
    positionalSql_.clear();
    positionalKind_ = 0;
}

bool Query::hasParameter(const std::string& name) const {
    return std::find(paramNames_.begin(), paramNames_.end(), text::upperAscii(name)) !=
           paramNames_.end();
}

Query& Query::bind(const std::string& name, Value value) {
    std::string key = text::upperAscii(name);
    // A leading colon is accepted, so ":cliente" and "CLIENTE" bind the same parameter.
    if (!key.empty() && key[0] == ':') key.erase(0, 1);
    auto it = std::find(paramNames_.begin(), paramNames_.end(), key);
    if (it == paramNames_.end()) throw Error("Parâmetro " + name + " não encontrado.");
    size_t i = static_cast<size_t>(it - paramNames_.begin());
    paramValues_[i] = std::move(value);
    paramBound_[i] = true;
    return *this;
}

void Query::run() {
    for (size_t i = 0; i < paramNames_.size(); ++i)
        if (!paramBound_[i]) throw Error("Parâmetro " + paramNames_[i] + " sem valor.");
    Backend& b = db_.backend();
    // The positional text is rebuilt only when the backend kind differs from the one it was made
    // for.
    if (positionalKind_ != static_cast<int>(b.kind())) {
        positionalSql_ = parseNamedParameters(sql_, [&b](int n) { return b.placeholder(n); }).text;
        positionalKind_ = static_cast<int>(b.kind());
    }
    result_ = b.run(positionalSql_, paramValues_);
    row_ = 0;
}

void Query::open() {
    close();
    run();
    active_ = true;
}

void Query::execute() {
    close();
    run();
    // The rows are dropped, but the affected-row count in result_ stays for the caller.
    result_.rows.clear();
}

void Query::close() {
    active_ = false;
    result_ = Result();
    row_ = 0;
}

int Query::fieldIndex(const std::string& name) const {
    for (size_t i = 0; i < result_.columns.size(); ++i) {
        const std::string& c = result_.columns[i];
        // Column names match regardless of case, and the first match wins.
        if (text::equalsIgnoringCase(c, name)) return static_cast<int>(i);
    }
    return -1;
}

bool Query::hasField(const std::string& name) const {
    return fieldIndex(name) >= 0;
}

const Value& Query::field(const std::string& name) const {
    int i = fieldIndex(name);
    if (i < 0) throw Error("Campo " + name + " não encontrado.");
    return field(static_cast<size_t>(i));
}

const Value& Query::field(size_t index) const {
    static const Value null;
    // Past the last row, or for an index beyond the columns, a shared null Value is returned
    // instead of throwing.
    if (eof() || index >= result_.columns.size()) return null;
    return result_.rows[row_][index];
}

long long executeSql(Database& db, const std::string& sql,
                     const std::vector<std::pair<std::string, Value>>& params) {
    Query q(db, sql);
    for (const auto& [name, value] : params) q.bind(name, value);
    q.execute();
    return q.rowsAffected();
}

}  // namespace nimbo::data
