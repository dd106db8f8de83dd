/*
 * Tests formatDisplay and excelFormat, the RowSetModel that presents a data::RowSet to Qt views,
 * and the GridView built on that model. orders() makes n orders loaded with a tick column, and
 * orderColumns() puts the tick first and hides SITUACAO. The model tests check formatted text,
 * check states written back to the set, mapping between shown rows and set rows under a filter,
 * batching of change signals and resets on reload. The GridView tests put a real window on screen
 * through ShownGrid and drive it with mouse and keyboard events to check ticking, per-column
 * filter cells, caption sorting and drawing of large sets.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "core/regional_settings.h"
#include "ui/common/display_format.h"
#include "ui/common/grid_view.h"
#include "ui/common/row_set_model.h"

namespace nimbo::ui {
namespace {

// Order i gets number 100 + i, situation "A" for even i and "C" for odd, weight 1234.5 * (i + 1)
// and day i % 28 + 1 of March 2024; i = 3 gives 103, "C", 4938.0 and 04/03/2024.
data::RowSet orders(size_t n = 4) {
    data::Result r;
    r.columns = {"SEQUENCIAL_PEDIDO", "SITUACAO", "PESO", "EMISSAO"};
    for (size_t i = 0; i < n; ++i)
        r.rows.push_back({Value(static_cast<double>(100 + i)), Value(i % 2 ? "C" : "A"),
                          Value(1234.5 * static_cast<double>(i + 1)),
                          Value(DateTime::fromYmd(2024, 3, static_cast<int>(i % 28) + 1))});
    data::RowSet rs;
    rs.load(std::move(r), "SELECIONADO");
    return rs;
}

// Model columns: 0 is the tick, 1 the order, 2 the weight, 3 the date and 4 the hidden situation.
std::vector<ColumnSpec> orderColumns() {
    return {{"SELECIONADO", ""},
            {"SEQUENCIAL_PEDIDO", "Pedido", "##,##0", Qt::AlignRight},
            {"PESO", "Peso", "##,##0.00", Qt::AlignRight},
            {"EMISSAO", "Emissão", "dd/mm/yyyy"},
            {"SITUACAO", "Situação", "", Qt::AlignLeft, false}};
}

// A grid over a row set, on screen.
struct ShownGrid {
    // model is declared before grid, so it is built first and destroyed after the grid that points
    // to it.
    ShownGrid(data::RowSet& rows, QSize size) : model(rows, orderColumns()), grid(&model) {
        grid.resize(size);
        grid.show();
    }
    // Clicks need the window on screen; the tests assert this before sending any events.
    bool exposed() { return QTest::qWaitForWindowExposed(&grid); }

    RowSetModel model;
    GridView grid;
};

TEST(DisplayFormat, FormatsNumbersAndDatesTheWayTheGridsShowThem) {
    struct Case {
        Value value;
        std::string format, expected;
    };
    // The grids use a decimal comma and a thousands dot; -0.001 rounds to zero and loses its sign,
    // 999.5 with no decimals rounds up to "1.000", text before the comma is kept as a prefix, an
    // empty format still uses the comma, a date held as text is parsed and null gives empty text.
    const Case cases[] = {
        {Value(1234567.891), "##,##0.00", "1.234.567,89"},
        {Value(-1234.5), "##,##0.00", "-1.234,50"},
        {Value(0.0), "##,##0.00", "0,00"},
        {Value(-0.001), "##,##0.00", "0,00"},
        {Value(1234567.0), "##,##0", "1.234.567"},
        {Value(999.5), "##,##0", "1.000"},
        {Value(1234.0), "Total:,0", "Total:1.234"},
        {Value(0.0), "Total:,0", "Total:0"},
        {Value(12.5), "", "12,5"},
        {Value(DateTime::fromYmd(2024, 2, 9, 7, 5, 3)), "dd/mm/yyyy", "09/02/2024"},
        {Value(DateTime::fromYmd(2024, 2, 9, 7, 5, 3)), "dd/mm/yyyy hh:nn:ss",
         "09/02/2024 07:05:03"},
        {Value("2024-02-09 00:00:00"), "dd/mm/yyyy", "09/02/2024"},
        {Value(), "##,##0.00", ""},
        {Value("texto"), "", "texto"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatDisplay(c.value, c.format), c.expected) << c.format;
}

// The doubled # collapses to one, a bare or prefixed ",0" both become "#,##0", and minutes written
// "nn" become "mm".
TEST(DisplayFormat, ExcelCodes) {
    EXPECT_EQ(excelFormat("##,##0.00"), "#,##0.00");
    EXPECT_EQ(excelFormat("##,##0"), "#,##0");
    EXPECT_EQ(excelFormat(",0"), "#,##0");
    EXPECT_EQ(excelFormat("Total:,0"), "#,##0");
    EXPECT_EQ(excelFormat("0.0#"), "0.0#");
    EXPECT_EQ(excelFormat("dd/mm/yyyy hh:nn"), "dd/mm/yyyy hh:mm");
    EXPECT_EQ(excelFormat(""), "");
}

TEST(RowSetModel, ShowsFormattedCellsCaptionsAndAlignment) {
    data::RowSet rs = orders();
    RowSetModel m(rs, orderColumns());
    ASSERT_EQ(m.rowCount(), 4);
    ASSERT_EQ(m.columnCount(), 5);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Pedido");
    EXPECT_EQ(m.headerData(3, Qt::Horizontal).toString(), QString::fromUtf8("Emissão"));
    // Captions are centred whatever the cell alignment; the weight cells below are right-aligned.
    EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(m.data(m.index(1, 2)).toString(), "2.469,00");
    EXPECT_EQ(m.data(m.index(1, 3)).toString(), "02/03/2024");
    EXPECT_EQ(m.data(m.index(1, 2), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight));
    // The tick column is a check box, not text.
    EXPECT_FALSE(m.data(m.index(0, 0)).isValid());
    EXPECT_EQ(m.data(m.index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_FALSE(m.data(m.index(0, 1), Qt::CheckStateRole).isValid());
}

TEST(RowSetModel, OnlyTheTickColumnIsEditableAndTickingWritesTheRowSet) {
    data::RowSet rs = orders();
    RowSetModel m(rs, orderColumns());
    EXPECT_TRUE(m.flags(m.index(0, 0)) & Qt::ItemIsUserCheckable);
    // Only the tick column is checkable and no column is editable, so setData on a text cell
    // returns false and changes nothing.
    EXPECT_FALSE(m.flags(m.index(0, 1)) & (Qt::ItemIsUserCheckable | Qt::ItemIsEditable));
    EXPECT_FALSE(m.setData(m.index(0, 1), Qt::Checked, Qt::CheckStateRole));

    ASSERT_TRUE(m.setData(m.index(2, 0), Qt::Checked, Qt::CheckStateRole));
    // Ticking stores 1.0 in the set's SELECIONADO column and unticking stores 0.0.
    EXPECT_EQ(rs.value(2, "SELECIONADO").asDouble(), 1.0);
    EXPECT_EQ(m.data(m.index(2, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    ASSERT_TRUE(m.setData(m.index(2, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(rs.value(2, "SELECIONADO").asDouble(), 0.0);
}

TEST(RowSetModel, FilteredViewMapsModelRowsToRowSetRows) {
    data::RowSet rs = orders(6);
    RowSetModel m(rs, orderColumns());
    QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
    // Of six orders the odd indices 1, 3 and 5 have "C", so three rows are shown: model row 1 is
    // set row 3, and set row 2 is hidden and maps to -1.
    rs.setFilter(
        [](const data::RowSet& r, size_t i) { return r.value(i, "SITUACAO").asString() == "C"; });
    // A filter change resets the model exactly once.
    EXPECT_EQ(resets.count(), 1);
    ASSERT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.sourceRow(1), 3u);
    EXPECT_EQ(m.modelRow(3), 1);
    EXPECT_EQ(m.modelRow(2), -1);
    EXPECT_EQ(m.data(m.index(1, 1)).toString(), "103");
    // Ticking the second shown row ticks row 3 of the set, not row 1.
    m.setData(m.index(1, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(rs.ticked(3));
    EXPECT_FALSE(rs.ticked(1));
}

TEST(RowSetModel, BurstsOfValueChangesRepaintOnceAndReloadsReset) {
    data::RowSet rs = orders(50);
    RowSetModel m(rs, orderColumns());
    QSignalSpy changes(&m, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
    // Fifty tick changes and an inversion emit no dataChanged until the event loop runs, then
    // exactly one, and no reset.
    for (size_t i = 0; i < rs.rowCount(); ++i) rs.setTicked(i, true);
    rs.invertVisible();
    EXPECT_EQ(changes.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(resets.count(), 0);

    data::Result fewer;
    fewer.columns = {"SEQUENCIAL_PEDIDO", "SITUACAO", "PESO", "EMISSAO"};
    fewer.rows.push_back({Value(7.0), Value("A"), Value(1.0), Value()});
    // Loading a new result resets the model and the shown rows follow the new single order.
    rs.load(std::move(fewer), "SELECIONADO");
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.data(m.index(0, 1)).toString(), "7");
}

TEST(RowSetModel, ColumnsResolveWhenTheRowSetIsLoadedAfterTheModel) {
    data::RowSet rs;
    // The model is built over an empty set, so the tick column cannot be known yet.
    RowSetModel m(rs, orderColumns());
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_FALSE(m.isTickColumn(0));
    data::Result r;
    r.columns = {"PESO", "SEQUENCIAL_PEDIDO"};
    r.rows.push_back({Value(5.0), Value(42.0)});
    // After the load, columns are found by name in the new layout, in whatever order the result
    // gives them.
    rs.load(std::move(r), "SELECIONADO");
    EXPECT_TRUE(m.isTickColumn(0));
    EXPECT_EQ(m.data(m.index(0, 1)).toString(), "42");
    EXPECT_EQ(m.data(m.index(0, 2)).toString(), "5,00");
    // EMISSAO is absent from this result, so its cell shows empty text.
    EXPECT_EQ(m.data(m.index(0, 3)).toString(), "");  // column the set lacks
}

TEST(RowSetModel, TextColourComesFromTheCallback) {
    data::RowSet rs = orders();
    RowSetModel m(rs, orderColumns());
    // Without a callback the foreground is left invalid, so the view keeps its default colour.
    EXPECT_FALSE(m.data(m.index(1, 1), Qt::ForegroundRole).isValid());
    m.setTextColour(
        [](const data::RowSet& r, size_t row, const ColumnSpec&) -> std::optional<QColor> {
            if (r.value(row, "SITUACAO").asString() == "C") return QColor(Qt::red);
            return QColor(Qt::black);
        });
    EXPECT_EQ(m.data(m.index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(m.data(m.index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
}

TEST(RowSetModel, RowSetOutlivingItsModelIsSafe) {
    data::RowSet rs = orders();
    { RowSetModel m(rs, orderColumns()); }
    rs.setTicked(0, true);  // must not reach the destroyed model
    QCoreApplication::processEvents();
    EXPECT_TRUE(rs.ticked(0));
}

TEST(GridView, HidesHiddenColumnsTracksCurrentRowAndCountsRows) {
    data::RowSet rs = orders(3);
    RowSetModel m(rs, orderColumns());
    GridView g(&m);
    // The footer format "Total:,0" shows the shown row count and follows the filter: 3 rows first,
    // then 1.
    g.showRowCountFooter("Total:,0");
    EXPECT_TRUE(g.table()->isColumnHidden(4));
    EXPECT_FALSE(g.table()->isColumnHidden(1));
    EXPECT_EQ(g.footer()->text(), "Total:3");
    // Moving the view's current cell moves the set's current row.
    g.table()->setCurrentIndex(m.index(2, 1));
    EXPECT_EQ(rs.current(), 2u);
    rs.setFilter([](const data::RowSet&, size_t i) { return i == 0; });
    EXPECT_EQ(g.footer()->text(), "Total:1");
}

TEST(GridView, ClickingTheTickBoxTicksTheRow) {
    data::RowSet rs = orders(3);
    ShownGrid shown(rs, {600, 300});
    ASSERT_TRUE(shown.exposed());
    RowSetModel& m = shown.model;
    GridView& g = shown.grid;
    QTableView* t = g.table();
    QRect cell = t->visualRect(m.index(1, 0));
    // The check box is drawn at the cell's centre (the column is centred).
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(rs.ticked(1));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(rs.ticked(1));
    t->setCurrentIndex(m.index(2, 0));
    // Space on the current row also ticks it.
    QTest::keyClick(t, Qt::Key_Space);
    EXPECT_TRUE(rs.ticked(2));
    // A text cell takes no edits: double-clicking changes nothing.
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(m.index(1, 1)).center());
    EXPECT_TRUE(t->viewport()->findChildren<QLineEdit*>().isEmpty());
}

TEST(GridView, TypingInAFilterCellFiltersTheRowSetByWhatTheCellsShow) {
    // The six weights show as 1.234,50 2.469,00 3.703,50 4.938,00 6.172,50 and 7.407,00; filters
    // match this shown text.
    data::RowSet rs = orders(6);  // weights 1.234,50 2.469,00 3.703,50 ...
    ShownGrid shown(rs, {600, 300});
    ASSERT_TRUE(shown.exposed());
    RowSetModel& m = shown.model;
    GridView& g = shown.grid;
    // No filter cell over the tick column or the hidden one.
    EXPECT_EQ(g.filterEdit(0), nullptr);
    EXPECT_EQ(g.filterEdit(4), nullptr);
    FilterEdit* peso = g.filterEdit(2);
    ASSERT_NE(peso, nullptr);
    EXPECT_TRUE(peso->isVisible());

    // "3.7" is stored as the PESO column filter and leaves only 3.703,50.
    QTest::keyClicks(peso, "3.7");
    EXPECT_EQ(rs.columnFilter("PESO"), "3.7");
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.data(m.index(0, 2)).toString(), "3.703,50");
    QTest::keyClick(peso, Qt::Key_Backspace);
    QTest::keyClick(peso, Qt::Key_Backspace);
    EXPECT_EQ(m.rowCount(), 3);  // "3": 1.234,50 3.703,50 4.938,00
    FilterEdit* emissao = g.filterEdit(3);
    // "04/03" matches only the date of order 103, which is set row 3.
    QTest::keyClicks(emissao, "04/03");
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.sourceRow(0), 3u);

    // A filter set by the program shows in its cell; a cleared one empties it.
    rs.clearColumnFilters();
    rs.setColumnFilter("SEQUENCIAL_PEDIDO", "105");
    EXPECT_EQ(g.filterEdit(1)->text(), "105");
    EXPECT_EQ(peso->text(), "");
    EXPECT_EQ(m.rowCount(), 1);
}

TEST(GridView, FilterCellsStayUnderTheirColumns) {
    data::RowSet rs = orders(3);
    ShownGrid shown(rs, {300, 200});
    ASSERT_TRUE(shown.exposed());
    GridView& g = shown.grid;
    QHeaderView* h = g.header();
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (int c : {1, 2, 3}) {
            const QRect cell = g.filterEdit(c)->geometry();
            EXPECT_EQ(cell.left(), h->viewport()->x() + h->sectionViewportPosition(c));
            // Each filter cell starts at its section's left edge and is one pixel narrower than
            // the section, after showing, resizing and scrolling alike.
            EXPECT_EQ(cell.width(), h->sectionSize(c) - 1);
            EXPECT_GT(cell.top(), h->viewport()->geometry().top());
        }
    };
    check("shown");
    g.table()->setColumnWidth(1, 180);
    check("resized");
    g.table()->horizontalScrollBar()->setValue(g.table()->horizontalScrollBar()->maximum());
    check("scrolled");
    // Captions stay clickable above the filter row.
    EXPECT_GE(h->height(), h->viewport()->height() + g.filterEdit(1)->height());
}

TEST(GridView, ClickingACaptionSortsAscendingThenDescendingAndKeepsTheCurrentRow) {
    data::Result r;
    r.columns = {"SEQUENCIAL_PEDIDO", "SITUACAO", "PESO", "EMISSAO"};
    // Weights 30, 10 and 20 give order numbers 3, 1 and 2; the loaded order is what clearSort
    // brings back below.
    for (double peso : {30.0, 10.0, 20.0})
        r.rows.push_back({Value(peso / 10), Value("A"), Value(peso), Value()});
    data::RowSet rs;
    rs.load(std::move(r), "SELECIONADO");
    ShownGrid shown(rs, {600, 300});
    ASSERT_TRUE(shown.exposed());
    RowSetModel& m = shown.model;
    GridView& g = shown.grid;
    // The current row follows its record: after sorting ascending the 30,00 row moves to view row
    // 2 while the set's current row stays 0.
    g.table()->setCurrentIndex(m.index(0, 1));  // the row of 30,00
    QHeaderView* h = g.header();
    auto clickCaption = [&](int column) {
        const int x = h->sectionViewportPosition(column) + h->sectionSize(column) / 2;
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(x, h->viewport()->height() / 2));
    };
    auto weights = [&] {
        std::vector<std::string> out;
        for (int row = 0; row < m.rowCount(); ++row)
            out.push_back(m.data(m.index(row, 2)).toString().toStdString());
        return out;
    };

    clickCaption(2);
    EXPECT_EQ(rs.sortColumn(), "PESO");
    EXPECT_EQ(rs.sortOrder(), data::SortOrder::Ascending);
    EXPECT_EQ(weights(), (std::vector<std::string>{"10,00", "20,00", "30,00"}));
    EXPECT_EQ(h->sortIndicatorSection(), 2);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(g.table()->currentIndex().row(), 2);
    EXPECT_EQ(rs.current(), 0u);

    clickCaption(2);
    EXPECT_EQ(rs.sortOrder(), data::SortOrder::Descending);
    EXPECT_EQ(weights(), (std::vector<std::string>{"30,00", "20,00", "10,00"}));
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(g.table()->currentIndex().row(), 0);

    // A third click returns to ascending, with no unsorted state, and clicking another caption
    // starts that column ascending.
    clickCaption(2);
    EXPECT_EQ(rs.sortOrder(), data::SortOrder::Ascending);
    clickCaption(1);
    EXPECT_EQ(rs.sortColumn(), "SEQUENCIAL_PEDIDO");
    EXPECT_EQ(rs.sortOrder(), data::SortOrder::Ascending);
    EXPECT_EQ(h->sortIndicatorSection(), 1);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);

    // Cleared by the program: no indicator.
    rs.clearSort();
    EXPECT_EQ(h->sortIndicatorSection(), -1);
    EXPECT_EQ(weights(), (std::vector<std::string>{"30,00", "10,00", "20,00"}));
}

TEST(GridView, HundredThousandRowsNeedNoPerRowWork) {
    data::RowSet rs = orders(100000);
    // Counts colour requests during the paint; a count well under the 100000 rows shows only
    // visible rows are asked.
    std::atomic<long> calls{0};
    RowSetModel m(rs, orderColumns());
    GridView g(&m);
    g.resize(800, 400);
    m.setTextColour(
        [&calls](const data::RowSet&, size_t, const ColumnSpec&) -> std::optional<QColor> {
            ++calls;
            return std::nullopt;
        });
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    // Scrolling to the end must not walk the rows in between; the repaint then draws only the last
    // screenful.
    g.table()->scrollToBottom();
    QCoreApplication::processEvents();
    g.repaint();
    // Only the rows on screen are asked for, never the whole list.
    EXPECT_GT(calls.load(), 0);
    EXPECT_LT(calls.load(), 5000);
}

}  // namespace
}  // namespace nimbo::ui
