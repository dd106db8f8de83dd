// Saving a grid export of 10 000 rows by 10 columns (text, numbers, dates) in each format.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "office/spreadsheet_writer.h"

namespace {

using nimbo::office::SpreadsheetFormat;

// Each iteration opens a new writer on the same temporary file, fills every row with ten cells and
// saves; the file is deleted only once, after all iterations.
void saveGrid(benchmark::State& state, SpreadsheetFormat format, const char* extension) {
    const int rows = static_cast<int>(state.range(0));
    const auto file =
        std::filesystem::temp_directory_path() / (std::string("nimbo_office_bench.") + extension);
    for (auto _ : state) {
        auto writer = nimbo::office::createSpreadsheetWriter(format, file.string());
        for (int row = 0; row < rows; ++row) {
            // The row number makes every text cell in column 0 different.
            writer->writeText(row, 0, "Açougue São João " + std::to_string(row));
            writer->writeText(row, 1, "Rua das Flores, 123 - Centro");
            for (int col = 2; col < 8; ++col)
                writer->writeNumber(row, col, row * 0.25 + col, "#,##0.00");
            // The value cycles through 365 consecutive numbers: row 400 gives 45000 + 35 = 45035.
            writer->writeDate(row, 8, nimbo::DateTime(45000 + row % 365));
            writer->writeNumber(row, 9, row);
        }
        writer->save();
    }
    // Items are cells, ten per row: one iteration of 10 000 rows counts 100 000.
    state.SetItemsProcessed(state.iterations() * rows * 10);
    std::filesystem::remove(file);
}

void BM_SaveXls(benchmark::State& state) {
    saveGrid(state, SpreadsheetFormat::Xls, "xls");
}
void BM_SaveXlsx(benchmark::State& state) {
    saveGrid(state, SpreadsheetFormat::Xlsx, "xlsx");
}

BENCHMARK(BM_SaveXls)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveXlsx)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
