#pragma once
// The commercial content of one order sent to Ravex: the order, then each of its items
// under the order's Ravex id. Each keeps the id Ravex returns in its ERP row, so a later run
// sends only what is still missing.
#include <functional>
#include <string>

#include "data/query.h"
#include "monitoring/monitoring_session.h"

namespace nimbo::monitoring {

// From the order row: creates the order (its weight, value, dates, customer and the
// company's Ravex unit); PEDIDO.ID_INTEGRACAO_RAVEX for vSequencialPedido. False after its
// red line when refused.
bool enviarPedido(MonitoringSession& s, const std::string& ARecurso, double AIdAPI,
                  const data::Query& pedido);
// From the current item row: creates the item under the order's Ravex id;
// ITEM_PEDIDO.ID_INTEGRACAO_RAVEX for vSequencialItemPedido. A refusal gives false without a
// line of its own; an error gives false after its red line. `juntoAoId` runs in the
// transaction that stores the item's id (the order's export mark after its last item).
bool enviarItensPedido(MonitoringSession& s, const std::string& ARecurso, double AIdAPI,
                       const data::Query& item, const std::function<void()>& juntoAoId = {});

}  // namespace nimbo::monitoring
