#include "routing/planner_layout.h"

namespace nimbo::routing {

std::optional<PlannerLayout> plannerLayout(std::optional<int> value) {
    if (!value || *value < 1 || *value > 5) return std::nullopt;
    return static_cast<PlannerLayout>(*value);
}

std::string windowCaption(std::optional<int> layout) {
    auto l = plannerLayout(layout);
    if (!l) return "Integração Roteirização";
    switch (*l) {
        case PlannerLayout::Generico:
            return "Integração Pedidos Roteirizador";
        case PlannerLayout::Visilog:
            return "Integração Pedidos - Visilog";
        case PlannerLayout::PathFind:
            return "Integração Pedidos Pathfind";
        case PlannerLayout::Ravex:
            return "Integração Pedidos Ravex 2.0";
        case PlannerLayout::Roadnet:
            return "Integração Pedidos Roadnet";
    }
    return "Integração Roteirização";
}

bool hasReturnProcessing(std::optional<int> layout) {
    auto l = plannerLayout(layout);
    return l && *l != PlannerLayout::Generico;
}

bool hasInitialLoad(std::optional<int> layout) {
    auto l = plannerLayout(layout);
    return l && (*l == PlannerLayout::PathFind || *l == PlannerLayout::Ravex ||
                 *l == PlannerLayout::Roadnet);
}

bool initialLoadHasProducts(std::optional<int> layout) {
    auto l = plannerLayout(layout);
    return l && (*l == PlannerLayout::PathFind || *l == PlannerLayout::Roadnet);
}

bool initialLoadHasVehicles(std::optional<int> layout) {
    auto l = plannerLayout(layout);
    return l && (*l == PlannerLayout::PathFind || *l == PlannerLayout::Ravex);
}

bool initialLoadHasCustomers(std::optional<int> layout) {
    return initialLoadHasProducts(layout);
}

bool sendsThroughService(std::optional<int> layout) {
    return plannerLayout(layout) == PlannerLayout::Ravex;
}

}  // namespace nimbo::routing
