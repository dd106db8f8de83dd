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
// odd number still sorts every row.
class SortKeys {
  public:
    void build(const CellRows& rows, int column);
    bool built() const { return built_; }
    void reset();
    // Negative, zero or positive as the cells of rows a and b compare.
    int compare(size_t a, size_t b) const;

  private:
    enum class Kind : std::uint8_t { Empty, Number, Text };
    struct Key {
        Kind kind = Kind::Empty;
        // Numbers: the value. Texts: the first eight folded bytes, big-endian, so most
        // comparisons end without touching the text.
        double number = 0;
        std::uint64_t prefix = 0;
        size_t folded = 0, foldedLength = 0;
        size_t original = 0, originalLength = 0;
    };
    std::string_view folded(const Key& k) const {
        return {text_.data() + k.folded, k.foldedLength};
    }
    std::string_view original(const Key& k) const {
        return {text_.data() + k.original, k.originalLength};
    }

    bool built_ = false;
    std::vector<Key> keys_;
    std::string text_;
};

}  // namespace nimbo::data
