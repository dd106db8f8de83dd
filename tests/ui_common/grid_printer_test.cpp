/*
 * Checks GridPrinter by printing a RowSetModel to a PDF in a temporary folder and reading the text
 * and page size back with the pdfText and pdfPageSize helpers. The fixture loads 90 orders with a
 * reason, a weight and a hidden column whose "segredo" values must never be printed. The tests
 * cover orientation, which rows and columns appear, the grid's sort order, page breaks with the
 * captions repeated, and how columnWidths divides the printable width among the columns.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <numeric>

#include "pdf_text.h"
#include "ui/common/grid_printer.h"

namespace nimbo::ui {
namespace {

using test::occurrences;
using test::pdfPageSize;
using test::pdfText;

class GridPrinting : public ::testing::Test {
  protected:
    void SetUp() override {
        data::Result r;
        r.columns = {"SEQUENCIAL_PEDIDO", "RAZAO_SOCIAL", "MOTIVO", "PESO", "OCULTA"};
        // i % 3 is zero for i = 0, 3, ..., 87, so 30 rows get "Sem inscrição"; row 87 weighs 87 *
        // 10.5 = 913.5, printed as "913,50", and row 0's order 1000 prints as "1.000".
        for (int i = 0; i < 90; ++i)
            r.rows.push_back({Value(1000.0 + i), Value("Cliente " + std::to_string(i)),
                              Value(i % 3 ? "Bloqueado" : "Sem inscrição"), Value(i * 10.5),
                              Value("segredo" + std::to_string(i))});
        rows.load(std::move(r));
    }
    std::vector<ColumnSpec> columns() const {
        // The trailing false hides "Oculta"; the tests expect neither its caption nor its values
        // on the page and a width of 0 for it.
        return {{"SEQUENCIAL_PEDIDO", "Pedido", "##,##0", Qt::AlignRight},
                {"RAZAO_SOCIAL", "Razão Social"},
                {"MOTIVO", "Motivo"},
                {"PESO", "Peso", "##,##0.00", Qt::AlignRight},
                {"OCULTA", "Oculta", "", Qt::AlignLeft, false}};
    }

    QTemporaryDir dir;
    data::RowSet rows;
};

TEST_F(GridPrinting, PrintsTheShownRowsAndColumnsOnA4Landscape) {
    rows.setFilter([](const data::RowSet& r, size_t i) {
        return r.value(i, "MOTIVO").asString() == "Sem inscrição";
    });
    RowSetModel model(rows, columns());
    const QString pdf = dir.filePath("grade.pdf");
    GridPrinter(model, "Pedidos inconsistentes").print(PrintTarget::Pdf, pdf);
    const std::string text = pdfText(pdf);
    // pdfinfo gives the width first, so 842 by 595 points is A4 lying on its side.
    EXPECT_EQ(pdfPageSize(pdf), "842 x 595 pts (A4)");  // landscape
    for (const char* expected : {"Pedidos inconsistentes", "Pedido", "Razão Social", "Motivo",
                                 "Peso", "1.000", "Cliente 0", "Cliente 87", "913,50", "Pag.: 1"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("Oculta"), std::string::npos);
    EXPECT_EQ(text.find("segredo"), std::string::npos);
    // The trailing space keeps "Cliente 1 " from matching shown rows such as "Cliente 12" or
    // "Cliente 15"; row 1 has "Bloqueado" and is filtered out.
    EXPECT_EQ(text.find("Cliente 1 "), std::string::npos);  // filtered out
    EXPECT_EQ(text.find("Bloqueado"), std::string::npos);
}

TEST_F(GridPrinting, PrintsTheRowsInTheGridsOrder) {
    // "cliente 8" matches "Cliente 8" and "Cliente 80" to "Cliente 89" whatever the case; weights
    // rise with i, so descending puts 89 first and 8 last.
    rows.setColumnFilter("RAZAO_SOCIAL", "cliente 8");
    rows.setSort("PESO", data::SortOrder::Descending);
    RowSetModel model(rows, columns());
    const QString pdf = dir.filePath("ordem.pdf");
    GridPrinter(model).print(PrintTarget::Pdf, pdf);
    const std::string text = pdfText(pdf);
    size_t last = 0;
    // Each name must be found after the previous one, which proves the printed order follows the
    // set's sort.
    for (const char* expected : {"Cliente 89", "Cliente 85", "Cliente 80", "Cliente 8 "}) {
        const size_t at = text.find(expected);
        ASSERT_NE(at, std::string::npos) << expected << "\n" << text;
        EXPECT_GT(at, last) << expected;
        last = at;
    }
    // "Cliente 79" does not contain "cliente 8", so the column filter keeps it off the page.
    EXPECT_EQ(text.find("Cliente 79"), std::string::npos);
}

// All 90 rows do not fit one landscape page, so a second page number and a second caption row are
// expected.
TEST_F(GridPrinting, LongListsGoOnOverPagesWithTheCaptionsRepeated) {
    RowSetModel model(rows, columns());
    const QString pdf = dir.filePath("longa.pdf");
    GridPrinter(model).print(PrintTarget::Pdf, pdf);
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("Pag.: 2"), std::string::npos);
    EXPECT_NE(text.find("Cliente 89"), std::string::npos);
    EXPECT_GE(occurrences(text, "Razão Social"), 2u);
}

TEST_F(GridPrinting, ColumnsAreFittedToThePageWidth) {
    // Width 0, a narrow 40 and 900 (far wider than the page) must all end with the columns filling
    // the printable width exactly.
    for (int width : {0, 40, 900}) {
        std::vector<ColumnSpec> cols = columns();
        cols[1].width = width;  // narrow, natural or far wider than the page
        RowSetModel model(rows, cols);
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(GridPrinter::pageLayout());
        const std::vector<double> w = GridPrinter(model).columnWidths(printer);
        const double page = printer.pageLayout().paintRectPixels(printer.resolution()).width();
        // The widths add up to the printable width within one pixel, the hidden column gets 0 and
        // each of the four shown columns more than 0.
        EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0), page, 1.0) << width;
        EXPECT_EQ(w[4], 0.0);
        for (int c = 0; c < 4; ++c) EXPECT_GT(w[static_cast<size_t>(c)], 0.0);
        // Printable width: 297 mm less two margins of 12.7 mm.
        EXPECT_NEAR(page / printer.resolution() * 25.4, 297 - 2 * 12.7, 0.5);
    }
}

}  // namespace
}  // namespace nimbo::ui
