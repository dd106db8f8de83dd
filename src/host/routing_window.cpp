/*
 * Builds the routing integration window on the library's connection with the assembled features,
 * and keeps the global F_IntegracaoPedidosRoteirizacao pointing at the newest window.
 */
#include "host/routing_window.h"

#include "data/U_Datamodule_Library.h"
#include "host/library_features.h"
#include "routing/windows/U_IntegracaoPedidosRoteirizacao.h"

namespace nimbo::host {

QDialog* createRoutingWindow() {
    auto* window =
        new routing::TF_IntegracaoPedidosRoteirizacao(data::libraryDatabase(), libraryFeatures());
    routing::F_IntegracaoPedidosRoteirizacao = window;
    return window;
}

void forgetRoutingWindow(const QDialog* window) {
    // Clears only when the global names this very window, so deleting an older window leaves a
    // newer one registered.
    if (window && routing::F_IntegracaoPedidosRoteirizacao == window)
        routing::F_IntegracaoPedidosRoteirizacao = nullptr;
}

}  // namespace nimbo::host
