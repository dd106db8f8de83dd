#include "data/row_set.h"

#include <algorithm>
#include <cctype>

#include "core/errors.h"
#include "data/query.h"

namespace nimbo::data {
namespace {
bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}
}  // namespace

void RowSet::load(Query& query, const std::string& tickColumn) {
    load(std::move(query.result()), tickColumn);
    query.close();
}

void RowSet::load(Result result, const std::string& tickColumn) {
    columns_ = std::move(result.columns);
    rows_ = std::move(result.rows);
    tickColumn_ = tickColumn;
    tickIndex_ = -1;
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
    current_ = 0;
    refilter();
    changed();
}

void RowSet::clear() {
    rows_.clear();
    current_ = 0;
    refilter();
    changed();
}

int RowSet::columnIndex(const std::string& name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (sameName(columns_[i], name)) return static_cast<int>(i);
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
    rows_.at(row).at(static_cast<size_t>(column)) = std::move(v);
    if (filter_) refilter();
    changed();
}

void RowSet::setValue(size_t row, const std::string& column, Value v) {
    setValue(row, requireColumn(column), std::move(v));
}

void RowSet::setCurrent(size_t row) {
    current_ = rows_.empty() ? 0 : std::min(row, rows_.size() - 1);
}

const Value& RowSet::currentValue(const std::string& column) const {
    static const Value null;
    if (rows_.empty()) return null;
    return value(current_, column);
}

void RowSet::setFilter(Filter filter) {
    filter_ = std::move(filter);
    refilter();
    changed();
}

void RowSet::refilter() {
    visible_.clear();
    visible_.reserve(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i)
        if (!filter_ || filter_(*this, i)) visible_.push_back(i);
}

bool RowSet::ticked(size_t row) const {
    return tickIndex_ >= 0 && rows_[row][static_cast<size_t>(tickIndex_)].asDouble() == 1;
}

void RowSet::setTicked(size_t row, bool on) {
    if (tickIndex_ < 0) throw Error("Esta lista não tem coluna de seleção.");
    rows_.at(row)[static_cast<size_t>(tickIndex_)] = Value(on ? 1.0 : 0.0);
    changed();
}

void RowSet::tickAllVisible() {
    if (tickIndex_ < 0) return;
    for (size_t i : visible_) rows_[i][static_cast<size_t>(tickIndex_)] = Value(1.0);
    changed();
}

void RowSet::untickAllVisible() {
    if (tickIndex_ < 0) return;
    for (size_t i : visible_) rows_[i][static_cast<size_t>(tickIndex_)] = Value(0.0);
    changed();
}

void RowSet::invertVisible() {
    if (tickIndex_ < 0) return;
    for (size_t i : visible_) {
        Value& v = rows_[i][static_cast<size_t>(tickIndex_)];
        v = Value(v.asDouble() == 1 ? 0.0 : 1.0);
    }
    changed();
}

size_t RowSet::tickedCount() const {
    if (tickIndex_ < 0) return 0;
    size_t n = 0;
    for (const Row& r : rows_) n += r[static_cast<size_t>(tickIndex_)].asDouble() == 1;
    return n;
}

void RowSet::changed() {
    if (onChanged_) onChanged_();
}

}  // namespace nimbo::data
