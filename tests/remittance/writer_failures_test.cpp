// A writer that fails says so, leaves no incomplete file and returns no name; files of
// earlier runs are never written over.
#include <fstream>
#include <functional>

#include "remittance_fixture.h"
#include "routing/remittance/U_ExportacaoPathFindClientes.h"
#include "routing/remittance/U_ExportacaoPathFindPedidos.h"
#include "routing/remittance/U_ExportacaoPathFindProdutos.h"
#include "routing/remittance/U_ExportacaoPathFindVeiculos.h"
#include "routing/remittance/U_ExportacaoRoadnetClientes.h"
#include "routing/remittance/U_ExportacaoRoadnetPedidos.h"
#include "routing/remittance/U_ExportacaoRoadnetProdutos.h"
#include "routing/remittance/remittance_sources.h"

namespace nimbo::test {
namespace {

using namespace nimbo::remittance;
using Kind = ScriptedDialogs::Kind;
namespace fs = std::filesystem;

// Runs every remittance writer against the same failure and checks what each one reports.
class WriterFailures : public RemittanceTest {
  protected:
    using Writer = std::function<std::optional<std::string>(const std::string& folder)>;

    // Every writer with the name its error message gives.
    std::vector<std::pair<std::string, Writer>> writers() {
        data::Database& db = database();
        // Turns a writer lambda that takes the database and folder into a Writer that takes only
        // the folder, bound to this test's database.
        auto run = [this, &db](auto call) {
            return [this, &db, call](const std::string& folder) { return call(db, folder); };
        };
        return {
            {"clientes", run([this](data::Database& db, const std::string& f) {
                 RemittanceQuery q = qryRemessaCliente(db);
                 return GeraRemessaClientesPathFind(db, dialogs_, progress_, f, 1, q);
             })},
            {"clientes", run([this](data::Database& db, const std::string& f) {
                 RemittanceQuery q = qryRemessaCliente(db);
                 return GeraRemessaClientesRoadnet(db, dialogs_, progress_, f, 1, q);
             })},
            {"produtos", run([this](data::Database& db, const std::string& f) {
                 RemittanceQuery q = qryRemessaProduto(db);
                 return GeraRemessaProdutosPathFind(db, dialogs_, progress_, f, 1,
                                                    ModoProdutos::Remessa, q);
             })},
            {"produtos", run([this](data::Database& db, const std::string& f) {
                 RemittanceQuery q = qryCargaInicialProduto(db);
                 return GeraRemessaProdutosRoadnet(db, dialogs_, progress_, f, 1,
                                                   ModoProdutos::CargaInicial, q);
             })},
            {"pedidos", run([this](data::Database& db, const std::string& f) {
                 RemittanceQuery p = qryRemessaPedido(db), i = qryRemessaItensPedido(db);
                 return GeraRemessaPedidosPathFind(db, dialogs_, progress_, f, 1, p, i);
             })},
            {"pedidos", run([this](data::Database& db, const std::string& f) {
                 RemittanceQuery p = qryRemessaPedido(db), i = qryRemessaItensPedido(db);
                 return GeraRemessaPedidosRoadnet(db, dialogs_, progress_, f, 1, p, i);
             })},
            {"veículos", run([this](data::Database& db, const std::string& f) {
                 RemittanceQuery q = qryRemessaVeiculo(db);
                 return GeraRemessaVeiculosPathFind(db, dialogs_, progress_, f, q);
             })},
        };
    }
};

TEST_P(WriterFailures, FolderThatCannotBeCreatedIsReportedByEveryWriter) {
    // A regular file named "arquivo" takes the place of a folder, so "arquivo/sub" cannot be
    // created and every writer fails before it writes anything.
    fs::create_directories(folder_.parent_path());
    std::ofstream(folder_.parent_path() / "arquivo").put('x');
    const std::string blocked = (folder_.parent_path() / "arquivo" / "sub").string();
    for (auto& [what, writer] : writers()) {
        SCOPED_TRACE(what);
        // Cleared for each writer, so exactly one error must come from the writer just run.
        dialogs_.clear();
        EXPECT_EQ(writer(blocked), std::nullopt);
        const auto errors = dialogs_.texts(Kind::Error);
        ASSERT_EQ(errors.size(), 1u);
        // A prefix test: the message joins its two sentences with "\r", names the blocked folder,
        // and may carry more text after it.
        EXPECT_EQ(errors[0].rfind(
                      "Não foi possível gerar o arquivo de remessa para " + what +
                          "! \rOcorreu o seguinte erro: Não foi possível criar a pasta " + blocked,
                      0),
                  0u)
            << errors[0];
        // A failed writer must not also report success.
        EXPECT_TRUE(dialogs_.texts(Kind::Information).empty());
    }
}

TEST_P(WriterFailures, ErrorWhileWritingLeavesNoIncompleteFile) {
    // The orders source is the real one, so the orders file is created before the items are read.
    RemittanceQuery pedidos = qryRemessaPedido(database());
    // An items source that fails on its first opening, after the orders file was created.
    RemittanceQuery itens(database(),
                          "SELECT * FROM NIMBO_VEN.TABELA_QUE_NAO_EXISTE"
                          " WHERE :CODIGO_EMPRESA = :SEQUENCIAL_PEDIDO");
    // The items source names the two parameters the writer binds, so the binding succeeds and the
    // failure comes only when the source is opened.
    EXPECT_EQ(GeraRemessaPedidosPathFind(database(), dialogs_, progress_, folder_.string(), 1,
                                         pedidos, itens),
              std::nullopt);
    EXPECT_EQ(dialogs_.texts(Kind::Error).size(), 1u);
    // The orders file already created must be gone after the failure.
    EXPECT_TRUE(filesInFolder().empty());

    dialogs_.clear();
    // The same two sources are reused for the Roadnet writer.
    EXPECT_EQ(GeraRemessaPedidosRoadnet(database(), dialogs_, progress_, folder_.string(), 1,
                                        pedidos, itens),
              std::nullopt);
    ASSERT_EQ(dialogs_.texts(Kind::Error).size(), 1u);
    EXPECT_EQ(dialogs_.texts(Kind::Error)[0].rfind(
                  "Não foi possível gerar o arquivo de remessa para pedidos! \r", 0),
              0u);
    EXPECT_TRUE(filesInFolder().empty());
    // After the failure the writer leaves the orders source closed.
    EXPECT_FALSE(pedidos.active());
}

TEST_P(WriterFailures, LaterRunsCountTheNameUpAndKeepEarlierFiles) {
    std::vector<std::string> paths;
    for (int run = 0; run < 3; ++run) {
        RemittanceQuery p = qryRemessaPedido(database()), i = qryRemessaItensPedido(database());
        // Order 1002 is unticked only before the second run, so the first file keeps the fixture's
        // bytes while the second and third hold one order fewer.
        if (run == 1) exec("DELETE FROM NIMBO.CLAUSULA_IN WHERE NUMERO = 1002");
        auto path =
            GeraRemessaPedidosPathFind(database(), dialogs_, progress_, folder_.string(), 1, p, i);
        ASSERT_TRUE(path);
        paths.push_back(*path);
    }
    // Each run gets the next counter: no suffix, then "_1", then "_2", so no earlier file is
    // written over.
    EXPECT_EQ(paths, (std::vector<std::string>{datedPath("REMESSA_PEDIDO"),
                                               datedPath("REMESSA_PEDIDO", "_1"),
                                               datedPath("REMESSA_PEDIDO", "_2")}));
    // The first file still matches the reference after the two later runs.
    EXPECT_EQ(bytesOf(paths[0]), expected("pathfind_pedidos/REMESSA_PEDIDO.txt"));
    EXPECT_NE(bytesOf(paths[1]), bytesOf(paths[0]));
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(WriterFailures);

}  // namespace
}  // namespace nimbo::test
