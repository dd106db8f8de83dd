#include "command.h"

namespace nimbo::cli {

routing::RoutingFeatures batchFeatures() {
    routing::RoutingFeatures features;
    // A feature joins with one line here (and one in the library's assembly,
    // src/host/library_features.cpp), for example:
    //   features.verificacaoPendentes = registration::...;
    //   features.importadoresRetorno[routing::PlannerLayout::Roadnet] = returns::...;
    // Slots left empty tell the person that the feature is not available.
    return features;
}

}  // namespace nimbo::cli
