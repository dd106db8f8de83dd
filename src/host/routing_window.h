#pragma once
// Creating and forgetting the routing integration window, kept apart so the lifecycle
// does not depend on how that window is built.
class QDialog;

namespace nimbo::host {

// A new routing window, without a parent (the library's application owns it), now also
// in F_IntegracaoPedidosRoteirizacao. Its creation handlers have run.
QDialog* createRoutingWindow();
// Clears F_IntegracaoPedidosRoteirizacao when it names `window`, which is going away.
void forgetRoutingWindow(const QDialog* window);

}  // namespace nimbo::host
