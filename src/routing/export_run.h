#pragma once
// The export run: "Gerar" on the pending or the sent list. It gathers the ticked orders of
// the list into records, has the company's planner files written, and records every order
// it sent (and, for Visilog, every customer) in the integration status tables.
//
// The window's B_GerarClick runs gerarPendentes on "Pendentes" (then searches again),
// gerarEnviados on "Enviados". The branch is the one the layout's descriptor names; the
// pending run first runs the assembly's check over the pending list, which may untick
// orders. Rules that stop a run (no export folder, nothing ticked, a layout whose
// orders go through the monitoring service) show their message and throw Abort.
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

}  // namespace nimbo::routing
