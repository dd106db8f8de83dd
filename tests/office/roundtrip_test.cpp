// Workbooks of both formats read back by independent readers: values, cell types, number
// formats, sheet name and column widths.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/errors.h"
#include "office/spreadsheet_writer.h"
#include "workbook_reader.h"

namespace nimbo::office {
namespace {

using testing::ReadWorkbook;
using testing::ScratchFolder;

// Pairs a writer format with its mode string. The mode is both the file extension and the name the
// reader is given.
struct FormatCase {
    SpreadsheetFormat format;
    const char* mode;
};

// gtest uses this to print a parameter, so failures show the mode instead of raw bytes.
void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.mode;
}

// Suffixes each test name with the mode, for example "/xls".
std::string formatName(const ::testing::TestParamInfo<FormatCase>& info) {
    return info.param.mode;
}

class RoundTrip : public ::testing::TestWithParam<FormatCase> {
  protected:
    std::filesystem::path fileName(const std::string& stem) const {
        // Every file goes in the fixture's scratch folder, with the mode as its extension.
        return folder_.path() / (stem + "." + GetParam().mode);
    }
    std::unique_ptr<SpreadsheetWriter> writer(const std::filesystem::path& file) const {
        return createSpreadsheetWriter(GetParam().format, file.string());
    }
    ReadWorkbook read(const std::filesystem::path& file) const {
        ReadWorkbook book = testing::readWorkbook(GetParam().mode, file);
        // The reader's log must be empty. front() is only reached when the check fails, which
        // means the log is not empty.
        EXPECT_TRUE(book.log.empty()) << book.log.front();
        return book;
    }

    ScratchFolder folder_;
};

// Cells the xlsx writer leaves out altogether are as empty as BIFF's BLANK records.
void expectEmpty(const ReadWorkbook& book, int row, int col) {
    const auto found = book.cells.find({row, col});
    if (found != book.cells.end()) {
        EXPECT_EQ(found->second.kind, "blank")
            << "cell " << row << "," << col << " holds " << found->second.value;
    }
}

std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST_P(RoundTrip, KeepsValuesTypesFormatsAndLayout) {
    const auto file = fileName("grid");
    // 40 000 characters, beyond the 32 767 a cell holds; past U+00FF, so BIFF stores it in
    // UTF-16 across several CONTINUE records.
    const std::string longText = repeated("ção€", 10000);
    {
        auto w = writer(file);
        w->setSheetName("Relatório São João");
        w->setColumnWidth(0, 12);
        // The widths 12, 0.5, 30 and 300 are checked below as stored values 3254, 219, 7862 and
        // 65462.
        w->setColumnWidth(1, 0.5);
        w->setColumnWidth(2, 30);
        w->setColumnWidth(5, 300);
        w->writeText(0, 0, "Açougue São João");
        w->writeText(0, 1, "Preço – € 10");
        w->writeText(0, 2, "Linha 1\nLinha 2\tcom \\ barra");
        w->writeNumber(1, 0, 42);
        w->writeNumber(1, 1, -1234.5678, "#,##0.00");
        w->writeNumber(1, 2, 0.1);
        w->writeNumber(1, 3, 536870912);   // just past the 30-bit integers
        w->writeNumber(1, 4, -536870912);  // the smallest of them
        w->writeNumber(1, 5, 1e15, "0");
        // 15 March 2024 is serial day 45366, and 14:30 adds 14.5/24 ≈ 0.6041667.
        w->writeDate(2, 0, DateTime::fromYmd(2024, 3, 15));
        w->writeDate(2, 1, DateTime::fromYmd(2024, 3, 15, 14, 30), "dd/mm/yyyy hh:mm");
        // An empty format falls back to dd/mm/yyyy, as the expected table shows.
        w->writeDate(2, 2, DateTime::fromYmd(1999, 12, 31), "");
        // Later writes replace earlier ones in the same cell. (3,1) ends blank, (3,3) ends the
        // number 7, and (3,4) ends the text "novo". The empty text at (3,2) reads back as an empty
        // cell.
        w->writeBlank(3, 0);
        w->writeText(3, 1, "apagado");
        w->writeBlank(3, 1);
        w->writeText(3, 2, "");
        w->writeText(3, 3, "antigo");
        w->writeNumber(3, 3, 7);
        w->writeDate(3, 4, DateTime::fromYmd(2024, 1, 1));
        w->writeText(3, 4, "novo");
        // The byte 0xFF is not valid UTF-8 and reads back as EF BF BD.
        w->writeText(4, 0,
                     "ab\xFF"
                     "cd");
        // The text is cut to 32,767 units: 8191 repeats give 32,764 units, and "ção" adds 3.
        w->writeText(5, 0, longText);
        // NaN is not stored, so (6,0) must read back empty.
        w->writeNumber(6, 0, std::numeric_limits<double>::quiet_NaN());
        w->writeText(7, 3, "Açougue São João");  // the same text again
        w->save();
    }

    const ReadWorkbook book = read(file);
    EXPECT_EQ(book.sheets, 1);
    EXPECT_EQ(book.sheetName, "Relatório São João");
    // Stored widths include Excel's cell margin: 12 characters are 89 px, 3254/256 characters.
    const std::map<int, int> widths{{0, 3254}, {1, 219}, {2, 7862}, {5, 65462}};
    EXPECT_EQ(book.widths, widths);

    struct Expected {
        int row, col;
        const char* kind;
        const char* format;
        std::string value;
    };
    const Expected expected[] = {
        {0, 0, "text", "General", "Açougue São João"},
        {0, 1, "text", "General", "Preço – € 10"},
        {0, 2, "text", "General", "Linha 1\nLinha 2\tcom \\ barra"},
        {1, 0, "number", "General", "42.0"},
        {1, 1, "number", "#,##0.00", "-1234.5678"},
        {1, 2, "number", "General", "0.1"},
        {1, 3, "number", "General", "536870912.0"},
        {1, 4, "number", "General", "-536870912.0"},
        {1, 5, "number", "0", "1000000000000000.0"},
        {2, 0, "date", "dd/mm/yyyy", "45366.0"},
        {2, 1, "date", "dd/mm/yyyy hh:mm", "45366.604166666664"},
        {2, 2, "date", "dd/mm/yyyy", "36525.0"},
        {3, 3, "number", "General", "7.0"},
        {3, 4, "text", "General", "novo"},
        {4, 0, "text", "General",
         "ab\xEF\xBF\xBD"
         "cd"},
        {5, 0, "text", "General", repeated("ção€", 8191) + "ção"},  // 32 767 UTF-16 units
        {7, 3, "text", "General", "Açougue São João"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE("cell " + std::to_string(e.row) + "," + std::to_string(e.col));
        const auto found = book.cells.find({e.row, e.col});
        ASSERT_NE(found, book.cells.end());
        EXPECT_EQ(found->second.kind, e.kind);
        EXPECT_EQ(found->second.format, e.format);
        // Date serials carry a fraction of a day, so they are compared within 1e-8 rather than as
        // text.
        if (std::string(e.kind) == "date") {
            EXPECT_NEAR(found->second.number(), std::stod(e.value), 1e-8);
        } else {
            EXPECT_EQ(found->second.value, e.value);
        }
    }
    for (const auto& [row, col] : {std::pair{3, 0}, {3, 1}, {3, 2}, {6, 0}}) {
        expectEmpty(book, row, col);
    }
}

TEST_P(RoundTrip, EmptySheetIsNamedPlan1) {
    const auto file = fileName("vazia");
    // Saving without any writes still gives one sheet, with the default name Plan1.
    writer(file)->save();
    const ReadWorkbook book = read(file);
    EXPECT_EQ(book.sheets, 1);
    EXPECT_EQ(book.sheetName, "Plan1");
    EXPECT_TRUE(book.cells.empty());
}

TEST_P(RoundTrip, RejectsSheetNamesExcelRefuses) {
    auto w = writer(fileName("nomes"));
    // Empty names, brackets, a colon, a slash, surrounding apostrophes and a 32-character name are
    // each refused. The Error's message quotes the name.
    for (const std::string name :
         {"", "Plan[1]", "a:b", "x/y", "'aspas'", "trinta e dois caracteres no nome"}) {
        SCOPED_TRACE(name);
        try {
            w->setSheetName(name);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + name + "\""), std::string::npos)
                << e.what();
        }
    }
    // This name has 31 characters and must be accepted.
    w->setSheetName("trinta e um caracteres no nome!");  // 31 is the limit
}

// Every RoundTrip test runs once for .xls and once for .xlsx.
INSTANTIATE_TEST_SUITE_P(Office, RoundTrip,
                         ::testing::Values(FormatCase{SpreadsheetFormat::Xls, "xls"},
                                           FormatCase{SpreadsheetFormat::Xlsx, "xlsx"}),
                         formatName);

// Each format refuses cells beyond its grid at once, before anything is saved.
TEST(SheetLimits, CellsBeyondTheFormatsGridAreRefused) {
    struct Case {
        SpreadsheetFormat format;
        int row, col;
        bool accepted;
    };
    // The last cell inside each grid is accepted (65535,255 for xls; 1048575,16383 for xlsx). One
    // step past it, or a negative index, throws.
    const Case cases[] = {
        {SpreadsheetFormat::Xls, 65535, 255, true},
        {SpreadsheetFormat::Xls, 65536, 0, false},
        {SpreadsheetFormat::Xls, 0, 256, false},
        {SpreadsheetFormat::Xls, -1, 0, false},
        {SpreadsheetFormat::Xlsx, 1048575, 16383, true},
        {SpreadsheetFormat::Xlsx, 1048576, 0, false},
        {SpreadsheetFormat::Xlsx, 0, 16384, false},
        {SpreadsheetFormat::Xlsx, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
        // The file is never saved, so the refusal happens on the write itself.
        auto w = createSpreadsheetWriter(c.format, "nunca-gravado");
        if (c.accepted) {
            EXPECT_NO_THROW(w->writeNumber(c.row, c.col, 1));
            EXPECT_NO_THROW(w->setColumnWidth(c.col, 10));
        } else {
            EXPECT_THROW(w->writeNumber(c.row, c.col, 1), Error);
            EXPECT_THROW(w->writeText(c.row, c.col, "x"), Error);
        }
    }
}

// A sheet longer than .xls allows still fits .xlsx.
TEST(SheetLimits, XlsxKeepsRowsPastTheXlsLimit) {
    ScratchFolder folder;
    const auto file = folder.path() / "longa.xlsx";
    auto w = createSpreadsheetWriter(SpreadsheetFormat::Xlsx, file.string());
    // Row 69999 is past the last .xls row, 65535.
    w->writeText(69999, 2, "última");
    w->save();
    const ReadWorkbook book = testing::readWorkbook("xlsx", file);
    ASSERT_EQ(book.cells.size(), 1u);
    EXPECT_EQ(book.cells.at({69999, 2}).value, "última");
}

}  // namespace
}  // namespace nimbo::office
