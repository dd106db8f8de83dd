#pragma once
// What the routing window is assembled with: the routing features (the same the batch
// command gets) and the actions that run in windows of other features. The host builds
// one where the library starts (src/host/library_features.cpp); an empty action tells the
// person that the feature is not available in this installation.
#include <functional>
#include <vector>

#include "routing/planner_layout.h"
#include "routing/return_import.h"
#include "routing/routing_features.h"

namespace nimbo::routing {

class TF_IntegracaoPedidosRoteirizacao;

struct RoutingWindowFeatures {
    RoutingFeatures routing;
    // Layouts that send through the monitoring service: the monitoring window sends the
    // current pending order ("Enviar").
    std::function<void(TF_IntegracaoPedidosRoteirizacao&)> enviaPedidoMonitoramento;
    // Same layouts, initial load: the monitoring window sends the ticked vehicles
    // (CODIGO_EQUIPAMENTO), one "Envia Carga" each ("Enviar" on "Veículos").
    std::function<void(TF_IntegracaoPedidosRoteirizacao&, const std::vector<double>&)>
        enviaCargaMonitoramento;
    // Same layouts: the monitoring window fetches the planned routes ("Processar Retorno").
    std::function<void(TF_IntegracaoPedidosRoteirizacao&)> processaRetornoMonitoramento;
    // An import found inconsistencies: the importer's window lists them (modal).
    std::function<void(TF_IntegracaoPedidosRoteirizacao&, const PlannerLayoutDescriptor&,
                       const ResultadoRetorno&)>
        mostraInconsistenciasRetorno;
};

}  // namespace nimbo::routing
