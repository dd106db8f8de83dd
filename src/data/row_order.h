#pragma once
// What a row set keeps per column so that filtering and sorting a list of a hundred thousand
// rows stays quick: the folded text of every cell (searched at each keystroke of a column
// filter) and the sort key of every cell (compared during a sort). Both are built once per
// column and thrown away when the column's values change.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"

namespace nimbo::data {

using CellRows = std::vector<std::vector<Value>>;
// The text a column filter searches in a cell (what the grid shows of it).
using CellText = std::function<std::string(const Value&)>;

// Text of a value when no grid said how it shows: texts as they are, numbers in their
// plain decimal form, dates as dd/mm/yyyy (with the time when not midnight), null empty.
std::string plainCellText(const Value& v);

class FoldedColumn {
  public:
    void build(const CellRows& rows, int column, const CellText& text);
    bool built() const { return built_; }
    void reset();
    // True when the folded cell holds `folded` (already folded).
    bool contains(size_t row, std::string_view folded) const {
        const size_t begin = row ? end_[row - 1] : 0;
        return std::string_view(text_.data() + begin, end_[row] - begin).find(folded) !=
               std::string_view::npos;
    }

  private:
    bool built_ = false;
    std::string text_;
    std::vector<size_t> end_;
};

// Order of one column's cells: empty cells (null, or text of blanks only) first, then
// numbers and dates by value, then texts in Portuguese order. A text column that holds the
// odd number still sorts every row. Cells that compare equal keep the order of their rows.
class SortKeys {
  public:
    void build(const CellRows& rows, int column);
    bool built() const { return built_; }
    void reset();
    // Every row, ascending or descending by its cell.
    void order(std::vector<size_t>& rows, bool descending) const;

  private:
    enum class Kind : std::uint32_t { Empty, Number, Text };
    // Sorting moves these small keys and never reaches into the rows: `major` is a number's
    // bits in an order-keeping form, or a text's rank among the column's distinct texts
    // (they are few: a list repeats its customers, cities and sellers).
    struct Key {
        std::uint64_t major = 0;
        std::uint32_t row = 0;  // a list held in memory has far fewer rows
        Kind kind = Kind::Empty;
    };

    bool built_ = false;
    std::vector<Key> keys_;  // per row
};

}  // namespace nimbo::data
