// The pending-list and sent-list runs on a PathFind company (layout 3).
#include <chrono>
#include <exception>
#include <thread>

#include "core/errors.h"
#include "data/shared_routines.h"
#include "export_run_fixture.h"
#include "routing/integration_status.h"

namespace nimbo::test {
namespace {

using routing::OrderTab;
using routing::ResultadoExportacao;
using Kind = ScriptedDialogs::Kind;
using Situacao = ResultadoExportacao::Situacao;
namespace fs = std::filesystem;

class ExportRun : public ExportRunTest {
  protected:
    // The file path in the export folder with the fixed run date, e.g. ("REMESSA_PEDIDO", "_1")
    // gives folder/REMESSA_PEDIDO-14-12-2026_1.txt.
    std::string datedPath(const std::string& base, const std::string& counter = "") {
        return (folder_ / (base + "-14-12-2026" + counter + ".txt")).string();
    }
};

TEST_P(ExportRun, PendingRunWritesTheFilesAndRecordsTheTickedOrders) {
    for (double seq : {1, 2, 3}) fx->addOrder({.sequencial = seq});
    // Order 2 is left unticked, to check that it stays pending.
    openAndTick(OrderTab::Pendentes, {1, 3});

    const ResultadoExportacao r = routing::gerarPendentes(*session_);

    EXPECT_EQ(r.situacao, Situacao::Concluida);
    const std::string pedidos = datedPath("REMESSA_PEDIDO");
    // r.arquivos lists the customers, products and orders files, in that order.
    EXPECT_EQ(r.arquivos, (std::vector<std::string>{datedPath("REMESSA_CLIENTE"),
                                                    datedPath("REMESSA_PRODUTO"), pedidos}));
    EXPECT_EQ(r.pedidosRegistrados, 2u);
    EXPECT_EQ(statusRows(), (std::vector<std::string>{"1|L|E|" + pedidos, "3|L|E|" + pedidos}));
    // The scratch key holds exactly the ticked orders.
    EXPECT_EQ(scratchOrders(), (std::vector<double>{1, 3}));
    // Two order lines in the orders file, each with its one item.
    const std::string bytes = bytesOf(pedidos);
    // Each ticked order gives one line in the orders file.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 2);
    EXPECT_EQ(dialogs_.texts(Kind::Confirmation),
              std::vector<std::string>{"Confirma a geração dos Arquivos de Roteirização de Remessa "
                                       "para os pedidos selecionados?"});
    EXPECT_EQ(dialogs_.texts(Kind::Information),
              std::vector<std::string>{"Arquivos gerados com sucesso!"});
    // The lists were searched again: the sent orders left the pending list.
    EXPECT_EQ(session_->pedidos().rowCount(), 1u);
    EXPECT_EQ(session_->pedidos().value(0, "SEQUENCIAL_PEDIDO").asDouble(), 2);
}

TEST_P(ExportRun, DeclinedConfirmationWritesNothing) {
    fx->addOrder({.sequencial = 1});
    openAndTick(OrderTab::Pendentes, {1});
    // One queued "no" answers this run's question instead of the default yes.
    dialogs_.queueConfirmation(false);
    EXPECT_EQ(routing::gerarPendentes(*session_).situacao, Situacao::Recusada);
    EXPECT_TRUE(filesInFolder().empty());
    EXPECT_TRUE(statusRows().empty());
    EXPECT_TRUE(scratchOrders().empty());
}

TEST_P(ExportRun, RulesStopTheRunWithTheirMessage) {
    fx->addOrder({.sequencial = 1});
    struct Case {
        const char* folder;
        std::vector<double> ticked;
        const char* message;
    };
    const std::string folder = folder_.string();
    const std::string setting =
        "OPERAÇÃO NÃO PERMITIDA! O \"Caminho Arquivo Exportação\" dos Parâmetros Venda aba "
        "\"Roteirização\" (CAMINHO_GRAVACAO_ARQUIVO_EXP) ";
    const std::string lineBreak = setting + "contém uma quebra de linha. Por favor verifique.";
    const std::string blanks = setting + "termina com espaços em branco. Por favor verifique.";
    // A folder name that a pasted value brought a line end or blanks into is refused, never
    // created under a name the planner does not watch.
    const std::string withNewLine = folder + "\n", withCr = folder + "\rX",
                      withSpace = folder + " ", withTab = folder + "\t";
    // Damaged folder values each give their own message; the last case keeps a good folder but
    // ticks nothing.
    const Case cases[] = {
        {withNewLine.c_str(), {1}, lineBreak.c_str()},
        {withCr.c_str(), {1}, lineBreak.c_str()},
        {withSpace.c_str(), {1}, blanks.c_str()},
        {withTab.c_str(), {1}, blanks.c_str()},
        {"   ",
         {1},
         "OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo Exportação\" nos "
         "Parâmetros Venda aba \"Roteirização\". Por favor verifique."},
        {folder.c_str(),
         {},
         "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um pedido. Por favor "
         "verifique."},
    };
    // The folder's rules are one for every planner (generic, Visilog, PathFind, Roadnet).
    for (double layout : {3.0, 1.0, 2.0, 5.0}) {
        setLayout(layout);
        for (const Case& c : cases) {
            // The empty-selection case is checked for layout 3 only.
            if (c.ticked.empty() && layout != 3.0) continue;
            SCOPED_TRACE(std::to_string(layout) + " " + c.message);
            // Writes the damaged folder value into the parameters before each case.
            exec("UPDATE NIMBO_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = :C",
                 {{"C", std::string(c.folder)}});
            session_->reopenParametros();
            // An empty list ticks nothing, which is what the empty-selection case needs.
            openAndTick(OrderTab::Pendentes, c.ticked);
            dialogs_.clear();
            EXPECT_THROW(routing::gerarPendentes(*session_), Abort);
            EXPECT_EQ(dialogs_.texts(Kind::Error), std::vector<std::string>{c.message});
            EXPECT_TRUE(filesInFolder().empty());
            EXPECT_TRUE(statusRows().empty());
            // A refused folder must not have been created on disk under its damaged name.
            EXPECT_FALSE(fs::exists(c.folder)) << "a folder made under the damaged name";
        }
    }
}

// A relative export folder is taken from the working directory, and the run writes and
// reports absolute paths, whatever the planner.
TEST_P(ExportRun, RelativeFolderIsTakenFromTheWorkingDirectory) {
    // The working directory belongs to the whole process, so it is restored however the test
    // leaves.
    struct Restore {
        fs::path before = fs::current_path();
        ~Restore() { fs::current_path(before); }
    } restore;
    fs::create_directories(work_ / "trabalho");
    fs::current_path(work_ / "trabalho");
    // 'outra/../saida' resolves to saida under the working directory.
    const fs::path expected = fs::current_path() / "saida";
    exec("UPDATE NIMBO_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = 'outra/../saida'");
    double order = 0;
    for (Value layout : {Value(1.0), Value(3.0), Value(5.0)}) {
        SCOPED_TRACE(layout.asString());
        // A new order each pass, because the order sent in the earlier pass has left the pending
        // list.
        fx->addOrder({.sequencial = ++order});
        setLayout(layout);
        openAndTick(OrderTab::Pendentes, {order});
        const ResultadoExportacao r = routing::gerarPendentes(*session_);
        EXPECT_EQ(r.situacao, Situacao::Concluida);
        ASSERT_FALSE(r.arquivos.empty());
        for (const std::string& path : r.arquivos) {
            EXPECT_EQ(fs::path(path).parent_path(), expected) << path;
            EXPECT_TRUE(fs::exists(path)) << path;
        }
    }
    // The ".." is resolved without ever creating 'outra'.
    EXPECT_FALSE(fs::exists(work_ / "trabalho" / "outra"));
}

TEST_P(ExportRun, ScratchKeyTakesTheWholeListRecordsOnlyWhatTheGridShows) {
    for (double seq : {1, 2, 3}) fx->addOrder({.sequencial = seq});
    data::RowSet& rows = openAndTick(OrderTab::Pendentes, {1, 2});
    // The filter hides order 2, but order 2 stays ticked.
    rows.setFilter([](const data::RowSet& rs, size_t r) {
        return rs.value(r, "SEQUENCIAL_PEDIDO").asDouble() != 2;
    });

    const ResultadoExportacao r = routing::gerarPendentes(*session_);

    ASSERT_EQ(r.situacao, Situacao::Concluida);
    // The scratch key takes every ticked order, including the hidden one.
    EXPECT_EQ(scratchOrders(), (std::vector<double>{1, 2}));
    const std::string pedidos = datedPath("REMESSA_PEDIDO");
    const std::string bytes = bytesOf(pedidos);
    // The file holds both orders, while only the visible one is recorded.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 2);  // both orders in the file
    EXPECT_EQ(statusRows(), std::vector<std::string>{"1|L|E|" + pedidos});
}

TEST_P(ExportRun, TicksOnlyAmongHiddenRowsFillTheScratchKeyAndNothingElse) {
    for (double seq : {1, 2}) fx->addOrder({.sequencial = seq});
    data::RowSet& rows = openAndTick(OrderTab::Pendentes, {2});
    rows.setFilter([](const data::RowSet& rs, size_t r) {
        return rs.value(r, "SEQUENCIAL_PEDIDO").asDouble() == 1;
    });
    // Only a hidden row is ticked, so the run ends with NadaSelecionado after the confirmation.
    // The scratch key is still filled.
    EXPECT_EQ(routing::gerarPendentes(*session_).situacao, Situacao::NadaSelecionado);
    EXPECT_EQ(scratchOrders(), std::vector<double>{2});
    EXPECT_TRUE(filesInFolder().empty());
    EXPECT_TRUE(statusRows().empty());
    EXPECT_EQ(dialogs_.messages().size(), 1u);  // the confirmation only
}

TEST_P(ExportRun, SendingAgainFromTheSentListRewritesTheOneRow) {
    fx->addOrder({.sequencial = 1});
    openAndTick(OrderTab::Pendentes, {1});
    ASSERT_EQ(routing::gerarPendentes(*session_).situacao, Situacao::Concluida);
    // The order's situation changes between runs, to check that the sent-list run copies the new
    // value.
    exec("UPDATE NIMBO_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 1");

    openAndTick(OrderTab::Enviados, {1});
    dialogs_.clear();
    const ResultadoExportacao r = routing::gerarEnviados(*session_);

    ASSERT_EQ(r.situacao, Situacao::Concluida);
    EXPECT_EQ(dialogs_.texts(Kind::Confirmation),
              std::vector<std::string>{
                  "Confima a geração dos Arquivos de Remessa para os pedidos selecionados?"});
    // Same day, so the second orders file counts up; the first is kept.
    EXPECT_EQ(statusRows(), std::vector<std::string>{"1|F|E|" + datedPath("REMESSA_PEDIDO", "_1")});
    EXPECT_TRUE(fs::exists(datedPath("REMESSA_PEDIDO")));
    // The reloaded sent list shows the new file name.
    EXPECT_EQ(session_->pedidosEnviados().value(0, "NOME_ARQUIVO").asString(),
              datedPath("REMESSA_PEDIDO", "_1"));
}

// The window and the batch command send the same order at the same moment: the second to
// record it waits for the first and then rewrites its row, it does not fail with a
// duplicate key.
TEST_P(ExportRun, TwoSessionsRecordingTheSameOrderAtOnceBothSucceed) {
    fx->addOrder({.sequencial = 1});
    auto other = testDatabase().openDatabase();
    // Order 1, situation "L", integration "E".
    const routing::SituacaoPedidoEnviado pedido{1, "L", "E"};

    // The first session's open transaction holds order 1's row until it commits.
    database().startTransaction();
    routing::AtualizaPedidoIntegracao(database(), pedido, "janela.txt");
    std::exception_ptr failure;
    std::thread batch([&] {
        try {
            other->startTransaction();
            routing::AtualizaPedidoIntegracao(*other, pedido, "lote.txt");
            other->commit();
        } catch (...) {
            // The exception is kept and rethrown on the main thread so the test can report it.
            failure = std::current_exception();
            other->rollback();
        }
    });
    // The second session is waiting on the first one's row (the server shows its lock
    // wait; the embedded database makes it wait to begin).
    if (GetParam() == BackendKind::PostgreSQL) {
        auto watcher = testDatabase().openSession();
        // Polls for up to 500 × 20 ms, 10 s in all, until some session in this database is waiting
        // on a lock.
        for (int i = 0; i < 500; ++i) {
            auto r = watcher->run(
                "SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'"
                " AND datname = current_database()",
                {});
            if (r.rows[0][0].asDouble() > 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    } else {
        // The embedded backend has no view to poll, so the test waits a fixed 200 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // Committing releases the row, and the batch session then goes on to rewrite it.
    database().commit();
    batch.join();

    try {
        // The batch thread's failure is rethrown here so the test reports its message.
        if (failure) std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        FAIL() << "the second session failed: " << e.what();
    }
    // The batch session committed last, so its file name is on the one row.
    EXPECT_EQ(statusRows(), std::vector<std::string>{"1|L|E|lote.txt"});
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(ExportRun);

}  // namespace
}  // namespace nimbo::test
