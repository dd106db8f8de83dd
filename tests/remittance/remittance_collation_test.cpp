// The same data gives the same planner files on both backends, also on a server whose
// database sorts texts the Portuguese way: the sources order texts by their bytes (code
// point order) and put empty values last on both.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/progress.h"
#include "core/scripted_dialogs.h"
#include "data/query.h"
#include "data/shared_routines.h"
#include "routing/remittance/U_ExportacaoPathFindClientes.h"
#include "routing/remittance/U_ExportacaoPathFindPedidos.h"
#include "routing/remittance/U_ExportacaoPathFindProdutos.h"
#include "routing/remittance/U_ExportacaoPathFindVeiculos.h"
#include "routing/remittance/U_ExportacaoRoadnetClientes.h"
#include "routing/remittance/U_ExportacaoRoadnetPedidos.h"
#include "routing/remittance/U_ExportacaoRoadnetProdutos.h"
#include "routing/remittance/remittance_sources.h"
#include "support/test_database.h"

namespace nimbo::test {
namespace {

namespace fs = std::filesystem;
using namespace nimbo::remittance;

// Opens in binary mode so the CRLF line ends reach the comparison unchanged; a file that cannot be
// opened gives an empty string.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file the PathFind and Roadnet writers make from the collation fixture, by name.
std::map<std::string, std::string> writeEveryFile(data::Database& db, const fs::path& root) {
    // Ticks orders 11 to 15 under scratch key 1, vehicles 1 to 3 under key 2 and code 1 under keys
    // 3 and 4, the same keys the remittance fixture uses, so both backends feed the writers the
    // same selection.
    db.backend().runScript(readAll(fs::path(NIMBO_FIXTURES_DIR) / "remittance" / "collation.sql"));
    for (double pedido : {11, 12, 13, 14, 15}) data::GravaClausulaIn(db, 1, pedido);
    for (double veiculo : {1, 2, 3}) data::GravaClausulaIn(db, 2, veiculo);
    data::GravaClausulaIn(db, 3, 1.0);
    data::GravaClausulaIn(db, 4, 1.0);

    ScriptedDialogs dialogs;
    NullProgress progress;
    // PathFind and Roadnet files go to sibling folders under `root`, so files with the same name
    // from the two planners do not clash.
    const std::string pathfind = (root / "pathfind").string(), roadnet = (root / "roadnet").string();
    {
        // Each block builds its sources right before the writers that read them; the Roadnet
        // customers and orders writers get source objects of their own rather than the ones the
        // PathFind writers already opened.
        auto clientes = qryRemessaCliente(db);
        auto produtos = qryRemessaProduto(db);
        auto pedidos = qryRemessaPedido(db);
        auto itens = qryRemessaItensPedido(db);
        auto veiculos = qryRemessaVeiculo(db);
        auto carga = qryCargaInicialProduto(db);
        EXPECT_TRUE(GeraRemessaClientesPathFind(db, dialogs, progress, pathfind, 1, clientes));
        EXPECT_TRUE(GeraRemessaProdutosPathFind(db, dialogs, progress, pathfind, 1,
                                                ModoProdutos::Remessa, produtos));
        EXPECT_TRUE(
            GeraRemessaPedidosPathFind(db, dialogs, progress, pathfind, 1, pedidos, itens));
        EXPECT_TRUE(GeraRemessaVeiculosPathFind(db, dialogs, progress, pathfind, veiculos));
        // The Roadnet products writer reads the initial-load products source in CargaInicial mode
        // and is passed 0 where the other writers are passed 1.
        EXPECT_TRUE(GeraRemessaProdutosRoadnet(db, dialogs, progress, roadnet, 0,
                                               ModoProdutos::CargaInicial, carga));
    }
    {
        auto clientes = qryRemessaCliente(db);
        auto pedidos = qryRemessaPedido(db);
        auto itens = qryRemessaItensPedido(db);
        EXPECT_TRUE(GeraRemessaClientesRoadnet(db, dialogs, progress, roadnet, 1, clientes));
        EXPECT_TRUE(GeraRemessaPedidosRoadnet(db, dialogs, progress, roadnet, 1, pedidos, itens));
    }
    // Besides each writer returning a name, none of them may have shown an error dialog.
    EXPECT_TRUE(dialogs.texts(ScriptedDialogs::Kind::Error).empty());
    std::map<std::string, std::string> files;
    // Keys are paths relative to `root`, such as "pathfind/...", so the two runs, written under
    // different roots, can be matched name by name.
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[fs::relative(e.path(), root).string()] = readAll(e.path());
    return files;
}

// The `width` characters at `offset` of each line, in file order.
std::vector<std::string> firstFields(const std::string& bytes, size_t offset, size_t width) {
    std::vector<std::string> out;
    // Only lines ended by CRLF are returned; any text after the last CRLF is dropped.
    for (size_t pos = 0, end; (end = bytes.find("\r\n", pos)) != std::string::npos; pos = end + 2)
        out.push_back(bytes.substr(pos + offset, width));
    return out;
}

TEST(RemittanceCollation, APortugueseServerWritesTheSameFilesAsTheEmbeddedDatabase) {
    if (!postgresAvailable()) GTEST_SKIP() << "NIMBO_TEST_PG not set: no PostgreSQL server";
    // The process id keeps simultaneous runs out of each other's folder, and the first remove_all
    // clears what an interrupted run left.
    const fs::path root = fs::temp_directory_path() / ("nimbo-collation-" + std::to_string(getpid()));
    fs::remove_all(root);

    TestDatabase server(BackendKind::PostgreSQL, "pt-BR");
    auto serverDb = server.openDatabase();
    // The server really sorts the Portuguese way, so the test means something.
    data::Query check(*serverDb, "SELECT CASE WHEN 'ágape' < 'Zebu' THEN 1 ELSE 0 END AS PT");
    check.open();
    ASSERT_EQ(check.field("PT").asDouble(), 1.0) << "the database does not use pt-BR";

    TestDatabase embedded(BackendKind::SQLite);
    auto embeddedDb = embedded.openDatabase();

    const auto fromServer = writeEveryFile(*serverDb, root / "servidor");
    const auto fromEmbedded = writeEveryFile(*embeddedDb, root / "embutido");
    // The folder goes before any ASSERT can end the test, so a failed comparison leaves nothing
    // behind.
    fs::remove_all(root);

    // Seven writer calls must leave eight files; checking the sizes first means the loop below
    // catches any file one backend wrote and the other did not.
    ASSERT_EQ(fromServer.size(), 8u);
    ASSERT_EQ(fromEmbedded.size(), fromServer.size());
    for (const auto& [name, bytes] : fromEmbedded) {
        ASSERT_TRUE(fromServer.count(name)) << name;
        EXPECT_EQ(fromServer.at(name), bytes) << name;
    }

    // The order chosen is the bytes' order: capitals before small letters, accented
    // letters after both ("ABATEDOURO", "Zebu Carnes", "Éden Frios", "ágape Açougue").
    bool seen = false;
    for (const auto& [name, bytes] : fromEmbedded) {
        // rfind at position 0 tests for a prefix, since the name carries a date and maybe a
        // counter after "REMESSA_CLIENTE".
        if (name.rfind("pathfind/REMESSA_CLIENTE", 0) != 0) continue;
        seen = true;
        std::vector<std::string> codes;
        // Characters 2 to 16 of a line start with the customer code; cutting at the first blank
        // drops the padding.
        for (const std::string& code : firstFields(bytes, 2, 15))
            codes.push_back(code.substr(0, code.find(' ')));
        // The server's pt-BR order would put the accented names before "Zebu Carnes", so this
        // order only holds if the source sorts by bytes; 304 is on two lines.
        EXPECT_EQ(codes, (std::vector<std::string>{"304", "304", "301", "303", "302"}));
    }
    // Without this check, a missing customers file would skip the comparison above and still pass.
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace nimbo::test
