/*
 * Wraps a data::Query so a writer reads rows from memory. open takes rows from a row source when
 * one answers. Otherwise it runs the statement, closes it and shapes its rows. Parameters are
 * recorded as they are bound, so the row source can see them. columnsVersion changes when an
 * opening brings a different column list, which tells SourceColumns to look its positions up
 * again.
 */
#include "routing/remittance/remittance_query.h"

#include <set>

#include "core/errors.h"
#include "core/text/ascii_text.h"

namespace nimbo::remittance {

RemittanceQuery::RemittanceQuery(data::Database& db, std::string sql, Shaper shaper)
    : query_(db, std::move(sql)), shaper_(std::move(shaper)) {}

RemittanceQuery& RemittanceQuery::bind(const std::string& name, Value value) {
    query_.bind(name, value);
    // Names are stored in upper case without a leading colon, so ":codigo_empresa" and
    // "CODIGO_EMPRESA" are one key.
    std::string key = text::upperAscii(name);
    if (!key.empty() && key[0] == ':') key.erase(0, 1);
    parameters_[key] = std::move(value);
    return *this;
}

void RemittanceQuery::open() {
    // Drops the previous rows and resets the cursor before the new opening.
    close();
    std::optional<data::Result> served;
    if (rowSource_) served = rowSource_(parameters_);
    // Served rows skip the shaper, so the row source must already return shaped rows.
    if (served) {
        result_ = std::move(*served);
    } else {
        query_.open();
        result_ = std::move(query_.result());
        // The statement is closed right after reading, since the rows now live in result_.
        query_.close();
        if (shaper_) shaper_(result_);
    }
    // Only a change of column list bumps the version, so reopening for another order with the same
    // columns keeps the positions writers already resolved.
    if (result_.columns != lastColumns_) {
        lastColumns_ = result_.columns;
        ++columnsVersion_;
    }
    active_ = true;
}

void RemittanceQuery::close() {
    result_ = data::Result();
    row_ = 0;
    active_ = false;
}

data::Result RemittanceQuery::takeResult() {
    data::Result rows = std::move(result_);
    close();
    return rows;
}

size_t RemittanceQuery::column(std::string_view name) const {
    // The writers name columns as the sources spell them; only then is case looked past.
    for (size_t i = 0; i < result_.columns.size(); ++i)
        if (result_.columns[i] == name) return i;
    // A case-insensitive match is tried only after an exact match fails.
    for (size_t i = 0; i < result_.columns.size(); ++i)
        if (text::equalsIgnoringCase(result_.columns[i], name)) return i;
    throw Error("Campo " + std::string(name) + " não encontrado.");
}

const Value& RemittanceQuery::field(size_t column) const {
    // A shared null is returned past the last row or beyond the last column.
    static const Value null;
    return eof() || column >= result_.columns.size() ? null : result_.rows[row_][column];
}

const Value& RemittanceQuery::field(std::string_view name) const {
    return field(column(name));
}

size_t RawColumns::operator[](const std::string& name) const {
    // Shapers match column names ignoring case only, because backends may spell statement columns
    // differently.
    for (size_t i = 0; i < raw_.columns.size(); ++i)
        if (text::equalsIgnoringCase(raw_.columns[i], name)) return i;
    throw Error("Campo " + name + " não encontrado.");
}

// Rows (1, "A"), (1, "A"), (2, "A") keep the first and the third. The set stores one text key per
// row kept.
void dropRepeatedRows(data::Result& result) {
    std::set<std::string> seen;
    std::vector<std::vector<Value>> kept;
    kept.reserve(result.rows.size());
    for (auto& row : result.rows) {
        std::string key;
        for (const Value& v : row) {
            // A null gets a marker of its own instead of its text, and each value is followed by a
            // '\0' separator.
            key += v.isNull() ? std::string("\x01") : v.asString();
            key.push_back('\0');
        }
        // insert reports false for a key already seen, so only the first row of each key is kept.
        if (seen.insert(std::move(key)).second) kept.push_back(std::move(row));
    }
    result.rows = std::move(kept);
}

}  // namespace nimbo::remittance
