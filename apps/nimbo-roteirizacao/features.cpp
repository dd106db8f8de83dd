#include <iostream>

#include "command.h"
#include "registration/verificacao_em_lote.h"
#include "routing/file_return_import.h"
#include "routing/visilog/visilog_return_import.h"
#include "routing/visilog/visilog_spreadsheets.h"

namespace nimbo::cli {

routing::RoutingFeatures batchFeatures() {
    routing::RoutingFeatures features;
    // The customers' registration at SEFAZ before a pending export; the list the window
    // would show goes to standard error, beside the other messages of the run.
    features.verificacaoPendentes = [](data::Database& db, data::RowSet& pedidos, Dialogs&,
                                       Progress& progress) {
        registration::verificaPedidosSefaz(db, pedidos, progress, std::cerr);
    };
    features.escritoresVisilog = {visilog::GeraPlanilhaClientesSessao,
                                  visilog::GeraPlanilhaPedidosSessao};
    features.importadoresRetorno[routing::PlannerLayout::PathFind] =
        routing::importaRetornoPathFind;
    features.importadoresRetorno[routing::PlannerLayout::Roadnet] = routing::importaRetornoRoadnet;
    features.importadoresRetorno[routing::PlannerLayout::Visilog] = visilog::importaRetornoVisilog;
    // A feature joins with one line here (and one in the library's assembly,
    // src/host/library_features.cpp), for example:
    //   features.verificacaoPendentes = registration::...;
    //   features.importadoresRetorno[routing::PlannerLayout::Roadnet] = returns::...;
    // Slots left empty tell the person that the feature is not available.
    return features;
}

}  // namespace nimbo::cli
