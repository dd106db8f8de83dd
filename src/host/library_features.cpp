#include "host/library_features.h"

#include "monitoring/windows/monitoring_window_actions.h"
#include "registration/windows/U_ConsultaClienteSefazMultiSelecao.h"
#include "routing/file_return_import.h"
#include "routing/visilog/visilog_return_import.h"
#include "routing/visilog/visilog_spreadsheets.h"
#include "routing/windows/return_processing.h"

namespace nimbo::host {

routing::RoutingWindowFeatures libraryFeatures() {
    routing::RoutingWindowFeatures features;
    features.routing.verificacaoPendentes = registration::verificaPedidosSefazNaJanela;
    features.routing.escritoresVisilog = {visilog::GeraPlanilhaClientesSessao,
                                          visilog::GeraPlanilhaPedidosSessao};
    features.routing.importadoresRetorno[routing::PlannerLayout::PathFind] =
        routing::importaRetornoPathFind;
    features.routing.importadoresRetorno[routing::PlannerLayout::Roadnet] =
        routing::importaRetornoRoadnet;
    features.routing.importadoresRetorno[routing::PlannerLayout::Visilog] =
        visilog::importaRetornoVisilog;
    features.mostraInconsistenciasRetorno = routing::mostraInconsistenciasDoImportador;
    features.enviaPedidoMonitoramento = monitoring::enviaPedidoPeloMonitoramento;
    features.enviaCargaMonitoramento = monitoring::enviaCargaPeloMonitoramento;
    features.processaRetornoMonitoramento = monitoring::processaRetornoPeloMonitoramento;
    // A feature joins with one line here (and one in the batch command's assembly,
    // apps/nimbo-roteirizacao/features.cpp), for example:
    //   features.routing.verificacaoPendentes = registration::...;
    //   features.routing.importadoresRetorno[routing::PlannerLayout::PathFind] = returns::...;
    //   features.enviaPedidoMonitoramento = monitoring::...;
    // Slots left empty tell the person that the feature is not available.
    return features;
}

}  // namespace nimbo::host
