/*
 * Builds SQL CASE expressions, as text, for an order item's box count, weight and value, which
 * callers splice into statements using the ItemAliases names. Small helpers give the shared
 * pieces: the non-zero fallback, the sold-by-unit and shipped tests, and the average weight. Each
 * public function nests them so that shipped items use their shipped quantities and pending ones
 * use the ordered quantity.
 */
#include "routing/remittance/order_quantity_rules.h"

namespace nimbo::routing {
namespace {

// "X when it is neither null nor 0, else Y".
std::string nonZeroOr(const std::string& x, const std::string& y) {
    // The column x appears twice in the text; e.g. shipped quantity 0 or null with quantity 5
    // gives 5.
    return "CASE WHEN COALESCE(" + x + ", 0) <> 0 THEN " + x + " ELSE " + y + " END";
}

std::string soldByUnit(const ItemAliases& a) {
    return a.item + ".TIPO_UNIDADE_MEDIDA = 'U'";
}
std::string shipped(const ItemAliases& a) {
    return a.item + ".EXPEDIDO = 1";
}

// The item's stock average weight, else the product's net weight, else 0.
std::string averageWeight(const ItemAliases& a) {
    return "COALESCE(" + a.item + ".PESO_MEDIO_ESTOQUE, " + a.product + ".PESO_LIQUIDO, 0)";
}

}  // namespace

std::string sqlItemBoxCount(const ItemAliases& a, ShippedRule rule) {
    const std::string& i = a.item;
    // Under NotShippedInB, a shipped item with MODO_EMBARQUE 'B' fails this test and falls to the
    // unit or weight branches. A null MODO_EMBARQUE counts as not 'B' through the ' ' default.
    const std::string shippedTest = rule == ShippedRule::Any ? shipped(a)
                                                             : shipped(a) + " AND COALESCE(" + i +
                                                                   ".MODO_EMBARQUE, ' ') <> 'B'";
    // "* 1.0" keeps SQLite from dividing whole numbers as integers.
    const std::string quotient = i + ".QUANTIDADE * 1.0 / " + averageWeight(a);
    // The WHENs are tried in order, and the zero-weight test comes before any division. A
    // sold-by-unit item with null quantity counts 1. With 25 kg and an average of 10 the count is
    // 2.5; with 4 kg it is 0.4, below 1, so 1.
    return "CASE WHEN " + shippedTest + " THEN " +
           nonZeroOr(i + ".QUANTIDADE_EXPEDIDO", i + ".QUANTIDADE") + " WHEN " + soldByUnit(a) +
           " THEN COALESCE(" + i + ".QUANTIDADE, 1) WHEN " + averageWeight(a) +
           " = 0 THEN 1 WHEN " + quotient + " >= 1 THEN " + quotient + " ELSE 1 END";
}

std::string sqlItemWeight(const ItemAliases& a) {
    const std::string& i = a.item;
    // Unlike the box count's default, this always treats shipped items in mode 'B' as pending.
    // Example: 3 units of average weight 1.5 give 4.5. An item sold by weight is its own quantity,
    // and null gives 0.
    return "CASE WHEN " + shipped(a) + " AND COALESCE(" + i + ".MODO_EMBARQUE, ' ') <> 'B' THEN " +
           nonZeroOr(i + ".QUANTIDADE_PESO", i + ".QUANTIDADE") + " WHEN " + soldByUnit(a) +
           " THEN " + i + ".QUANTIDADE * " + averageWeight(a) + " ELSE COALESCE(" + i +
           ".QUANTIDADE, 0) END";
}

std::string sqlItemValue(const ItemAliases& a, bool rounded) {
    const std::string& i = a.item;
    const std::string& p = a.product;
    const std::string price = " * " + i + ".VALOR_UNITARIO";
    // The product's weight unit decides, and its measure unit is used only when the weight unit is
    // null.
    const std::string kilos =
        "COALESCE(" + p + ".CODIGO_UNIDADE_PESO, " + p + ".CODIGO_UNIDADE_MEDIDA) = 'KG'";
    const std::string netWeight = i + ".QUANTIDADE * " + p + ".PESO_LIQUIDO";
    const std::string shippedByUnit =
        "CASE WHEN " + kilos + " THEN (" + nonZeroOr(i + ".QUANTIDADE_PESO", netWeight) + ")" +
        price + " ELSE (" + nonZeroOr(i + ".QUANTIDADE_EXPEDIDO", i + ".QUANTIDADE") + ")" + price +
        " END";
    const std::string shippedWeight = nonZeroOr(i + ".QUANTIDADE_PESO", i + ".QUANTIDADE");
    const std::string shippedByWeight = "(" + shippedWeight + ")" + price;
    const std::string pendingByUnit = "CASE WHEN " + kilos + " THEN " + netWeight + price +
                                      " ELSE " + i + ".QUANTIDADE" + price + " END";
    const std::string pendingByWeight = "COALESCE(" + i + ".QUANTIDADE, 0)" + price;
    // A shipped item sold by unit in KG uses its shipped weight, else quantity times net weight;
    // one not in KG uses its shipped quantity, else the quantity. Example: 2 pending units in KG,
    // net weight 1.2, price 10 give 24.
    const std::string value = "CASE WHEN " + shipped(a) + " THEN CASE WHEN " + soldByUnit(a) +
                              " THEN " + shippedByUnit + " ELSE " + shippedByWeight + " END WHEN " +
                              soldByUnit(a) + " THEN " + pendingByUnit + " ELSE " +
                              pendingByWeight + " END";
    // The value may be null when the price or a factor is null, and COALESCE turns that into 0.
    if (!rounded) return "COALESCE(" + value + ", 0)";
    // ROUND takes NUMERIC on PostgreSQL; the cast is harmless on SQLite.
    return "COALESCE(ROUND(CAST(" + value + " AS NUMERIC), 2), 0)";
}

}  // namespace nimbo::routing
