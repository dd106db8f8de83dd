#pragma once
// A list the window shows: named columns, rows of values, a current row, an optional tick
// column, and what the user asked the grid for: a text filter per column, an optional
// filter of the program's own, and an order by one column. Grids are views of a row set;
// the logic reads and writes the same row set the grid shows, so the tick buttons, the
// export runs, the conference copies and printing see exactly the rows the user sees, in
// the user's order, while the whole list stays at hand in the order it was read.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/value.h"
#include "data/backend.h"
#include "data/row_order.h"

namespace nimbo::data {

class Query;

enum class SortOrder { Ascending, Descending };

class RowSet {
  public:
    using Row = std::vector<Value>;
    using Filter = std::function<bool(const RowSet&, size_t row)>;

    RowSet() = default;
    // Takes the rows of an open query. When `tickColumn` is given and the query has no such
    // column, it is added with 0 in every row. Filters and the order stay as they were, as a
    // grid keeps them when its list is read again.
    void load(Query& query, const std::string& tickColumn = {});
    void load(Result result, const std::string& tickColumn = {});
    void clear();

    // Columns
    const std::vector<std::string>& columns() const { return columns_; }
    int columnIndex(const std::string& name) const;    // -1 when absent; case-insensitive
    int requireColumn(const std::string& name) const;  // throws Error when absent

    // All rows, in the order they were read, whatever the grid shows.
    size_t rowCount() const { return rows_.size(); }
    const Value& value(size_t row, int column) const {
        return rows_[row][static_cast<size_t>(column)];
    }
    const Value& value(size_t row, const std::string& column) const;
    // A new value re-applies the filters and the order when they depend on the column.
    void setValue(size_t row, int column, Value v);
    void setValue(size_t row, const std::string& column, Value v);
    const Row& row(size_t i) const { return rows_[i]; }

    // Current row (index into all rows); 0 when empty. After the rows the grid shows
    // change, a current row the grid no longer shows moves to the first one it does.
    size_t current() const { return current_; }
    void setCurrent(size_t row);
    const Value& currentValue(const std::string& column) const;

    // The rows the grid shows, in its order (indexes into all rows).
    const std::vector<size_t>& visibleRows() const { return visible_; }
    // Place of a row among them; -1 when the filters hide it.
    int visiblePosition(size_t row) const;
    // Changes whenever the rows the grid shows, or their order, change.
    std::uint64_t viewVersion() const { return viewVersion_; }

    // The program's own filter. No filter shows every row.
    void setFilter(Filter filter);
    bool hasFilter() const { return static_cast<bool>(filter_); }

    // Text filter of a column: a row stays when its cell holds the text, case and accents
    // aside ("sao" finds "São"). Blank text removes the filter. A filter on a column the
    // list lacks is kept and has no effect.
    void setColumnFilter(const std::string& column, const std::string& text);
    std::string columnFilter(const std::string& column) const;  // as typed; "" when none
    void clearColumnFilters();
    // The text the filter of a column searches in its cells (what the grid shows of them);
    // without one, plainCellText.
    void setCellText(const std::string& column, CellText text);

    // Order of the rows the grid shows: one column, ascending or descending (empty cells
    // first, then numbers and dates, then texts in Portuguese order; rows with equal cells
    // keep the order they were read in). An empty name, or a column the list lacks, keeps
    // the order of reading.
    void setSort(const std::string& column, SortOrder order = SortOrder::Ascending);
    void clearSort() { setSort({}); }
    const std::string& sortColumn() const { return sortColumn_; }
    SortOrder sortOrder() const { return sortOrder_; }

    // Tick column (0/1). Only the rows the filters show change. Ticking never moves a row,
    // even in a list ordered by its ticks: a row does not jump away under the mouse.
    const std::string& tickColumn() const { return tickColumn_; }
    bool ticked(size_t row) const;
    void setTicked(size_t row, bool on);
    void tickAllVisible();
    void untickAllVisible();
    void invertVisible();
    size_t tickedCount() const;  // over all rows

    // Change notification for views (grids repaint; a burst of ticks sends one).
    void setOnChanged(std::function<void()> callback) { onChanged_ = std::move(callback); }
    // A long loop that changes rows one at a time holds the notification meanwhile, so the
    // views repaint once when it ends, not once per row. Holds nest; the last release sends
    // one notification when anything changed while held.
    class ChangeHold {
      public:
        explicit ChangeHold(RowSet& rows) : rows_(rows) { ++rows_.holds_; }
        ~ChangeHold() {
            if (--rows_.holds_ == 0 && rows_.heldChange_) {
                rows_.heldChange_ = false;
                rows_.changed();
            }
        }
        ChangeHold(const ChangeHold&) = delete;
        ChangeHold& operator=(const ChangeHold&) = delete;

      private:
        RowSet& rows_;
    };

  private:
    struct ColumnFilter {
        std::string column;
        std::string typed;
        std::string folded;
    };

    ColumnFilter* findColumnFilter(const std::string& column);
    const CellText* cellTextOf(const std::string& column) const;
    FoldedColumn& folded(int column);
    void forgetColumn(int column);
    void forgetAll();
    void sortRows();
    bool passes(size_t row) const;
    // Rebuilds the rows the grid shows from the order of all rows.
    void refilter();
    // Keeps only the shown rows whose cell of `column` holds `folded` (a filter grew).
    void narrow(int column, const std::string& folded);
    void viewChanged();
    void changed();

    std::vector<std::string> columns_;
    std::vector<Row> rows_;
    std::string tickColumn_;
    int tickIndex_ = -1;
    size_t current_ = 0;

    Filter filter_;
    std::vector<ColumnFilter> columnFilters_;
    std::vector<std::pair<std::string, CellText>> cellTexts_;
    std::string sortColumn_;
    SortOrder sortOrder_ = SortOrder::Ascending;

    std::vector<size_t> order_;    // every row, in the grid's order
    std::vector<size_t> visible_;  // the rows the filters let through, in that order
    std::vector<int> position_;    // per row: its place in visible_, or -1
    std::uint64_t viewVersion_ = 0;
    std::vector<FoldedColumn> folded_;  // per column, built on the first filter
    SortKeys sortKeys_;                 // of the sort column
    int sortKeysColumn_ = -1;

    std::function<void()> onChanged_;
    int holds_ = 0;
    bool heldChange_ = false;
};

}  // namespace nimbo::data
