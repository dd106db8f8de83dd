/*
 * Checks the text file writer and staged files on disk, in a temporary folder for each test.
 * TextFile converts written text to Windows-1252, ends records with CR LF and refuses to create a
 * file that already exists. reserveUniqueTextFile opens a hidden ".tmp" name beside a free final
 * name, and after close, publishStaged moves the content to the final name. Failures are reported
 * as Error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/errors.h"
#include "core/text/staged_file.h"
#include "core/text/text_file.h"
#include "support/test_files.h"

namespace nimbo::text {
namespace {

namespace fs = std::filesystem;

using test::bytesOf;

class TextFileTest : public ::testing::Test {
  protected:
    // root_ is a reference into folder_, so it must be declared after folder_ so that folder_ is
    // built first.
    test::TestFolder folder_{"nimbo-text-file"};
    const fs::path& root_ = folder_.path();
};

TEST_F(TextFileTest, WritesWindows1252RecordsEndedByCrLf) {
    createFolder(root_.string());
    TextFile f = TextFile::createNew((root_ / "a.txt").string());
    // write adds to the current record without ending it; "€" becomes 0x80 and "日" becomes "?".
    f.write("AÇÃO");
    f.write(" € 日");
    f.endRecord();
    // CR, LF and tab inside the text become blanks before the record is ended, so the value stays
    // on one line.
    f.writeRecord("LINHA\r\nQUEBRADA\tX");
    f.close();
    EXPECT_EQ(bytesOf(root_ / "a.txt"), "A\xC7\xC3O \x80 ?\r\nLINHA  QUEBRADA X\r\n");
}

TEST_F(TextFileTest, CreatesTheFolderWithItsParents) {
    const fs::path deep = root_ / "a" / "b" / "c";
    createFolder(deep.string());
    EXPECT_TRUE(fs::is_directory(deep));
    createFolder(deep.string());  // existing: fine
}

// A file is written under a hidden temporary name beside its own and appears under that
// name only when published; names count up past files and past other writers' temporaries.
TEST_F(TextFileTest, StagedFilesCountNamesUpAndAppearOnlyWhenPublished) {
    createFolder(root_.string());
    const std::string stem = datedStem("REMESSA_PEDIDO", DateTime::fromYmd(2026, 12, 14, 10));
    EXPECT_EQ(stem, "REMESSA_PEDIDO-14-12-2026");
    // Another writer is preparing the "_2" name.
    std::ofstream(root_ / ".REMESSA_PEDIDO-14-12-2026_2.txt.tmp").put('x');
    std::vector<std::string> names;
    // Names count up from the plain stem, then "_1". "_2" is skipped because another writer's
    // temporary holds it, so the third file gets "_3".
    for (int i = 0; i < 3; ++i) {
        StagedTextFile f = reserveUniqueTextFile(root_.string(), stem);
        EXPECT_EQ(f.file.path(), f.name.temporary);
        EXPECT_EQ(f.name.temporary, temporaryPathOf(f.name.final));
        f.file.writeRecord("arquivo " + std::to_string(i));
        f.file.close();
        // Until publishStaged runs, the final name does not exist, so anyone looking for it sees
        // nothing half written.
        EXPECT_FALSE(fs::exists(f.name.final));
        publishStaged(f.name);
        EXPECT_FALSE(fs::exists(f.name.temporary));
        names.push_back(fs::path(f.name.final).filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"REMESSA_PEDIDO-14-12-2026.txt",
                                               "REMESSA_PEDIDO-14-12-2026_1.txt",
                                               "REMESSA_PEDIDO-14-12-2026_3.txt"}));
    EXPECT_EQ(temporaryPathOf((root_ / names[0]).string()),
              (root_ / ".REMESSA_PEDIDO-14-12-2026.txt.tmp").string());
    EXPECT_EQ(bytesOf(root_ / names[0]), "arquivo 0\r\n");
    EXPECT_EQ(bytesOf(root_ / names[2]), "arquivo 2\r\n");
    // createNew refuses a path that exists and leaves its content untouched.
    EXPECT_THROW(TextFile::createNew((root_ / names[1]).string()), Error);
    EXPECT_EQ(bytesOf(root_ / names[1]), "arquivo 1\r\n");
}

TEST_F(TextFileTest, ReportsFoldersAndFilesThatCannotBeMade) {
    createFolder(root_.string());
    std::ofstream(root_ / "plain").put('x');
    EXPECT_THROW(createFolder((root_ / "plain" / "sub").string()), Error);
    // An empty path is rejected with Error rather than treated as the current folder.
    EXPECT_THROW(createFolder(""), Error);
    try {
        reserveUniqueTextFile((root_ / "missing").string(), "X");
        ADD_FAILURE() << "a file in a missing folder was made";
    } catch (const Error& e) {
        // The message names the file the person knows, not its temporary.
        EXPECT_NE(std::string(e.what()).find((root_ / "missing" / "X.txt").string()),
                  std::string::npos)
            << e.what();
        EXPECT_EQ(std::string(e.what()).find(".tmp"), std::string::npos) << e.what();
    }
}

// A default TextFile is not open: writing throws, but closing is harmless.
TEST_F(TextFileTest, FileNotOpenRefusesWriting) {
    TextFile f;
    EXPECT_FALSE(f.isOpen());
    EXPECT_THROW(f.writeRecord("x"), Error);
    EXPECT_NO_THROW(f.close());
}

}  // namespace
}  // namespace nimbo::text
