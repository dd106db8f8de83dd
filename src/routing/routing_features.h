#pragma once
// The features the routing integration is assembled with. The library's start-up (host) and
// the batch command's main each build one of these, in one visible place, and hand it to the
// sessions and windows they create; nothing is registered behind anyone's back. An empty
// slot means the feature is not part of this installation: the code that would use it says
// so to the person, or (for the check before a pending export) skips it.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/pending_order_check.h"
#include "routing/export_records.h"
#include "routing/planner_layout.h"
#include "routing/remittance/writer_result.h"
#include "routing/return_import.h"

namespace nimbo::routing {

class RoutingSession;

// The Visilog spreadsheets (layout 2). Each answers like every writer (writer_result.h):
// the spreadsheet's name as the integration rows record it, or nothing after it told the
// person why; its file goes where the run says (the run's files).
struct EscritoresVisilog {
    std::function<remittance::ResultadoEscritor(RoutingSession&,
                                                const std::vector<TClienteRastreador>&,
                                                const remittance::DestinoArquivos&)>
        clientes;
    std::function<remittance::ResultadoEscritor(
        RoutingSession&, const std::vector<TPedidoRastreador>&, const remittance::DestinoArquivos&)>
        pedidos;
};

struct RoutingFeatures {
    // Run on the pending list before a pending export (the customers' registration at
    // SEFAZ); it may untick orders.
    VerificacaoPendentes verificacaoPendentes;
    // Remessa::PlanilhasVisilog.
    EscritoresVisilog escritoresVisilog;
    // The return importer of each layout whose descriptor has a file or Visilog return.
    std::map<PlannerLayout, ImportadorRetorno> importadoresRetorno;
};

}  // namespace nimbo::routing
