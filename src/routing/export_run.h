#pragma once
// The export run: "Gerar" on the pending or the sent list. It gathers the ticked orders of
// the list into records, has the company's planner files written, and records every order
// it sent (and, for Visilog, every customer) in the integration status tables.
//
// The window's B_GerarClick runs verificaPendentes and gerarPendentes on "Pendentes"
// (then searches again), gerarEnviados on "Enviados". Rules that stop a run (no export
// folder, nothing ticked) show their message and throw Abort.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "routing/export_records.h"
#include "routing/routing_session.h"

namespace nimbo::routing {

struct ResultadoExportacao {
    enum class Situacao {
        Concluida,        // files written and their orders recorded as sent
        Recusada,         // the confirmation was answered No
        NadaSelecionado,  // no ticked order among the rows the grid shows
        Falhou,           // a writer failed and said so; nothing was recorded for this run
    };
    Situacao situacao = Situacao::Concluida;
    // Full paths of the files written, in the order they were written.
    std::vector<std::string> arquivos;
    // Orders whose integration row was written.
    size_t pedidosRegistrados = 0;
};

ResultadoExportacao gerarPendentes(RoutingSession& session);
ResultadoExportacao gerarEnviados(RoutingSession& session);

// The check a pending export runs first (the customers' registration at SEFAZ); it may
// untick orders of the pending list. Registered by the registration feature; while none
// is registered nothing is checked.
using VerificacaoPendentes = std::function<void(RoutingSession&)>;
void registraVerificacaoPendentes(VerificacaoPendentes verificacao);
void verificaPendentes(RoutingSession& session);

// The Visilog spreadsheets (layout 2). Each returns the spreadsheet's name as it is
// recorded in the integration rows, or nullopt when it stopped after telling the user why.
struct EscritoresVisilog {
    std::function<std::optional<std::string>(RoutingSession&,
                                             const std::vector<TClienteRastreador>&)>
        clientes;
    std::function<std::optional<std::string>(RoutingSession&,
                                             const std::vector<TPedidoRastreador>&)>
        pedidos;
};
// Registered by the Visilog feature (the host calls it at start-up); while it is not,
// a layout-2 run says so and records nothing.
void registraEscritoresVisilog(EscritoresVisilog escritores);

}  // namespace nimbo::routing
