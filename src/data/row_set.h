#pragma once
// A list the window shows: named columns, rows of values, a current row, an optional tick
// column and an optional filter. Grids are views of a row set; the logic reads and writes
// the same row set the grid shows.
#include <functional>
#include <string>
#include <vector>

#include "core/value.h"
#include "data/backend.h"

namespace nimbo::data {

class Query;

class RowSet {
  public:
    using Row = std::vector<Value>;
    using Filter = std::function<bool(const RowSet&, size_t row)>;

    RowSet() = default;
    // Takes the rows of an open query. When `tickColumn` is given and the query has no such
    // column, it is added with 0 in every row.
    void load(Query& query, const std::string& tickColumn = {});
    void load(Result result, const std::string& tickColumn = {});
    void clear();

    // Columns
    const std::vector<std::string>& columns() const { return columns_; }
    int columnIndex(const std::string& name) const;    // -1 when absent; case-insensitive
    int requireColumn(const std::string& name) const;  // throws Error when absent

    // All rows, whatever the filter shows.
    size_t rowCount() const { return rows_.size(); }
    const Value& value(size_t row, int column) const {
        return rows_[row][static_cast<size_t>(column)];
    }
    const Value& value(size_t row, const std::string& column) const;
    void setValue(size_t row, int column, Value v);
    void setValue(size_t row, const std::string& column, Value v);
    const Row& row(size_t i) const { return rows_[i]; }

    // Current row (index into all rows); 0 when empty.
    size_t current() const { return current_; }
    void setCurrent(size_t row);
    const Value& currentValue(const std::string& column) const;

    // Filter: the rows a grid shows. No filter shows every row.
    void setFilter(Filter filter);
    bool hasFilter() const { return static_cast<bool>(filter_); }
    // Indexes of the rows the filter lets through, in row order.
    const std::vector<size_t>& visibleRows() const { return visible_; }

    // Tick column (0/1). Only the rows the filter shows change.
    const std::string& tickColumn() const { return tickColumn_; }
    bool ticked(size_t row) const;
    void setTicked(size_t row, bool on);
    void tickAllVisible();
    void untickAllVisible();
    void invertVisible();
    size_t tickedCount() const;  // over all rows

    // Change notification for views (grids repaint; a burst of ticks sends one).
    void setOnChanged(std::function<void()> callback) { onChanged_ = std::move(callback); }

  private:
    void refilter();
    void changed();

    std::vector<std::string> columns_;
    std::vector<Row> rows_;
    std::vector<size_t> visible_;
    Filter filter_;
    std::string tickColumn_;
    int tickIndex_ = -1;
    size_t current_ = 0;
    std::function<void()> onChanged_;
};

}  // namespace nimbo::data
