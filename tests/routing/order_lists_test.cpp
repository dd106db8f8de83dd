// Which orders each list shows, and the columns of a row.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/text/ascii_text.h"
#include "data/query.h"
#include "order_fixture.h"
#include "routing/order_lists.h"
#include "support/test_database.h"

namespace nimbo::test {
namespace {

using routing::OrderList;

// Each test starts with the rows from addBasics and reads company 1's lists. open and orders
// default to the whole of March, which holds the fixture's default issue, delivery and invoicing
// dates.
class OrderListsTest : public BothBackends {
  protected:
    void SetUp() override {
        BothBackends::SetUp();
        // When the base SetUp has skipped this backend, no fixture is built and the test body does
        // not run.
        if (IsSkipped()) return;
        fx = std::make_unique<OrderFixture>(database());
        fx->addBasics();
    }

    data::RowSet open(OrderList list, double empresa = 1, DateTime from = dia(1),
                      DateTime to = dia(31)) {
        data::RowSet rows;
        routing::openOrderList(database(), list, empresa, from, to, rows);
        return rows;
    }
    // Reduces a list to its SEQUENCIAL_PEDIDO values in row order, so an expectation checks both
    // which orders appear and in what sequence.
    std::vector<double> orders(OrderList list, double empresa = 1, DateTime from = dia(1),
                               DateTime to = dia(31)) {
        data::RowSet rows = open(list, empresa, from, to);
        std::vector<double> out;
        for (size_t r = 0; r < rows.rowCount(); ++r)
            out.push_back(rows.value(r, "SEQUENCIAL_PEDIDO").asDouble());
        return out;
    }

    std::unique_ptr<OrderFixture> fx;
};

using Orders = std::vector<double>;

// The period 1 Mar 09:00 to 31 Mar 23:59 acts as 1 Mar 00:00 to 31 Mar 00:00. Order 1 at midnight
// of the 1st stays in despite the 9:00 start, and order 3 at 8:30 on the 31st drops out despite
// the 23:59 end.
TEST_P(OrderListsTest, PeriodCoversWholeDaysOfTheDateTheCompanyChooses) {
    // Issue date decides (filter "E"): the last day counts only at midnight.
    fx->addOrder({.sequencial = 1, .emissao = dia(1)});
    fx->addOrder({.sequencial = 2, .emissao = dia(31)});
    // Same day as order 2 but past midnight, so it falls outside.
    fx->addOrder({.sequencial = 3, .emissao = dia(31, 8, 30)});
    // One minute before March begins, so it is outside.
    fx->addOrder({.sequencial = 4, .emissao = DateTime::fromYmd(2024, 2, 29, 23, 59)});
    fx->addOrder({.sequencial = 5, .emissao = dia(15, 14)});
    // Times given with the period are dropped.
    EXPECT_EQ(orders(OrderList::Pendentes, 1, dia(1, 9), dia(31, 23, 59)), (Orders{1, 2, 5}));
}

// Each order has only one of its three dates in March, so each filter value picks exactly one
// order, and a null or unknown filter value picks none.
TEST_P(OrderListsTest, FilterPicksInvoicingIssueOrDeliveryDate) {
    // Order 1 issued in March, order 2 delivered in March, order 3 invoiced in March.
    const DateTime april = DateTime::fromYmd(2024, 4, 10);
    fx->addOrder({.sequencial = 1, .emissao = dia(5), .entrega = april, .faturamento = april});
    fx->addOrder({.sequencial = 2, .emissao = april, .entrega = dia(5), .faturamento = april});
    fx->addOrder({.sequencial = 3, .emissao = april, .entrega = april, .faturamento = dia(5)});
    struct {
        Value filtro;
        Orders expected;
    } table[] = {{"E", {1}}, {"T", {2}}, {"F", {3}}, {Value(), {}}, {"X", {}}};
    for (const auto& t : table) {
        SCOPED_TRACE(t.filtro.asString());
        // Deleting first leaves a single parameter row for company 1. The new row sets only the
        // routed situation 'L' and the filter under test.
        data::executeSql(database(), "DELETE FROM NIMBO_VEN.PARAMETROS");
        data::executeSql(database(),
                         "INSERT INTO NIMBO_VEN.PARAMETROS (CODIGO_EMPRESA, ROTEIRIZAR_PEDIDOS,"
                         " ROTEIRIZAR_PEDIDOS_FILTRO) VALUES (1, 'L', :F)",
                         {{"F", t.filtro}});
        EXPECT_EQ(orders(OrderList::Pendentes), t.expected);
    }
}

// Order 1 is closed, in the routed situation L, not blocked and not sent. Order 2 is not closed.
// Order 3 is in situation A rather than L. Order 4's Sintegra N does not block it. Order 5's B
// moves it to the inconsistent list. Order 6 is sent with status E. Order 7's row with status X
// removes it from pending but does not put it in the sent list. Order 8 belongs to company 2.
TEST_P(OrderListsTest, PendingNeedsAClosedOrderInTheRoutedSituationNotSentNorBlocked) {
    fx->addOrder({.sequencial = 1});
    fx->addOrder({.sequencial = 2, .fechado = 0});
    fx->addOrder({.sequencial = 3, .situacao = "A"});
    fx->addOrder({.sequencial = 4, .situacaoSintegra = "N"});
    fx->addOrder({.sequencial = 5, .situacaoSintegra = "B"});
    fx->addOrder({.sequencial = 6});
    fx->markSent(6, "/exp/pedidos.txt");
    fx->addOrder({.sequencial = 7});
    fx->markSent(7, "/exp/pedidos.txt", "X");  // any integration row takes it out
    // The CompanySpec defaults give company 2 its own parameter row, so order 8 is pending when
    // company 2 is queried.
    fx->addCompany({.codigo = 2, .razaoSocial = "EMPRESA DOIS"});
    fx->addOrder({.sequencial = 8, .empresa = 2});

    EXPECT_EQ(orders(OrderList::Pendentes), (Orders{1, 4}));
    EXPECT_EQ(orders(OrderList::Inconsistentes), (Orders{5}));
    EXPECT_EQ(orders(OrderList::Enviados), (Orders{6}));
    EXPECT_EQ(orders(OrderList::Pendentes, 2), (Orders{8}));
}

// With ROTEIRIZAR_PEDIDOS set to 'C', the routed situation matches these orders. Even so, a
// cancelled order is not pending, and when blocked it is not inconsistent either.
TEST_P(OrderListsTest, CancelledOrReturnedOrdersAreNeverPendingEvenWhenRouted) {
    // The company routes cancelled orders: still none is offered.
    data::executeSql(database(), "UPDATE NIMBO_VEN.PARAMETROS SET ROTEIRIZAR_PEDIDOS = 'C'");
    fx->addOrder({.sequencial = 1, .situacao = "C"});
    fx->addOrder({.sequencial = 2, .situacao = "C", .situacaoSintegra = "B"});
    EXPECT_EQ(orders(OrderList::Pendentes), Orders{});
    EXPECT_EQ(orders(OrderList::Inconsistentes), Orders{});
}

// The sent list keeps an order that is cancelled, blocked and not closed. PEDIDO_INATIVO is "S"
// for situation C and null for R. NOME_ARQUIVO returns the name exactly as markSent stored it,
// with or without a path. Rows come in order-number order.
TEST_P(OrderListsTest, SentListIgnoresClosedSituationAndBlock) {
    fx->addOrder({.sequencial = 1, .situacao = "C", .situacaoSintegra = "B", .fechado = 0});
    fx->addOrder({.sequencial = 2, .situacao = "R"});
    fx->markSent(1, "/exp/a.txt");
    fx->markSent(2, "b.txt");
    data::RowSet rows = open(OrderList::Enviados);
    ASSERT_EQ(rows.rowCount(), 2u);
    EXPECT_EQ(rows.value(0, "NOME_ARQUIVO").asString(), "/exp/a.txt");
    EXPECT_EQ(rows.value(0, "PEDIDO_INATIVO").asString(), "S");
    EXPECT_EQ(rows.value(1, "NOME_ARQUIVO").asString(), "b.txt");
    EXPECT_TRUE(rows.value(1, "PEDIDO_INATIVO").isNull());
}

// Order 1 has an unlabelled item of 3 and a labelled item of 50, so it appears once with a total
// of 3. Orders 2, 3 and 4 have only labelled items and drop out of the pending, inconsistent and
// sent lists alike. Order 5 has no items and is not listed.
TEST_P(OrderListsTest, OrderIsListedOnceAndOnlyWhileAnItemIsUnlabelled) {
    fx->addOrder(
        {.sequencial = 1, .itens = {{.quantidade = 3.0}, {.quantidade = 50.0, .rotulo = "R1"}}});
    fx->addOrder(
        {.sequencial = 2, .itens = {{.quantidade = 3.0, .rotulo = "R2"}, {.rotulo = "R3"}}});
    fx->addOrder({.sequencial = 3, .situacaoSintegra = "B", .itens = {{.rotulo = "R4"}}});
    fx->addOrder({.sequencial = 4, .itens = {{.rotulo = "R5"}}});
    fx->markSent(4, "x.txt");
    fx->addOrder({.sequencial = 5, .itens = {}});

    data::RowSet rows = open(OrderList::Pendentes);
    ASSERT_EQ(rows.rowCount(), 1u);
    EXPECT_EQ(rows.value(0, "SEQUENCIAL_PEDIDO").asDouble(), 1);
    // Only the unlabelled item counts.
    EXPECT_EQ(rows.value(0, "TOTAL_QTDE").asDouble(), 3);
    EXPECT_EQ(orders(OrderList::Inconsistentes), Orders{});
    EXPECT_EQ(orders(OrderList::Enviados), Orders{});
}

// Which joins are required in which list: a missing state or representative hides the order
// everywhere; a missing category or customer type only from the pending list.
TEST_P(OrderListsTest, RequiredJoinsPerList) {
    // State XX is not among the states addBasics adds, and customer 300 has no customer type.
    fx->addCustomer({.codigo = 200, .uf = "XX"});
    fx->addCustomer({.codigo = 300, .tipoCliente = Value()});
    // pending says whether the plain copy shows in the pending list. others covers both the
    // blocked copy in the inconsistent list and the sent copy in the sent list.
    struct Variant {
        const char* name;
        OrderSpec order;
        bool pending, others;
    } table[] = {
        {"estado inexistente", {.cliente = 200}, false, false},
        {"estado inexistente do cliente de remessa", {.clienteRemessa = 200.0}, false, false},
        {"sem representante", {.representante = Value()}, false, false},
        {"representante inexistente", {.representante = 99.0}, false, false},
        {"sem categoria", {.categoria = Value()}, false, true},
        {"sem tipo de cliente", {.cliente = 300}, false, true},
        {"completo", {}, true, true},
    };
    double seq = 0;
    for (auto& t : table) {
        SCOPED_TRACE(t.name);
        // Each variant three times: pending, blocked, sent.
        OrderSpec o = t.order;
        // The numbers n, 100+n and 200+n never collide across the seven variants, because n stays
        // below 100.
        o.sequencial = ++seq;
        fx->addOrder(o);
        o.sequencial = 100 + seq;
        o.situacaoSintegra = "B";
        fx->addOrder(o);
        o.sequencial = 200 + seq;
        // The third copy drops the block, so only its integration row sets it apart from the plain
        // copy.
        o.situacaoSintegra = Value();
        fx->addOrder(o);
        fx->markSent(o.sequencial, "f.txt");
        // Checks membership rather than equality, because orders from earlier variants stay in the
        // database and show in the same lists.
        auto has = [&](OrderList l, double s) {
            Orders all = orders(l);
            return std::find(all.begin(), all.end(), s) != all.end();
        };
        EXPECT_EQ(has(OrderList::Pendentes, seq), t.pending);
        EXPECT_EQ(has(OrderList::Inconsistentes, 100 + seq), t.others);
        EXPECT_EQ(has(OrderList::Enviados, 200 + seq), t.others);
    }
}

// Without a NIMBO_VEN.PARAMETROS row, company 3 shows none of its orders, whether pending, blocked
// or sent.
TEST_P(OrderListsTest, CompanyWithoutParameterRowHasNoOrders) {
    fx->addCompany({.codigo = 3, .razaoSocial = "SEM PARAMETROS", .parametros = false});
    fx->addOrder({.sequencial = 1, .empresa = 3});
    fx->addOrder({.sequencial = 2, .empresa = 3, .situacaoSintegra = "B"});
    fx->addOrder({.sequencial = 3, .empresa = 3});
    fx->markSent(3, "f.txt");
    for (auto l : {OrderList::Pendentes, OrderList::Inconsistentes, OrderList::Enviados})
        EXPECT_EQ(orders(l, 3), Orders{});
}

// The Sintegra code B comes back as readable text in the inconsistent list.
TEST_P(OrderListsTest, InconsistentRowsSayWhy) {
    fx->addOrder({.sequencial = 1, .situacaoSintegra = "B"});
    data::RowSet rows = open(OrderList::Inconsistentes);
    ASSERT_EQ(rows.rowCount(), 1u);
    EXPECT_EQ(rows.value(0, "SITUACAO_SINTEGRA").asString(), "Bloqueado na SEFAZ");
}

// Order 1 points at customer 100's delivery place in Curitiba and takes that address. Order 2
// keeps the customer's own address. Order 3 takes the address, name and code of customer 200.
// ENDERECO joins street and number with ", ", and CEP keeps only digits, so "13.010-100" becomes
// "13010100".
TEST_P(OrderListsTest, AddressComesFromTheDeliveryPlaceWhenTheOrderHasOne) {
    fx->addDeliveryPlace({});
    fx->addCustomer({.codigo = 200,
                     .razaoSocial = "REMESSA SA",
                     .nomeFantazia = "REMESSA",
                     .numero = Value(),
                     .cep = Value()});
    fx->addOrder({.sequencial = 1, .localEntrega = 1.0});
    fx->addOrder({.sequencial = 2});
    // Customer 200 has no number and no CEP, so NUMERO reads "0", ENDERECO is the bare street, and
    // CEP stays null.
    fx->addOrder({.sequencial = 3, .clienteRemessa = 200.0});
    // A place that does not exist leaves the customer's address.
    fx->addOrder({.sequencial = 4, .localEntrega = 77.0});

    data::RowSet rows = open(OrderList::Pendentes);
    ASSERT_EQ(rows.rowCount(), 4u);
    struct Expected {
        const char *endereco, *numero, *bairro, *cidade, *uf, *estado, *cep, *razao;
        double cliente;
    } expected[] = {
        {"AVENIDA BRASIL, 900", "900", "JARDIM", "CURITIBA", "PR", "PARANA", "80000000",
         "CLIENTE CEM LTDA", 100},
        {"RUA DAS FLORES, 120", "120", "CENTRO", "CAMPINAS", "SP", "SAO PAULO", "13010100",
         "CLIENTE CEM LTDA", 100},
        {"RUA DAS FLORES", "0", "CENTRO", "CAMPINAS", "SP", "SAO PAULO", nullptr, "REMESSA SA",
         200},
        {"RUA DAS FLORES, 120", "120", "CENTRO", "CAMPINAS", "SP", "SAO PAULO", "13010100",
         "CLIENTE CEM LTDA", 100},
    };
    // Rows come in order-number order, so row r belongs to order r+1.
    for (size_t r = 0; r < 4; ++r) {
        SCOPED_TRACE(r + 1);
        const Expected& e = expected[r];
        EXPECT_EQ(rows.value(r, "ENDERECO").asString(), e.endereco);
        EXPECT_EQ(rows.value(r, "NUMERO").asString(), e.numero);
        EXPECT_EQ(rows.value(r, "BAIRRO").asString(), e.bairro);
        EXPECT_EQ(rows.value(r, "CIDADE").asString(), e.cidade);
        EXPECT_EQ(rows.value(r, "UF").asString(), e.uf);
        EXPECT_EQ(rows.value(r, "ESTADO").asString(), e.estado);
        if (e.cep)
            EXPECT_EQ(rows.value(r, "CEP").asString(), e.cep);
        else
            EXPECT_TRUE(rows.value(r, "CEP").isNull());
        EXPECT_EQ(rows.value(r, "RAZAO_SOCIAL").asString(), e.razao);
        EXPECT_EQ(rows.value(r, "CODIGO_CLIENTE").asDouble(), e.cliente);
    }
}

// A delivery place with a null UF still lists the order, with a single space in UF and ESTADO. A
// customer whose state does not exist hides the order instead.
TEST_P(OrderListsTest, DeliveryPlaceWithoutStateGivesBlanks) {
    fx->addDeliveryPlace({.uf = Value()});
    fx->addOrder({.sequencial = 1, .localEntrega = 1.0});
    data::RowSet rows = open(OrderList::Pendentes);
    ASSERT_EQ(rows.rowCount(), 1u);
    EXPECT_EQ(rows.value(0, "UF").asString(), " ");
    EXPECT_EQ(rows.value(0, "ESTADO").asString(), " ");
}

// OBSERVACAO_PEDIDO is cut to 20 characters and falls back to the customer's trade name when the
// order has no note. TEMPO_SERVICO is end hour minus start hour (17.5 − 8 = 9.5), or 20 without
// hours. TELEFONE joins DDD and number and keeps 20 characters ("0019" plus the first 16 digits),
// and FAX repeats it. Category 1's null CONSULTA_SEFAZ reads 0.
TEST_P(OrderListsTest, RowColumns) {
    fx->addCategory(2, 1.0);
    fx->addEntityPhone(55, "0019", "32324545678901234567");
    fx->addCustomer(
        {.codigo = 200, .nomeFantazia = "FANTASIA DO CLIENTE LONGA", .idEntidade = 55.0});
    fx->addOrder({.sequencial = 1,
                  .observacao = "ENTREGAR PELA PORTA DOS FUNDOS",
                  .horaInicial = 8.0,
                  .horaFinal = 17.5,
                  .romaneio = 44.0});
    fx->addOrder({.sequencial = 2, .cliente = 200, .categoria = 2.0});

    data::RowSet rows = open(OrderList::Pendentes);
    ASSERT_EQ(rows.rowCount(), 2u);
    EXPECT_EQ(rows.value(0, "SELECIONADO").asDouble(), 0);
    EXPECT_EQ(rows.value(0, "OBSERVACAO_PEDIDO").asString(), "ENTREGAR PELA PORTA ");
    EXPECT_EQ(rows.value(1, "OBSERVACAO_PEDIDO").asString(), "FANTASIA DO CLIENTE ");
    EXPECT_EQ(rows.value(0, "TEMPO_SERVICO").asDouble(), 9.5);
    EXPECT_EQ(rows.value(1, "TEMPO_SERVICO").asDouble(), 20);
    EXPECT_EQ(rows.value(0, "SEQUENCIAL_ROMANEIO").asDouble(), 44);
    EXPECT_EQ(rows.value(0, "ID_ENTRADA").asString(), "A");
    // The representative, region and customer-type names come from the rows addBasics adds.
    EXPECT_EQ(rows.value(0, "REPRESENTANTE").asString(), "REPRESENTANTE UM");
    EXPECT_EQ(rows.value(0, "CODIGO_REPRESENTANTE").asDouble(), 1);
    EXPECT_EQ(rows.value(0, "NOME").asString(), "REGIAO NORTE");
    EXPECT_EQ(rows.value(0, "DESCRICAO_TIPO_CLIENTE").asString(), "SUPERMERCADO");
    EXPECT_EQ(rows.value(0, "CONSULTA_SEFAZ").asDouble(), 0);
    EXPECT_EQ(rows.value(1, "CONSULTA_SEFAZ").asDouble(), 1);
    EXPECT_EQ(rows.value(0, "DATA_EMISSAO").asDateTime(), dia(10));
    EXPECT_EQ(rows.value(0, "DATA_ENTREGA").asDateTime(), dia(12));
    EXPECT_EQ(rows.value(0, "CGC").asString(), "12.345.678/0001-90");
    EXPECT_EQ(rows.value(0, "CODIGO_EMPRESA").asDouble(), 1);
    EXPECT_TRUE(rows.value(0, "TELEFONE").isNull());
    EXPECT_EQ(rows.value(1, "TELEFONE").asString(), "00193232454567890123");
    EXPECT_EQ(rows.value(1, "FAX").asString(), "00193232454567890123");
}

// Column names are upper-cased and compared as a set, which ignores case and order. The separate
// size check catches a column returned twice, which the set would hide. No order is added, so the
// columns are checked on empty lists.
TEST_P(OrderListsTest, EachListHasItsColumns) {
    const std::vector<std::string> common = {"SELECIONADO",
                                             "SEQUENCIAL_PEDIDO",
                                             "PEDIDO_INATIVO",
                                             "SITUACAO",
                                             "SITUACAO_SINTEGRA",
                                             "DATA_EMISSAO",
                                             "DATA_ENTREGA",
                                             "OBSERVACAO_PEDIDO",
                                             "TEMPO_SERVICO",
                                             "TOTAL_QTDE",
                                             "TOTAL_PESO",
                                             "VALOR_TOTAL",
                                             "CODIGO_CLIENTE",
                                             "RAZAO_SOCIAL",
                                             "NOME_FANTAZIA",
                                             "ENDERECO",
                                             "NUMERO",
                                             "BAIRRO",
                                             "CIDADE",
                                             "UF",
                                             "ESTADO",
                                             "CEP",
                                             "TELEFONE",
                                             "FAX",
                                             "ID_ENTRADA",
                                             "SEQUENCIAL_REGIAO_VENDA",
                                             "NOME",
                                             "REPRESENTANTE"};
    const std::vector<std::string> pendingOnly = {"CGC",
                                                  "CODIGO_EMPRESA",
                                                  "TIPO_PESSOA",
                                                  "INSCRICAO_ESTADUAL",
                                                  "E_MAIL",
                                                  "CONTATO",
                                                  "ID_INTEGRACAO_RAVEX",
                                                  "CODIGO_REPRESENTANTE",
                                                  "CONSULTA_SEFAZ",
                                                  "DESCRICAO_TIPO_CLIENTE"};
    struct {
        OrderList list;
        std::vector<std::string> extra;
    } table[] = {
        {OrderList::Pendentes, pendingOnly},
        {OrderList::Inconsistentes, {}},
        {OrderList::Enviados, {}},
    };
    for (auto& t : table) {
        std::vector<std::string> want = common;
        // The sent list carries NOME_ARQUIVO where the other two lists carry SEQUENCIAL_ROMANEIO.
        want.push_back(t.list == OrderList::Enviados ? "NOME_ARQUIVO" : "SEQUENCIAL_ROMANEIO");
        want.insert(want.end(), t.extra.begin(), t.extra.end());
        data::RowSet rows = open(t.list);
        std::set<std::string> got;
        for (const auto& c : rows.columns()) got.insert(text::upperAscii(c));
        EXPECT_EQ(got, std::set<std::string>(want.begin(), want.end()));
        EXPECT_EQ(rows.columns().size(), want.size()) << "a column is doubled";
    }
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(OrderListsTest);

}  // namespace
}  // namespace nimbo::test
