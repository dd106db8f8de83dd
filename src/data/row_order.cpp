/*
 * Builds the two per-column caches a row set keeps. FoldedColumn appends every cell's folded text
 * to one string and records where each row's slice ends, so a filter test is one substring search
 * in that slice. SortKeys turns each cell into a small key (kind, major, row) and sorts those keys
 * instead of the rows. For both, reset empties the cache and build refills it from a CellRows
 * table and a column index.
 */
#include "data/row_order.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "core/text/collation.h"

namespace nimbo::data {
namespace {

bool blank(const std::string& s) {
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The bits of a double as an unsigned number in the same order (-0 and 0 alike).
std::uint64_t orderedBits(double d) {
    // Turns -0 into +0, since -0 == 0 holds, so both zeros map to the same bits.
    if (d == 0) d = 0;
    const auto bits = std::bit_cast<std::uint64_t>(d);
    // A negative double (sign bit set) has all its bits flipped, so a larger magnitude gives a
    // smaller number; a non-negative one gets the sign bit set, placing it above every negative.
    // Example: -1.0 gives 0x400F..., which is below 1.0's 0xBFF0....
    return bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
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
        // Row r's text spans end_[r-1] to end_[r]. Example: folded cells "sao" and "rio" give
        // text_ "saorio" and end_ {3, 6}.
        text::appendFolded(text_, text ? text(row[c]) : plainCellText(row[c]));
        end_.push_back(text_.size());
    }
    built_ = true;
}

void SortKeys::reset() {
    built_ = false;
    keys_.clear();
}

void SortKeys::build(const CellRows& rows, int column) {
    reset();
    keys_.resize(rows.size());
    // Texts get the number of their first appearance here, their rank below.
    std::unordered_map<std::string, std::uint32_t> ids;
    std::vector<const std::string*> texts;
    const auto c = static_cast<size_t>(column);
    for (size_t r = 0; r < rows.size(); ++r) {
        const Value& v = rows[r][c];
        Key& k = keys_[r];
        k.row = static_cast<std::uint32_t>(r);
        switch (v.type()) {
            case Value::Type::Null:
            case Value::Type::Bytes:
                break;
            case Value::Type::Text: {
                std::string s = v.asString();
                // Text of blanks only stays Kind::Empty, like null.
                if (blank(s)) break;
                // try_emplace keeps a text's first id. `texts` points at the map's own key, which
                // stays put because unordered_map nodes never move on rehash.
                const auto [at, added] =
                    ids.try_emplace(std::move(s), static_cast<std::uint32_t>(texts.size()));
                if (added) texts.push_back(&at->first);
                k.kind = Kind::Text;
                // For now major holds the first-appearance id; the loop below replaces it with the
                // rank.
                k.major = at->second;
                break;
            }
            default: {
                double d = 0;
                // A NaN has no place in an order; it goes with the empty cells.
                if (v.tryDouble(d) && !std::isnan(d)) {
                    k.kind = Kind::Number;
                    // Any other type that converts to a double is a number; a failed conversion
                    // leaves the cell Empty.
                    k.major = orderedBits(d);
                }
                break;
            }
        }
    }

    std::vector<std::string> folded;
    folded.reserve(texts.size());
    for (const std::string* t : texts) folded.push_back(text::foldedText(*t));
    std::vector<std::uint32_t> byText(texts.size());
    std::iota(byText.begin(), byText.end(), std::uint32_t{0});
    // Distinct texts are ordered by folded text first, with compareText on the original text
    // breaking ties between texts that fold alike.
    std::sort(byText.begin(), byText.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (int c = folded[a].compare(folded[b])) return c < 0;
        return text::compareText(*texts[a], *texts[b]) < 0;  // distinct texts never tie
    });
    std::vector<std::uint64_t> rank(texts.size());
    // Maps an id to its sorted position. Example: texts seen as "b", "a" get ids 0 and 1; byText
    // becomes {1, 0}, so rank[1] = 0 and rank[0] = 1.
    for (size_t i = 0; i < byText.size(); ++i) rank[byText[i]] = i;
    for (Key& k : keys_)
        if (k.kind == Kind::Text) k.major = rank[k.major];
    built_ = true;
}

void SortKeys::order(std::vector<size_t>& rows, bool descending) const {
    // Sorts a copy, so order stays const and keys_ stays in row order for later calls.
    std::vector<Key> sorted = keys_;
    auto before = [](const Key& x, const Key& y) {
        // Kind's order Empty < Number < Text decides first. Descending reverses this too, so empty
        // cells come last.
        if (x.kind != y.kind) return x.kind < y.kind;
        return x.major < y.major;
    };
    std::sort(sorted.begin(), sorted.end(), [&](const Key& x, const Key& y) {
        if (before(x, y)) return !descending;
        if (before(y, x)) return descending;
        return x.row < y.row;  // equal cells keep the order of reading, in both directions
    });
    rows.resize(sorted.size());
    // The output holds every row index once, in sorted order.
    for (size_t i = 0; i < sorted.size(); ++i) rows[i] = sorted[i].row;
}

}  // namespace nimbo::data
