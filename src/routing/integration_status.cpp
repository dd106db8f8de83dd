/*
 * Records which orders and customers have been sent to the route planner, and reads a customer's
 * recorded situation back. Each write draws a fresh id from its sequence and then runs one insert
 * that becomes an update on a key clash. numeroDoRegistro turns a record's text into the number
 * these routines take.
 */
#include "routing/integration_status.h"

#include "core/errors.h"
#include "core/text/fixed_width.h"
#include "data/query.h"
#include "data/shared_routines.h"

namespace nimbo::routing {

// Both rows are written as one statement that inserts, or on the row already there (its
// unique key) updates: an update that finds nothing followed by an insert let two sessions
// sending the same order at once both insert, and the second failed with a duplicate key.
void AtualizaPedidoIntegracao(data::Database& db, const SituacaoPedidoEnviado& pedido,
                              const std::string& nomeArquivo) {
    // The id is drawn on every call. On a conflict, the update leaves the row's existing
    // ID_PEDIDO_INTEGRACAO unchanged, so this value goes unused.
    const double id = data::ProximoSequencial(db, "NIMBO_VEN.SQ_PEDIDO_INTEGRACAO");
    data::executeSql(db,
                     "INSERT INTO NIMBO_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO,"
                     " SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO)"
                     " VALUES (:ID, :SEQUENCIAL_PEDIDO, :SITUACAO_PEDIDO, :SITUACAO_INTEGRACAO,"
                     " :NOME_ARQUIVO)"
                     " ON CONFLICT (SEQUENCIAL_PEDIDO) DO UPDATE SET"
                     " SITUACAO_PEDIDO = EXCLUDED.SITUACAO_PEDIDO,"
                     " SITUACAO_INTEGRACAO = EXCLUDED.SITUACAO_INTEGRACAO,"
                     " NOME_ARQUIVO = EXCLUDED.NOME_ARQUIVO",
                     {{"ID", id},
                      {"SEQUENCIAL_PEDIDO", pedido.sequencialPedido},
                      {"SITUACAO_PEDIDO", pedido.situacaoPedido},
                      {"SITUACAO_INTEGRACAO", pedido.situacaoIntegracao},
                      {"NOME_ARQUIVO", nomeArquivo}});
}

void AtualizaClienteIntegracao(data::Database& db, double codigoCliente,
                               const std::string& nomeArquivo) {
    const double id = data::ProximoSequencial(db, "NIMBO_VEN.SQ_CLIENTE_INTEGRACAO");
    // Situation 'E' is written in both branches: a new row starts with it, and an existing row is
    // set back to it.
    data::executeSql(db,
                     "INSERT INTO NIMBO_VEN.CLIENTE_INTEGRACAO (ID_CLIENTE_INTEGRACAO,"
                     " CODIGO_CLIENTE, SITUACAO_INTEGRACAO, NOME_ARQUIVO)"
                     " VALUES (:ID, :CODIGO_CLIENTE, 'E', :NOME_ARQUIVO)"
                     " ON CONFLICT (CODIGO_CLIENTE) DO UPDATE SET SITUACAO_INTEGRACAO = 'E',"
                     " NOME_ARQUIVO = EXCLUDED.NOME_ARQUIVO",
                     {{"ID", id}, {"CODIGO_CLIENTE", codigoCliente}, {"NOME_ARQUIVO", nomeArquivo}});
}

std::optional<std::string> VerificaClienteIntegrado(data::Database& db, double codigoCliente) {
    data::Query q(db,
                  "SELECT SITUACAO_INTEGRACAO FROM NIMBO_VEN.CLIENTE_INTEGRACAO"
                  " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE");
    q.bind("CODIGO_CLIENTE", codigoCliente);
    q.open();
    // With no row this returns nullopt. Otherwise only the first row's value is read.
    if (q.eof()) return std::nullopt;
    return q.field("SITUACAO_INTEGRACAO").asString();
}

double numeroDoRegistro(const std::string& texto) {
    double n = 0;
    // Only the trimmed text is parsed, so blanks around a number don't matter. The error message
    // quotes the text as given, blanks included.
    if (!Value(text::trimText(texto)).tryDouble(n))
        throw Error("Número inválido: \"" + texto + "\"");
    return n;
}

}  // namespace nimbo::routing
