#pragma once
// What the company's route planner layout (LAYOUT_EXPORTACAO_DADOS) decides in the routing
// window: the caption, the return processing, the "Roteirizados" and "Carga Inicial" tabs.
#include <optional>
#include <string>

namespace nimbo::routing {

enum class PlannerLayout { Generico = 1, Visilog = 2, PathFind = 3, Ravex = 4, Roadnet = 5 };

// The layout of a parameter value; nullopt when null or outside 1 to 5.
std::optional<PlannerLayout> plannerLayout(std::optional<int> value);

// Window caption; without a known layout the form's own "Integração Roteirização".
std::string windowCaption(std::optional<int> layout);

// "Processar Retorno" and the "Roteirizados" tab.
bool hasReturnProcessing(std::optional<int> layout);
// The "Carga Inicial" tab and which of its lists the layout sends.
bool hasInitialLoad(std::optional<int> layout);
bool initialLoadHasProducts(std::optional<int> layout);
bool initialLoadHasVehicles(std::optional<int> layout);
bool initialLoadHasCustomers(std::optional<int> layout);

// Ravex 2.0 sends through the monitoring service: "Gerar" reads "Enviar".
bool sendsThroughService(std::optional<int> layout);

}  // namespace nimbo::routing
