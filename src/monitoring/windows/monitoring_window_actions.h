#pragma once
// The routing window's uses of the monitoring window. Each creates it over the routing
// window, sets the company (and the order), hides its manifest and operations panels, shows
// it, runs one operation, and then shows it modally so the person reads the lines before
// closing it; the window is released when the action ends, also after an error. The host's
// assembly puts these in the routing window's features.
#include <vector>

namespace nimbo::routing {
class TF_IntegracaoPedidosRoteirizacao;
}

namespace nimbo::monitoring {

// "Enviar" on "Pendentes": "Envia Pedido" for the pending list's current order.
void enviaPedidoPeloMonitoramento(routing::TF_IntegracaoPedidosRoteirizacao& janela);
// "Enviar" on the initial load's "Veículos": "Envia Carga" once per vehicle, in one window.
void enviaCargaPeloMonitoramento(routing::TF_IntegracaoPedidosRoteirizacao& janela,
                                 const std::vector<double>& veiculos);
// "Processar Retorno": "Processa Retorno", the routes Ravex planned fetched as manifests.
void processaRetornoPeloMonitoramento(routing::TF_IntegracaoPedidosRoteirizacao& janela);

}  // namespace nimbo::monitoring
