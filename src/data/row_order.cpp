#include "data/row_order.h"

#include <cmath>

#include "core/text/collation.h"

namespace nimbo::data {
namespace {

int sign(int v) {
    return (v > 0) - (v < 0);
}

bool blank(const std::string& s) {
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

std::uint64_t bigEndianPrefix(std::string_view s) {
    std::uint64_t p = 0;
    for (size_t i = 0; i < 8; ++i)
        p = (p << 8) | (i < s.size() ? static_cast<unsigned char>(s[i]) : 0u);
    return p;
}

}  // namespace

std::string plainCellText(const Value& v) {
    switch (v.type()) {
        case Value::Type::Null:
        case Value::Type::Bytes:
            return {};
        case Value::Type::DateTime:
            return v.asDateTime().toShortDateTime();
        default:
            return v.asString();
    }
}

void FoldedColumn::reset() {
    built_ = false;
    text_.clear();
    end_.clear();
}

void FoldedColumn::build(const CellRows& rows, int column, const CellText& text) {
    reset();
    end_.reserve(rows.size());
    const auto c = static_cast<size_t>(column);
    for (const auto& row : rows) {
        text::appendFolded(text_, text ? text(row[c]) : plainCellText(row[c]));
        end_.push_back(text_.size());
    }
    built_ = true;
}

void SortKeys::reset() {
    built_ = false;
    keys_.clear();
    text_.clear();
}

void SortKeys::build(const CellRows& rows, int column) {
    reset();
    keys_.resize(rows.size());
    const auto c = static_cast<size_t>(column);
    for (size_t r = 0; r < rows.size(); ++r) {
        const Value& v = rows[r][c];
        Key& k = keys_[r];
        switch (v.type()) {
            case Value::Type::Null:
            case Value::Type::Bytes:
                break;
            case Value::Type::Text: {
                const std::string s = v.asString();
                if (blank(s)) break;
                k.kind = Kind::Text;
                k.folded = text_.size();
                text::appendFolded(text_, s);
                k.foldedLength = text_.size() - k.folded;
                k.prefix = bigEndianPrefix(folded(k));
                k.original = text_.size();
                k.originalLength = s.size();
                text_ += s;
                break;
            }
            default: {
                double d = 0;
                // A NaN has no place in an order; it goes with the empty cells.
                if (v.tryDouble(d) && !std::isnan(d)) {
                    k.kind = Kind::Number;
                    k.number = d;
                }
                break;
            }
        }
    }
    built_ = true;
}

int SortKeys::compare(size_t a, size_t b) const {
    const Key& x = keys_[a];
    const Key& y = keys_[b];
    if (x.kind != y.kind) return x.kind < y.kind ? -1 : 1;
    switch (x.kind) {
        case Kind::Empty:
            return 0;
        case Kind::Number:
            return (x.number > y.number) - (x.number < y.number);
        case Kind::Text:
            break;
    }
    if (x.prefix != y.prefix) return x.prefix < y.prefix ? -1 : 1;
    if (int c = sign(folded(x).compare(folded(y)))) return c;
    const std::string_view ox = original(x), oy = original(y);
    return ox == oy ? 0 : text::compareText(ox, oy);
}

}  // namespace nimbo::data
