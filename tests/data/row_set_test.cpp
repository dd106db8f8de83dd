#include <gtest/gtest.h>

#include <algorithm>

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
    // Held: row by row changes send one notification when the outer hold ends.
    notified = 0;
    {
        RowSet::ChangeHold outer(rs);
        {
            RowSet::ChangeHold inner(rs);
            rs.setTicked(0, false);
            rs.setTicked(1, false);
        }
        EXPECT_EQ(notified, 0);
    }
    EXPECT_EQ(notified, 1);
    { RowSet::ChangeHold idle(rs); }
    EXPECT_EQ(notified, 1);
    EXPECT_THROW(rs.value(0, "NOPE"), Error);
    rs.setCurrent(99);
    EXPECT_EQ(rs.current(), 1u);
    EXPECT_EQ(rs.currentValue("A").asDouble(), 2.0);
}

namespace {

RowSet customers() {
    Result r;
    r.columns = {"ID", "NOME", "CIDADE"};
    r.rows = {
        {Value(1.0), Value("São João Ltda"), Value("SÃO PAULO")},
        {Value(2.0), Value("JOSÉ DA SILVA"), Value("Campinas")},
        {Value(3.0), Value("Padaria Jose"), Value("São Paulo")},
        {Value(4.0), Value(), Value("Santos")},
        {Value(5.0), Value("Açougue Sãozinho"), Value("sao paulo")},
        {Value(6.0), Value("Mercado Ópera"), Value("Osasco")},
    };
    RowSet rs;
    rs.load(std::move(r), "SELECIONADO");
    return rs;
}

std::vector<double> shownIds(const RowSet& rs) {
    std::vector<double> ids;
    for (size_t row : rs.visibleRows()) ids.push_back(rs.value(row, "ID").asDouble());
    return ids;
}

}  // namespace

TEST(RowSetColumnFilters, IgnoreCaseAndAccentsAndCombine) {
    RowSet rs = customers();
    struct Step {
        const char* column;
        const char* text;
        std::vector<double> shown;
    };
    // Typed one after the other: growing texts narrow what is shown, other edits start
    // again from the whole list; every step must match what a fresh filter would show.
    const Step steps[] = {
        {"NOME", "jose", {2, 3}},
        {"nome", "JOSÉ", {2, 3}},
        {"NOME", "jos", {2, 3}},
        {"NOME", "", {1, 2, 3, 4, 5, 6}},
        {"CIDADE", "s", {1, 2, 3, 4, 5, 6}},
        {"CIDADE", "sa", {1, 3, 4, 5, 6}},
        {"CIDADE", "sao", {1, 3, 5}},
        {"CIDADE", "sap", {}},
        {"CIDADE", "ao p", {1, 3, 5}},
        {"NOME", "a", {1, 3, 5}},
        {"NOME", "ão", {1, 5}},
        {"CIDADE", "   ", {1, 5}},
        {"FALTA", "xyz", {1, 5}},  // a column the list lacks filters nothing
        {"NOME", "opera", {6}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.column) + " = \"" + s.text + "\"");
        rs.setColumnFilter(s.column, s.text);
        EXPECT_EQ(shownIds(rs), s.shown);
        for (size_t row = 0; row < rs.rowCount(); ++row) {
            const int at = rs.visiblePosition(row);
            EXPECT_EQ(at < 0, std::find(s.shown.begin(), s.shown.end(),
                                        rs.value(row, "ID").asDouble()) == s.shown.end());
            if (at >= 0) {
                EXPECT_EQ(rs.visibleRows()[static_cast<size_t>(at)], row);
            }
        }
    }
    EXPECT_EQ(rs.columnFilter("nome"), "opera");
    EXPECT_EQ(rs.columnFilter("CIDADE"), "");

    // The program's own filter applies together with the column filters.
    rs.clearColumnFilters();
    rs.setFilter([](const RowSet& s, size_t r) { return s.value(r, "ID").asDouble() > 2; });
    rs.setColumnFilter("CIDADE", "paulo");
    EXPECT_EQ(shownIds(rs), (std::vector<double>{3, 5}));
}

TEST(RowSetColumnFilters, SearchTheTextTheCellsShow) {
    Result r;
    r.columns = {"PESO", "EMISSAO"};
    r.rows = {{Value(1234.5), Value(DateTime::fromYmd(2024, 3, 10))},
              {Value(99.0), Value(DateTime::fromYmd(2024, 4, 1))}};
    RowSet rs;
    rs.load(std::move(r));
    rs.setColumnFilter("EMISSAO", "/03/");
    EXPECT_EQ(rs.visibleRows(), (std::vector<size_t>{0}));
    rs.setColumnFilter("EMISSAO", "");
    rs.setColumnFilter("PESO", "1234.5");
    EXPECT_EQ(rs.visibleRows(), (std::vector<size_t>{0}));
    // A grid showing "1.234,50" installs that text; the active filter is applied again.
    rs.setCellText("PESO",
                   [](const Value& v) { return v.asDouble() > 1000 ? "1.234,50" : "99,00"; });
    EXPECT_TRUE(rs.visibleRows().empty());
    rs.setColumnFilter("PESO", "1.234,");
    EXPECT_EQ(rs.visibleRows(), (std::vector<size_t>{0}));
}

TEST(RowSetSort, NumbersDatesAndTextsEachInTheirOwnOrderEmptiesFirst) {
    Result r;
    r.columns = {"ID", "NUMERO", "DATA", "TEXTO", "MISTO"};
    const Value nada;
    auto d = [](int day) { return Value(DateTime::fromYmd(2024, 3, day)); };
    r.rows = {
        {Value(1.0), Value(3.0), d(9), Value("Zélia"), Value("b")},
        {Value(2.0), nada, d(10), Value("ábaco"), Value(2.0)},
        {Value(3.0), Value(10.0), nada, Value(""), nada},
        {Value(4.0), Value(2.5), d(1), Value("Abelha"), Value("A")},
        {Value(5.0), nada, d(31), Value("  "), Value(10.0)},
        {Value(6.0), Value(-1.0), d(10), nada, Value(2.0)},
    };
    RowSet rs;
    rs.load(std::move(r));
    struct Case {
        const char* column;
        SortOrder order;
        std::vector<double> ids;
    };
    // Equal cells keep the order they were read in, in both directions.
    const Case cases[] = {
        {"NUMERO", SortOrder::Ascending, {2, 5, 6, 4, 1, 3}},
        {"NUMERO", SortOrder::Descending, {3, 1, 4, 6, 2, 5}},
        {"DATA", SortOrder::Ascending, {3, 4, 1, 2, 6, 5}},
        {"data", SortOrder::Descending, {5, 2, 6, 1, 4, 3}},
        {"TEXTO", SortOrder::Ascending, {3, 5, 6, 2, 4, 1}},
        {"TEXTO", SortOrder::Descending, {1, 4, 2, 3, 5, 6}},
        {"MISTO", SortOrder::Ascending, {3, 2, 6, 5, 4, 1}},
        {"FALTA", SortOrder::Ascending, {1, 2, 3, 4, 5, 6}},
        {"", SortOrder::Descending, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        rs.setSort(c.column, c.order);
        EXPECT_EQ(shownIds(rs), c.ids);
        EXPECT_EQ(rs.value(0, "ID").asDouble(), 1.0);  // the list itself keeps its order
    }
}

TEST(RowSetSort, OrderAndFiltersSurviveAReloadAndTicksNeverMoveRows) {
    RowSet rs = customers();
    rs.setSort("NOME", SortOrder::Descending);
    rs.setColumnFilter("CIDADE", "paulo");
    EXPECT_EQ(shownIds(rs), (std::vector<double>{1, 3, 5}));
    EXPECT_EQ(rs.current(), 0u);  // row of id 1: shown first

    // A filter that hides the current row moves it to the first row shown.
    rs.setCurrent(2);                  // id 3
    rs.setColumnFilter("NOME", "sa");  // "São João", "Açougue Sãozinho"
    EXPECT_EQ(shownIds(rs), (std::vector<double>{1, 5}));
    EXPECT_EQ(rs.current(), 0u);

    // Ticking in a list ordered by its ticks leaves every row in place...
    rs.setColumnFilter("NOME", "");
    rs.setValue(2, "SELECIONADO", Value(1.0));  // id 3
    rs.setSort("SELECIONADO");
    EXPECT_EQ(shownIds(rs), (std::vector<double>{1, 5, 3}));
    rs.tickAllVisible();
    rs.untickAllVisible();
    rs.setTicked(0, true);  // id 1
    EXPECT_EQ(shownIds(rs), (std::vector<double>{1, 5, 3}));
    // ...and the next order by them sees them.
    rs.setSort("SELECIONADO", SortOrder::Descending);
    EXPECT_EQ(shownIds(rs), (std::vector<double>{1, 3, 5}));
    // A new value in an ordered column takes the row to its place.
    rs.setSort("NOME");
    EXPECT_EQ(shownIds(rs), (std::vector<double>{5, 3, 1}));
    rs.setValue(4, "NOME", Value("Zeca"));
    EXPECT_EQ(shownIds(rs), (std::vector<double>{3, 1, 5}));

    Result again;
    again.columns = {"ID", "NOME", "CIDADE"};
    again.rows = {{Value(7.0), Value("Bar"), Value("SAO PAULO")},
                  {Value(8.0), Value("Adega"), Value("Rio")},
                  {Value(9.0), Value("Armazém"), Value("São Paulo")}};
    rs.load(std::move(again), "SELECIONADO");
    EXPECT_EQ(shownIds(rs), (std::vector<double>{9, 7}));
    EXPECT_EQ(rs.current(), 2u);  // a freshly read list stands on the first row shown
    EXPECT_EQ(rs.tickedCount(), 0u);
}
