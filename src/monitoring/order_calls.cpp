/*
 * Sends an order and then its items to the Ravex service as POST calls, each built from a query
 * row. Each call starts with iniciaChamada and sets the method and JSON body. On success it hands
 * the id from the answer's data field, and an update storing it, to concluiChamada. A failed item
 * call leaves its pending record through falhaDaChamada. Each item's address takes the order's id
 * from the item row's PED_INTEGRACAO_RAVEX.
 */
#include "monitoring/order_calls.h"

#include "monitoring/json_field.h"
#include "monitoring/monitoring_queries.h"
#include "monitoring/service_call.h"
#include "net/json.h"

namespace nimbo::monitoring {

using net::Json;

bool enviarPedido(MonitoringSession& s, const std::string& ARecurso, double AIdAPI,
                  const data::Query& pedido) {
    const FalhaChamada falha{"Envio de Pedido Pendente", "Atenção! Falha no Envio do Pedido - ",
                             ", verique no console de integração"};
    Chamada c = iniciaChamada(s, AIdAPI, ARecurso, "Enviando Pedido");
    // The weight comes from the session's company and order fields, not from the row passed in,
    // and it fills both gross and net weight.
    const std::string peso = pesoBrutoPedido(s.db(), s.vCodigoEmpresa, s.vSequencialPedido);
    c.metodo = "POST";
    c.corpo =
        net::jsonText(Json{{"numero", textoColuna(pedido, "SEQUENCIAL_PEDIDO")},
                           {"estimativaEntrega", dataUtcMarcada(pedido.field("DATA_ENTREGA"))},
                           {"dataPedido", dataUtcMarcada(pedido.field("DATA_EMISSAO"))},
                           {"pesoBruto", peso},
                           {"pesoLiquido", peso},
                           {"valorPedido", textoColuna(pedido, "VALOR")},
                           {"observacoes", textoColuna(pedido, "OBSERVACAO")},
                           {"unidadeId", textoColuna(s.parametros().idEmpresaRavex)},
                           {"pontoReferenciaId", textoColuna(pedido, "PONTOREFERENCIAID")}});
    const std::optional<Resposta> r = sucessoOuNada(s, c, falha);
    // Without a successful answer the order row is left unchanged.
    if (!r) return false;
    const std::string id = getCamposJsonString(r->texto, "data");
    // The update keys the order by SEQUENCIAL_PEDIDO alone and runs inside concluiChamada's
    // completion.
    concluiChamada(s, c, falha, *r, {"Confirmação de Envio do Pedido Concluído", id, ""}, [&] {
        data::executeSql(s.db(),
                         "UPDATE NIMBO_VEN.PEDIDO SET ID_INTEGRACAO_RAVEX = :ID"
                         " WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
                         {{"ID", id}, {"PEDIDO", s.vSequencialPedido}});
    });
    return true;
}

bool enviarItensPedido(MonitoringSession& s, const std::string& ARecurso, double AIdAPI,
                       const data::Query& item, const std::function<void()>& juntoAoId) {
    const FalhaChamada falha{"Envio de Itens do Pedido Pendente",
                             "Atenção! Falha no Envio de Itens do Pedido - "};
    const std::string sequencial = textoNumero(s.vSequencialItemPedido);
    Chamada c = iniciaChamada(s, AIdAPI, ARecurso, "Enviando Item: " + sequencial);
    // The :id_pedido marker in the resource's address takes the order's Ravex id, as read on the
    // item row.
    c.endereco =
        comMarcadores(c.endereco, {{":id_pedido", textoColuna(item, "PED_INTEGRACAO_RAVEX")}});
    c.metodo = "POST";
    c.corpo =
        net::jsonText(Json{{"quantidade", textoColuna(item, "QUANTIDADE")},
                           {"valorUnitario", virgulaParaPonto(textoColuna(item, "VALOR_UNITARIO"))},
                           {"produtoId", textoColuna(item, "PROD_INTEGRACAO_RAVEX")}});
    Resposta r;
    // A call error becomes the pending record here and is returned as false rather than escaping
    // to the handler.
    try {
        r = executa(s, c);
    } catch (const ErroChamada& e) {
        falhaDaChamada(s, c, falha, e.status(), e.resposta());
        return false;
    }
    if (!r.sucesso) return false;
    const std::string id = getCamposJsonString(r.texto, "data");
    concluiChamada(s, c, falha, r,
                   {"Confirmação de Envio de Itens do Pedido Concluído", sequencial,
                    "Itens do Pedido: " + sequencial + " enviado com sucesso..."},
                   [&] {
                       data::executeSql(s.db(),
                                        "UPDATE NIMBO_VEN.ITEM_PEDIDO SET ID_INTEGRACAO_RAVEX = :ID"
                                        " WHERE SEQUENCIAL_ITEM_PEDIDO = :ITEM",
                                        {{"ID", id}, {"ITEM", s.vSequencialItemPedido}});
                       // The caller's extra step runs after the item's id is written, within the
                       // same completion.
                       if (juntoAoId) juntoAoId();
                   });
    return true;
}

}  // namespace nimbo::monitoring
