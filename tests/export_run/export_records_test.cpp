// The records the run builds from a list row, as the generic planner's lines show them.
#include <gtest/gtest.h>

#include "data/row_set.h"
#include "routing/export_records.h"

namespace nimbo::routing {
namespace {

// Builds a row set of one row whose columns come in the given order; the name passed to load is
// used as it stands.
data::RowSet oneRow(std::vector<std::pair<std::string, Value>> columns) {
    data::Result r;
    r.rows.emplace_back();
    for (auto& [name, value] : columns) {
        r.columns.push_back(name);
        r.rows[0].push_back(std::move(value));
    }
    data::RowSet rows;
    rows.load(std::move(r), "SELECIONADO");
    return rows;
}

TEST(TPedidoRoteirizador, LineOfTheGenericOrdersFile) {
    auto rows = oneRow({{"CODIGO_CLIENTE", 2002.0},
                        {"SEQUENCIAL_PEDIDO", 1001.0},
                        {"PEDIDO_INATIVO", "S"},
                        {"TOTAL_PESO", 1234.5},
                        {"TOTAL_QTDE", 3.0},
                        {"SITUACAO", "C"}});
    const auto p = TPedidoRoteirizador::fromRow(rows, 0);
    // Customer code and order number each right-aligned in 15 characters, then the inactive flag
    // "S", then weight and quantity zero-padded to 16 characters with a comma and six decimals:
    // 1234.5 gives 000001234,500000.
    EXPECT_EQ(p.linha(), "           2002           1001S000001234,500000000000003,000000");
    EXPECT_EQ(p.FSituacaoPedido, "C");
    EXPECT_EQ(p.FSituacaoIntegracao, "E");

    // A null inactive flag is printed as a blank, and a null quantity as zero: 000000000,000000.
    auto active = oneRow({{"CODIGO_CLIENTE", 1.0},
                          {"SEQUENCIAL_PEDIDO", 2.0},
                          {"PEDIDO_INATIVO", Value()},
                          {"TOTAL_PESO", 1234567890.5},
                          {"TOTAL_QTDE", Value()},
                          {"SITUACAO", "L"}});
    // A billion or more widens the weight; a blank marks an active order.
    EXPECT_EQ(TPedidoRoteirizador::fromRow(active, 0).linha(),
              std::string(14, ' ') + "1" + std::string(14, ' ') + "2 1234567890,500000" +
                  "000000000,000000");
}

TEST(TClienteRoteirizador, LineOfTheGenericCustomersFile) {
    auto rows = oneRow({{"CODIGO_CLIENTE", 100.0},
                        {"RAZAO_SOCIAL", std::string(58, 'N') + "ÇÃOX"},
                        {"ENDERECO", "RUA DAS FLORES, 120"},
                        {"CIDADE", "CAMPINAS"},
                        {"ESTADO", "SAO PAULO"},
                        {"CEP", "13010100"},
                        {"TELEFONE", "1932345678"},
                        {"FAX", Value()}});
    const std::string line = TClienteRoteirizador::fromRow(rows, 0).linha();
    // The name is cut to 60 characters, 58 N plus ÇÃ, which counts characters rather than bytes
    // since Ç and Ã each take two bytes in UTF-8; address, city and state are padded on the right
    // to 50, 30 and 20, the CEP right-aligned in 10, and the null fax becomes 20 spaces.
    EXPECT_EQ(line, std::string(12, ' ') + "100" + std::string(58, 'N') + "ÇÃ" +
                        "RUA DAS FLORES, 120" + std::string(31, ' ') + "CAMPINAS" +
                        std::string(22, ' ') + "SAO PAULO" + std::string(11, ' ') + "  13010100" +
                        std::string(10, ' ') + "1932345678" + std::string(20, ' '));
}

TEST(TPedidoRastreador, SentListKeepsFifteenCharactersOfTheNumber) {
    auto rows = oneRow({{"SEQUENCIAL_PEDIDO", 5.0},
                        {"CODIGO_CLIENTE", 100.0},
                        {"NOME_FANTAZIA", "CLIENTE"},
                        {"DATA_ENTREGA", Value()},
                        {"TOTAL_PESO", 1.5},
                        {"TOTAL_QTDE", 2.0},
                        {"VALOR_TOTAL", 3.0},
                        {"TEMPO_SERVICO", 20.0},
                        {"ENDERECO", "RUA"},
                        {"NUMERO", "12345678901234567890"},
                        {"BAIRRO", "B"},
                        {"CIDADE", "C"},
                        {"UF", "SP"},
                        {"CEP", "1"},
                        {"SITUACAO", "L"},
                        {"RAZAO_SOCIAL", "CLIENTE LTDA"},
                        {"SEQUENCIAL_REGIAO_VENDA", 7.0},
                        {"NOME", "REGIAO"}});
    // On the pending list the 20-digit street number is kept whole; on the sent list it is cut to
    // its first 15 characters.
    EXPECT_EQ(TPedidoRastreador::fromRow(rows, 0, ListaOrigem::Pendentes).FNumero,
              "12345678901234567890");
    EXPECT_EQ(TPedidoRastreador::fromRow(rows, 0, ListaOrigem::Enviados).FNumero,
              "123456789012345");
    const auto c = TClienteRastreador::fromRow(rows, 0, "A", ListaOrigem::Enviados);
    EXPECT_EQ(c.FNumero, "123456789012345");
    // The CNPJ field takes the customer code here, and the region code 7.0 is printed without
    // decimals.
    EXPECT_EQ(c.FCNPJ, "100");
    EXPECT_EQ(c.FCodRegiao, "7");
    // A null delivery date gives a default-constructed DateTime.
    EXPECT_EQ(TPedidoRastreador::fromRow(rows, 0, ListaOrigem::Pendentes).FDTPrevistaOperacao,
              DateTime());
}

}  // namespace
}  // namespace nimbo::routing
