// Opening the pending list of a 30-day period on a database of 50 000 orders of 4 items
// (embedded: through the data layer, and the same statement bare through the sqlite3 API;
// PostgreSQL when NIMBO_BENCH_PG names a server), and ticking every row of a 100 000-row list.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>

#include "data/backend.h"
#include "data/row_set.h"
#include "order_bench_data.h"
#include "routing/order_lists.h"
#include "routing/routing_session.h"

#include <QApplication>

namespace nimbo::bench {
namespace {

// Built on first call and kept for the whole run, so both embedded benchmarks time the same rows
// and neither pays for building them inside its loop.
OrderBenchData& scaledDatabase() {
    static OrderBenchData data(50000, 4);
    return data;
}

// One RowSet is refilled by each openOrderList call for company 1 and the data's period; the rows
// counter is read after the loop, so it reports the last iteration's count.
void BM_OpenPendingList(benchmark::State& state) {
    OrderBenchData& data = scaledDatabase();
    data::RowSet rows;
    for (auto _ : state) {
        routing::openOrderList(data.db(), routing::OrderList::Pendentes, 1, data.from(), data.to(),
                               rows);
        benchmark::DoNotOptimize(rows.rowCount());
    }
    state.counters["rows"] = static_cast<double>(rows.rowCount());
}
BENCHMARK(BM_OpenPendingList)->Unit(benchmark::kMillisecond);

// The same statement, with every column of every row read, without the data layer.
void BM_OpenPendingListBareSqlite(benchmark::State& state) {
    OrderBenchData& data = scaledDatabase();
    // The raw sqlite3 connection behind the data layer; the cast holds only because scaledDatabase
    // is embedded.
    auto* handle = data.db().backend().handle();
    auto* db = static_cast<sqlite3*>(handle->native);
    const std::string& sql = routing::orderListSql(routing::OrderList::Pendentes);
    // Kept outside the loop because SQLITE_STATIC lets SQLite use the bound text without copying
    // it, so these strings must outlive every statement.
    const std::string from = data.from().toIso(), to = data.to().toIso();
    size_t count = 0;
    for (auto _ : state) {
        // Preparing, binding and finalizing all sit inside the timed loop, so each iteration pays
        // for the statement's whole lifetime.
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":CODIGO_EMPRESA"), 1);
        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":DATA_INICIAL"), from.c_str(), -1,
                          SQLITE_STATIC);
        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":DATA_FINAL"), to.c_str(), -1,
                          SQLITE_STATIC);
        const int columns = sqlite3_column_count(st);
        count = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                // Each value is fetched through the getter of its stored type, so SQLite converts
                // nothing; NULL and BLOB values fall to the default branch and are not read.
                switch (sqlite3_column_type(st, c)) {
                    case SQLITE_INTEGER:
                        benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
                        break;
                    case SQLITE_FLOAT:
                        benchmark::DoNotOptimize(sqlite3_column_double(st, c));
                        break;
                    case SQLITE_TEXT:
                        benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                        break;
                    default:
                        break;
                }
            }
            ++count;
        }
        sqlite3_finalize(st);
    }
    state.counters["rows"] = static_cast<double>(count);
}
BENCHMARK(BM_OpenPendingListBareSqlite)->Unit(benchmark::kMillisecond);

// The same list and data on a new database of the PostgreSQL server NIMBO_BENCH_PG names
// (a libpq conninfo without dbname); the database is dropped when the program ends.
OrderBenchData* postgresDatabase() {
    // If building the database throws, the static stays uninitialised and the next call tries
    // again; the exception is caught by the caller, which skips.
    static const auto data = std::make_unique<OrderBenchData>(benchPostgresServer(), 50000, 4);
    return data.get();
}

void BM_OpenPendingListPostgres(benchmark::State& state) {
    // Without a server the benchmark is reported as skipped with an error and times nothing.
    if (benchPostgresServer().empty()) {
        state.SkipWithError("NIMBO_BENCH_PG not set");
        return;
    }
    OrderBenchData* data = nullptr;
    try {
        data = postgresDatabase();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    data::RowSet rows;
    for (auto _ : state) {
        routing::openOrderList(data->db(), routing::OrderList::Pendentes, 1, data->from(),
                               data->to(), rows);
        benchmark::DoNotOptimize(rows.rowCount());
    }
    state.counters["rows"] = static_cast<double>(rows.rowCount());
}
BENCHMARK(BM_OpenPendingListPostgres)->Unit(benchmark::kMillisecond);

// A list of 100 000 orders as the grids hold it (tick column and a dozen other columns).
data::RowSet bigList(size_t rows) {
    // Twelve columns; only SEQUENCIAL_PEDIDO (1 upward), RAZAO_SOCIAL and DATA_EMISSAO (cycling
    // through 30 consecutive days by i % 30) differ between rows.
    data::Result r;
    r.columns = {"SEQUENCIAL_PEDIDO",
                 "RAZAO_SOCIAL",
                 "NOME_FANTAZIA",
                 "BAIRRO",
                 "CIDADE",
                 "REPRESENTANTE",
                 "DATA_EMISSAO",
                 "DATA_ENTREGA",
                 "TOTAL_PESO",
                 "TOTAL_QTDE",
                 "NOME",
                 "SITUACAO"};
    r.rows.reserve(rows);
    for (size_t i = 0; i < rows; ++i)
        r.rows.push_back({Value(static_cast<double>(i + 1)), Value("CLIENTE " + std::to_string(i)),
                          Value("FANTASIA"), Value("CENTRO"), Value("CAMPINAS"), Value("REPRES"),
                          Value(DateTime(45300.0 + static_cast<double>(i % 30))),
                          Value(DateTime(45301.0)), Value(123.45), Value(7.0), Value("NORTE"),
                          Value("L")});
    data::RowSet set;
    // Loaded with routing::kTickColumn as the tick column, then returned by value.
    set.load(std::move(r), routing::kTickColumn);
    return set;
}

void BM_TickAll100k(benchmark::State& state) {
    data::RowSet rows = bigList(100000);
    // Ticking and unticking in turn makes every iteration change all 100 000 rows instead of
    // re-ticking rows already ticked.
    bool on = true;
    for (auto _ : state) {
        if (on)
            rows.tickAllVisible();
        else
            rows.untickAllVisible();
        on = !on;
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_TickAll100k)->Unit(benchmark::kMillisecond);

void BM_InvertFiltered100k(benchmark::State& state) {
    data::RowSet rows = bigList(100000);
    // Keeps even row indices; the rowCount() term is true for any non-empty set, so 50 000 of the
    // 100 000 rows stay visible, which is the items count below.
    rows.setFilter([](const data::RowSet& rs, size_t r) { return r % 2 == 0 && rs.rowCount(); });
    for (auto _ : state) rows.invertVisible();
    state.SetItemsProcessed(state.iterations() * 50000);
}
BENCHMARK(BM_InvertFiltered100k)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nimbo::bench

int main(int argc, char** argv) {
    // Uses the offscreen Qt platform unless the caller chose one, so the benchmarks run without a
    // display; the QApplication lives until every benchmark has run.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Arguments Google Benchmark does not recognise end the program with status 1 before any
    // benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
