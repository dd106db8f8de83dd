#include "routing/remittance/remittance_query.h"

#include <cctype>
#include <set>

#include "core/errors.h"

namespace nimbo::remittance {

RemittanceQuery::RemittanceQuery(data::Database& db, std::string sql, Shaper shaper)
    : query_(db, std::move(sql)), shaper_(std::move(shaper)) {}

RemittanceQuery& RemittanceQuery::bind(const std::string& name, Value value) {
    query_.bind(name, std::move(value));
    return *this;
}

void RemittanceQuery::open() {
    query_.open();
    if (shaper_) shaper_(query_.result());
    query_.first();
}

size_t RawColumns::operator[](const std::string& name) const {
    for (size_t i = 0; i < raw_.columns.size(); ++i) {
        const std::string& c = raw_.columns[i];
        if (c.size() != name.size()) continue;
        bool same = true;
        for (size_t k = 0; k < c.size() && same; ++k)
            same = std::toupper(static_cast<unsigned char>(c[k])) ==
                   std::toupper(static_cast<unsigned char>(name[k]));
        if (same) return i;
    }
    throw Error("Campo " + name + " não encontrado.");
}

void dropRepeatedRows(data::Result& result) {
    std::set<std::string> seen;
    std::vector<std::vector<Value>> kept;
    kept.reserve(result.rows.size());
    for (auto& row : result.rows) {
        std::string key;
        for (const Value& v : row) {
            key += v.isNull() ? std::string("\x01") : v.asString();
            key.push_back('\0');
        }
        if (seen.insert(std::move(key)).second) kept.push_back(std::move(row));
    }
    result.rows = std::move(kept);
}

}  // namespace nimbo::remittance
