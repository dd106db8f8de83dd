#pragma once
// The orders an import attaches, written a manifest at a time: one multi-row insert of their
// return-order rows and one update of the orders, instead of two statements per order. On a
// server every statement is a round trip, and an import of ten thousand orders spent most of
// its time there.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/value.h"
#include "data/database.h"
#include "data/query.h"

namespace nimbo::returns {

struct VinculoPendente {
    double id = 0;  // ID_RETORNO_ROTEIRIZADOR_PEDIDO, drawn when the batch is written
    double romaneio = 0;
    double pedido = 0;
    Value placa;
    double ordemCarregamento = 0;
    Value codigoRotaVisilog;
    Value rotaMonitoramentoId;
    Value rotaMonitoramentoCodigo;
    Value rotaMonitoramentoPoi;
};

class LoteDeVinculos {
  public:
    // `gravaOrdem`, `gravaRota`: the order also gets its loading position, or its route
    // monitoring columns.
    LoteDeVinculos(data::Database& db, bool gravaOrdem, bool gravaRota);

    void adiciona(VinculoPendente v) { pendentes_.push_back(std::move(v)); }
    bool vazio() const { return pendentes_.empty(); }
    // Writes what is pending: the return-order rows of `retorno`, then each order's update
    // (manifest, user, the server's date and time, and the columns asked for).
    void grava(double retorno, double empresa, const std::string& usuario);

  private:
    data::Query& consulta(std::map<size_t, std::unique_ptr<data::Query>>& cache, size_t linhas,
                          const std::string& (LoteDeVinculos::*sql)(size_t));
    const std::string& sqlInsercao(size_t linhas);
    const std::string& sqlAtualizacao(size_t linhas);

    data::Database& db_;
    bool gravaOrdem_;
    bool gravaRota_;
    std::vector<VinculoPendente> pendentes_;
    std::map<size_t, std::unique_ptr<data::Query>> insercoes_, atualizacoes_;
    std::string sql_;
};

}  // namespace nimbo::returns
