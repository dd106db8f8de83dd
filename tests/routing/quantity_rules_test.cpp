// Box count, weight and value of an order as the order lists compute them from the items.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/progress.h"
#include "core/scripted_dialogs.h"
#include "order_fixture.h"
#include "routing/order_lists.h"
#include "support/test_database.h"

namespace nimbo::test {
namespace {

// One case is one order; caixas may be fractional, as in 2.5 boxes when 10 by weight meets an
// average of 4.
struct QuantityCase {
    std::string name;
    ProductSpec product;  // sequencial and codigo are set per case
    std::vector<ItemSpec> items;
    double caixas;
    std::optional<double> peso;  // nullopt: the rule gives null
    double valor;
};

// An item sold by the unit ("U"), priced at valor each.
ItemSpec unit(Value qtde, double valor = 10) {
    return {.quantidade = qtde, .tipoUnidadeMedida = "U", .valorUnitario = valor};
}
// An item sold by weight ("P"). A null pesoMedio makes the box count use the product's net weight
// instead.
ItemSpec weight(Value qtde, Value pesoMedio, double valor = 10) {
    return {.quantidade = qtde,
            .tipoUnidadeMedida = "P",
            .pesoMedioEstoque = pesoMedio,
            .valorUnitario = valor};
}
// Turns an item into a shipped one: expedido becomes 1, and the shipped quantity, shipped weight
// and optional boarding mode are set.
ItemSpec shipped(ItemSpec i, Value qtdeExpedido, Value qtdePeso, Value modo = {}) {
    i.expedido = 1;
    i.quantidadeExpedido = qtdeExpedido;
    i.quantidadePeso = qtdePeso;
    i.modoEmbarque = modo;
    return i;
}
// "KG" in unidadePeso, or in unidadeMedida when unidadePeso is null, makes value follow weight.
// With 4 units of 2.5, that is 10 × 10 = 100 rather than 4 × 10.
ProductSpec product(Value pesoLiquido, Value unidadeMedida = "CX", Value unidadePeso = {}) {
    return {.pesoLiquido = pesoLiquido, .unidadeMedida = unidadeMedida, .unidadePeso = unidadePeso};
}

// Unit item: 5 units of net weight 2 give 5 boxes, weight 10 and value 50. Weight item: 25 with an
// average of 5 gives 25 / 5 = 5 boxes, weight 25 and value 250. Below one box, or with a zero or
// absent average, the count is 1 box. A null quantity also counts 1 box. Value is rounded per
// item: 0.34 + 0.34 = 0.68.
const std::vector<QuantityCase>& cases() {
    // Shipped items use the shipped quantity and weight: 7 boxes, weight 13.5 and value 7 × 10.
    // Zero or null shipped values give the ordered 5 for both boxes and weight. Mode B keeps the
    // shipped box count but weighs by the order rule, 5 × 2 = 10.
    static const std::vector<QuantityCase> c = {
        // Not shipped, sold by the unit.
        {"unidade", product(2.0), {unit(5.0)}, 5, 10, 50},
        {"unidade sem quantidade", product(2.0), {unit(Value())}, 1, std::nullopt, 0},
        {"unidade com peso medio do item",
         product(2.0),
         {{.quantidade = 4.0, .pesoMedioEstoque = 3.0}},
         4,
         12,
         40},
        {"unidade sem peso algum", product(Value()), {unit(4.0)}, 4, 0, 40},
        {"unidade KG pela unidade de peso", product(2.5, "CX", "KG"), {unit(4.0)}, 4, 10, 100},
        {"unidade KG pela unidade de medida", product(2.5, "KG"), {unit(4.0)}, 4, 10, 100},
        {"unidade de peso vence a de medida", product(2.5, "KG", "CX"), {unit(4.0)}, 4, 10, 40},
        // Not shipped, sold by weight.
        {"peso", product(2.0), {weight(25.0, 5.0)}, 5, 25, 250},
        {"peso abaixo de uma caixa", product(2.0), {weight(3.0, 5.0)}, 1, 3, 30},
        {"peso medio do produto", product(4.0), {weight(10.0, Value())}, 2.5, 10, 100},
        {"peso sem quantidade", product(4.0), {weight(Value(), Value())}, 1, 0, 0},
        // No usable average weight: one box instead of a division by zero.
        {"peso medio zero no produto", product(0.0), {weight(10.0, Value())}, 1, 10, 100},
        {"peso medio ausente", product(Value()), {weight(10.0, Value())}, 1, 10, 100},
        {"peso medio zero no item", product(4.0), {weight(10.0, 0.0)}, 1, 10, 100},
        // Shipped.
        {"expedido unidade", product(2.0), {shipped(unit(5.0), 7.0, 13.5)}, 7, 13.5, 70},
        {"expedido com zeros", product(2.0), {shipped(unit(5.0), 0.0, 0.0)}, 5, 5, 50},
        {"expedido com nulos", product(2.0), {shipped(unit(5.0), Value(), Value())}, 5, 5, 50},
        {"expedido modo B pesa pela regra de pedido",
         product(2.0),
         {shipped(unit(5.0), 7.0, 13.5, "B")},
         7,
         10,
         70},
        {"expedido unidade KG", product(2.0, "KG"), {shipped(unit(5.0), 7.0, 12.5)}, 7, 12.5, 125},
        {"expedido unidade KG sem peso",
         product(2.0, "KG"),
         {shipped(unit(5.0), 7.0, Value())},
         7,
         5,
         100},
        {"expedido peso", product(2.0), {shipped(weight(20.0, 5.0), 3.0, 20.25)}, 3, 20.25, 202.5},
        {"expedido peso modo B",
         product(2.0),
         {shipped(weight(20.0, 5.0), 3.0, 20.25, "B")},
         3,
         20,
         202.5},
        {"expedido peso sem peso expedido",
         product(2.0),
         {shipped(weight(20.0, 5.0), 3.0, 0.0)},
         3,
         20,
         200},
        // Value rounding is per item.
        {"valor arredondado por item",
         product(1.0),
         {unit(1.0, 0.335), unit(1.0, 0.335)},
         2,
         2,
         0.68},
        {"valor unitario nulo",
         product(1.0),
         {{.quantidade = 2.0, .valorUnitario = Value()}},
         2,
         2,
         0},
        // The order sums its items.
        {"soma dos itens", product(2.0), {unit(5.0), weight(25.0, 5.0)}, 10, 35, 300},
    };
    return c;
}

// Has no setup of its own; each test builds its fixture on the backend's database.
class QuantityRulesTest : public BothBackends {};

// Each case gets product Q<n> with sequencial 1000+n and order n+1 on the default dates, so all
// cases land in one pending list. Row n must be order n+1, which ties a failing row to its case
// name.
TEST_P(QuantityRulesTest, EachCaseGivesItsBoxCountWeightAndValue) {
    OrderFixture fx(database());
    fx.addBasics();
    const auto& all = cases();
    for (size_t n = 0; n < all.size(); ++n) {
        ProductSpec p = all[n].product;
        p.sequencial = 1000 + static_cast<double>(n);
        p.codigo = "Q" + std::to_string(n);
        fx.addProduct(p);
        OrderSpec o{.sequencial = static_cast<double>(n + 1), .itens = all[n].items};
        // Points the case's items at its own product instead of the default P10.
        for (ItemSpec& i : o.itens) i.produto = p.codigo;
        fx.addOrder(o);
    }

    data::RowSet rows;
    routing::openOrderList(database(), routing::OrderList::Pendentes, 1, dia(1), dia(31), rows);
    ASSERT_EQ(rows.rowCount(), all.size());
    for (size_t n = 0; n < all.size(); ++n) {
        const QuantityCase& c = all[n];
        SCOPED_TRACE(c.name);
        ASSERT_EQ(rows.value(n, "SEQUENCIAL_PEDIDO").asDouble(), static_cast<double>(n + 1));
        EXPECT_NEAR(rows.value(n, "TOTAL_QTDE").asDouble(), c.caixas, 1e-9);
        if (c.peso)
            EXPECT_NEAR(rows.value(n, "TOTAL_PESO").asDouble(), *c.peso, 1e-9);
        else
            EXPECT_TRUE(rows.value(n, "TOTAL_PESO").isNull());
        EXPECT_NEAR(rows.value(n, "VALOR_TOTAL").asDouble(), c.valor, 1e-9);
    }
}

// The same rules hold in the sent and inconsistent lists.
TEST_P(QuantityRulesTest, SentAndInconsistentListsUseTheSameRules) {
    OrderFixture fx(database());
    fx.addBasics();
    // Product Z has net weight 0, so the weighed item of 10 on it counts 1 box, weight 10 and
    // value 100. The 3 units of the default P10 (weight 2) add 3 boxes, weight 6 and value 30, for
    // totals of 4, 16 and 130.
    fx.addProduct({.sequencial = 11, .codigo = "Z", .pesoLiquido = 0.0});
    const std::vector<ItemSpec> items = {weight(10.0, Value()), unit(3.0)};
    auto withZero = items;
    withZero[0].produto = "Z";
    fx.addOrder({.sequencial = 1, .itens = withZero});
    fx.addOrder({.sequencial = 2, .situacaoSintegra = "B", .itens = withZero});
    fx.markSent(1, "pedidos.txt");

    // Order 1 is sent and order 2 is blocked, so each list holds exactly one of the two identical
    // orders.
    for (auto list : {routing::OrderList::Enviados, routing::OrderList::Inconsistentes}) {
        data::RowSet rows;
        routing::openOrderList(database(), list, 1, dia(1), dia(31), rows);
        ASSERT_EQ(rows.rowCount(), 1u);
        EXPECT_NEAR(rows.value(0, "TOTAL_QTDE").asDouble(), 4, 1e-9);
        EXPECT_NEAR(rows.value(0, "TOTAL_PESO").asDouble(), 16, 1e-9);
        EXPECT_NEAR(rows.value(0, "VALOR_TOTAL").asDouble(), 130, 1e-9);
    }
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(QuantityRulesTest);

}  // namespace
}  // namespace nimbo::test
