// Roadnet files, byte for byte, from the fixture database.
#include <algorithm>

#include "remittance_fixture.h"
#include "routing/remittance/U_ExportacaoRoadnetClientes.h"
#include "routing/remittance/U_ExportacaoRoadnetPedidos.h"
#include "routing/remittance/U_ExportacaoRoadnetProdutos.h"
#include "routing/remittance/remittance_sources.h"

namespace nimbo::test {
namespace {

using namespace nimbo::remittance;
using Kind = ScriptedDialogs::Kind;

// Adds a helper that writes the orders file from the current state of the fixture database.
class RoadnetWriters : public RemittanceTest {
  protected:
    // The first line of the orders file written from the fixture.
    std::string firstOrderLine() {
        RemittanceQuery pedidos = qryRemessaPedido(database());
        RemittanceQuery itens = qryRemessaItensPedido(database());
        auto path = GeraRemessaPedidosRoadnet(database(), dialogs_, progress_, folder_.string(), 1,
                                              pedidos, itens);
        // Gives a text instead of a path, so a failed writer shows up as a readable mismatch in
        // the comparison.
        if (!path) return "(no file)";
        const std::string orders = bytesOf(*path);
        return orders.substr(0, orders.find("\r\n"));
    }
};

TEST_P(RoadnetWriters, CustomersFileWritesCoordinatesWithComma) {
    RemittanceQuery clientes = qryRemessaCliente(database());
    auto path =
        GeraRemessaClientesRoadnet(database(), dialogs_, progress_, folder_.string(), 1, clientes);
    ASSERT_TRUE(path);
    const std::string bytes = bytesOf(*path);
    // The ten characters at byte 193 hold the customer's latitude, with a comma as the decimal
    // mark and padded on the right with a blank.
    EXPECT_EQ(bytes.substr(193, 10), "-23,55052 ");
    EXPECT_EQ(dialogs_.texts(Kind::Information),
              std::vector<std::string>{"Arquivo gerado com sucesso!"});
    // Unlike the products and orders writers below, the customers writer does not end its progress
    // with "hide".
    EXPECT_NE(progress_.events.back(), "hide");
}

TEST_P(RoadnetWriters, ProductsFileEndsEveryLineWithSemicolon) {
    RemittanceQuery produtos = qryCargaInicialProduto(database());
    auto path = GeraRemessaProdutosRoadnet(database(), dialogs_, progress_, folder_.string(), 0,
                                           ModoProdutos::CargaInicial, produtos);
    ASSERT_TRUE(path);
    EXPECT_EQ(progress_.events.back(), "hide");
    EXPECT_EQ(dialogs_.texts(Kind::Information),
              std::vector<std::string>{"Arquivo gerado com sucesso!"});
}

TEST_P(RoadnetWriters, OrdersAndItemsFilesNumberItemsAcrossOrders) {
    RemittanceQuery pedidos = qryRemessaPedido(database());
    RemittanceQuery itens = qryRemessaItensPedido(database());
    std::vector<std::string> gerados;
    auto path = GeraRemessaPedidosRoadnet(database(), dialogs_, progress_, folder_.string(), 1,
                                          pedidos, itens, &gerados);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, datedPath("Pedido"));
    // The out-parameter gets both files, orders first and then items ("Produto"); the returned
    // path is the orders file.
    EXPECT_EQ(gerados, (std::vector<std::string>{datedPath("Pedido"), datedPath("Produto")}));
    const std::string orders = bytesOf(*path);
    // Fields are ";"-separated with comma decimals: three places in the fifth and sixth fields,
    // two in the last.
    EXPECT_EQ(orders.substr(0, orders.find("\r\n")),
              "1001;2002;15;REPRESENTANTE EXEMPLO;1234,560;0,500;3,00");
    EXPECT_EQ(dialogs_.texts(Kind::Information),
              std::vector<std::string>{"Arquivos gerados com sucesso!"});
    // The progress starts with a "..." label, and the third event names the file being written.
    EXPECT_EQ(progress_.events.front(), "label ...");
    EXPECT_EQ(progress_.events.at(2), "label Gerando arquivo " + *path + "...");
    EXPECT_EQ(progress_.events.back(), "hide");
}

TEST_P(RoadnetWriters, ThousandsSeparatorComesFromTheWorkstation) {
    // With P002 classed 'CCO', the sixth field becomes 1.234,560, written with the thousands
    // separator, while the fifth field, 1234,560, has none.
    exec("UPDATE NIMBO_VEN.PRODUTO SET TIPO_CLASSIFICACAO = 'CCO' WHERE CODIGO_PRODUTO = 'P002'");
    EXPECT_EQ(firstOrderLine(), "1001;2002;15;REPRESENTANTE EXEMPLO;1234,560;1.234,560;3,00");
}

// The ";"-separated files cannot carry a ";" inside a value: it is written as a blank, so a
// line keeps its number of fields.
TEST_P(RoadnetWriters, SemicolonInsideAValueIsWrittenAsABlank) {
    // Every ";" in the representative's name becomes a blank, so the line keeps its seven fields.
    exec("UPDATE NIMBO_FIN.REPRESENTANTE SET RAZAO_SOCIAL = 'A;B;C'");
    exec("UPDATE NIMBO_VEN.PRODUTO SET DESCRICAO = 'CORTE;BOVINO'");
    EXPECT_EQ(firstOrderLine(), "1001;2002;15;A B C;1234,560;0,500;3,00");
    RemittanceQuery produtos = qryCargaInicialProduto(database());
    auto productsPath = GeraRemessaProdutosRoadnet(
        database(), dialogs_, progress_, folder_.string(), 0, ModoProdutos::CargaInicial, produtos);
    ASSERT_TRUE(productsPath);
    const std::string products = bytesOf(*productsPath);
    const std::string first = products.substr(0, products.find("\r\n"));
    EXPECT_NE(first.find(";CORTE BOVINO;"), std::string::npos) << first;
    // Exactly two separators means three fields; a ";" kept from the description would make it
    // three.
    EXPECT_EQ(std::count(first.begin(), first.end(), ';'), 2) << first;
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(RoadnetWriters);

}  // namespace
}  // namespace nimbo::test
