#pragma once
// A remittance source: a statement over the scratch lists whose rows the writers read by
// column name. The statement selects and sums; the texts the planner files expect (number
// masks, cut and cleaned names, composed addresses) are shaped here in C++, so one SQL text
// serves both backends and the files come out the same on each.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "data/database.h"
#include "data/query.h"

namespace nimbo::remittance {

class RemittanceQuery {
  public:
    // Turns the statement's rows into the rows the writers read.
    using Shaper = std::function<void(data::Result&)>;
    // Parameters bound so far, by upper-case name.
    using Parameters = std::map<std::string, Value>;
    // Serves the rows of an opening without running the statement (rows already read in
    // one go for many openings); nullopt runs the statement.
    using RowSource = std::function<std::optional<data::Result>(const Parameters&)>;

    RemittanceQuery(data::Database& db, std::string sql, Shaper shaper = {});

    RemittanceQuery& bind(const std::string& name, Value value);
    bool hasParameter(const std::string& name) const { return query_.hasParameter(name); }
    void setRowSource(RowSource source) { rowSource_ = std::move(source); }

    void open();
    void close();
    bool active() const { return active_; }

    bool eof() const { return row_ >= result_.rows.size(); }
    void next() { ++row_; }
    size_t recordCount() const { return result_.rows.size(); }
    size_t recNo() const { return row_; }

    // Field of the current row; throws Error naming the field when the source has none.
    const Value& field(std::string_view name) const;
    // The field as text; a null is an empty text.
    std::string text(std::string_view name) const { return field(name).asString(); }
    const std::vector<std::string>& fieldNames() const { return result_.columns; }
    // Every row of the opening, for a list that shows them; the source is closed after.
    data::Result takeResult();

    // Position of a column, for writers that read thousands of rows: they look their
    // columns up once (see SourceColumns) and read the rows by position. Throws Error
    // naming the column when the source has none.
    size_t column(std::string_view name) const;
    // Field of the current row by position (a null past the last row).
    const Value& field(size_t column) const;
    // Changes whenever an opening brings columns other than the opening before.
    std::uint64_t columnsVersion() const { return columnsVersion_; }

  private:
    data::Query query_;
    Shaper shaper_;
    RowSource rowSource_;
    Parameters parameters_;
    data::Result result_;
    std::vector<std::string> lastColumns_;
    std::uint64_t columnsVersion_ = 0;
    size_t row_ = 0;
    bool active_ = false;
};

// The columns a writer reads from a source, named once: positions are looked up again only
// when the source brings other columns (a source reopened for every order keeps its own).
template <size_t N>
class SourceColumns {
  public:
    SourceColumns(const RemittanceQuery& source, const std::array<const char*, N>& names)
        : source_(source), names_(names) {}

    // The field of the current row of the i-th name.
    const Value& operator[](size_t i) const {
        if (version_ != source_.columnsVersion() || !resolved_) {
            for (size_t k = 0; k < N; ++k) positions_[k] = source_.column(names_[k]);
            version_ = source_.columnsVersion();
            resolved_ = true;
        }
        return source_.field(positions_[i]);
    }

  private:
    const RemittanceQuery& source_;
    std::array<const char*, N> names_;
    mutable std::array<size_t, N> positions_{};
    mutable std::uint64_t version_ = 0;
    mutable bool resolved_ = false;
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
