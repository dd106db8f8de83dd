#pragma once
// The integration status of orders and customers sent to the route planner
// (NIMBO_VEN.PEDIDO_INTEGRACAO, NIMBO_VEN.CLIENTE_INTEGRACAO): at most one row each, written
// as an insert that updates the row already there, so sessions sending the same order at
// once both succeed.
#include <optional>
#include <string>

#include "core/value.h"
#include "data/database.h"

namespace nimbo::routing {

struct SituacaoPedidoEnviado {
    double sequencialPedido = 0;
    std::string situacaoPedido;      // the order's SITUACAO when it was sent
    std::string situacaoIntegracao;  // "E"
};

// Q_AtualizaPedidoIntegracao: takes the next value of NIMBO_VEN.SQ_PEDIDO_INTEGRACAO and
// inserts the row under that value, or rewrites the situation and file name of the order's
// row already there.
void AtualizaPedidoIntegracao(data::Database& db, const SituacaoPedidoEnviado& pedido,
                              const std::string& nomeArquivo);

// Q_AtualizaClienteIntegracao: the same for a customer, with situation "E".
void AtualizaClienteIntegracao(data::Database& db, double codigoCliente,
                               const std::string& nomeArquivo);

// Q_VerificaClienteIntegrado: SITUACAO_INTEGRACAO of the customer's row (empty when null);
// nullopt when the customer has no row.
std::optional<std::string> VerificaClienteIntegrado(data::Database& db, double codigoCliente);

// A record's order number or customer code as a number, blanks around it ignored; throws
// Error when it is not one.
double numeroDoRegistro(const std::string& texto);

}  // namespace nimbo::routing
