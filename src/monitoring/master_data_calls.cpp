/*
 * Sends each kind of master data to the monitoring service and stores the id it answers in the ERP
 * row. Each call builds a Chamada from iniciaChamada, sets its method and JSON body from the
 * query's columns, and gets the answer through exigeSucesso or sucessoOuNada. It reads the id from
 * the answer's "data" member (or "id" for the carrier) with getCamposJsonString. It then hands
 * concluiChamada the log texts and a callback that writes the id through atualizaId. The session s
 * carries the keys some callbacks write to, and vExisteTransportadora, which
 * localizarTransportadora sets for its caller.
 */
#include "monitoring/master_data_calls.h"

#include "monitoring/json_field.h"
#include "monitoring/monitoring_queries.h"
#include "monitoring/service_call.h"
#include "net/json.h"

namespace nimbo::monitoring {
namespace {

using net::Json;

// Writes the outside id into ID_INTEGRACAO_RAVEX of the row whose key column equals valorChave.
// The table and column names are joined into the statement text; only the id and the key are
// bound.
void atualizaId(MonitoringSession& s, const std::string& tabela, const std::string& chave,
                const std::string& id, const Value& valorChave) {
    data::executeSql(
        s.db(), "UPDATE " + tabela + " SET ID_INTEGRACAO_RAVEX = :ID WHERE " + chave + " = :CHAVE",
        {{"ID", id}, {"CHAVE", valorChave}});
}

}  // namespace

bool enviarTipoVeiculo(MonitoringSession& s, const std::string& ARecurso, double AIdAPI,
                       const data::Query& tipo) {
    const FalhaChamada falha{"Envio de Tipo Veículo Pendente",
                             "Atenção! Falha no Envio do Tipo Veículo - "};
    Chamada c = iniciaChamada(s, AIdAPI, ARecurso, "Enviando Tipo Veículo...");
    c.metodo = "POST";
    c.corpo = net::jsonText(Json{{"nome", textoColuna(tipo, "NOME")},
                                 {"peso", textoColuna(tipo, "PESO")},
                                 {"cubagem", textoColuna(tipo, "CUBAGEM")},
                                 {"tara", textoColuna(tipo, "TARA")},
                                 {"descricao", ""},
                                 {"ehCavalo", false}});
    // The answer is only read past this point when exigeSucesso returns. The id is taken from its
    // "data" member and is the empty string when that member is absent.
    const Resposta r = exigeSucesso(s, c, falha);
    const std::string id = getCamposJsonString(r.texto, "data");
    // The id reaches TIPO_FROTA, for the type's CODIGO_TIPO, only through the callback, so
    // concluiChamada decides when that write runs relative to its log row.
    concluiChamada(s, c, falha, r,
                   {"Envio de Tipo Veículo Concluído", textoColuna(tipo, "CODIGO_TIPO"),
                    "Tipo Veículo enviado com sucesso..."},
                   [&] {
                       atualizaId(s, "NIMBO_FRO.TIPO_FROTA", "CODIGO_TIPO_FROTA", id,
                                  tipo.field("CODIGO_TIPO"));
                   });
    return true;
}

bool localizarTransportadora(MonitoringSession& s, const std::string& ARecurso, double AIdAPI,
                             const data::Query& veiculo) {
    const FalhaChamada falha{"Consulta de Transportadora Pendente",
                             "Atenção! Falha na Consulta da Transportadora - "};
    Chamada c = iniciaChamada(s, AIdAPI, ARecurso, "Localizando Transportadora...");
    // No method or body is set here; the owner's CNPJ/CPF is appended to the resource address
    // through comSufixo.
    c.endereco = comSufixo(c.endereco, textoColuna(veiculo, "CNPJ_CPF"));
    Resposta r;
    // executa is called directly, not through exigeSucesso, so that an unsuccessful answer can be
    // told apart from a failed call. A thrown ErroChamada is logged through falhaDaChamada with
    // its status and answer, and then Abort is thrown.
    try {
        r = executa(s, c);
    } catch (const ErroChamada& e) {
        falhaDaChamada(s, c, falha, e.status(), e.resposta());
        throw Abort();
    }
    if (!r.sucesso) {
        // Not found is an answer (200 or 404); any other status means the service could not
        // answer, which is no "not found".
        if (r.status != 200 && r.status != 404) {
            falhaDaChamada(s, c, falha, r.status, r.texto);
            throw Abort();
        }
        // For example, a 404 leaves vExisteTransportadora false and returns true, so the operation
        // goes on to the vehicle. Neither falhaDaChamada nor concluiChamada runs, and no id is
        // written.
        s.vExisteTransportadora = false;
        return true;
    }
    const std::string id = getCamposJsonString(r.texto, "id");
    s.vExisteTransportadora = true;
    // Here the carrier's id is also the log's first text, where the other calls pass a fixed
    // title.
    concluiChamada(s, c, falha, r,
                   {id, textoColuna(veiculo, "CODIGO_PROPRIETARIO"),
                    "Atualização Transportadora enviado com sucesso..."},
                   [&] {
                       atualizaId(s, "NIMBO_FRO.PROPRIETARIO", "CODIGO_PROPRIETARIO", id,
                                  veiculo.field("CODIGO_PROPRIETARIO"));
                   });
    return true;
}

bool enviarVeiculoRavex(MonitoringSession& s, const std::string& ARecurso, double AIdAPI,
                        const data::Query& veiculo) {
    const FalhaChamada falha{"Envio de Veículo Pendente", "Atenção! Falha no Envio do Veículo - "};
    Chamada c = iniciaChamada(s, AIdAPI, ARecurso, "Enviando Veículo");
    c.metodo = "POST";
    c.corpo = net::jsonText(Json{{"transportadoraId", textoColuna(veiculo, "TRANSPORTADORID")},
                                 {"tipoVeiculoId", textoColuna(veiculo, "TIPOVEICULOID")},
                                 {"frota", textoColuna(veiculo, "FROTA")},
                                 {"placa", textoColuna(veiculo, "PLACA")},
                                 {"peso", virgulaParaPonto(textoColuna(veiculo, "PESO"))},
                                 {"cubagem", textoColuna(veiculo, "CUBAGEM")},
                                 {"tara", virgulaParaPonto(textoColuna(veiculo, "TARA"))},
                                 {"eixos", textoColuna(veiculo, "TIPO_RODADO")},
                                 {"spot", false},
                                 {"estrangeiro", false}});
    const Resposta r = exigeSucesso(s, c, falha);
    const std::string id = getCamposJsonString(r.texto, "data");
    concluiChamada(
        s, c, falha, r,
        {id, textoColuna(veiculo, "CODIGO_EQUIPAMENTO"), "Veículo enviado com sucesso..."}, [&] {
            atualizaId(s, "NIMBO_FRO.EQUIPAMENTO", "CODIGO_EQUIPAMENTO", id,
                       veiculo.field("CODIGO_EQUIPAMENTO"));
        });
    return true;
}

bool enviarGrupoReferencia(MonitoringSession& s, const std::string& ARecurso, double AIdAPI,
                           const data::Query& pedido, const data::Query& clienteRavex) {
    const FalhaChamada falha{"Envio de Grupo de Referência Pendente",
                             "Atenção! Falha no Envio do Grupo de Referência - "};
    // The log's key is the type's Ravex id as it was before the call.
    const std::string chave = textoColuna(clienteRavex, "TIPO_CLIENTE_INTEGRACAO_RAVEX");
    Chamada c = iniciaChamada(s, AIdAPI, ARecurso, "Enviando Tipo de Cliente...");
    c.metodo = "POST";
    c.corpo = net::jsonText(Json{{"nome", textoColuna(pedido, "DESCRICAO_TIPO_CLIENTE")}});
    const Resposta r = exigeSucesso(s, c, falha);
    const std::string id = getCamposJsonString(r.texto, "data");
    concluiChamada(s, c, falha, r,
                   {"Confirmação de Envio do Grupo de Referência Concluído", chave,
                    "Tipo de Cliente enviado com sucesso..."},
                   [&] {
                       // The key comes from the session's vSequencialTipoCliente, which openQuerys
                       // takes from the customer row, not from either query passed in.
                       atualizaId(s, "NIMBO_FIN.TIPO_CLIENTE", "SEQUENCIAL_TIPO_CLIENTE", id,
                                  s.vSequencialTipoCliente);
                   });
    return true;
}

bool enviarPontoReferencia(MonitoringSession& s, const std::string& ARecurso, double AIdAPI,
                           const data::Query& pedido) {
    const FalhaChamada falha{"Envio de Ponto de Referência Pendente",
                             "Atenção! Falha no Envio do Ponto de Referência - "};
    Chamada c = iniciaChamada(s, AIdAPI, ARecurso, "Enviando Ponto de Referencia...");
    c.metodo = "POST";
    auto col = [&](const char* campo) { return textoColuna(pedido, campo); };
    // Latitude and longitude are sent as "0" and the person type as "F" whatever the row holds.
    // The group id comes from the order row's GRUPOREFERENCIAID.
    c.corpo = net::jsonText(Json{{"codigo", col("CODIGO_CLIENTE")},
                                 {"tipoPessoa", "F"},
                                 {"cnPjCpf", col("CGC")},
                                 {"numeroIdentificacao", col("INSCRICAO_ESTADUAL")},
                                 {"nome", col("RAZAO_SOCIAL")},
                                 {"telefone", col("TELEFONE")},
                                 {"email", col("E_MAIL")},
                                 {"contato", col("CONTATO")},
                                 {"endereco", col("ENDERECO")},
                                 {"complemento", ""},
                                 {"bairro", col("BAIRRO")},
                                 {"cep", col("CEP")},
                                 {"latitude", "0"},
                                 {"longitude", "0"},
                                 {"grupoReferenciaId", col("GRUPOREFERENCIAID")}});
    const Resposta r = exigeSucesso(s, c, falha);
    const std::string id = getCamposJsonString(r.texto, "data");
    // Unlike the other calls, the new id rather than the ERP key is the log's key text. The row
    // updated is the customer named by vCodigoCliente.
    concluiChamada(
        s, c, falha, r,
        {"Envio de Ponto de Referência Concluído", id,
         "Ponto de Referência enviado com sucesso..."},
        [&] { atualizaId(s, "NIMBO_FIN.CLIENTE", "CODIGO_CLIENTE", id, s.vCodigoCliente); });
    return true;
}

bool enviarProdutos(MonitoringSession& s, const std::string& ARecurso, double AIdAPI,
                    const data::Query& item) {
    const FalhaChamada falha{"Envio de Produto Pendente", "Atenção! Falha no Envio do Produto - "};
    // The product key as text names the product in the progress line and in the log.
    const std::string produto = textoNumero(s.vSequencialProduto);
    Chamada c = iniciaChamada(s, AIdAPI, ARecurso, "Enviando Produto: " + produto);
    c.metodo = "POST";
    c.corpo = net::jsonText(Json{{"codigo", textoColuna(item, "CODIGO_PRODUTO")},
                                 {"descricao", textoColuna(item, "DESCRICAO")},
                                 {"unidade", textoColuna(item, "UNIDADE_MEDIDA_INDEA")},
                                 {"pesoLiquido", textoColuna(item, "PESO_LIQUIDO")},
                                 {"pesoBruto", textoColuna(item, "PESO_BRUTO")}});
    // When sucessoOuNada gives no answer, the function returns false before concluiChamada runs,
    // so the product row is left as it was and the caller can stop.
    const std::optional<Resposta> r = sucessoOuNada(s, c, falha);
    if (!r) return false;
    const std::string id = getCamposJsonString(r->texto, "data");
    concluiChamada(
        s, c, falha, *r,
        {"Envio de Produto Concluído", produto, "Produto: " + produto + " enviado com sucesso!"},
        [&] {
            atualizaId(s, "NIMBO_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", id, s.vSequencialProduto);
        });
    return true;
}

}  // namespace nimbo::monitoring
