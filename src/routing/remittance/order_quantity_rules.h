#pragma once
// The rules by which an order's box count, weight and value come from its items. Every
// order list and every remittance query computes them the same way, so they live here as
// SQL expressions over one item row of NIMBO_VEN.ITEM_PEDIDO joined to its product
// (NIMBO_VEN.PRODUTO). The aliases are fixed names of the calling statement.
#include <string>

namespace nimbo::routing {

enum class ShippedRule {
    Any,            // a shipped item counts as shipped
    NotShippedInB,  // a shipped item whose MODO_EMBARQUE is "B" counts as not shipped
};

struct ItemAliases {
    std::string item = "I";     // NIMBO_VEN.ITEM_PEDIDO
    std::string product = "P";  // NIMBO_VEN.PRODUTO
};

// Box count of an item. An item sold by weight with no usable average weight (the item's
// stock average, else the product's net weight, is missing or 0) counts as one box rather
// than making the statement divide by zero.
std::string sqlItemBoxCount(const ItemAliases& a = {}, ShippedRule shipped = ShippedRule::Any);
// Weight of an item in kilograms.
std::string sqlItemWeight(const ItemAliases& a = {});
// Value of an item, rounded to 2 decimals unless told otherwise (the remittance orders sum
// it unrounded); 0 when the rule gives null.
std::string sqlItemValue(const ItemAliases& a = {}, bool rounded = true);

}  // namespace nimbo::routing
