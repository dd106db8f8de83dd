// Filtering and sorting a list of 100 000 orders as the grids do it (row set column filters
// and order), each beside a bare floor: the same work on plain vectors, without the row set.
// Run the pairs interleaved:
//   grid_bench --benchmark_enable_random_interleaving=true --benchmark_repetitions=5
//              --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/text/collation.h"
#include "data/row_set.h"

namespace nimbo::bench {
namespace {

constexpr size_t kRows = 100000;

// Customer names and cities as a distributor's list has them: accents, repeated words,
// a few thousand customers over the orders, a few dozen cities.
struct Orders {
    std::vector<std::string> names, cities;
    std::vector<double> weights;
    std::vector<DateTime> dates;

    Orders() {
        const char* kinds[] = {"Açougue",       "Mercado",    "Padaria",        "Supermercado",
                               "Frigorífico",   "Empório",    "Casa de Carnes", "Lanchonete",
                               "Distribuidora", "Restaurante"};
        const char* places[] = {"São João",   "Santa Luzia",  "Boa Vista",  "Ipê",
                                "Paraná",     "Três Irmãos",  "da Família", "Avenida",
                                "Ouro Preto", "Jardim Élvio", "Conceição",  "São José"};
        const char* towns[] = {"São Paulo",
                               "Campinas",
                               "Ribeirão Preto",
                               "Jundiaí",
                               "Sorocaba",
                               "São José dos Campos",
                               "Piracicaba",
                               "Bauru",
                               "Marília",
                               "Araçatuba",
                               "Presidente Prudente",
                               "Guarulhos",
                               "Osasco",
                               "Santo André",
                               "Mauá",
                               "Taubaté",
                               "Limeira",
                               "Franca",
                               "Itu",
                               "Botucatu"};
        std::mt19937 random(7);
        for (size_t i = 0; i < kRows; ++i) {
            const unsigned customer = random() % 4000;
            names.push_back(std::string(kinds[customer % 10]) + " " + places[customer / 10 % 12] +
                            " " + std::to_string(customer) + " LTDA");
            cities.push_back(towns[customer % 20]);
            weights.push_back(static_cast<double>(random() % 500000) / 100.0);
            dates.push_back(DateTime(45300.0 + static_cast<double>(random() % 60)));
        }
    }

    data::RowSet rowSet() const {
        data::Result r;
        r.columns = {"SEQUENCIAL_PEDIDO", "RAZAO_SOCIAL", "CIDADE", "TOTAL_PESO", "DATA_EMISSAO"};
        r.rows.reserve(kRows);
        for (size_t i = 0; i < kRows; ++i)
            r.rows.push_back({Value(static_cast<double>(i + 1)), Value(names[i]), Value(cities[i]),
                              Value(weights[i]), Value(dates[i])});
        data::RowSet rows;
        rows.load(std::move(r), "SELECIONADO");
        // The grid searches what it shows; for texts that is the text itself.
        rows.setCellText("RAZAO_SOCIAL", [](const Value& v) { return v.asString(); });
        return rows;
    }
};

const Orders& orders() {
    static const Orders o;
    return o;
}

// Forgets what the row set keeps for a column (as a new value in it does).
void forget(data::RowSet& rows, const char* column) {
    rows.setValue(0, column, Value(rows.value(0, column)));
}

// --- Sorting -------------------------------------------------------------------------------

// A click on a caption: the first on a column builds its keys.
void BM_SortFirstClick(benchmark::State& state, const char* column) {
    data::RowSet rows = orders().rowSet();
    for (auto _ : state) {
        state.PauseTiming();
        rows.clearSort();
        forget(rows, column);
        state.ResumeTiming();
        rows.setSort(column, data::SortOrder::Ascending);
        benchmark::DoNotOptimize(rows.visibleRows().data());
    }
}
BENCHMARK_CAPTURE(BM_SortFirstClick, text, "RAZAO_SOCIAL")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortFirstClick, number, "TOTAL_PESO")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortFirstClick, date, "DATA_EMISSAO")->Unit(benchmark::kMillisecond);

// The next clicks on the same caption: ascending, descending, ascending...
void BM_SortAgain(benchmark::State& state, const char* column) {
    data::RowSet rows = orders().rowSet();
    rows.setSort(column);
    bool descending = true;
    for (auto _ : state) {
        rows.setSort(column, descending ? data::SortOrder::Descending : data::SortOrder::Ascending);
        descending = !descending;
        benchmark::DoNotOptimize(rows.visibleRows().data());
    }
}
BENCHMARK_CAPTURE(BM_SortAgain, text, "RAZAO_SOCIAL")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortAgain, number, "TOTAL_PESO")->Unit(benchmark::kMillisecond);

// Floor of the text sort: indexes ordered by texts folded beforehand, plain comparison.
void BM_BareSortFoldedTexts(benchmark::State& state) {
    std::vector<std::string> folded;
    for (const std::string& n : orders().names) folded.push_back(text::foldedText(n));
    std::vector<size_t> order(kRows);
    for (auto _ : state) {
        std::iota(order.begin(), order.end(), size_t{0});
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const int c = folded[a].compare(folded[b]);
            return c != 0 ? c < 0 : a < b;
        });
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_BareSortFoldedTexts)->Unit(benchmark::kMillisecond);

// Floor of the number sort: indexes ordered by a plain vector of doubles.
void BM_BareSortNumbers(benchmark::State& state) {
    const std::vector<double>& w = orders().weights;
    std::vector<size_t> order(kRows);
    for (auto _ : state) {
        std::iota(order.begin(), order.end(), size_t{0});
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return w[a] != w[b] ? w[a] < w[b] : a < b; });
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_BareSortNumbers)->Unit(benchmark::kMillisecond);

// --- Filtering -----------------------------------------------------------------------------

// The first keystroke in a column's filter cell: its cells are folded once.
void BM_FilterFirstKeystroke(benchmark::State& state) {
    data::RowSet rows = orders().rowSet();
    for (auto _ : state) {
        state.PauseTiming();
        rows.clearColumnFilters();
        forget(rows, "RAZAO_SOCIAL");
        state.ResumeTiming();
        rows.setColumnFilter("RAZAO_SOCIAL", "s");
        benchmark::DoNotOptimize(rows.visibleRows().data());
    }
}
BENCHMARK(BM_FilterFirstKeystroke)->Unit(benchmark::kMillisecond);

// A letter typed on the end: only the rows shown are looked at.
void BM_FilterNarrowingKeystroke(benchmark::State& state) {
    data::RowSet rows = orders().rowSet();
    rows.setColumnFilter("RAZAO_SOCIAL", "sa");
    for (auto _ : state) {
        state.PauseTiming();
        rows.setColumnFilter("RAZAO_SOCIAL", "sa");
        state.ResumeTiming();
        rows.setColumnFilter("RAZAO_SOCIAL", "sao");
        benchmark::DoNotOptimize(rows.visibleRows().data());
    }
    state.counters["shown"] = static_cast<double>(rows.visibleRows().size());
}
BENCHMARK(BM_FilterNarrowingKeystroke)->Unit(benchmark::kMillisecond);

// Any other edit (a letter deleted, a text replaced): the whole list again.
void BM_FilterWholeListKeystroke(benchmark::State& state) {
    data::RowSet rows = orders().rowSet();
    bool flip = false;
    for (auto _ : state) {
        rows.setColumnFilter("RAZAO_SOCIAL", flip ? "sao j" : "sao p");
        flip = !flip;
        benchmark::DoNotOptimize(rows.visibleRows().data());
    }
}
BENCHMARK(BM_FilterWholeListKeystroke)->Unit(benchmark::kMillisecond);

// The same in a list ordered by name and filtered on a second column.
void BM_FilterWholeListKeystrokeSortedTwoFilters(benchmark::State& state) {
    data::RowSet rows = orders().rowSet();
    rows.setSort("RAZAO_SOCIAL");
    rows.setColumnFilter("CIDADE", "s");
    bool flip = false;
    for (auto _ : state) {
        rows.setColumnFilter("RAZAO_SOCIAL", flip ? "sao j" : "sao p");
        flip = !flip;
        benchmark::DoNotOptimize(rows.visibleRows().data());
    }
}
BENCHMARK(BM_FilterWholeListKeystrokeSortedTwoFilters)->Unit(benchmark::kMillisecond);

// Floor of a whole-list filter of one column: a substring search in every folded text.
void BM_BareFilterFoldedTexts(benchmark::State& state) {
    std::vector<std::string> folded;
    for (const std::string& n : orders().names) folded.push_back(text::foldedText(n));
    std::vector<size_t> shown;
    shown.reserve(kRows);
    bool flip = false;
    for (auto _ : state) {
        const std::string_view needle = flip ? "sao j" : "sao p";
        flip = !flip;
        shown.clear();
        for (size_t i = 0; i < kRows; ++i)
            if (folded[i].find(needle) != std::string::npos) shown.push_back(i);
        benchmark::DoNotOptimize(shown.data());
    }
}
BENCHMARK(BM_BareFilterFoldedTexts)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nimbo::bench

BENCHMARK_MAIN();
