#pragma once
// "Gerar Carga" of the initial load: the master data a route planner must know before it
// can plan orders. Products (the ticked family/group rows), vehicles (the ticked vehicles)
// and customers (those of the tab's period) go out as the planner files of the company's
// layout (PathFind or Roadnet), or, for a planner that works through the monitoring
// service, the vehicles are sent to it one by one.
//
// The window's buttons, the batch command and the tests run these on the tab's lists. Each
// asks, tells and shows progress through the session's Dialogs and Progress, and answers
// how it ended.
#include <functional>
#include <string>
#include <vector>

#include "routing/initial_load_lists.h"

namespace nimbo::routing {

struct ResultadoCarga {
    enum class Situacao {
        Concluida,        // the file was written (or the vehicles handed to the service)
        Recusada,         // the confirmation was answered No
        NadaSelecionado,  // nothing ticked: "OPERAÇÃO NÃO PERMITIDA!" was shown
        Interrompida,     // a rule stopped it after its message (no export folder, no service)
        Falhou,           // the writer or the service failed and said so
    };
    Situacao situacao = Situacao::Concluida;
    // Full path of the file written; empty when none was.
    std::string arquivo;
};

// Products: asks "Deseja gerar a carga inicial dos produtos selecionados?", puts the families
// of every ticked row (whatever the grid shows) in scratch key 3 and their groups in scratch
// key 4, and writes the planner's products file from qryCargaInicialProduto. Families and
// groups are filtered apart, as the planners have always received them: ticking F1/G1 and
// F2/G2 also sends the products of F1/G2.
ResultadoCarga gerarCargaProdutos(ListasCargaInicial& listas);

// The monitoring service's "Envia Carga", once per vehicle (CODIGO_EQUIPAMENTO), in order;
// true when every send went through. The routing window runs them in the monitoring window,
// the batch command on the console.
using EnvioCargaMonitoramento = std::function<bool(const std::vector<double>& veiculos)>;

// Vehicles: asks "Deseja gerar a carga inicial dos veículos selecionados?" and puts every
// ticked vehicle in scratch key 2. A layout that sends through the monitoring service hands
// them to `envio` and then reads the vehicles list again (which clears its ticks); any other
// writes the PathFind vehicles file from qryRemessaVeiculo.
ResultadoCarga gerarCargaVeiculos(ListasCargaInicial& listas, const EnvioCargaMonitoramento& envio);

// Customers: no question; writes the planner's customers file from Q_CargaIinicialCliente
// for the company and the period the tab shows, then reads the customers list again with
// the same period, so the list and the file agree.
ResultadoCarga gerarCargaClientes(ListasCargaInicial& listas);

}  // namespace nimbo::routing
