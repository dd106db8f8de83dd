// Rules of the remittance sources that the files alone do not show.
#include <gtest/gtest.h>

#include "remittance_fixture.h"
#include "routing/remittance/remittance_sources.h"

namespace nimbo::test {
namespace {

using namespace nimbo::remittance;

// One enderecoRemessa case: street, number and the address line it must give.
struct AddressCase {
    const char* rua;
    const char* numero;
    const char* expected;
};

class EnderecoRemessa : public ::testing::TestWithParam<AddressCase> {};

// As the cases show, both parts are trimmed and joined with a comma, and the street is cut to 49
// minus the number's length, never below nothing; the number itself is never cut.
TEST_P(EnderecoRemessa, CutsTheStreetSoTheNumberFits) {
    EXPECT_EQ(enderecoRemessa(GetParam().rua, GetParam().numero), GetParam().expected);
}

// The cut counts letters, not bytes: the fifth case keeps 45 letters, with É and Á counted as one
// each. The last case keeps no street at all, so the line is 51 characters long.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnderecoRemessa,
    ::testing::Values(AddressCase{"RUA A", "10", "RUA A,10"},
                      AddressCase{"  RUA A  ", " 10 ", "RUA A,10"},
                      AddressCase{"RUA A", "", "RUA A,"},
                      // 45 + "," + 4 = 50 fits as it is.
                      AddressCase{"AVENIDA DAS NACOES UNIDAS DO BRASIL CENTRAL X", "1234",
                                  "AVENIDA DAS NACOES UNIDAS DO BRASIL CENTRAL X,1234"},
                      // 55 characters: cut to 49 - 4 = 45.
                      AddressCase{"AVENIDA DOUTOR JOSÉ BONIFÁCIO DE ANDRADA E SILVA JUNIOR", "1234",
                                  "AVENIDA DOUTOR JOSÉ BONIFÁCIO DE ANDRADA E SI,1234"},
                      // 49 characters and a number of 2: cut to 47.
                      AddressCase{"RUA 12345678901234567890123456789012345678901234X", "12",
                                  "RUA 1234567890123456789012345678901234567890123,12"},
                      AddressCase{"RUA", "12345678901234567890123456789012345678901234567890",
                                  ",12345678901234567890123456789012345678901234567890"}));

// Runs on both backends through NIMBO_INSTANTIATE_BOTH_BACKENDS, on the remittance fixture's data.
class RemittanceSources : public RemittanceTest {};

TEST_P(RemittanceSources, InitialLoadCustomersGiveOneRowPerDeliveryPlace) {
    // The parameter is changed before the source is built and opened.
    exec("UPDATE NIMBO_VEN.PARAMETROS SET ROTEIRIZAR_PEDIDOS_FILTRO = 'E'");
    // An extra delivery place for customer 2002 with no number, city or postal code and a latitude
    // of its own, -1.5; the expected second row gives "RUA C," and the customer's -23.55052
    // instead.
    exec(
        "INSERT INTO NIMBO_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO,"
        " NUMERO, UF, LATITUDE) VALUES (9, 2002, 'RUA C', NULL, 'SP', '-1.5')");
    RemittanceQuery q = qryCargaInicialCliente(database());
    // bind returns the source, so the three parameters chain; the billing window is 10 to 11
    // December 2026.
    q.bind("CODIGO_EMPRESA", 1.0)
        .bind("DATA_FATURAMENTO_INICIAL", DateTime::fromYmd(2026, 12, 10))
        .bind("DATA_FATURAMENTO_FINAL", DateTime::fromYmd(2026, 12, 11));
    q.open();
    std::vector<std::string> rows;
    for (; !q.eof(); q.next())
        rows.push_back(q.text("CODIGO_CLIENTE") + "|" + q.text("ENDERECO") + "|" +
                       q.text("MUNICIPIO") + "|" + q.text("CEP") + "|" + q.text("LATITUDE"));
    // The customer's own coordinates win over the place's; 1005 has no issue date and
    // 1004's customer is abroad.
    EXPECT_EQ(rows, (std::vector<std::string>{"2002|RUA B,2|OSASCO|06000000|-23.55052",
                                              "2002|RUA C,|||-23.55052",
                                              "2003|AVENIDA DOUTOR JOSÉ BONIFÁCIO DE ANDRADA E "
                                              "SI,1234|CURITIBA|80240000|-25.4284"}));
}

TEST_P(RemittanceSources, CustomerWithoutStateIsLeftOut) {
    // Only 2005's state is emptied; without the rule its row would follow 2003.
    exec("UPDATE NIMBO_FIN.CLIENTE SET UF = NULL WHERE CODIGO_CLIENTE = 2005");
    RemittanceQuery q = qryRemessaCliente(database());
    q.bind("CODIGO_EMPRESA", 1.0);
    q.open();
    std::vector<std::string> codes;
    for (; !q.eof(); q.next()) codes.push_back(q.text("CODIGO_CLIENTE"));
    EXPECT_EQ(codes, (std::vector<std::string>{"2002", "2003"}));
}

TEST_P(RemittanceSources, ItemsOfAnyOrderWhetherTickedOrNot) {
    RemittanceQuery itens = qryRemessaItensPedido(database());
    // The same source is bound again and reopened for each order, so one object serves every call;
    // each row is product, boxes and gross weight as the source's text.
    auto items = [&itens](double empresa, long long pedido) {
        itens.bind("CODIGO_EMPRESA", empresa).bind("SEQUENCIAL_PEDIDO", Value(pedido));
        itens.open();
        std::vector<std::string> rows;
        for (; !itens.eof(); itens.next())
            rows.push_back(itens.text("CODIGO_PRODUTO") + "|" + itens.text("QUANTIDADE_CAIXA") +
                           "|" + itens.text("PESO_BRUTO"));
        return rows;
    };
    // 1002 is ticked, 1006 is not; 3001 belongs to company 2.
    EXPECT_EQ(items(1, 1002),
              (std::vector<std::string>{"P001|4.00|42.000", "P002|1.00|2.000", "P004|1.00|1.000"}));
    EXPECT_EQ(items(1, 1006), std::vector<std::string>{"P001|1.00|10.500"});
    EXPECT_TRUE(items(1, 3001).empty());
    EXPECT_EQ(items(2, 3001), std::vector<std::string>{"P001|1.00|10.500"});
    // 1004 still has its two items, although the initial-load customers test leaves its customer
    // out for being abroad.
    EXPECT_EQ(items(1, 1004).size(), 2u);
}

// A writer looks its columns up once; a source whose next opening brings its columns in
// another order must not be read at the old places.
TEST_P(RemittanceSources, ColumnsAreLookedUpAgainWhenAnOpeningBringsOthers) {
    // The statement alone gives A = 1 and B = 2.
    RemittanceQuery q(database(), "SELECT 1 AS A, 2 AS B");
    int openings = 0;
    // The first opening returns nullopt, so the statement's own row is read; later openings give
    // B, A and an extra C in that order.
    q.setRowSource([&openings](const RemittanceQuery::Parameters&) -> std::optional<data::Result> {
        if (++openings == 1) return std::nullopt;  // the statement itself
        data::Result swapped;
        swapped.columns = {"B", "A", "C"};
        swapped.rows = {{Value(20.0), Value(10.0), Value("x")}};
        return swapped;
    });
    // The columns are looked up by name before the first opening.
    const SourceColumns<2> columns(q, {"A", "B"});
    q.open();
    // First opening: A = 1 and B = 2 give 1 * 10 + 2 = 12.
    EXPECT_EQ(columns[0].asDouble() * 10 + columns[1].asDouble(), 12);
    q.open();
    // After the second opening, A = 10 and B = 20 give 10 + 20 / 10 = 12; reading at the old
    // places would give B = 20 and A = 10, or 20 + 1 = 21.
    EXPECT_EQ(columns[0].asDouble() + columns[1].asDouble() / 10, 12);
    q.next();
    // Once past the last row, a column reads as null and does not keep the last row's value.
    EXPECT_TRUE(columns[0].isNull());  // past the last row
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(RemittanceSources);

}  // namespace
}  // namespace nimbo::test
