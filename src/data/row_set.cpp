/*
 * Keeps all rows in the order they were read and derives three views from them: order_ (every row
 * in sort order), visible_ (order_ minus the rows the program filter or any column filter rejects)
 * and position_ (each row's place in visible_). Rebuilding always runs sortRows before refilter,
 * and refilter ends in viewChanged. Cell changes drop the column's cached folded text and sort
 * keys through forgetColumn or forgetAll. Mutators report through changed(), which calls
 * onChanged_ unless a ChangeHold delays it.
 */
#include "data/row_set.h"

#include <algorithm>
#include <numeric>

#include "core/errors.h"
#include "core/text/ascii_text.h"
#include "core/text/collation.h"
#include "data/query.h"

namespace nimbo::data {
void RowSet::load(Query& query, const std::string& tickColumn) {
    // The query's result is moved out, so it is spent before the query is closed.
    load(std::move(query.result()), tickColumn);
    query.close();
}

void RowSet::load(Result result, const std::string& tickColumn) {
    columns_ = std::move(result.columns);
    rows_ = std::move(result.rows);
    tickColumn_ = tickColumn;
    tickIndex_ = -1;
    // An existing tick column is normalized: exactly 1 stays 1.0, and any other value becomes 0.0.
    // A missing one is appended with 0.0 in every row.
    if (!tickColumn.empty()) {
        tickIndex_ = columnIndex(tickColumn);
        if (tickIndex_ < 0) {
            columns_.push_back(tickColumn);
            tickIndex_ = static_cast<int>(columns_.size() - 1);
            for (Row& r : rows_) r.emplace_back(0.0);
        } else {
            for (Row& r : rows_)
                r[static_cast<size_t>(tickIndex_)] =
                    Value(r[static_cast<size_t>(tickIndex_)].asDouble() == 1 ? 1.0 : 0.0);
        }
    }
    // The caches describe the old rows, so they go first; sortRows must precede refilter, which
    // walks order_.
    forgetAll();
    sortRows();
    refilter();
    // A freshly read list stands on the first row the grid shows.
    current_ = visible_.empty() ? 0 : visible_.front();
    changed();
}

void RowSet::clear() {
    // The columns stay; only the rows go.
    rows_.clear();
    forgetAll();
    current_ = 0;
    sortRows();
    refilter();
    changed();
}

int RowSet::columnIndex(const std::string& name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (text::equalsIgnoringCase(columns_[i], name)) return static_cast<int>(i);
    return -1;
}

int RowSet::requireColumn(const std::string& name) const {
    int i = columnIndex(name);
    if (i < 0) throw Error("Campo " + name + " não encontrado.");
    return i;
}

const Value& RowSet::value(size_t row, const std::string& column) const {
    return value(row, requireColumn(column));
}

void RowSet::setValue(size_t row, int column, Value v) {
    // at() throws std::out_of_range for a row or column that does not exist.
    rows_.at(row).at(static_cast<size_t>(column)) = std::move(v);
    forgetColumn(column);
    // A tick change neither re-sorts nor refilters, so the row stays where it is.
    if (column != tickIndex_) {
        const bool sorted = !sortColumn_.empty() && columnIndex(sortColumn_) == column;
        // The program filter may read any column, so while one is set every change refilters.
        const bool filtered =
            filter_ || (findColumnFilter(columns_[static_cast<size_t>(column)]) != nullptr);
        if (sorted) sortRows();
        if (sorted || filtered) refilter();
    }
    changed();
}

void RowSet::setValue(size_t row, const std::string& column, Value v) {
    setValue(row, requireColumn(column), std::move(v));
}

void RowSet::setCurrent(size_t row) {
    // Clamps to the last row and does not check whether the grid shows it.
    current_ = rows_.empty() ? 0 : std::min(row, rows_.size() - 1);
}

const Value& RowSet::currentValue(const std::string& column) const {
    // A static null gives an empty list a reference that stays valid.
    static const Value null;
    if (rows_.empty()) return null;
    return value(current_, column);
}

int RowSet::visiblePosition(size_t row) const {
    // Before the first viewChanged, position_ may be shorter than the rows; those rows count as
    // hidden.
    return row < position_.size() ? position_[row] : -1;
}

void RowSet::setFilter(Filter filter) {
    filter_ = std::move(filter);
    refilter();
    changed();
}

RowSet::ColumnFilter* RowSet::findColumnFilter(const std::string& column) {
    for (ColumnFilter& f : columnFilters_)
        if (text::equalsIgnoringCase(f.column, column)) return &f;
    return nullptr;
}

std::string RowSet::columnFilter(const std::string& column) const {
    for (const ColumnFilter& f : columnFilters_)
        if (text::equalsIgnoringCase(f.column, column)) return f.typed;
    return {};
}

void RowSet::setColumnFilter(const std::string& column, const std::string& text) {
    std::string folded = text::foldedText(text);
    ColumnFilter* f = findColumnFilter(column);
    // Text that is blank after folding removes the filter. Without an existing filter nothing
    // changes and no notification goes out.
    if (folded.find_first_not_of(" \t") == std::string::npos) {
        if (!f) return;
        // Turns the pointer back into an iterator to erase it.
        columnFilters_.erase(columnFilters_.begin() + (f - columnFilters_.data()));
        refilter();
        changed();
        return;
    }
    std::string before;
    if (f) {
        // A new filter leaves `before` empty, which every text contains, so it takes the narrow
        // path below.
        before = std::move(f->folded);
        f->typed = text;
        f->folded = folded;
    } else {
        columnFilters_.push_back({column, text, folded});
    }
    if (folded == before) return;  // only the case or the accents of the text changed
    const int index = columnIndex(column);
    // A filter on a column the list lacks is stored but filters nothing and sends no notification.
    if (index < 0) return;
    // Text typed on the end (or anywhere around the old text) can only hide more rows:
    // only the rows shown now need a look, which keeps each keystroke quick.
    if (folded.find(before) != std::string::npos)
        narrow(index, folded);
    else
        refilter();
    changed();
}

void RowSet::clearColumnFilters() {
    // Nothing to clear means no refilter and no notification.
    if (columnFilters_.empty()) return;
    columnFilters_.clear();
    refilter();
    changed();
}

const CellText* RowSet::cellTextOf(const std::string& column) const {
    for (const auto& [name, text] : cellTexts_)
        if (text::equalsIgnoringCase(name, column)) return &text;
    return nullptr;
}

void RowSet::setCellText(const std::string& column, CellText text) {
    bool replaced = false;
    // The loop does not stop at the first match, so every entry with this name, in any case, is
    // replaced.
    for (auto& [name, t] : cellTexts_)
        if (text::equalsIgnoringCase(name, column)) {
            t = std::move(text);
            replaced = true;
        }
    if (!replaced) cellTexts_.emplace_back(column, std::move(text));
    const int index = columnIndex(column);
    if (index < 0) return;
    // The folded cache was built with the old text function. Only a filter on this column needs
    // the rows shown again.
    forgetColumn(index);
    if (findColumnFilter(column)) {
        refilter();
        changed();
    }
}

void RowSet::setSort(const std::string& column, SortOrder order) {
    // This does nothing for the same column in the same order, or when both names are empty.
    // Example: clearSort on an unsorted list returns at once.
    if (text::equalsIgnoringCase(column, sortColumn_) && (column.empty() || order == sortOrder_))
        return;
    sortColumn_ = column;
    sortOrder_ = order;
    sortRows();
    refilter();
    changed();
}

FoldedColumn& RowSet::folded(int column) {
    // folded_ grows to the column count on demand; forgetAll empties it.
    folded_.resize(columns_.size());
    FoldedColumn& f = folded_[static_cast<size_t>(column)];
    if (!f.built()) {
        const CellText* text = cellTextOf(columns_[static_cast<size_t>(column)]);
        // An empty CellText makes build fall back to plainCellText.
        f.build(rows_, column, text ? *text : CellText{});
    }
    return f;
}

void RowSet::forgetColumn(int column) {
    // The bounds check is needed because folded_ may still be empty.
    if (static_cast<size_t>(column) < folded_.size()) folded_[static_cast<size_t>(column)].reset();
    if (column == sortKeysColumn_) {
        sortKeys_.reset();
        sortKeysColumn_ = -1;
    }
}

void RowSet::forgetAll() {
    folded_.clear();
    sortKeys_.reset();
    sortKeysColumn_ = -1;
}

void RowSet::sortRows() {
    // An unset or unknown sort column leaves the reading order 0, 1, 2, ….
    const int column = sortColumn_.empty() ? -1 : columnIndex(sortColumn_);
    if (column < 0) {
        order_.resize(rows_.size());
        std::iota(order_.begin(), order_.end(), size_t{0});
        return;
    }
    // Keys are reused while the column stays the same, so flipping the direction only re-sorts.
    if (sortKeysColumn_ != column || !sortKeys_.built()) {
        sortKeys_.build(rows_, column);
        sortKeysColumn_ = column;
    }
    sortKeys_.order(order_, sortOrder_ == SortOrder::Descending);
}

void RowSet::refilter() {
    // The string_views point into columnFilters_, which refilter never changes.
    std::vector<std::pair<const FoldedColumn*, std::string_view>> active;
    for (const ColumnFilter& f : columnFilters_) {
        const int index = columnIndex(f.column);
        // folded() builds a column's cache on first use.
        if (index >= 0) active.emplace_back(&folded(index), f.folded);
    }
    visible_.clear();
    visible_.reserve(order_.size());
    for (size_t row : order_) {
        // The program filter is tested first; a row is dropped at the first column filter it
        // fails.
        if (filter_ && !filter_(*this, row)) continue;
        bool shown = true;
        for (const auto& [column, text] : active)
            if (!column->contains(row, text)) {
                shown = false;
                break;
            }
        if (shown) visible_.push_back(row);
    }
    viewChanged();
}

void RowSet::narrow(int column, const std::string& text) {
    const FoldedColumn& f = folded(column);
    // Only removes rows, keeping their order; the program filter and other filters are not run
    // again.
    std::erase_if(visible_, [&](size_t row) { return !f.contains(row, text); });
    viewChanged();
}

void RowSet::viewChanged() {
    position_.assign(rows_.size(), -1);
    for (size_t i = 0; i < visible_.size(); ++i) position_[visible_[i]] = static_cast<int>(i);
    ++viewVersion_;
    // A hidden or out-of-range current row moves to the first shown row; when nothing is shown,
    // current_ stays as it was.
    if (!visible_.empty() && (current_ >= rows_.size() || position_[current_] < 0))
        current_ = visible_.front();
}

bool RowSet::ticked(size_t row) const {
    return tickIndex_ >= 0 && rows_[row][static_cast<size_t>(tickIndex_)].asDouble() == 1;
}

void RowSet::setTicked(size_t row, bool on) {
    if (tickIndex_ < 0) throw Error("Esta lista não tem coluna de seleção.");
    rows_.at(row)[static_cast<size_t>(tickIndex_)] = Value(on ? 1.0 : 0.0);
    // The cached keys of the tick column are dropped, but the rows are not re-sorted.
    forgetColumn(tickIndex_);
    changed();
}

void RowSet::tickAllVisible() {
    if (tickIndex_ < 0) return;
    // Only the rows the filters show are ticked; hidden rows keep their value.
    for (size_t i : visible_) rows_[i][static_cast<size_t>(tickIndex_)] = Value(1.0);
    forgetColumn(tickIndex_);
    changed();
}

void RowSet::untickAllVisible() {
    if (tickIndex_ < 0) return;
    for (size_t i : visible_) rows_[i][static_cast<size_t>(tickIndex_)] = Value(0.0);
    forgetColumn(tickIndex_);
    changed();
}

void RowSet::invertVisible() {
    if (tickIndex_ < 0) return;
    for (size_t i : visible_) {
        Value& v = rows_[i][static_cast<size_t>(tickIndex_)];
        v = Value(v.asDouble() == 1 ? 0.0 : 1.0);
    }
    forgetColumn(tickIndex_);
    changed();
}

size_t RowSet::tickedCount() const {
    if (tickIndex_ < 0) return 0;
    size_t n = 0;
    // The bool adds as 0 or 1, counting only values of exactly 1.
    for (const Row& r : rows_) n += r[static_cast<size_t>(tickIndex_)].asDouble() == 1;
    return n;
}

void RowSet::changed() {
    // While held, any number of changes set one flag; the last ChangeHold to end sends the single
    // notification.
    if (holds_ > 0) {
        heldChange_ = true;
        return;
    }
    if (onChanged_) onChanged_();
}

}  // namespace nimbo::data
