#pragma once
// The master data a Ravex order or vehicle refers to, created at the service (or looked up)
// and its outside id kept in the ERP row, so later bodies can name it and later runs skip
// the call: vehicle type, carrier and vehicle ("Envia Carga"); customer type, customer and
// products ("Envia Pedido"). Each call takes its resource name and API id, reads the ERP
// row from the query given, and follows the request template with the bearer token.
#include <string>

#include "data/query.h"
#include "monitoring/monitoring_session.h"

namespace nimbo::monitoring {

// From the vehicle-type row: creates the type; TIPO_FROTA.ID_INTEGRACAO_RAVEX. Aborts on
// failure.
bool enviarTipoVeiculo(MonitoringSession& s, const std::string& ARecurso, double AIdAPI,
                       const data::Query& tipoVeiculo);
// From the vehicle row: looks the owner up by its CNPJ/CPF; when found, vExisteTransportadora
// and PROPRIETARIO.ID_INTEGRACAO_RAVEX. True whether found or not (status 200 or 404); aborts
// on an error or any other status.
bool localizarTransportadora(MonitoringSession& s, const std::string& ARecurso, double AIdAPI,
                             const data::Query& veiculo);
// From the vehicle row: creates the vehicle; EQUIPAMENTO.ID_INTEGRACAO_RAVEX. Aborts on
// failure.
bool enviarVeiculoRavex(MonitoringSession& s, const std::string& ARecurso, double AIdAPI,
                        const data::Query& veiculo);
// From the order row: creates the customer type; TIPO_CLIENTE.ID_INTEGRACAO_RAVEX for
// vSequencialTipoCliente. Aborts on failure.
bool enviarGrupoReferencia(MonitoringSession& s, const std::string& ARecurso, double AIdAPI,
                           const data::Query& pedido, const data::Query& clienteRavex);
// From the order row: creates the customer; CLIENTE.ID_INTEGRACAO_RAVEX for vCodigoCliente.
// Aborts on failure.
bool enviarPontoReferencia(MonitoringSession& s, const std::string& ARecurso, double AIdAPI,
                           const data::Query& pedido);
// From the current item row: creates its product; PRODUTO.ID_INTEGRACAO_RAVEX for
// vSequencialProduto. False on failure (no abort).
bool enviarProdutos(MonitoringSession& s, const std::string& ARecurso, double AIdAPI,
                    const data::Query& item);

}  // namespace nimbo::monitoring
