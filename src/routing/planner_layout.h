#pragma once
// Everything the company's route planner layout (LAYOUT_EXPORTACAO_DADOS) decides, in one
// table: the window's caption, tabs and buttons, how the pending and the sent runs send the
// orders, where "Processar Retorno" gets the planned routes, and what the initial load
// offers. Code elsewhere asks the descriptor; it never compares layout numbers.
#include "core/value.h"

namespace nimbo::routing {

// `Nenhum` stands for a null value or one outside 1 to 5.
enum class PlannerLayout {
    Nenhum = 0,
    Generico = 1,
    Visilog = 2,
    PathFind = 3,
    Ravex = 4,
    Roadnet = 5
};

// The layout of a parameter value (a number, rounded); `Nenhum` when null, not a number or
// outside 1 to 5.
PlannerLayout plannerLayout(const Value& value);

// How a run sends the ticked orders to the planner.
enum class Remessa {
    ArquivosGenericos,    // the generic planner's customers and orders files
    PlanilhasVisilog,     // the Visilog spreadsheets (writers of the assembly)
    ArquivosPathFind,     // PathFind customers, products and orders files
    ArquivosRoadnet,      // Roadnet customers, orders and items files
    ServicoMonitoramento  // the monitoring window sends them; the export run never does
};

// Where "Processar Retorno" gets the planned routes.
enum class Retorno {
    Nenhum,               // no return processing: button and "Roteirizados" tab hidden
    ArquivoPathFind,      // a PathFind return file
    ArquivoRoadnet,       // a Roadnet return file
    ServicoVisilog,       // the Visilog route service's answer
    ServicoMonitoramento  // the monitoring window fetches the routes
};

// Which planner's files the initial load writes for products and customers.
enum class ArquivosCarga { PathFind, Roadnet };

// The "Carga Inicial" tab: the lists it offers (none: the tab is hidden) and when the
// window makes its sub-tabs follow that offer.
struct CargaInicial {
    bool produtos = false;
    bool veiculos = false;
    bool clientes = false;
    enum class Quando {
        Nunca,      // the sub-tabs are left as they are
        AoMostrar,  // settled once, when the window is shown
        AoEntrar    // applied every time the tab is entered
    } quando = Quando::Nunca;
    ArquivosCarga arquivos = ArquivosCarga::PathFind;

    bool oferecida() const { return produtos || veiculos || clientes; }
};

struct PlannerLayoutDescriptor {
    PlannerLayout layout;
    // The planner's name in messages ("PathFind"); empty for `Nenhum`.
    const char* planejador;
    const char* caption;
    Remessa pendentes;  // "Gerar" on "Pendentes"
    Remessa enviados;   // "Gerar" on "Enviados"
    Retorno retorno;
    CargaInicial cargaInicial;
    // Orders and the initial load's vehicles go through the monitoring service: "Gerar" and
    // the vehicles' "Gerar Carga" read "Enviar" and the vehicles grid shows "ID Ravex".
    bool enviaPeloMonitoramento;

    bool processaRetorno() const { return retorno != Retorno::Nenhum; }
};

const PlannerLayoutDescriptor& descritor(PlannerLayout layout);

}  // namespace nimbo::routing
