#include "routing/remittance/remittance_item_rules.h"

namespace nimbo::remittance {
namespace {

// "X when it is neither null nor 0, else Y".
std::string nonZeroOr(const std::string& x, const std::string& y) {
    // x appears twice in the text, so it must be a plain column or expression. A null x and a 0 x
    // both give y: QUANTIDADE_EXPEDIDO 0 with QUANTIDADE 5 gives 5.
    return "CASE WHEN COALESCE(" + x + ", 0) <> 0 THEN " + x + " ELSE " + y + " END";
}

const std::string kSoldByUnit = "I.TIPO_UNIDADE_MEDIDA = 'U'";
const std::string kShipped = "I.EXPEDIDO = 1";
const std::string kShippedNotB = "I.EXPEDIDO = 1 AND COALESCE(I.MODO_EMBARQUE, ' ') <> 'B'";
// The item's stock average weight, else the product's net weight, else 0.
const std::string kAverageWeight = "COALESCE(I.PESO_MEDIO_ESTOQUE, P.PESO_LIQUIDO, 0)";

}  // namespace

// Quantity over average weight, kept only when it is at least 1. For example, 25 at 10 gives 2.5,
// and 4 at 10 gives 0.4, which becomes 1. A null quantity makes the comparison null, which also
// gives 1.
std::string sqlRemittanceBoxCount(ShippedRule shipped) {
    // "* 1.0" keeps SQLite from dividing whole numbers as integers.
    const std::string quotient = "I.QUANTIDADE * 1.0 / " + kAverageWeight;
    return "CASE WHEN " + (shipped == ShippedRule::Any ? kShipped : kShippedNotB) + " THEN " +
           nonZeroOr("I.QUANTIDADE_EXPEDIDO", "I.QUANTIDADE") + " WHEN " + kSoldByUnit +
           " THEN COALESCE(I.QUANTIDADE, 1) WHEN " + kAverageWeight + " = 0 THEN 1 WHEN " +
           quotient + " >= 1 THEN " + quotient + " ELSE 1 END";
}

std::string sqlRemittanceWeight() {
    return "CASE WHEN " + kShippedNotB + " THEN " + nonZeroOr("I.QUANTIDADE_PESO", "I.QUANTIDADE") +
           " WHEN " + kSoldByUnit + " THEN I.QUANTIDADE * " + kAverageWeight +
           " ELSE COALESCE(I.QUANTIDADE, 0) END";
}

// Only the outer COALESCE turns a null into 0. For example, an unshipped 3 units of a KG product
// with net weight 1.2 at price 10 gives 3 * 1.2 * 10 = 36.
std::string sqlRemittanceValue() {
    const std::string price = " * I.VALOR_UNITARIO";
    const std::string kilos = "COALESCE(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) = 'KG'";
    const std::string netWeight = "I.QUANTIDADE * P.PESO_LIQUIDO";
    const std::string shippedByUnit =
        "CASE WHEN " + kilos + " THEN (" + nonZeroOr("I.QUANTIDADE_PESO", netWeight) + ")" + price +
        " ELSE (" + nonZeroOr("I.QUANTIDADE_EXPEDIDO", "I.QUANTIDADE") + ")" + price + " END";
    const std::string shippedByWeight =
        "(" + nonZeroOr("I.QUANTIDADE_PESO", "I.QUANTIDADE") + ")" + price;
    const std::string pendingByUnit =
        "CASE WHEN " + kilos + " THEN " + netWeight + price + " ELSE I.QUANTIDADE" + price + " END";
    const std::string pendingByWeight = "COALESCE(I.QUANTIDADE, 0)" + price;
    return "COALESCE(CASE WHEN " + kShipped + " THEN CASE WHEN " + kSoldByUnit + " THEN " +
           shippedByUnit + " ELSE " + shippedByWeight + " END WHEN " + kSoldByUnit + " THEN " +
           pendingByUnit + " ELSE " + pendingByWeight + " END, 0)";
}

}  // namespace nimbo::remittance
