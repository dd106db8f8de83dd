// Saving: the file appears complete under its name or not at all, and failures say which file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "core/errors.h"
#include "office/spreadsheet_writer.h"
#include "workbook_reader.h"

namespace nimbo::office {
namespace {

using testing::ScratchFolder;

// One parameter of the Save suite: the format passed to createSpreadsheetWriter, and the extension
// that both names the saved file and selects the reader mode for readWorkbook.
struct FormatCase {
    SpreadsheetFormat format;
    const char* extension;
};

// Lets gtest print a parameter as its extension alone, so failure messages show "xls" or "xlsx"
// instead of raw bytes.
void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.extension;
}

class Save : public ::testing::TestWithParam<FormatCase> {
  protected:
    // Saving must fail with a message naming the file.
    void expectSaveFails(const std::filesystem::path& file) {
        auto w = createSpreadsheetWriter(GetParam().format, file.string());
        // The writer is given a cell so that save has content to write; the test then checks only
        // that save throws Error.
        w->writeText(0, 0, "Açougue São João");
        try {
            w->save();
            // Reached only when save returned normally, which counts as a failure here.
            ADD_FAILURE() << "saved " << file;
        } catch (const Error& e) {
            // The message must contain the whole path as given, not just the file name.
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }

    // For example, the stem "planilha" gives "planilha.xls" or "planilha.xlsx".
    std::string name(const std::string& stem) const { return stem + "." + GetParam().extension; }

    // Constructed for each test, so every test starts in its own empty folder.
    ScratchFolder folder_;
};

TEST_P(Save, MissingFolderFailsAndCreatesNothing) {
    const auto file = folder_.path() / "nao-existe" / name("planilha");
    expectSaveFails(file);
    // A failed save must not create the missing parent folder either.
    EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
}

// The rename is the last step: the temporary file it leaves must be cleaned up.
TEST_P(Save, FolderInTheWayFailsAndLeavesNoTemporaryFile) {
    const auto file = folder_.path() / name("pasta");
    // A directory with the target's name makes the last step of the save fail.
    std::filesystem::create_directory(file);
    expectSaveFails(file);
    EXPECT_TRUE(std::filesystem::is_directory(file));
    // The folder must hold only the blocking directory, with no temporary file beside it.
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{file.filename().string()});
}

TEST_P(Save, ReadOnlyFolderFails) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const auto readOnly = folder_.path() / "somente-leitura";
    std::filesystem::create_directory(readOnly);
    // Owner read and execute but no write: the folder can be listed, but no file can be created in
    // it.
    std::filesystem::permissions(
        readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    expectSaveFails(readOnly / name("planilha"));
    EXPECT_TRUE(std::filesystem::is_empty(readOnly));
}

TEST_P(Save, ReplacesAnExistingFileWhole) {
    const auto file = folder_.path() / name("existente");
    // The old file holds 100000 bytes of 'x', so bytes left over from it would show when the new
    // workbook is read back.
    std::ofstream(file) << std::string(100000, 'x');
    auto w = createSpreadsheetWriter(GetParam().format, file.string());
    w->writeText(0, 0, "novo");
    w->save();
    const auto book = testing::readWorkbook(GetParam().extension, file);
    // Exactly one cell, so nothing from the old content was read as cells.
    ASSERT_EQ(book.cells.size(), 1u);
    EXPECT_EQ(book.cells.at({0, 0}).value, "novo");
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{file.filename().string()});
}

TEST_P(Save, NothingIsWrittenBeforeSave) {
    const auto file = folder_.path() / name("depois");
    auto w = createSpreadsheetWriter(GetParam().format, file.string());
    w->writeText(0, 0, "ainda não");
    EXPECT_TRUE(folder_.entries().empty());
    // Destroying a writer that was never saved must not write a file either.
    w.reset();
    EXPECT_TRUE(folder_.entries().empty());
}

INSTANTIATE_TEST_SUITE_P(Office, Save,
                         ::testing::Values(FormatCase{SpreadsheetFormat::Xls, "xls"},
                                           FormatCase{SpreadsheetFormat::Xlsx, "xlsx"}),
                         [](const auto& info) { return std::string(info.param.extension); });

}  // namespace
}  // namespace nimbo::office
