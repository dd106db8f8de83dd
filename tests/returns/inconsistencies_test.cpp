// The two ways an import keeps its problems: list-only (the file importers: the list, never
// the table) and stored (the service importers: rows of the table inside the import's
// transaction, an order's earlier rows replaced, the list read back by order number).
#include <gtest/gtest.h>

#include "data/shared_routines.h"
#include "return_fixture.h"
#include "routing/returns/inconsistencies.h"

namespace nimbo::test {
namespace {

using returns::Inconsistencias;
using returns::ModoInconsistencias;

class InconsistenciesTest : public ReturnTest {};

TEST_P(InconsistenciesTest, ListOnlyNeverWritesTheTable) {
    Inconsistencias i(database(), 1, ModoInconsistencias::SomenteLista);
    data::LimpaClausulaIn(database(), 1);
    const double id = i.registra(10, 5, "O pedido está cancelado ou reprovado.", "ABC-1234");
    i.registra(10, 0, "Veículo não cadastrado.", "");
    EXPECT_EQ(conta("NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"), 0);
    data::RowSet l;
    l.load(i.lista());
    EXPECT_EQ(listaDe(l),
              (std::vector<std::string>{"5|ABC-1234|O pedido está cancelado ou reprovado.",
                                        "0||Veículo não cadastrado."}));
    EXPECT_TRUE(l.value(1, "PLACA").isNull());
    // Key 1 names every registered problem.
    EXPECT_EQ(valor("SELECT COUNT(*), MIN(NUMERO) FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 1"),
              "2|" + decimalText(id));
    // The grid shows the first 250 characters of a message.
    i.registra(10, 6, std::string(300, 'x'), "ABC-1234");
    l.load(i.lista());
    EXPECT_EQ(l.value(2, "DESCRICAO_INCONSISTENCIA").asString().size(), 250u);
}

TEST_P(InconsistenciesTest, StoredRowsReplaceAnOrdersEarlierOnesAndReadBackByOrder) {
    exec(
        "INSERT INTO NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (ID_INCONSISTENCIA,"
        " SEQUENCIAL_PEDIDO, DESCRICAO_INCONSISTENCIA, CODIGO_EMPRESA)"
        " VALUES (900, 7, 'de uma importação anterior', 1)");
    data::LimpaClausulaIn(database(), 1);
    // A stored problem without an order comes last on both backends.
    exec(
        "INSERT INTO NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (ID_INCONSISTENCIA,"
        " SEQUENCIAL_PEDIDO, DESCRICAO_INCONSISTENCIA, CODIGO_EMPRESA)"
        " VALUES (901, NULL, 'sem pedido', 1)");
    data::GravaClausulaIn(database(), 1, 901.0);
    Inconsistencias i(database(), 1, ModoInconsistencias::Gravadas, true);
    i.registra(20, 9, "O pedido não é da empresa selecionada.", "DEF 5678");
    i.limpaInconsistenciaPedido(7);
    i.registra(20, 7, "O pedido está cancelado ou reprovado.", "DEF 5678");
    i.registra(21, 0, "Placa não Cadastrada para a Rota: 44", "");
    EXPECT_EQ(rows("SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, PLACA FROM"
                   " NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS WHERE ID_INCONSISTENCIA <> 901"
                   " ORDER BY SEQUENCIAL_PEDIDO"),
              (std::vector<std::string>{"0|21|-", "7|20|DEF 5678", "9|20|DEF 5678"}));
    data::RowSet l;
    l.load(i.lista());
    EXPECT_EQ(listaDe(l),
              (std::vector<std::string>{"0||Placa não Cadastrada para a Rota: 44",
                                        "7|DEF 5678|O pedido está cancelado ou reprovado.",
                                        "9|DEF 5678|O pedido não é da empresa selecionada.",
                                        "0||sem pedido"}));
    EXPECT_EQ(l.value(0, "DATA_IMPORTACAO").asDateTime(), DateTime::now().date());
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(InconsistenciesTest);

}  // namespace
}  // namespace nimbo::test
