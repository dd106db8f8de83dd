// "Envia Pedido" for 1 000 orders of 4 items to the Ravex twin on loopback: the time per
// order, and the share of it spent outside the HTTP round trips (the token cache, the
// request template, the queries, the id updates and the log rows). That share is split in
// two: the time spent waiting on the database (statements, commits and their flushes to the
// disk, counted per order too) and the rest, the request layer itself (building requests,
// the token cache, reading the answers, masking). The same send on an embedded database
// whose commits do not wait for the disk (a copy set so here only) says how much of the
// database's part is durable storage. Beside them, the floor: the same five round trips per
// order made bare through the HTTP client. And "Processa Retorno" for 200 planned routes of
// 10 orders each. Run them interleaved:
//
//   monitoring_bench --benchmark_enable_random_interleaving=true --benchmark_repetitions=5
//
// NIMBO_BENCH_PG=<conninfo> runs the orders and the routes on PostgreSQL too;
// NIMBO_BENCH_SQL_PROFILE=1 prints, for the orders, the time spent in each statement.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "counting_backend.h"
#include "data/query.h"
#include "fake_services.h"
#include "monitoring/integration_registry.h"
#include "monitoring/monitoring_operations.h"
#include "monitoring/route_calls.h"
#include "net/http_client.h"
#include "net/json.h"
#include "order_bench_data.h"
#include "ravex/ravex_twin.h"

namespace nimbo::bench {
namespace {

// NIMBO_BENCH_RAVEX_ORDERS runs fewer (or more) orders, for a quick look or a profile.
const int kOrders = [] {
    const char* v = std::getenv("NIMBO_BENCH_RAVEX_ORDERS");
    return v && std::atoi(v) > 0 ? std::atoi(v) : 1000;
}();
constexpr int kItems = 4;

class NoLines : public monitoring::ProgressLines {
  public:
    void exibirLog(const std::string&, monitoring::LineColour) override {}
};

fake::FakeServices& services() {
    static fake::FakeServices* s = [] {
        auto* f = new fake::FakeServices();
        f->start();
        return f;
    }();
    return *s;
}

// The orders' company plans with Ravex and the service knows its customers, their type and
// the products already: each order is the order call and its four item calls.
void prepareRavex(data::Database& db) {
    const char* const script[] = {
        "UPDATE NIMBO_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 4, LAYOUT_INTEGRACAO = 'X',"
        " ID_API_RAVEX = 1, ID_EMPRESA_RAVEX = '101'",
        "UPDATE NIMBO_FIN.TIPO_CLIENTE SET ID_INTEGRACAO_RAVEX = '1'",
        "UPDATE NIMBO_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = '1'",
        "UPDATE NIMBO_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = '1'",
        "DELETE FROM NIMBO_VEN.PEDIDO_INTEGRACAO",
    };
    for (const char* sql : script) data::executeSql(db, sql);
    data::executeSql(db,
                     "INSERT INTO NIMBO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO,"
                     " SENHA) VALUES (1, 'RAVEX', :URL, 'bench', 'bench-senha')",
                     {{"URL", services().baseUrl() + "/ravex"}});
    const std::pair<const char*, const char*> recursos[] = {
        {"Authenticate", "/api/v1/token"},
        {"enviarPedido", "/api/v1/pedido"},
        {"enviarItensPedido", "/api/v1/pedido/:id_pedido/item"},
        {"obterRotas", "/api/v1/rota?"},
        {"obterItensRota", "/api/v1/rota/:id_rota/itens"},
    };
    int id = 0;
    for (const auto& [nome, caminho] : recursos)
        data::executeSql(db,
                         "INSERT INTO NIMBO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO,"
                         " ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE)"
                         " VALUES (:ID, 1, :NOME, :CAMINHO)",
                         {{"ID", ++id}, {"NOME", nome}, {"CAMINHO", caminho}});
}

// Back to orders Ravex has not seen (outside the timing).
void forgetSent(data::Database& db) {
    db.startTransaction();
    data::executeSql(db, "UPDATE NIMBO_VEN.PEDIDO SET ID_INTEGRACAO_RAVEX = NULL");
    data::executeSql(db, "UPDATE NIMBO_VEN.ITEM_PEDIDO SET ID_INTEGRACAO_RAVEX = NULL");
    data::executeSql(db, "DELETE FROM NIMBO_VEN.PEDIDO_INTEGRACAO");
    data::executeSql(db, "DELETE FROM NIMBO_MAT.INTEGRACAO_LOG");
    // The twin forgets the tokens it gave: the next run logs in again.
    data::executeSql(db, "UPDATE NIMBO_MAT.INTEGRACAO_API SET TOKEN = NULL");
    db.commit();
    dynamic_cast<fake::Twin&>(services().twin("ravex")).reset();
    services().control("ravex").clearLog();
}

std::unique_ptr<data::Backend> counted(std::unique_ptr<data::Backend> backend) {
    return std::make_unique<CountingBackend>(std::move(backend));
}

CountingBackend& counter(data::Database& db) {
    return dynamic_cast<CountingBackend&>(db.backend());
}

// Each data set is made at its first use and removed at exit (folder deleted, server
// database dropped).
OrderBenchData& sqliteOrders() {
    static const std::unique_ptr<OrderBenchData> data = [] {
        auto d = std::make_unique<OrderBenchData>(kOrders, kItems, counted);
        prepareRavex(d->db());
        return d;
    }();
    return *data;
}

// The same orders on a copy whose commits return before the disk has them: the request
// layer and the statements as before, without the flushes. Set here only; the program never
// runs so.
OrderBenchData& sqliteOrdersWithoutSync() {
    static const std::unique_ptr<OrderBenchData> data = [] {
        auto d = std::make_unique<OrderBenchData>(kOrders, kItems, counted);
        std::string pragmas = "PRAGMA main.synchronous = OFF;";
        for (const char* schema : {"NIMBO", "NIMBO_VEN", "NIMBO_FIN", "NIMBO_FIS", "NIMBO_MAT",
                                   "NIMBO_FRO", "NIMBO_RH", "NIMBO_NFE"})
            pragmas += std::string(" PRAGMA ") + schema + ".synchronous = OFF;";
        d->db().backend().runScript(pragmas);
        prepareRavex(d->db());
        return d;
    }();
    return *data;
}

OrderBenchData* postgresOrders() {
    static const std::unique_ptr<OrderBenchData> data = []() -> std::unique_ptr<OrderBenchData> {
        if (benchPostgresServer().empty()) return nullptr;
        auto d = std::make_unique<OrderBenchData>(benchPostgresServer(), kOrders, kItems, counted);
        prepareRavex(d->db());
        return d;
    }();
    return data.get();
}

void sendOrders(benchmark::State& state, OrderBenchData& data) {
    NoLines lines;
    double seconds = 0, outside = 0, database = 0;
    long long statements = 0, commits = 0, draws = 0;
    int failed = 0;
    CountingBackend& count = counter(data.db());
    const char* profile = std::getenv("NIMBO_BENCH_SQL_PROFILE");
    count.setProfiling(profile && *profile == '1');
    for (auto _ : state) {
        state.PauseTiming();
        forgetSent(data.db());
        monitoring::MonitoringSession s(data.db(), lines);
        s.FormShow();
        count.reset();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int pedido = 1; pedido <= kOrders; ++pedido)
            failed += monitoring::enviaPedido(s, 1, pedido).ok() ? 0 : 1;
        const std::chrono::duration<double> total = std::chrono::steady_clock::now() - start;
        seconds += total.count();
        outside += total.count() - std::chrono::duration<double>(s.tempoEmChamadas()).count();
        database += std::chrono::duration<double>(count.counts().time).count();
        statements += count.counts().statements;
        commits += count.counts().commits;
        draws += count.counts().draws;
    }
    if (failed) state.SkipWithError("some orders were not sent");
    // NIMBO_BENCH_SQL_PROFILE=1: where the database's time went, statement by statement (of
    // the last repetition).
    if (profile && *profile == '1')
        for (const auto& [sql, p] : count.perStatement())
            std::fprintf(stderr, "%9.3f ms %6lld x %s\n",
                         std::chrono::duration<double, std::milli>(p.time).count(), p.count,
                         sql.c_str());
    const double orders = static_cast<double>(kOrders) * static_cast<double>(state.iterations());
    state.counters["ms_por_pedido"] = 1000 * seconds / orders;
    state.counters["fora_http_pct"] = 100 * outside / seconds;
    // The outside share split: waiting on the database, and the request layer (the rest).
    state.counters["banco_pct"] = 100 * database / seconds;
    state.counters["camada_pct"] = 100 * (outside - database) / seconds;
    state.counters["sql_por_pedido"] = static_cast<double>(statements) / orders;
    state.counters["commits_por_pedido"] = static_cast<double>(commits) / orders;
    state.counters["sorteios_por_pedido"] = static_cast<double>(draws) / orders;
}

void BM_EnviaPedidoSQLite(benchmark::State& state) {
    sendOrders(state, sqliteOrders());
}
BENCHMARK(BM_EnviaPedidoSQLite)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EnviaPedidoSQLiteSemSync(benchmark::State& state) {
    sendOrders(state, sqliteOrdersWithoutSync());
}
BENCHMARK(BM_EnviaPedidoSQLiteSemSync)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EnviaPedidoPostgreSQL(benchmark::State& state) {
    OrderBenchData* data = postgresOrders();
    if (!data) {
        state.SkipWithError("NIMBO_BENCH_PG not set");
        return;
    }
    sendOrders(state, *data);
}
BENCHMARK(BM_EnviaPedidoPostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1);

// "Processa Retorno": 200 routes of 10 orders on one vehicle, planned for the day after the
// last retrieval.
constexpr int kRoutes = 200;
constexpr int kOrdersPerRoute = 10;
const DateTime kLastRetrieval = DateTime::fromYmd(2024, 3, 11, 8, 0, 0);

void prepareRoutes(OrderBenchData& d) {
    prepareRavex(d.db());
    data::executeSql(d.db(),
                     "INSERT INTO NIMBO_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA,"
                     " ATIVO_INATIVO) VALUES (1, 'RAV 1A23', 'A')");
}

OrderBenchData& routeOrders() {
    static const std::unique_ptr<OrderBenchData> data = [] {
        auto d = std::make_unique<OrderBenchData>(kRoutes * kOrdersPerRoute, 1);
        prepareRoutes(*d);
        return d;
    }();
    return *data;
}

OrderBenchData* postgresRouteOrders() {
    static const std::unique_ptr<OrderBenchData> data = []() -> std::unique_ptr<OrderBenchData> {
        if (benchPostgresServer().empty()) return nullptr;
        auto d =
            std::make_unique<OrderBenchData>(benchPostgresServer(), kRoutes * kOrdersPerRoute, 1);
        prepareRoutes(*d);
        return d;
    }();
    return data.get();
}

// Back to routes not retrieved yet (outside the timing).
void forgetRetrieved(data::Database& db) {
    db.startTransaction();
    for (const char* sql :
         {"UPDATE NIMBO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL",
          "DELETE FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", "DELETE FROM NIMBO_VEN.ROMANEIO",
          "DELETE FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR", "DELETE FROM NIMBO_MAT.INTEGRACAO_LOG",
          "UPDATE NIMBO_MAT.INTEGRACAO_API SET TOKEN = NULL"})
        data::executeSql(db, sql);
    data::executeSql(db,
                     "UPDATE NIMBO_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :P"
                     " WHERE NOME_RECURSO = 'obterRotas'",
                     {{"P", monitoring::textoPonteiro(kLastRetrieval)}});
    db.commit();
    auto& twin = dynamic_cast<fake::RavexTwin&>(services().twin("ravex"));
    twin.reset();
    services().control("ravex").clearLog();
    int pedido = 0;
    for (int r = 0; r < kRoutes; ++r) {
        fake::RavexTwin::Route route{.id = std::to_string(60000 + r),
                                     .placa = "RAV-1A23",
                                     .distanciaMetros = 42000,
                                     .data = "2024-03-11T14:00:00.000Z"};
        for (int o = 1; o <= kOrdersPerRoute; ++o)
            route.paradas.push_back({std::to_string(++pedido), o});
        twin.addRoute(std::move(route));
    }
}

void retrieveRoutes(benchmark::State& state, OrderBenchData& data) {
    NoLines lines;
    double seconds = 0, outside = 0;
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        forgetRetrieved(data.db());
        monitoring::MonitoringSession s(data.db(), lines);
        s.FormShow();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        failed += monitoring::processaRetorno(s, 1).ok() ? 0 : 1;
        const std::chrono::duration<double> total = std::chrono::steady_clock::now() - start;
        seconds += total.count();
        outside += total.count() - std::chrono::duration<double>(s.tempoEmChamadas()).count();
    }
    data::Query count(
        data.db(), "SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO IS NOT NULL");
    count.open();
    const long long attached = count.field(0).asInt();
    if (failed || attached != kRoutes * kOrdersPerRoute)
        state.SkipWithError("the routes were not retrieved whole");
    state.counters["s_por_retorno"] = seconds / state.iterations();
    state.counters["fora_http_pct"] = 100 * outside / seconds;
}

void BM_ProcessaRetornoSQLite(benchmark::State& state) {
    retrieveRoutes(state, routeOrders());
}
BENCHMARK(BM_ProcessaRetornoSQLite)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ProcessaRetornoPostgreSQL(benchmark::State& state) {
    OrderBenchData* data = postgresRouteOrders();
    if (!data) {
        state.SkipWithError("NIMBO_BENCH_PG not set");
        return;
    }
    retrieveRoutes(state, *data);
}
BENCHMARK(BM_ProcessaRetornoPostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor: a login, then per order the order and its four items posted bare.
void BM_RoundTripsBare(benchmark::State& state) {
    net::HttpClient http;
    const std::string api = services().baseUrl() + "/ravex/api/v1";
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dynamic_cast<fake::Twin&>(services().twin("ravex")).reset();
        services().control("ravex").clearLog();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        net::HttpRequest login{.method = "POST",
                               .url = api + "/token",
                               .body = "username=bench&password=bench-senha&grant_type=password",
                               .contentType = "application/x-www-form-urlencoded"};
        const std::string token = net::parseJson(http.send(login).body).value("access_token", "");
        for (int pedido = 1; pedido <= kOrders; ++pedido) {
            net::HttpRequest r{
                .method = "POST",
                .url = api + "/pedido",
                .body = R"({"numero":")" + std::to_string(pedido) + R"(","pontoReferenciaId":"1"})",
                .contentType = "application/json"};
            r.auth = net::HttpAuth::Bearer;
            r.token = token;
            const std::string id = net::parseJson(http.send(r).body)["data"].dump();
            r.url = api + "/pedido/" + id + "/item";
            r.body = R"({"quantidade":"3","valorUnitario":"9.9","produtoId":"1"})";
            for (int i = 0; i < kItems; ++i) benchmark::DoNotOptimize(http.send(r).status);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ms_por_pedido"] = 1000 * seconds / (kOrders * state.iterations());
}
BENCHMARK(BM_RoundTripsBare)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace nimbo::bench

BENCHMARK_MAIN();
