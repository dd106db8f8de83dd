// PathFind files, byte for byte, from the fixture database.
#include "remittance_fixture.h"
#include "routing/remittance/U_ExportacaoPathFindClientes.h"
#include "routing/remittance/U_ExportacaoPathFindPedidos.h"
#include "routing/remittance/U_ExportacaoPathFindProdutos.h"
#include "routing/remittance/U_ExportacaoPathFindVeiculos.h"
#include "routing/remittance/remittance_sources.h"

namespace nimbo::test {
namespace {

using namespace nimbo::remittance;
using Kind = ScriptedDialogs::Kind;

class PathFindWriters : public RemittanceTest {};

// max 3 with positions 0 to 2 means one step per customer row. No hide event follows, so the panel
// stays shown. The query handed in is closed by the writer.
TEST_P(PathFindWriters, CustomersFileShowsNoMessageAndLeavesThePanelUp) {
    RemittanceQuery clientes = qryRemessaCliente(database());
    auto path =
        GeraRemessaClientesPathFind(database(), dialogs_, progress_, folder_.string(), 1, clientes);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, datedPath("REMESSA_CLIENTE"));
    EXPECT_TRUE(dialogs_.messages().empty());
    EXPECT_EQ(progress_.events, (std::vector<std::string>{"label ...", "max 3",
                                                          "label Gerando arquivo " + *path + "...",
                                                          "pos 0", "pos 1", "pos 2"}));
    EXPECT_FALSE(clientes.active());
}

// In remittance mode the products writer shows no message but still ends by hiding the panel.
TEST_P(PathFindWriters, ProductsOfTheRemittanceShowNoMessage) {
    RemittanceQuery produtos = qryRemessaProduto(database());
    auto path = GeraRemessaProdutosPathFind(database(), dialogs_, progress_, folder_.string(), 1,
                                            ModoProdutos::Remessa, produtos);
    ASSERT_TRUE(path);
    EXPECT_TRUE(dialogs_.messages().empty());
    EXPECT_EQ(progress_.events.back(), "hide");
}

// In initial-load mode, with 0 as the fifth argument, the same writer ends with the singular
// success message.
TEST_P(PathFindWriters, ProductsOfTheInitialLoadEndWithTheSuccessMessage) {
    RemittanceQuery produtos = qryCargaInicialProduto(database());
    auto path = GeraRemessaProdutosPathFind(database(), dialogs_, progress_, folder_.string(), 0,
                                            ModoProdutos::CargaInicial, produtos);
    ASSERT_TRUE(path);
    EXPECT_EQ(dialogs_.texts(Kind::Information),
              std::vector<std::string>{"Arquivo gerado com sucesso!"});
}

TEST_P(PathFindWriters, OrdersFileHasOneLinePerOrderWithItsItems) {
    RemittanceQuery pedidos = qryRemessaPedido(database());
    RemittanceQuery itens = qryRemessaItensPedido(database());
    auto path = GeraRemessaPedidosPathFind(database(), dialogs_, progress_, folder_.string(), 1,
                                           pedidos, itens);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, datedPath("REMESSA_PEDIDO"));
    const std::string bytes = bytesOf(*path);
    // Order 1002: three items make 118 + 3 × 68 characters, and its value 1234567.89 keeps
    // its first nine characters.
    const size_t second = bytes.find("\r\n") + 2;
    const std::string line = bytes.substr(second, bytes.find("\r\n", second) - second);
    EXPECT_EQ(line.size(), 322u);
    // The nine-wide value field sits at offsets 109 to 117, the end of the 118-character order
    // part, so the items follow straight after it.
    EXPECT_EQ(line.substr(109, 9), "1234567.8");
    // The plural message is shown once, though only the orders file's path is returned.
    EXPECT_EQ(dialogs_.texts(Kind::Information),
              std::vector<std::string>{"Arquivos gerados com sucesso!"});
    EXPECT_EQ(progress_.events.back(), "hide");
}

TEST_P(PathFindWriters, VehiclesFileWritesCapacitiesInHundredths) {
    RemittanceQuery veiculos = qryRemessaVeiculo(database());
    auto path =
        GeraRemessaVeiculosPathFind(database(), dialogs_, progress_, folder_.string(), veiculos);
    ASSERT_TRUE(path);
    const std::string bytes = bytesOf(*path);
    // On the first line the capacity field starts at offset 38, nine zero-padded digits: 001200000
    // hundredths is 12000.00.
    EXPECT_EQ(bytes.substr(38, 9), "001200000");
    EXPECT_EQ(dialogs_.texts(Kind::Information),
              std::vector<std::string>{"Arquivo gerado com sucesso!"});
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(PathFindWriters);

}  // namespace
}  // namespace nimbo::test
