/*
 * Lets the routing window run one monitoring operation in a monitoring window of its own.
 * executaNaJanela builds that window over the routing window's database, copies the routing
 * company into it and hides the manifest and operations panels. It runs the operation while the
 * window is shown non-modally, then reopens it modally so the lines can be read. The unique_ptr
 * releases the window on every exit, including an exception from the operation.
 */
#include "monitoring/windows/monitoring_window_actions.h"

#include <functional>
#include <memory>

#include "monitoring/windows/U_IntegracaoMonitoramentoViagens.h"
#include "routing/windows/U_IntegracaoPedidosRoteirizacao.h"
#include "ui/common/modal.h"

namespace nimbo::monitoring {
namespace {

const char* const kSemPedido =
    "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um pedido. Por favor verifique.";

void executaNaJanela(routing::TF_IntegracaoPedidosRoteirizacao& janela,
                     const std::function<void(TF_IntegracaoMonitoramentoViagens&)>& operacao) {
    auto monitor =
        std::make_unique<TF_IntegracaoMonitoramentoViagens>(janela.session().db(), &janela);
    monitor->session().vCodigoEmpresa = janela.session().company();
    monitor->pnlRomaneio->hide();
    monitor->pnlOperacoes->hide();
    // Shown before the operation so each line is painted as it arrives; hidden afterwards so
    // execModal opens it again as a modal dialog.
    monitor->show();
    operacao(*monitor);
    monitor->hide();
    ui::execModal(*monitor);
}

}  // namespace

void enviaPedidoPeloMonitoramento(routing::TF_IntegracaoPedidosRoteirizacao& janela) {
    const data::RowSet& pendentes = janela.session().pedidos();
    // With no pending order, only the warning appears and no monitoring window is created.
    if (pendentes.rowCount() == 0) {
        janela.session().dialogs().warning(kSemPedido);
        return;
    }
    // Only the current row's order is sent, even when the list holds more.
    const double pedido = pendentes.currentValue("SEQUENCIAL_PEDIDO").asDouble();
    executaNaJanela(janela, [pedido](TF_IntegracaoMonitoramentoViagens& monitor) {
        monitor.session().vSequencialPedido = pedido;
        monitor.btnEnviaPedidosClick();
    });
}

void enviaCargaPeloMonitoramento(routing::TF_IntegracaoPedidosRoteirizacao& janela,
                                 const std::vector<double>& veiculos) {
    // All vehicles go through one window, in the vector's order. veiculoAtual is set too, so the
    // window's own button would send the same vehicle. An empty vector still opens the window,
    // with no lines.
    executaNaJanela(janela, [&veiculos](TF_IntegracaoMonitoramentoViagens& monitor) {
        for (double veiculo : veiculos) {
            monitor.veiculoAtual = veiculo;
            monitor.btnEnviaCargaClick(veiculo);
        }
    });
}

void processaRetornoPeloMonitoramento(routing::TF_IntegracaoPedidosRoteirizacao& janela) {
    executaNaJanela(janela, [](TF_IntegracaoMonitoramentoViagens& monitor) {
        monitor.btnProcessaRetornoClick();
    });
}

}  // namespace nimbo::monitoring
