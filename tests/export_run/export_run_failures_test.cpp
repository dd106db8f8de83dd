// A writer that fails leaves its orders pending: no integration row is written for the run.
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
    for (Value layout : {Value(3.0), Value(5.0)}) {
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

TEST_P(ExportRunFailures, OrdersFileThatFailsLeavesTheOrdersPending) {
    struct Case {
        Value layout;
        std::vector<std::string> kept;  // the files written before the orders file failed
    };
    const Case cases[] = {{3.0, {"REMESSA_CLIENTE", "REMESSA_PRODUTO"}},
                          {5.0, {"REMESSA_CLIENTE"}}};
    fx->addOrder({.sequencial = 1});
    fx->addOrder({.sequencial = 2});
    setLayout(3.0);
    openAndTick(OrderTab::Pendentes, {1, 2});
    // Only the orders source reads the representatives: take them away once the list is
    // open, and the customers and products files still come out.
    exec("DROP TABLE NIMBO_FIN.REPRESENTANTE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout.asString());
        setLayout(c.layout);
        dialogs_.clear();
        fs::remove_all(folder_);
        const ResultadoExportacao r = routing::gerarPendentes(*session_);
        EXPECT_EQ(r.situacao, Situacao::Falhou);
        const auto errors = dialogs_.texts(Kind::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(
            errors[0].rfind("Não foi possível gerar o arquivo de remessa para pedidos! \r", 0), 0u);
        EXPECT_TRUE(dialogs_.texts(Kind::Information).size() <= 1u);  // Roadnet's customers file
        EXPECT_TRUE(statusRows().empty());
        std::vector<std::string> bases;
        for (const std::string& f : filesInFolder()) bases.push_back(f.substr(0, f.find('-')));
        EXPECT_EQ(bases, c.kept);
        EXPECT_EQ(r.arquivos.size(), c.kept.size());
    }
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(ExportRunFailures);

// A status write that fails ends the loop: the orders before it keep their rows, the one
// that failed and those after it stay pending, and the lists are searched again.
TEST_P(ExportRunFailures, StatusWriteThatFailsKeepsTheRowsBeforeIt) {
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
    EXPECT_THROW(routing::gerarPendentes(*session_), std::exception);
    const auto rows = statusRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].substr(0, 2), "1|");
    EXPECT_FALSE(database().inTransaction());
    // Searched again after the failure: order 1 left the pending list.
    EXPECT_EQ(session_->pedidos().rowCount(), 2u);
}

}  // namespace
}  // namespace nimbo::test
