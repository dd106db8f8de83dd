/*
 * Maps a stored parameter value to a PlannerLayout and looks up that layout's row in a fixed table
 * of descriptors. plannerLayout folds a null, non-numeric, non-finite or out-of-range value into
 * Nenhum. descritor indexes the table by the enum's number, so the rows must stay in the enum's
 * order with Nenhum first.
 */
#include "routing/planner_layout.h"

#include <algorithm>
#include <cmath>

namespace nimbo::routing {
namespace {

using Quando = CargaInicial::Quando;

// One row per layout, in the order of PlannerLayout.
const PlannerLayoutDescriptor kDescritores[] = {
    {PlannerLayout::Nenhum,
     "",
     "Integração Roteirização",
     Remessa::ArquivosPathFind,
     Remessa::ArquivosPathFind,
     Retorno::Nenhum,
     {},
     false},
    {PlannerLayout::Generico,
     "genérico",
     "Integração Pedidos Roteirizador",
     Remessa::ArquivosGenericos,
     Remessa::ArquivosGenericos,
     Retorno::Nenhum,
     {},
     false},
    {PlannerLayout::Visilog,
     "Visilog",
     "Integração Pedidos - Visilog",
     Remessa::PlanilhasVisilog,
     Remessa::PlanilhasVisilog,
     Retorno::ServicoVisilog,
     {},
     false},
    {PlannerLayout::PathFind,
     "PathFind",
     "Integração Pedidos Pathfind",
     Remessa::ArquivosPathFind,
     Remessa::ArquivosPathFind,
     Retorno::ArquivoPathFind,
     {.produtos = true, .veiculos = true, .clientes = true, .quando = Quando::Nunca},
     false},
    {PlannerLayout::Ravex,
     "Ravex 2.0",
     "Integração Pedidos Ravex 2.0",
     Remessa::ServicoMonitoramento,
     Remessa::ServicoMonitoramento,
     Retorno::ServicoMonitoramento,
     {.veiculos = true, .quando = Quando::AoMostrar},
     true},
    // The sent list goes out again as PathFind files.
    {PlannerLayout::Roadnet,
     "Roadnet",
     "Integração Pedidos Roadnet",
     Remessa::ArquivosRoadnet,
     Remessa::ArquivosPathFind,
     Retorno::ArquivoRoadnet,
     {.produtos = true,
      .clientes = true,
      .quando = Quando::AoEntrar,
      .arquivos = ArquivosCarga::Roadnet},
     false},
};

}  // namespace

PlannerLayout plannerLayout(const Value& value) {
    double d = 0;
    if (value.isNull() || !value.tryDouble(d) || !std::isfinite(d)) return PlannerLayout::Nenhum;
    // Clamping before lround keeps huge values from overflowing long: 1e20 clamps to 6 and then
    // fails the range test. Halves round away from zero: 0.5 gives 1 (Generico), 2.4 gives 2
    // (Visilog), and -0.4 gives 0 (Nenhum).
    const long n = std::lround(std::clamp(d, -1.0, 6.0));
    if (n < 1 || n > 5) return PlannerLayout::Nenhum;
    return static_cast<PlannerLayout>(n);
}

// The index is unchecked, so `layout` must be one of the six enumerators; every result of
// plannerLayout is one.
const PlannerLayoutDescriptor& descritor(PlannerLayout layout) {
    return kDescritores[static_cast<int>(layout)];
}

}  // namespace nimbo::routing
