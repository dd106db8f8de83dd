#pragma once
// An order item's box count, weight and value as the remittance sources compute them, as
// SQL expressions over NIMBO_VEN.ITEM_PEDIDO (alias I) outer-joined to NIMBO_VEN.PRODUTO
// (alias P). They follow the order lists' rules, with the two variants the remittance
// sources need.
#include <string>

namespace nimbo::remittance {

enum class ShippedRule {
    Any,            // a shipped item counts as shipped
    NotShippedInB,  // a shipped item whose MODO_EMBARQUE is "B" counts as not shipped
};

// Box count of an item. An item sold by weight without a usable average weight counts as
// one box rather than making the statement divide by zero.
std::string sqlRemittanceBoxCount(ShippedRule shipped = ShippedRule::Any);
// Weight of an item in kilograms.
std::string sqlRemittanceWeight();
// Value of an item, not rounded; 0 when the rule gives null.
std::string sqlRemittanceValue();

}  // namespace nimbo::remittance
