#pragma once
// The three operations of the monitoring window, without widgets: send one order ("Envia
// Pedido"), send vehicles ("Envia Carga") and fetch the planned routes ("Processa Retorno").
// Each validates the monitoring settings, authenticates, and runs its fixed sequence of
// calls, stopping at the first that fails. An error that escapes an operation (the silent
// abort of a failed call included) is shown as a line and logged with the pending record;
// it goes no further.
//
// The routing window, the initial load and the batch command run them through the one-call
// functions at the end; the monitoring window and the tests may drive a session themselves.
#include <string>
#include <vector>

#include "monitoring/monitoring_session.h"

namespace nimbo::monitoring {

// ValidaParametrizacao: the API column of the letter (and, for "T", the PGR code) must be
// set. Each failing check shows its red line and leaves a pending record with status 999.
bool ValidaParametrizacao(MonitoringSession& s, int AIdAPI, const std::string& AIntegracao);

// The operation routines; true when the operation reached its end.
bool OperacaoEnviaPedido(MonitoringSession& s, int AIdAPI, const std::string& AIntegracao);
bool OperacaoEnviaCarga(MonitoringSession& s, int AIdAPI, const std::string& AIntegracao,
                        double codigoVeiculo);

// The handlers: the operation with the error path around it. False when the operation
// stopped early or ended through the error path.
bool btnEnviaPedidosClick(MonitoringSession& s);
bool btnEnviaCargaClick(MonitoringSession& s, double codigoVeiculo);

// How an operation ended, for callers that report it (the batch command's exit code).
struct ResultadoOperacao {
    bool concluida = false;      // every run of the operation reached its end
    bool linhaVermelha = false;  // some red line was shown
    bool ok() const { return concluida && !linhaVermelha; }
};

// "Envia Pedido" for one order of the company, in a session opened for it (FormShow runs
// first).
ResultadoOperacao enviaPedido(MonitoringSession& s, double empresa, double pedido);
// "Envia Carga" once per vehicle (CODIGO_EQUIPAMENTO), in order, in the same session: the
// token is fetched at most once.
ResultadoOperacao enviaCarga(MonitoringSession& s, double empresa,
                             const std::vector<double>& veiculos);

// The same, each in a session of its own writing its lines to `linhas`.
ResultadoOperacao enviaPedido(data::Database& db, double empresa, double pedido,
                              ProgressLines& linhas, MonitoringOptions opcoes = {});
ResultadoOperacao enviaCarga(data::Database& db, double empresa,
                             const std::vector<double>& veiculos, ProgressLines& linhas,
                             MonitoringOptions opcoes = {});

}  // namespace nimbo::monitoring
