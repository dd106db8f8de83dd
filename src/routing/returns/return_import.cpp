/*
 * Writes one planner answer into the ERP tables through a single ImportacaoRetorno. The calls go
 * preparaChaves, then insereRetorno or continuaRetorno, then proximoRomaneio, codigoVeiculo and
 * insereRomaneio for each trip with vinculaPedido for each accepted order, then concluiViagens;
 * AjustaOrdemPedidos and gravaArquivoRetorno follow. vinculaPedido only collects links. They are
 * written in a batch, stamped with retorno_ as it is then, when a manifest is drawn or removed,
 * when the trips end, or when gravaVinculos is called, so the return record must be set before the
 * first batch.
 */
#include "routing/returns/return_import.h"

#include "data/shared_routines.h"
#include "data/transaction.h"

namespace nimbo::returns {
namespace {

// A text read from a planner's answer: empty is null, as the ERP's database has it.
Value textoOuNulo(const Value& v) {
    // Only an empty Text becomes null; null, numbers and non-empty texts pass unchanged.
    if (v.type() == Value::Type::Text && v.asString().empty()) return {};
    return v;
}

}  // namespace

// Members are built in declaration order, not in this list's order. regras_ is moved in before
// inconsistencias_, veiculos_ and vinculos_ read it, and verificacao_ receives inconsistencias_
// already built. Moving a member above regras_ or inconsistencias_ in the class would hand it an
// unbuilt object.
ImportacaoRetorno::ImportacaoRetorno(data::Database& db, double empresa, Value modalidadeFrete,
                                     RegrasImportador regras)
    : db_(db),
      empresa_(empresa),
      modalidadeFrete_(std::move(modalidadeFrete)),
      regras_(std::move(regras)),
      inconsistencias_(db, empresa, regras_.modo, regras_.inconsistenciaSomenteData),
      verificacao_(db, empresa, inconsistencias_),
      veiculos_(db, regras_.placas),
      usuario_(data::UsuarioBanco(db)),
      agora_(data::DataHoraServidor(db)),
      vinculos_(db, regras_.gravaOrdemNoPedido, regras_.gravaRotaMonitoramento) {}

void ImportacaoRetorno::preparaChaves() {
    // Key 3 is not cleared here; concluiViagens clears and fills it once the trips are done.
    data::LimpaClausulaIn(db_, 1);
    if (regras_.chavesRomaneio) data::LimpaClausulaIn(db_, 2);
    inconsistencias_.limpa();
}

double ImportacaoRetorno::insereRetorno(const std::string& nomeArquivo) {
    retorno_ = data::ProximoSequencial(db_, "NIMBO_VEN.SQ_RETORNO_ROTEIRIZADOR");
    // agora_ is read again so agora() equals the DATA_IMPORTACAO just written; an import that uses
    // continuaRetorno keeps the time read at construction.
    agora_ = data::DataHoraServidor(db_);
    data::executeSql(
        db_,
        "INSERT INTO NIMBO_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR,"
        " CODIGO_EMPRESA, DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO)"
        " VALUES (:ID, :EMPRESA, :DATA, :NOME, 'F')",
        {{"ID", retorno_}, {"EMPRESA", empresa_}, {"DATA", agora_}, {"NOME", nomeArquivo}});
    return retorno_;
}

double ImportacaoRetorno::proximoRomaneio() {
    // The previous manifest's links are written before pedidosDoRomaneio_ restarts, so that list
    // only holds the manifest being filled.
    gravaVinculos();
    pedidosDoRomaneio_.clear();
    return data::ProximoSequencial(db_, "NIMBO_VEN.SQ_ROMANEIO");
}

void ImportacaoRetorno::concluiViagens() {
    gravaVinculos();
    if (!regras_.chavesRomaneio) return;
    data::LimpaClausulaIn(db_, 3);
    // Trips with orders 10 and 11 and then 12 leave key 3 holding only 12.
    for (double pedido : pedidosDoRomaneio_) data::GravaClausulaIn(db_, 3, pedido);
}

double ImportacaoRetorno::codigoVeiculo(double romaneio, const std::string& placa) {
    const double codigo = veiculos_.codigo(placa);
    // Registering does not touch contador_; the caller decides whether to count it with
    // contaInconsistencia.
    if (codigo == 0) inconsistencias_.registra(romaneio, 0, "Veículo não cadastrado.", placa);
    return codigo;
}

void ImportacaoRetorno::insereRomaneio(const NovoRomaneio& r) {
    // DATA and DATA_SAIDA come from the server's clock inside the statement, not from agora_.
    // RETORNO is null while retorno_ is still 0, that is, when no return record was inserted or
    // continued.
    data::executeSql(
        db_,
        "INSERT INTO NIMBO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, EXPORTACAO,"
        " EXPEDIDO, VALOR_FRETE, POSSUI_ROMANEIO_TRANSBORDO, KM_INICIAL, VALE, SOBRA,"
        " EM_EXPEDICAO, IMPRESSO_FATURAMENTO, IMPRESSO_ESTOQUE, NAO_POSSUI_BO, NAO_POSSUI_CHEQUE,"
        " PAGAR_DESCARGA, PAGAR_ENTREGA, DESPESA_ADICIONAL_FRETE, EXPEDICAO_PALM, LIBERADO,"
        " LOCAL_EXPEDICAO, TIPO_TRANSPORTE, FRETE, CODIGO_MODALIDADE_FRETE, DATA, DATA_SAIDA,"
        " KM_FINAL, USUARIO_VISTO, CODIGO_VEICULO, VALOR_PEDAGIO, PLACA_VEICULO,"
        " SEQUENCIAL_TRANSPORTADORA, POLYLINE_ROTEIRIZADOR, ID_INTEGRACAO_RAVEX,"
        " ID_RETORNO_ROTEIRIZADOR)"
        " VALUES (:NUMERO, :EMPRESA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 'L',"
        " :TIPO_TRANSPORTE, :FRETE, :MODALIDADE, servidor_agora(), servidor_agora(), :KM_FINAL,"
        " :USUARIO, :VEICULO,"
        " :PEDAGIO, :PLACA, :TRANSPORTADORA, :POLYLINE, :ID_RAVEX, :RETORNO)",
        {{"NUMERO", r.numero},
         {"EMPRESA", empresa_},
         {"TIPO_TRANSPORTE", regras_.tipoTransporte},
         {"FRETE", regras_.frete},
         {"MODALIDADE", modalidadeFrete_},
         {"KM_FINAL", r.kmFinal},
         {"USUARIO", usuario_},
         {"VEICULO", r.codigoVeiculo},
         {"PEDAGIO", r.valorPedagio},
         {"PLACA", textoOuNulo(r.placaVeiculo)},
         {"TRANSPORTADORA", r.sequencialTransportadora},
         {"POLYLINE", textoOuNulo(r.polyline)},
         {"ID_RAVEX", r.idIntegracaoRavex},
         {"RETORNO", retorno_ == 0 ? Value() : Value(retorno_)}});
    romaneios_.push_back(r.numero);
    // Key 2 lists the manifests AjustaOrdemPedidos renumbers; romaneios_ is filled for every
    // importer.
    if (regras_.chavesRomaneio) data::GravaClausulaIn(db_, 2, r.numero);
}

void ImportacaoRetorno::removeRomaneio(double romaneio) {
    // Pending links are written before the DELETE, so the statements reach the database in call
    // order.
    gravaVinculos();
    data::executeSql(db_, "DELETE FROM NIMBO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :NUMERO",
                     {{"NUMERO", romaneio}});
    // std::erase removes every entry equal to the number.
    std::erase(romaneios_, romaneio);
}

void ImportacaoRetorno::vinculaPedido(const PedidoVinculado& v) {
    vinculos_.adiciona({.romaneio = v.romaneio,
                        .pedido = v.pedido,
                        .placa = textoOuNulo(v.placa),
                        .ordemCarregamento = v.ordemCarregamento,
                        .codigoRotaVisilog = v.codigoRotaVisilog,
                        .rotaMonitoramentoId = textoOuNulo(v.rotaMonitoramentoId),
                        .rotaMonitoramentoCodigo = textoOuNulo(v.rotaMonitoramentoCodigo),
                        .rotaMonitoramentoPoi = textoOuNulo(v.rotaMonitoramentoPoi)});
    pedidosDoRomaneio_.push_back(v.pedido);
    // The order is kept for key 3 and reported to the checks together with its manifest.
    verificacao_.vinculado(v.pedido, v.romaneio);
    ++vinculados_;
}

void ImportacaoRetorno::gravaVinculos() {
    // An empty batch writes nothing.
    if (!vinculos_.vazio()) vinculos_.grava(retorno_, empresa_, usuario_);
}

void AjustaOrdemPedidos(data::Database& db) {
    data::Transaction transacao(db);
    // The renumbering updates the orders manifest by manifest, in no set order, while another
    // import may be holding some of the same orders: the server would see a deadlock. All of
    // them are locked first, in order number order, the order every import locks them in.
    if (db.backend().kind() == data::BackendKind::PostgreSQL) {
        data::Query bloqueio(db,
                             "SELECT P.SEQUENCIAL_PEDIDO FROM NIMBO_VEN.PEDIDO P"
                             " WHERE P.SEQUENCIAL_ROMANEIO IN (SELECT C.NUMERO FROM"
                             " NIMBO.CLAUSULA_IN C WHERE C.CHAVE = 2)"
                             " ORDER BY P.SEQUENCIAL_PEDIDO FOR UPDATE");
        // Opening the query is what takes the row locks; they last until the commit below.
        bloqueio.open();
    }
    // ajusta_sequencia_pedidos runs once per manifest under key 2, when the query is opened; the
    // OK column is never read.
    data::Query q(db,
                  "SELECT ajusta_sequencia_pedidos(C.NUMERO) AS OK FROM NIMBO.CLAUSULA_IN C"
                  " WHERE C.CHAVE = 2");
    q.open();
    // The commit releases the locks and makes the renumbering visible.
    transacao.commit();
}

void gravaArquivoRetorno(data::Database& db, double retorno, const Bytes& conteudo) {
    // Only the row of `retorno` is updated; an id with no row changes nothing.
    data::executeSql(db,
                     "UPDATE NIMBO_VEN.RETORNO_ROTEIRIZADOR SET ARQUIVO = :ARQUIVO"
                     " WHERE ID_RETORNO_ROTEIRIZADOR = :ID",
                     {{"ARQUIVO", conteudo}, {"ID", retorno}});
}

}  // namespace nimbo::returns
