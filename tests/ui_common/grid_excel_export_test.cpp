/*
 * Checks ExportaGridExcel end to end: each test queues the answers a person would give on
 * ScriptedDialogs, runs the export over a GridExport built on a RowSet, and reads the written
 * workbook back through a separate Python script. readSheet turns that script's tab-separated
 * output into a map keyed by (row, column), and at() looks cells up so that a missing cell reads
 * as count() 0. The fixture builds three orders with a tick column, a null weight, a date kept as
 * text and a hidden column. Every test checks its captions, formats, filtering, sorting, overwrite
 * confirmation or failure path against that data.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/errors.h"
#include "core/scripted_dialogs.h"
#include "ui/common/grid_excel_export.h"

namespace nimbo::ui {
namespace {

using Kind = ScriptedDialogs::Kind;
namespace fs = std::filesystem;

// One cell as the reader script reports it: its kind (the tests compare "number" and "date"), its
// value as text and its number format code.
struct Cell {
    std::string kind, value, format;
};
using Sheet = std::map<std::pair<int, int>, Cell>;

// The workbook as an independent reader sees it.
Sheet readSheet(const fs::path& file) {
    QProcess p;
    // Runs the reader script from the test directory on the workbook; the parsing below expects
    // one line per cell with row, column, kind, value and format separated by tabs.
    p.start("/usr/bin/python3",
            {QString(NIMBO_UI_TEST_DIR) + "/read_sheet.py", QString::fromStdString(file.string())});
    // Waits up to 60 seconds; a failing reader fails the test with its own standard error as the
    // message.
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    Sheet s;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        QList<QByteArray> f = line.split('\t');
        // Blank lines, such as the one after the last newline, have fewer than five fields and are
        // skipped.
        if (f.size() < 5) continue;
        // Row and column come from the first two fields as integers; a later line for the same
        // cell overwrites an earlier one.
        s[{f[0].toInt(), f[1].toInt()}] = {
            f[2].toStdString(), QString::fromUtf8(f[3]).toStdString(), f[4].toStdString()};
    }
    return s;
}

// A cell of the sheet; count() is 0 for a cell the file does not have.
struct Found {
    std::string kind, value, format;
    // 1 for a cell found in the sheet, 0 for the default-built value that at() returns on a
    // missing key.
    size_t present = 0;
    size_t count() const { return present; }
};
Found at(const Sheet& s, int row, int col) {
    auto it = s.find({row, col});
    if (it == s.end()) return {};
    return {it->second.kind, it->second.value, it->second.format, 1};
}

class GridExcelExport : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test writes outside a valid
        // temporary folder.
        ASSERT_TRUE(dir_.isValid());
        data::Result r;
        r.columns = {"SEQUENCIAL_PEDIDO", "RAZAO_SOCIAL", "PESO", "DATA_EMISSAO", "SITUACAO"};
        // Sheet rows 1 to 3 hold these orders under the caption row 0: the first has a weight and
        // a DateTime, the second a null weight, the third its date as text.
        r.rows = {
            {Value(101.0), Value("Açougue São João"), Value(1234.5),
             Value(DateTime::fromYmd(2024, 3, 1)), Value("A")},
            {Value(102.0), Value("Mercado Boa Vista"), Value(),
             Value(DateTime::fromYmd(2024, 3, 2)), Value("C")},
            {Value(103.0), Value("Casa de Carnes Sul"), Value(0.25), Value("2024-03-05 00:00:00"),
             Value("A")},
        };
        // Loading with "SELECIONADO" gives the set a tick column of that name; ticking index 2
        // makes sheet row 3 show 1.0 and the others 0.0.
        rows.load(std::move(r), "SELECIONADO");
        rows.setTicked(2, true);
        grid.rows = &rows;
        // The tick column comes first with an empty caption, so it lands in sheet column 0 and the
        // data in columns 1 to 4; the trailing false hides SITUACAO, which is why column 5 stays
        // empty.
        grid.columns = {{"SELECIONADO", ""},
                        {"SEQUENCIAL_PEDIDO", "Pedido", "##,##0"},
                        {"RAZAO_SOCIAL", "Razão Social"},
                        {"PESO", "Peso", "##,##0.00"},
                        {"DATA_EMISSAO", "Emissão", "dd/mm/yyyy"},
                        {"SITUACAO", "Situação", "", Qt::AlignLeft, false}};
    }
    fs::path path(const std::string& name) const {
        return fs::path(dir_.path().toStdString()) / name;
    }

    QTemporaryDir dir_;
    data::RowSet rows;
    GridExport grid;
    ScriptedDialogs dialogs;
};

// A name typed without an extension gets ".xlsx" added; no file of that name existed, so no
// confirmation is asked and exactly one completion message follows.
TEST_F(GridExcelExport, ChoosingTheFileAsksWithTheExcelTypesAndAddsTheExtension) {
    dialogs.queueFileName(path("conferencia").string());
    ExportaGridExcel(grid, dialogs);
    EXPECT_TRUE(fs::exists(path("conferencia.xlsx")));
    EXPECT_FALSE(fs::exists(path("conferencia")));
    EXPECT_EQ(dialogs.texts(Kind::SaveFile), std::vector<std::string>{"Exportar dados do grid"});
    EXPECT_EQ(dialogs.texts(Kind::Information),
              std::vector<std::string>{"Exportação do grid concluída."});
    EXPECT_TRUE(dialogs.texts(Kind::Confirmation).empty());
}

TEST_F(GridExcelExport, BothFormatsKeepCaptionsShownColumnsAndNativeTypes) {
    // The same checks run for both formats, the older one with an upper-case extension, so the
    // extension must be recognised in any case.
    for (const char* name : {"pedidos.xlsx", "pedidos.XLS"}) {
        SCOPED_TRACE(name);
        dialogs.queueFileName(path(name).string());
        ExportaGridExcel(grid, dialogs);
        Sheet s = readSheet(path(name));
        EXPECT_EQ(at(s, 0, 1).value, "Pedido");
        EXPECT_EQ(at(s, 0, 2).value, "Razão Social");
        EXPECT_EQ(at(s, 0, 4).value, "Emissão");
        EXPECT_EQ(at(s, 0, 5).count(), 0u);  // the hidden column stays out
        EXPECT_EQ(at(s, 1, 1).kind, "number");
        EXPECT_EQ(at(s, 1, 1).value, "101.0");
        EXPECT_EQ(at(s, 1, 2).value, "Açougue São João");
        EXPECT_EQ(at(s, 1, 3).kind, "number");
        EXPECT_EQ(at(s, 1, 3).value, "1234.5");
        // The grid's "##,##0.00" is written as the spreadsheet code "#,##0.00".
        EXPECT_EQ(at(s, 1, 3).format, "#,##0.00");
        EXPECT_EQ(at(s, 1, 4).kind, "date");
        EXPECT_EQ(at(s, 1, 4).value, "2024-03-01 00:00:00");
        EXPECT_EQ(at(s, 2, 3).count(), 0u);   // null stays empty
        // Even though the database gave "2024-03-05 00:00:00" as text, the cell comes out as a
        // date.
        EXPECT_EQ(at(s, 3, 4).kind, "date");  // a date kept as text by the database
        EXPECT_EQ(at(s, 3, 4).value, "2024-03-05 00:00:00");
        EXPECT_EQ(at(s, 3, 0).value, "1.0");  // the tick
        EXPECT_EQ(at(s, 1, 0).value, "0.0");
        EXPECT_EQ(at(s, 4, 1).count(), 0u);
    }
}

// The sheet follows the set's filter and sort, not the loaded order: only the two "A" orders, 101
// and 103, are written.
TEST_F(GridExcelExport, OnlyTheRowsTheFilterShowsInTheGridsOrder) {
    rows.setFilter(
        [](const data::RowSet& r, size_t i) { return r.value(i, "SITUACAO").asString() == "A"; });
    dialogs.queueFileName(path("filtrado.xlsx").string());
    ExportaGridExcel(grid, dialogs);
    Sheet s = readSheet(path("filtrado.xlsx"));
    EXPECT_EQ(at(s, 1, 1).value, "101.0");
    EXPECT_EQ(at(s, 2, 1).value, "103.0");
    EXPECT_EQ(at(s, 3, 1).count(), 0u);

    // What the person typed and clicked: "carne" in the name, weight descending.
    rows.setFilter({});
    // "CARNE" matches "Casa de Carnes Sul" though the case differs, and nothing else, so only
    // order 103 is written.
    rows.setColumnFilter("RAZAO_SOCIAL", "CARNE");
    rows.setSort("PESO", data::SortOrder::Descending);
    dialogs.queueFileName(path("ordenado.xlsx").string());
    ExportaGridExcel(grid, dialogs);
    s = readSheet(path("ordenado.xlsx"));
    EXPECT_EQ(at(s, 1, 1).value, "103.0");
    EXPECT_EQ(at(s, 2, 1).count(), 0u);
    // With the column filter cleared the descending weight sort stays: 1234.5, then 0.25, then the
    // null weight last.
    rows.setColumnFilter("RAZAO_SOCIAL", "");
    dialogs.queueFileName(path("ordenado.xls").string());
    ExportaGridExcel(grid, dialogs);
    s = readSheet(path("ordenado.xls"));
    EXPECT_EQ(at(s, 1, 1).value, "101.0");  // 1.234,50
    EXPECT_EQ(at(s, 2, 1).value, "103.0");  // 0,25
    EXPECT_EQ(at(s, 3, 1).value, "102.0");  // no weight: last when descending
}

// The 6-byte "antigo" file must survive a refused confirmation unchanged; only the second run,
// with consent, replaces it with a workbook.
TEST_F(GridExcelExport, ExistingFileIsReplacedOnlyWhenTheUserSaysYes) {
    const fs::path file = path("existente.xlsx");
    std::ofstream(file) << "antigo";
    dialogs.queueFileName(file.string());
    dialogs.queueConfirmation(false);
    ExportaGridExcel(grid, dialogs);
    EXPECT_EQ(dialogs.texts(Kind::Confirmation),
              std::vector<std::string>{"Arquivo já existe. Deseja substituí-lo?"});
    EXPECT_TRUE(dialogs.texts(Kind::Information).empty());
    EXPECT_EQ(fs::file_size(file), 6u);

    // Forgets the first run's recorded messages so the second run's completion message is counted
    // alone.
    dialogs.clear();
    dialogs.queueFileName(file.string());
    dialogs.queueConfirmation(true);
    ExportaGridExcel(grid, dialogs);
    EXPECT_EQ(at(readSheet(file), 1, 2).value, "Açougue São João");
    EXPECT_EQ(dialogs.texts(Kind::Information).size(), 1u);
}

// An empty name from the save dialog ends the export: the dialog is the only message recorded and
// the folder stays empty.
TEST_F(GridExcelExport, CancelledDialogDoesNothing) {
    dialogs.queueFileName("");
    ExportaGridExcel(grid, dialogs);
    EXPECT_EQ(dialogs.messages().size(), 1u);  // only the dialog itself
    EXPECT_TRUE(fs::is_empty(path("")));
}

// ".csv" is refused with an Error carrying this message before any file is created and without the
// completion message.
TEST_F(GridExcelExport, UnsupportedExtensionWritesNothing) {
    dialogs.queueFileName(path("pedidos.csv").string());
    try {
        ExportaGridExcel(grid, dialogs);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Extensão de arquivo não suportada!");
    }
    EXPECT_TRUE(fs::is_empty(path("")));
    EXPECT_TRUE(dialogs.texts(Kind::Information).empty());
}

TEST_F(GridExcelExport, WriteErrorReachesTheCallerWithoutCompletionOrHalfFile) {
    // A folder that cannot be written to, whoever runs the test: a plain file in its place.
    const fs::path notAFolder = path("arquivo");
    // A plain file named "arquivo" becomes the parent of the chosen path, so creating the workbook
    // fails for any user running the test.
    std::ofstream(notAFolder) << "x";
    dialogs.queueFileName((notAFolder / "pedidos.xlsx").string());
    EXPECT_THROW(ExportaGridExcel(grid, dialogs), Error);
    EXPECT_TRUE(dialogs.texts(Kind::Information).empty());
    // Only "arquivo" remains, so no partial workbook or leftover file is kept after the failure.
    EXPECT_EQ(std::distance(fs::directory_iterator(path("")), fs::directory_iterator()), 1);
}

TEST_F(GridExcelExport, TooManyRowsForXlsFailsWithoutAFile) {
    data::Result r;
    r.columns = {"N"};
    // 70000 rows exceed the older format's limit of 65536 rows per sheet, so the export must throw
    // and leave no file.
    for (int i = 0; i < 70000; ++i) r.rows.push_back({Value(static_cast<double>(i))});
    data::RowSet big;
    big.load(std::move(r));
    // A grid with the one column "N" and no tick column.
    GridExport g{&big, {{"N", "N"}}, ""};
    dialogs.queueFileName(path("grande.xls").string());
    EXPECT_THROW(ExportaGridExcel(g, dialogs), Error);
    EXPECT_TRUE(dialogs.texts(Kind::Information).empty());
    EXPECT_FALSE(fs::exists(path("grande.xls")));
}

}  // namespace
}  // namespace nimbo::ui
