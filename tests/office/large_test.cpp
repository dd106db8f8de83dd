// Files big enough for the compound file to need DIFAT sectors and the string table to run over
// many CONTINUE records.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "office/compound_file.h"
#include "office/spreadsheet_writer.h"
#include "workbook_reader.h"

namespace nimbo::office {
namespace {

using testing::ScratchFolder;

// Past 109 FAT sectors (109 * 128 sectors of 512 bytes) the header cannot list them all.
constexpr std::uintmax_t kLargestFileWithoutDifat = 512ull * (1 + 109 * 128);

std::string rowText(int row) {
    char text[128];
    std::snprintf(text, sizeof text,
                  "Cliente %05d — Rua São João, nº %d, Bairro Centro Histórico, Cidade Exemplo",
                  row, row % 977);
    return text;
}

TEST(LargeXls, EveryRowOfAFullSheetReadsBack) {
    ScratchFolder folder;
    const auto file = folder.path() / "grande.xls";
    constexpr int kRows = 65536;
    {
        auto w = createSpreadsheetWriter(SpreadsheetFormat::Xls, file.string());
        for (int row = 0; row < kRows; ++row) {
            w->writeText(row, 0, rowText(row));
            w->writeNumber(row, 1, row * 1.5, "#,##0.00");  // alternately RK and NUMBER cells
            w->writeDate(row, 2, DateTime(45000 + row % 1000));
        }
        w->save();
    }
    ASSERT_GT(std::filesystem::file_size(file), kLargestFileWithoutDifat);

    const auto book = testing::readWorkbook("xls", file);
    EXPECT_TRUE(book.log.empty()) << book.log.front();
    ASSERT_EQ(book.cells.size(), 3u * kRows);
    int wrong = 0;
    for (int row = 0; row < kRows && wrong < 5; ++row) {
        const auto& text = book.cells.at({row, 0});
        const auto& number = book.cells.at({row, 1});
        const auto& date = book.cells.at({row, 2});
        const bool same = text.kind == "text" && text.value == rowText(row) &&
                          number.kind == "number" && number.number() == row * 1.5 &&
                          date.kind == "date" && date.number() == 45000 + row % 1000;
        if (!same) {
            ++wrong;
            ADD_FAILURE() << "row " << row << ": " << text.value << " | " << number.value << " | "
                          << date.kind << " " << date.value;
        }
    }
}

// Names with characters outside the BMP (two UTF-16 units each) in a table that runs over
// many CONTINUE records, one of them longer than a record: every record boundary falls at
// some point of some name, and a character is never split between two records.
TEST(LargeXls, NamesOutsideTheBmpReadBackWholeAcrossContinueRecords) {
    std::vector<std::string> nomes;
    for (int i = 0; i < 3000; ++i) {
        std::string nome(static_cast<size_t>(i % 3), 'a');  // shifts the pairs by one unit
        for (int k = 0; k < 7; ++k) nome += "😀";
        nome += "𝄞 Açougue " + std::to_string(i);
        nomes.push_back(nome);
    }
    std::string longo;
    for (int k = 0; k < 9000; ++k) longo += "𝄞";  // 18 000 units, more than two records
    nomes.push_back(longo.substr(0, longo.size()));
    nomes.push_back("a" + longo.substr(0, 4 * 4500));

    ScratchFolder folder;
    const auto file = folder.path() / "simbolos.xls";
    {
        auto w = createSpreadsheetWriter(SpreadsheetFormat::Xls, file.string());
        for (size_t row = 0; row < nomes.size(); ++row)
            w->writeText(static_cast<int>(row), 0, nomes[row]);
        w->save();
    }
    const auto book = testing::readWorkbook("xls", file);
    ASSERT_TRUE(book.log.empty()) << book.log.front();
    ASSERT_EQ(book.cells.size(), nomes.size());
    int wrong = 0;
    for (size_t row = 0; row < nomes.size() && wrong < 5; ++row) {
        const auto& cell = book.cells.at({static_cast<int>(row), 0});
        if (cell.kind != "text" || cell.value != nomes[row]) {
            ++wrong;
            ADD_FAILURE() << "row " << row << ": " << cell.value.substr(0, 80);
        }
    }
}

// The container alone, around the sizes where its layout changes.
TEST(CompoundFile, StreamsOfEverySizeReadBack) {
    ScratchFolder folder;
    const std::size_t noDifatLimit = 512 * (109 * 128 - 1 - 109);  // stream + directory + FAT
    const std::size_t sizes[] = {0, 1000, 4096, 4097, noDifatLimit, noDifatLimit + 1, 16'000'000};
    std::mt19937 random(7);
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        std::string stream(size, '\0');
        for (char& c : stream) c = static_cast<char>(random());
        const auto file = folder.path() / "stream.cfb";
        std::ofstream(file, std::ios::binary) << buildCompoundFile(u"Workbook", stream);

        // Short streams are padded with zeros to the mini-stream cutoff.
        std::string expected = stream;
        if (expected.size() < 4096) expected.resize(4096, '\0');
        const auto digest = testing::readCompoundStream(file);
        EXPECT_TRUE(digest.log.empty()) << digest.log.front();
        EXPECT_EQ(digest.size, static_cast<long long>(expected.size()));
        EXPECT_EQ(digest.crc, ::crc32(0, reinterpret_cast<const Bytef*>(expected.data()),
                                      static_cast<uInt>(expected.size())));
        EXPECT_EQ(std::filesystem::file_size(file) % 512, 0u);
    }
}

}  // namespace
}  // namespace nimbo::office
