#pragma once
// A remittance source: a statement over the scratch lists whose rows the writers read by
// column name. The statement selects and sums; the texts the planner files expect (number
// masks, cut and cleaned names, composed addresses) are shaped here in C++, so one SQL text
// serves both backends and the files come out the same on each.
#include <functional>
#include <string>

#include "core/value.h"
#include "data/database.h"
#include "data/query.h"

namespace nimbo::remittance {

class RemittanceQuery {
  public:
    // Turns the statement's rows into the rows the writers read.
    using Shaper = std::function<void(data::Result&)>;

    RemittanceQuery(data::Database& db, std::string sql, Shaper shaper = {});

    RemittanceQuery& bind(const std::string& name, Value value);
    bool hasParameter(const std::string& name) const { return query_.hasParameter(name); }

    void open();
    void close() { query_.close(); }
    bool active() const { return query_.active(); }

    bool eof() const { return query_.eof(); }
    void next() { query_.next(); }
    size_t recordCount() const { return query_.recordCount(); }
    size_t recNo() const { return query_.recNo(); }

    const Value& field(const std::string& name) const { return query_.field(name); }
    // The field as text; a null is an empty text.
    std::string text(const std::string& name) const { return field(name).asString(); }
    const std::vector<std::string>& fieldNames() const { return query_.fieldNames(); }

  private:
    data::Query query_;
    Shaper shaper_;
};

// Positions of the statement's columns by name, for the shapers.
class RawColumns {
  public:
    explicit RawColumns(const data::Result& raw) : raw_(raw) {}
    // Throws Error naming the column when the statement has none of that name.
    size_t operator[](const std::string& name) const;

  private:
    const data::Result& raw_;
};

// Keeps the first of rows that are equal in every column, in their order.
void dropRepeatedRows(data::Result& result);

}  // namespace nimbo::remittance
