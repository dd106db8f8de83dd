#include <gtest/gtest.h>

#include "core/errors.h"
#include "data/row_set.h"

using namespace nimbo;
using namespace nimbo::data;

namespace {
RowSet numbers(int n) {
    Result r;
    r.columns = {"SEQUENCIAL_PEDIDO", "SITUACAO"};
    for (int i = 1; i <= n; ++i) r.rows.push_back({Value(double(i)), Value(i % 2 ? "F" : "C")});
    RowSet rs;
    rs.load(std::move(r), "SELECIONADO");
    return rs;
}
}  // namespace

TEST(RowSetTest, TickButtonsTouchOnlyTheRowsTheFilterShows) {
    RowSet rs = numbers(6);
    ASSERT_EQ(rs.columnIndex("selecionado"), 2);
    rs.setTicked(1, true);  // row 2 ("C"), hidden by the filter below
    rs.setFilter(
        [](const RowSet& s, size_t i) { return s.value(i, "SITUACAO").asString() == "F"; });
    EXPECT_EQ(rs.visibleRows(), (std::vector<size_t>{0, 2, 4}));
    rs.tickAllVisible();
    EXPECT_EQ(rs.tickedCount(), 4u);
    rs.invertVisible();
    EXPECT_EQ(rs.tickedCount(), 1u);
    EXPECT_TRUE(rs.ticked(1));
    rs.setTicked(0, true);
    rs.untickAllVisible();
    EXPECT_EQ(rs.tickedCount(), 1u);
    rs.setFilter(nullptr);
    EXPECT_EQ(rs.visibleRows().size(), 6u);
}

TEST(RowSetTest, ExistingTickColumnIsNormalisedAndChangesNotifyOnce) {
    Result r;
    r.columns = {"A", "SELECIONADO"};
    r.rows = {{Value(1.0), Value()}, {Value(2.0), Value(1.0)}};
    RowSet rs;
    int notified = 0;
    rs.setOnChanged([&] { ++notified; });
    rs.load(std::move(r), "SELECIONADO");
    EXPECT_EQ(rs.columns().size(), 2u);
    EXPECT_FALSE(rs.ticked(0));
    EXPECT_TRUE(rs.ticked(1));
    notified = 0;
    rs.tickAllVisible();
    EXPECT_EQ(notified, 1);
    EXPECT_THROW(rs.value(0, "NOPE"), Error);
    rs.setCurrent(99);
    EXPECT_EQ(rs.current(), 1u);
    EXPECT_EQ(rs.currentValue("A").asDouble(), 2.0);
}
