// PathFind and Roadnet remittance of 10 000 ticked orders of 4 items on the embedded
// database, against a bare run of the same sources writing the same bytes; and the whole
// "Gerar" run of the pending list on the same orders (writers, integration rows, the list
// searched again).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/progress.h"
#include "core/scripted_dialogs.h"
#include "data/backend.h"
#include "data/database.h"
#include "data/query.h"
#include "data/shared_routines.h"
#include "data/transaction.h"
#include "routing/export_run.h"
#include "routing/remittance/U_ExportacaoPathFindClientes.h"
#include "routing/remittance/U_ExportacaoPathFindPedidos.h"
#include "routing/remittance/U_ExportacaoPathFindProdutos.h"
#include "routing/remittance/U_ExportacaoRoadnetClientes.h"
#include "routing/remittance/U_ExportacaoRoadnetPedidos.h"
#include "routing/remittance/remittance_sources.h"
#include "routing/routing_session.h"

namespace {

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::remittance;

// Every benchmark reports items as orders, so throughput is in orders per second.
constexpr int kOrders = 10000;
constexpr int kItems = 4;
// Orders spread over the customers as 1 + o % kCustomers, ten orders each.
constexpr int kCustomers = 1000;
constexpr int kProducts = 50;

// "P" and the number (appended: GCC 12 warns falsely of overlapping copies for the short
// literal put in front of a temporary).
std::string productCode(int n) {
    std::string s = "P";
    s += std::to_string(n);
    return s;
}

// One database shared by every benchmark here, kept in a temporary folder named after the process
// id so two runs at once do not collide; filled once and deleted with the folder in the
// destructor.
struct Bench {
    fs::path root =
        fs::temp_directory_path() / ("nimbo-remittance-bench-" + std::to_string(getpid()));
    data::Database db;
    ScriptedDialogs dialogs;
    NullProgress progress;

    Bench() {
        // Clears anything left under the same path before the database is opened.
        fs::remove_all(root);
        db.adoptOwn(data::openSqliteFolder((root / "db").string(), true));
        // The whole fill is committed once, at the end of the constructor.
        data::Transaction fill(db);
        data::executeSql(
            db,
            "INSERT INTO NIMBO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'EMPRESA')");
        data::executeSql(db,
                         "INSERT INTO NIMBO_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL) "
                         "VALUES (1, 'REPRESENTAÇÃO COMERCIAL LTDA')");
        // What the pending list joins besides: the company's routing parameters (orders
        // released "L", filtered by delivery date), the state, the order category and the
        // customer type.
        data::executeSql(
            db,
            "INSERT INTO NIMBO_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS,"
            " ROTEIRIZAR_PEDIDOS, ROTEIRIZAR_PEDIDOS_FILTRO,"
            " CAMINHO_GRAVACAO_ARQUIVO_EXP) VALUES (1, 3, 'L', 'T', :P)",
            {{"P", folder()}});
        // The state, the order category and the customer type each get a single row, which every
        // customer and order points to.
        data::executeSql(db, "INSERT INTO NIMBO_MAT.ESTADO (UF, NOME) VALUES ('SP', 'SÃO PAULO')");
        data::executeSql(db,
                         "INSERT INTO NIMBO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO,"
                         " DESCRICAO, CONSULTA_SIT_CLIENTE_SEFAZ) VALUES (1, 'VENDA', 0)");
        data::executeSql(db,
                         "INSERT INTO NIMBO_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, DESCRICAO)"
                         " VALUES (1, 'MERCADO')");
        for (int c = 1; c <= kCustomers; ++c)
            data::executeSql(
                db,
                "INSERT INTO NIMBO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ENDERECO, NUMERO,"
                " BAIRRO, CIDADE, UF, CEP, LATITUDE, LONGITUDE, SITUACAO, CGC,"
                " SEQUENCIAL_TIPO_CLIENTE)"
                " VALUES (:C, :R, 'RUA SÃO JOÃO DAS FLORES', '123', 'CENTRO', 'SÃO PAULO',"
                " 'SP', '01.234-567', '-23.55052', '-46.633308', 'A', '12.345.678/0001-90', 1)",
                {{"C", c}, {"R", "AÇOUGUE & MERCEARIA (FILIAL " + std::to_string(c) + ")"}});
        // Product codes run P1001 to P1050; every fifth product is classified 'CCO', the others
        // 'CRT'.
        for (int p = 1; p <= kProducts; ++p)
            data::executeSql(
                db,
                "INSERT INTO NIMBO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO,"
                " SEQUENCIAL_LINHA, SITUACAO, TIPO_CLASSIFICACAO, QUANTIDADE_CAIXA, PESO_BRUTO,"
                " PESO_LIQUIDO, CODIGO_UNIDADE_MEDIDA) VALUES (:S, :C, :D, 1, 0, :T, 12, 10.5, 10, "
                "'CX')",
                {{"S", p},
                 {"C", productCode(1000 + p)},
                 {"D", "PRODUTO BOVINO " + std::to_string(p)},
                 {"T", p % 5 == 0 ? "CCO" : "CRT"}});
        // Item ids run on across orders, 1 to 40 000, so each is unique.
        int item = 0;
        for (int o = 1; o <= kOrders; ++o) {
            // The order number equals its id; order 1 goes to customer 2 and order 1000 to
            // customer 1. The delivery date matches the period gerarPendentes selects.
            data::executeSql(
                db,
                "INSERT INTO NIMBO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, NUMERO_PEDIDO,"
                " CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SITUACAO,"
                " FECHADO, DATA_ENTREGA)"
                " VALUES (:S, 1, :S, :C, 1, 1, 'L', 1, '2026-12-15 00:00:00')",
                {{"S", o}, {"C", 1 + o % kCustomers}});
            // For order 1 the four items take P1002, P1009, P1016 and P1023 ((1 + 7i) % 50 added
            // to 1001), with quantities 2 to 5; quantities always stay between 1 and 9.
            for (int i = 0; i < kItems; ++i)
                data::executeSql(
                    db,
                    "INSERT INTO NIMBO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO,"
                    " CODIGO_PRODUTO, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO, TIPO_UNIDADE_MEDIDA)"
                    " VALUES (:I, :S, :P, :Q, 12.5, 0, 'U')",
                    {{"I", ++item},
                     {"S", o},
                     {"P", productCode(1001 + (o + i * 7) % kProducts)},
                     {"Q", 1 + (o + i) % 9}});
        }
        for (int o = 1; o <= kOrders; ++o) data::GravaClausulaIn(db, 1, static_cast<double>(o));
        fill.commit();
    }
    // As the instance is a function-local static, this runs at program exit and removes the
    // database too.
    ~Bench() { fs::remove_all(root); }

    // The same folder is stored as the company's export path in the parameters row.
    std::string folder() const { return (root / "exportacao").string(); }
    // Each run starts with no files from a previous one.
    void clearFolder() const { fs::remove_all(folder()); }
};

// Built at first use, before the first benchmark's timed loop, so the fill is never timed.
Bench& bench() {
    static Bench b;
    return b;
}

// Read in binary mode so the bytes stay exactly as the writers wrote them.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The four sources are built anew each iteration and handed to the writers; the && chain stops at
// the first writer that returns false.
void BM_PathFindRemessa(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        b.clearFolder();
        auto clientes = qryRemessaCliente(b.db);
        auto produtos = qryRemessaProduto(b.db);
        auto pedidos = qryRemessaPedido(b.db);
        auto itens = qryRemessaItensPedido(b.db);
        bool ok =
            GeraRemessaClientesPathFind(b.db, b.dialogs, b.progress, b.folder(), 1, clientes) &&
            GeraRemessaProdutosPathFind(b.db, b.dialogs, b.progress, b.folder(), 1,
                                        ModoProdutos::Remessa, produtos) &&
            GeraRemessaPedidosPathFind(b.db, b.dialogs, b.progress, b.folder(), 1, pedidos, itens);
        if (!ok) state.SkipWithError("writer failed");
    }
    state.SetItemsProcessed(state.iterations() * kOrders);
}

// Same as PathFind, without the product source or writer.
void BM_RoadnetRemessa(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        b.clearFolder();
        auto clientes = qryRemessaCliente(b.db);
        auto pedidos = qryRemessaPedido(b.db);
        auto itens = qryRemessaItensPedido(b.db);
        bool ok =
            GeraRemessaClientesRoadnet(b.db, b.dialogs, b.progress, b.folder(), 1, clientes) &&
            GeraRemessaPedidosRoadnet(b.db, b.dialogs, b.progress, b.folder(), 1, pedidos, itens);
        if (!ok) state.SkipWithError("writer failed");
    }
    state.SetItemsProcessed(state.iterations() * kOrders);
}

// The same sources opened the same way, and the bytes the writers wrote put out as they
// are: what the writers add on top is the formatting, the code page and the file rules.
void bareRun(benchmark::State& state, bool withProducts) {
    // The real writers run once, untimed, only to learn which files they write and what bytes
    // those files hold.
    Bench& b = bench();
    b.clearFolder();
    std::vector<std::string> paths;
    {
        // These sources live only in this block; the timed loop builds its own.
        auto clientes = qryRemessaCliente(b.db);
        auto produtos = qryRemessaProduto(b.db);
        auto pedidos = qryRemessaPedido(b.db);
        auto itens = qryRemessaItensPedido(b.db);
        // The last argument collects the path of each file the writer wrote.
        GeraRemessaClientesPathFind(b.db, b.dialogs, b.progress, b.folder(), 1, clientes, &paths);
        if (withProducts)
            GeraRemessaProdutosPathFind(b.db, b.dialogs, b.progress, b.folder(), 1,
                                        ModoProdutos::Remessa, produtos, &paths);
        GeraRemessaPedidosPathFind(b.db, b.dialogs, b.progress, b.folder(), 1, pedidos, itens,
                                   &paths);
    }
    std::string bytes;
    for (const auto& p : paths) bytes += contentOf(p);
    // Written inside the export folder and overwritten by each iteration.
    const std::string out = (fs::path(b.folder()) / "bare.txt").string();
    for (auto _ : state) {
        // Binds the company, opens the source and reads its record count so the work is not
        // optimised away; the query is returned open so the orders can be walked.
        auto open = [&](RemittanceQuery q) {
            q.bind("CODIGO_EMPRESA", 1.0);
            q.open();
            benchmark::DoNotOptimize(q.recordCount());
            return q;
        };
        open(qryRemessaCliente(b.db));
        if (withProducts) open(qryRemessaProduto(b.db));
        auto pedidos = open(qryRemessaPedido(b.db));
        auto itens = qryRemessaItensPedido(b.db);
        // One item source is bound again and reopened per order: 10 000 opens per iteration.
        for (; !pedidos.eof(); pedidos.next()) {
            itens.bind("CODIGO_EMPRESA", 1.0);
            itens.bind("SEQUENCIAL_PEDIDO", Value(pedidos.field("SEQUENCIAL_PEDIDO").asInt()));
            itens.open();
            benchmark::DoNotOptimize(itens.recordCount());
        }
        // All the bytes go out in a single write; "wb" truncates the file each time.
        std::FILE* f = std::fopen(out.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    state.SetItemsProcessed(state.iterations() * kOrders);
}

// Products are included here and left out for Roadnet, matching the writers each remittance
// benchmark runs.
void BM_BarePathFindSources(benchmark::State& state) {
    bareRun(state, true);
}
void BM_BareRoadnetSources(benchmark::State& state) {
    bareRun(state, false);
}

// The whole pending run of one layout: every iteration starts with no integration rows, no
// files and the 10 000 orders listed and ticked (set up outside the timing).
void gerarPendentes(benchmark::State& state, int layout) {
    Bench& b = bench();
    // Switches the company's layout before the session is built; the caller passes 3 for PathFind
    // and 5 for Roadnet.
    data::executeSql(b.db,
                     "UPDATE NIMBO_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = :L"
                     " WHERE CODIGO_EMPRESA = 1",
                     {{"L", layout}});
    ScriptedDialogs dialogs;
    // Every confirmation the run asks for is answered yes, so no question stops it.
    dialogs.setDefaultConfirmation(true);
    routing::RoutingSession session(b.db, dialogs, b.progress);
    session.selectCompany(1);
    // A one-day period on the delivery date all 10 000 orders share.
    const DateTime entrega = DateTime::fromYmd(2026, 12, 15);
    session.setPeriod(entrega, entrega);
    session.setActiveTab(routing::OrderTab::Pendentes);
    // Removes the integration rows and the files, reopens the pending list and ticks every row;
    // the dialogs are cleared so each run starts with none recorded.
    auto startState = [&] {
        data::executeSql(b.db, "DELETE FROM NIMBO_VEN.PEDIDO_INTEGRACAO");
        b.clearFolder();
        session.openList(routing::OrderTab::Pendentes);
        session.pedidos().tickAllVisible();
        dialogs.clear();
    };
    size_t files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        startState();
        state.ResumeTiming();
        // If the list does not show all 10 000 orders, the run would measure less work, so the
        // benchmark stops.
        if (session.pedidos().rowCount() != static_cast<size_t>(kOrders)) {
            state.SkipWithError("the pending list does not hold every order");
            break;
        }
        routing::ResultadoExportacao r;
        // An exception from the run becomes the skip message instead of ending the program.
        try {
            r = routing::gerarPendentes(session);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        // Success needs a completed run, every order registered and the list empty after the run
        // searches it again.
        if (r.situacao != routing::ResultadoExportacao::Situacao::Concluida ||
            r.pedidosRegistrados != static_cast<size_t>(kOrders) ||
            session.pedidos().rowCount() != 0) {
            state.SkipWithError("the run did not send every order");
            break;
        }
        // Only the last iteration's file count is kept for the counter.
        files = r.arquivos.size();
    }
    // Leaves the orders pending for the other benchmarks.
    data::executeSql(b.db, "DELETE FROM NIMBO_VEN.PEDIDO_INTEGRACAO");
    state.counters["files"] = static_cast<double>(files);
    state.SetItemsProcessed(state.iterations() * kOrders);
}

void BM_GerarPendentesPathFind(benchmark::State& state) {
    gerarPendentes(state, 3);
}
void BM_GerarPendentesRoadnet(benchmark::State& state) {
    gerarPendentes(state, 5);
}

BENCHMARK(BM_PathFindRemessa)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePathFindSources)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoadnetRemessa)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareRoadnetSources)->Unit(benchmark::kMillisecond);
// The two full runs take at least three seconds each, so several iterations are measured.
BENCHMARK(BM_GerarPendentesPathFind)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_GerarPendentesRoadnet)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

// Supplies main, which runs the benchmarks registered above.
BENCHMARK_MAIN();
