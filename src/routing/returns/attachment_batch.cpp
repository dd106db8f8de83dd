/*
 * Writes pending order attachments in batched statements. grava draws all the ids in one call,
 * sorts the links by manifest and cuts them into runs of at most kLinhasPorComando rows with one
 * manifest each; every run gets one multi-row INSERT and one UPDATE. The SQL for a run depends
 * only on its row count, so consulta keeps one prepared Query per count and per statement kind,
 * built from the text that sqlInsercao or sqlAtualizacao leaves in sql_.
 */
#include "routing/returns/attachment_batch.h"

#include <algorithm>

#include "data/shared_routines.h"

namespace nimbo::returns {
namespace {

// Rows per statement: the usual manifest fits in one, and no statement grows without bound.
constexpr size_t kLinhasPorComando = 50;

// Names a row's parameter, e.g. n("P", 3) gives ":P3". Insert and update use the same names, so
// each row binds by its index within the run.
std::string n(const char* nome, size_t i) {
    return ":" + std::string(nome) + std::to_string(i);
}

// "CASE SEQUENCIAL_PEDIDO WHEN :P0 THEN :X0 ... END"
std::string porPedido(const char* coluna, size_t linhas) {
    std::string s = "CASE SEQUENCIAL_PEDIDO";
    for (size_t i = 0; i < linhas; ++i) s += " WHEN " + n("P", i) + " THEN " + n(coluna, i);
    return s + " END";
}

}  // namespace

LoteDeVinculos::LoteDeVinculos(data::Database& db, bool gravaOrdem, bool gravaRota)
    : db_(db), gravaOrdem_(gravaOrdem), gravaRota_(gravaRota) {}

// Each row i has its own :Ii, :Li, :Oi, :Pi and :Vi, while :RETORNO and :EMPRESA are shared by
// every row.
const std::string& LoteDeVinculos::sqlInsercao(size_t linhas) {
    sql_ =
        "INSERT INTO NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO,"
        " ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO,"
        " CODIGO_ROTA_VISILOG) VALUES ";
    for (size_t i = 0; i < linhas; ++i)
        sql_ += (i ? ", (" : "(") + n("I", i) + ", :RETORNO, :EMPRESA, " + n("L", i) + ", " +
                n("O", i) + ", " + n("P", i) + ", " + n("V", i) + ")";
    return sql_;
}

// Every order in the IN list also has a WHEN in each CASE, so each updated row finds its value.
// The CASE columns appear only when their flag is set, which matches what grava binds.
const std::string& LoteDeVinculos::sqlAtualizacao(size_t linhas) {
    sql_ =
        "UPDATE NIMBO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = :ROMANEIO,"
        " USUARIO_INCLUSAO_ROMANEIO = :USUARIO, DATA_INCLUSAO_ROMANEIO = servidor_agora()";
    if (gravaOrdem_) sql_ += ", ORDEM_CARREGAMENTO = " + porPedido("O", linhas);
    if (gravaRota_)
        sql_ += ", ROTA_MONITORAMENTO_ID = " + porPedido("RI", linhas) +
                ", ROTA_MONITORAMENTO_CODIGO = " + porPedido("RC", linhas) +
                ", ROTA_MONITORAMENTO_POI = " + porPedido("RP", linhas);
    sql_ += " WHERE SEQUENCIAL_PEDIDO IN (";
    for (size_t i = 0; i < linhas; ++i) sql_ += (i ? ", " : "") + n("P", i);
    return sql_ += ")";
}

data::Query& LoteDeVinculos::consulta(std::map<size_t, std::unique_ptr<data::Query>>& cache,
                                      size_t linhas,
                                      const std::string& (LoteDeVinculos::*sql)(size_t)) {
    // operator[] inserts an empty pointer for a new count, so each statement is built and prepared
    // once per row count. sql_ is rebuilt on every call and passed straight to the Query
    // constructor.
    auto& q = cache[linhas];
    if (!q) q = std::make_unique<data::Query>(db_, (this->*sql)(linhas));
    return *q;
}

void LoteDeVinculos::grava(double retorno, double empresa, const std::string& usuario) {
    // The ids of the return-order rows, drawn at once.
    const std::vector<double> ids = data::ProximosSequenciais(
        db_, "NIMBO_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO", pendentes_.size());
    for (size_t i = 0; i < pendentes_.size(); ++i) pendentes_[i].id = ids[i];
    // The orders of one manifest share its update; the inserts take any mix.
    std::stable_sort(
        pendentes_.begin(), pendentes_.end(),
        [](const VinculoPendente& a, const VinculoPendente& b) { return a.romaneio < b.romaneio; });
    // The stable sort keeps each manifest's orders in the order they were added. For example, 120
    // orders of manifest A and 30 of B give runs of 50, 50, 20 and 30 rows: a run ends at the cap
    // or where the manifest changes.
    for (size_t inicio = 0; inicio < pendentes_.size();) {
        size_t fim = inicio;
        while (fim < pendentes_.size() && fim - inicio < kLinhasPorComando &&
               pendentes_[fim].romaneio == pendentes_[inicio].romaneio)
            ++fim;
        const size_t linhas = fim - inicio;

        data::Query& ins = consulta(insercoes_, linhas, &LoteDeVinculos::sqlInsercao);
        ins.bind("RETORNO", retorno).bind("EMPRESA", empresa);
        for (size_t i = 0; i < linhas; ++i) {
            const VinculoPendente& v = pendentes_[inicio + i];
            const std::string k = std::to_string(i);
            ins.bind("I" + k, v.id)
                .bind("L" + k, v.placa)
                .bind("O" + k, v.ordemCarregamento)
                .bind("P" + k, v.pedido)
                .bind("V" + k, v.codigoRotaVisilog);
        }
        ins.execute();

        data::Query& upd = consulta(atualizacoes_, linhas, &LoteDeVinculos::sqlAtualizacao);
        upd.bind("ROMANEIO", pendentes_[inicio].romaneio).bind("USUARIO", usuario);
        for (size_t i = 0; i < linhas; ++i) {
            const VinculoPendente& v = pendentes_[inicio + i];
            const std::string k = std::to_string(i);
            upd.bind("P" + k, v.pedido);
            if (gravaOrdem_) upd.bind("O" + k, v.ordemCarregamento);
            if (gravaRota_)
                upd.bind("RI" + k, v.rotaMonitoramentoId)
                    .bind("RC" + k, v.rotaMonitoramentoCodigo)
                    .bind("RP" + k, v.rotaMonitoramentoPoi);
        }
        upd.execute();
        inicio = fim;
    }
    // The batch is emptied only after every run has been written, so the same object can collect
    // the next return's links.
    pendentes_.clear();
}

}  // namespace nimbo::returns
