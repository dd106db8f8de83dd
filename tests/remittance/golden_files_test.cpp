// The planner files byte for byte. Each folder of tests/fixtures/remittance is one case: the
// files one writer must write from the fixture database (fixture.sql, with its ticked orders,
// vehicles, families and groups), each named by its base name without the date. A new case
// is a new folder and one row of the table below.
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
namespace fs = std::filesystem;

using Writer = std::function<ResultadoEscritor(data::Database&, Dialogs&, Progress&,
                                               const std::string& folder)>;

struct GoldenCase {
    const char* folder;
    Writer write;
};

const GoldenCase kCases[] = {
    // Texts normalised ('AÇOUGUE & CIA (MATRIZ)' becomes 'ACOUGUE  CIA MATRIZ'), the abroad
    // customer left out, characters outside Windows-1252 as "?" and a tab as a blank.
    {"pathfind_clientes",
     [](auto& db, auto& d, auto& p, const auto& f) {
         RemittanceQuery q = qryRemessaCliente(db);
         return GeraRemessaClientesPathFind(db, d, p, f, 1, q);
     }},
    {"pathfind_produtos",
     [](auto& db, auto& d, auto& p, const auto& f) {
         RemittanceQuery q = qryRemessaProduto(db);
         return GeraRemessaProdutosPathFind(db, d, p, f, 1, ModoProdutos::Remessa, q);
     }},
    // Families 1 and 2 with groups 1 and 2 also take family 1's group 2 (P003).
    {"pathfind_produtos_carga_inicial",
     [](auto& db, auto& d, auto& p, const auto& f) {
         RemittanceQuery q = qryCargaInicialProduto(db);
         return GeraRemessaProdutosPathFind(db, d, p, f, 0, ModoProdutos::CargaInicial, q);
     }},
    {"pathfind_pedidos",
     [](auto& db, auto& d, auto& p, const auto& f) {
         RemittanceQuery pedidos = qryRemessaPedido(db);
         RemittanceQuery itens = qryRemessaItensPedido(db);
         return GeraRemessaPedidosPathFind(db, d, p, f, 1, pedidos, itens);
     }},
    {"pathfind_veiculos",
     [](auto& db, auto& d, auto& p, const auto& f) {
         RemittanceQuery q = qryRemessaVeiculo(db);
         return GeraRemessaVeiculosPathFind(db, d, p, f, q);
     }},
    // Coordinates with a decimal comma.
    {"roadnet_clientes",
     [](auto& db, auto& d, auto& p, const auto& f) {
         RemittanceQuery q = qryRemessaCliente(db);
         return GeraRemessaClientesRoadnet(db, d, p, f, 1, q);
     }},
    {"roadnet_produtos",
     [](auto& db, auto& d, auto& p, const auto& f) {
         RemittanceQuery q = qryCargaInicialProduto(db);
         return GeraRemessaProdutosRoadnet(db, d, p, f, 0, ModoProdutos::CargaInicial, q);
     }},
    // The orders file and the items file, the items numbered across the orders.
    {"roadnet_pedidos",
     [](auto& db, auto& d, auto& p, const auto& f) {
         RemittanceQuery pedidos = qryRemessaPedido(db);
         RemittanceQuery itens = qryRemessaItensPedido(db);
         return GeraRemessaPedidosRoadnet(db, d, p, f, 1, pedidos, itens);
     }},
};

const fs::path kCasesDir = fs::path(NIMBO_FIXTURES_DIR) / "remittance";

class GoldenFiles : public RemittanceTest {};

TEST_P(GoldenFiles, EachCaseWritesExactlyItsExpectedFiles) {
    for (const GoldenCase& c : kCases) {
        SCOPED_TRACE(c.folder);
        fs::remove_all(folder_);
        ASSERT_TRUE(c.write(database(), dialogs_, progress_, folder_.string()));
        std::vector<std::string> written;
        for (const std::string& name : filesIn(kCasesDir / c.folder)) {
            const std::string dated = fs::path(name).stem().string() + "-14-12-2026.txt";
            written.push_back(dated);
            EXPECT_EQ(bytesOf(folder_ / dated), expected(std::string(c.folder) + "/" + name))
                << name;
        }
        EXPECT_FALSE(written.empty());
        std::sort(written.begin(), written.end());
        EXPECT_EQ(filesInFolder(), written);
    }
}

// A case folder without its row would never be compared.
TEST(GoldenFileCases, EveryFolderHasItsRow) {
    for (const auto& entry : fs::directory_iterator(kCasesDir)) {
        if (!entry.is_directory()) continue;
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(std::any_of(std::begin(kCases), std::end(kCases), [&](const GoldenCase& c) {
            return name == c.folder;
        })) << name;
    }
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(GoldenFiles);

}  // namespace
}  // namespace nimbo::test
