// A run that fails anywhere leaves its orders pending and none of its files in the folder.
#include <fstream>

#include "export_run_fixture.h"

namespace nimbo::test {
namespace {

using routing::OrderTab;
using routing::ResultadoExportacao;
using Kind = ScriptedDialogs::Kind;
using Situacao = ResultadoExportacao::Situacao;
namespace fs = std::filesystem;

class ExportRunFailures : public ExportRunTest {};

TEST_P(ExportRunFailures, FolderThatCannotBeCreatedLeavesTheOrdersPending) {
    fx->addOrder({.sequencial = 1});
    fs::create_directories(folder_.parent_path());
    std::ofstream(folder_.parent_path() / "arquivo").put('x');
    exec("UPDATE NIMBO_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = :C",
         {{"C", (folder_.parent_path() / "arquivo" / "exportacao").string()}});
    for (Value layout : {Value(3.0), Value(5.0), Value(1.0)}) {
        SCOPED_TRACE(layout.asString());
        dialogs_.clear();
        setLayout(layout);
        openAndTick(OrderTab::Pendentes, {1});
        const ResultadoExportacao r = routing::gerarPendentes(*session_);
        EXPECT_EQ(r.situacao, Situacao::Falhou);
        EXPECT_TRUE(r.arquivos.empty());
        const auto errors = dialogs_.texts(Kind::Error);
        ASSERT_EQ(errors.size(), 1u);  // the first writer's, the others did not run
        EXPECT_EQ(
            errors[0].rfind("Não foi possível gerar o arquivo de remessa para clientes! \r", 0),
            0u);
        EXPECT_TRUE(statusRows().empty());
        EXPECT_EQ(session_->pedidos().rowCount(), 1u);
    }
}

// The files a run wrote before its orders file failed are taken away with it: nothing of
// the run stays in the folder, not even under a temporary name.
TEST_P(ExportRunFailures, OrdersFileThatFailsTakesTheRunsOtherFilesAway) {
    fx->addOrder({.sequencial = 1});
    fx->addOrder({.sequencial = 2});
    setLayout(3.0);
    openAndTick(OrderTab::Pendentes, {1, 2});
    // Only the orders source reads the representatives: take them away once the list is
    // open, and the customers and products files are written before the orders file fails.
    exec("DROP TABLE NIMBO_FIN.REPRESENTANTE");
    for (Value layout : {Value(3.0), Value(5.0)}) {
        SCOPED_TRACE(layout.asString());
        setLayout(layout);
        dialogs_.clear();
        fs::remove_all(folder_);
        const ResultadoExportacao r = routing::gerarPendentes(*session_);
        EXPECT_EQ(r.situacao, Situacao::Falhou);
        const auto errors = dialogs_.texts(Kind::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(
            errors[0].rfind("Não foi possível gerar o arquivo de remessa para pedidos! \r", 0), 0u);
        EXPECT_TRUE(dialogs_.texts(Kind::Information).empty());
        EXPECT_TRUE(statusRows().empty());
        EXPECT_EQ(filesInFolder(), std::vector<std::string>{});
        EXPECT_TRUE(r.arquivos.empty());
        EXPECT_EQ(session_->pedidos().rowCount(), 2u);
    }
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(ExportRunFailures);

// A status write that fails takes the whole recording back: no order of the run is recorded,
// no file of it reaches the folder, the person is told what failed and never that the files
// were made, and the lists are searched again.
TEST_P(ExportRunFailures, StatusWriteThatFailsRecordsAndPublishesNothing) {
    for (double p : {1.0, 2.0, 3.0}) fx->addOrder({.sequencial = p});
    setLayout(3.0);
    if (GetParam() == BackendKind::SQLite) {
        exec(
            "CREATE TRIGGER NIMBO_VEN.TG_RECUSA_PEDIDO BEFORE INSERT ON PEDIDO_INTEGRACAO "
            "WHEN NEW.SEQUENCIAL_PEDIDO = 2 BEGIN SELECT RAISE(ABORT, 'pedido recusado'); END");
    } else {
        exec(
            "CREATE FUNCTION nimbo_ven.recusa_pedido() RETURNS trigger LANGUAGE plpgsql AS "
            "$$ BEGIN IF NEW.sequencial_pedido = 2 THEN RAISE EXCEPTION 'pedido recusado'; "
            "END IF; RETURN NEW; END $$");
        exec(
            "CREATE TRIGGER tg_recusa_pedido BEFORE INSERT ON nimbo_ven.pedido_integracao "
            "FOR EACH ROW EXECUTE FUNCTION nimbo_ven.recusa_pedido()");
    }
    openAndTick(OrderTab::Pendentes, {1, 2, 3});
    const ResultadoExportacao r = routing::gerarPendentes(*session_);
    EXPECT_EQ(r.situacao, Situacao::Falhou);
    EXPECT_TRUE(r.arquivos.empty());
    EXPECT_EQ(r.pedidosRegistrados, 0u);
    EXPECT_TRUE(statusRows().empty());
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{});
    EXPECT_FALSE(database().inTransaction());
    const auto errors = dialogs_.texts(Kind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Não foi possível registrar os pedidos como enviados!", 0), 0u)
        << errors[0];
    EXPECT_NE(errors[0].find("pedido recusado"), std::string::npos) << errors[0];
    EXPECT_TRUE(dialogs_.texts(Kind::Information).empty());
    EXPECT_EQ(session_->pedidos().rowCount(), 3u);
}

// The embedded database's disk fills up while the orders are recorded: the person reads that,
// in the error window's words, and not a later failure of the undo that hid it; nothing of
// the run is recorded or published.
TEST_P(ExportRunFailures, FullDatabaseDiskIsTheErrorThePersonReads) {
    if (GetParam() != BackendKind::SQLite) GTEST_SKIP() << "the page limit is the embedded one's";
    std::vector<double> all;
    for (int p = 1; p <= 150; ++p) {
        fx->addOrder({.sequencial = double(p)});
        all.push_back(p);
    }
    setLayout(5.0);
    openAndTick(OrderTab::Pendentes, all);
    // Once the run's files are reserved, the sales database may not grow by a page.
    int reserved = 0;
    session_->setStepHook([&](const char* step) {
        if (std::string(step) != "reservado" || ++reserved != 3) return;
        const auto pages =
            database().backend().run("PRAGMA NIMBO_VEN.page_count", {}).rows.at(0).at(0);
        database().backend().runScript("PRAGMA NIMBO_VEN.max_page_count = " +
                                       std::to_string(static_cast<long long>(pages.asDouble())));
    });
    const ResultadoExportacao r = routing::gerarPendentes(*session_);
    EXPECT_EQ(r.situacao, Situacao::Falhou);
    const auto errors = dialogs_.texts(Kind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Não foi possível registrar os pedidos como enviados!", 0), 0u)
        << errors[0];
    EXPECT_NE(errors[0].find("Não há espaço livre no disco do banco de dados"), std::string::npos)
        << errors[0];
    EXPECT_EQ(errors[0].find("savepoint"), std::string::npos) << errors[0];
    EXPECT_TRUE(dialogs_.texts(Kind::Information).empty());
    EXPECT_TRUE(statusRows().empty());
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{});
}

}  // namespace
}  // namespace nimbo::test
