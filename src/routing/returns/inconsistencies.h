#pragma once
// The problems an import finds. Each gets an id from its sequence and goes under scratch
// key 1. The file importers keep them only in the list they show (the import is rolled
// back anyway); the service importers store them in NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS
// inside the import's transaction, and the list is read back from there.
#include <string>

#include "core/datetime.h"
#include "data/backend.h"
#include "data/database.h"
#include "data/row_set.h"

namespace nimbo::returns {

enum class ModoInconsistencias { SomenteLista, Gravadas };

// Columns of the list, as the table names them.
inline constexpr const char* kColunasInconsistencia[] = {"ID_INCONSISTENCIA",
                                                         "SEQUENCIAL_ROMANEIO",
                                                         "SEQUENCIAL_PEDIDO",
                                                         "DESCRICAO_INCONSISTENCIA",
                                                         "CODIGO_EMPRESA",
                                                         "DATA_IMPORTACAO",
                                                         "PLACA"};

// An empty list with the columns (what a window shows before or without an import).
data::Result listaInconsistenciasVazia();
// A copy of a list's rows, to load into another row set.
data::Result copiaDaLista(const data::RowSet& lista);

class Inconsistencias {
  public:
    // `somenteData`: the registration date without its time (the Visilog importer).
    Inconsistencias(data::Database& db, double empresa, ModoInconsistencias modo,
                    bool somenteData = false);

    ModoInconsistencias modo() const { return modo_; }

    // Empties the list; scratch key 1 is the caller's to clear.
    void limpa();
    // Registers one problem: order 0 for a problem of the trip itself; an empty plate is
    // stored as null. Returns its id.
    double registra(double romaneio, double pedido, const std::string& mensagem,
                    const std::string& placa);
    // limpaInconsistenciaPedido: forgets the order's earlier stored problems, so a new
    // import's finding replaces them.
    void limpaInconsistenciaPedido(double pedido);

    size_t quantidade() const { return registradas_.rows.size(); }
    // The list the window shows: in list-only mode the problems in the order they were
    // found; in stored mode the rows under scratch key 1 read from the table, by order
    // number.
    data::Result lista();

  private:
    data::Database& db_;
    double empresa_;
    ModoInconsistencias modo_;
    bool somenteData_;
    data::Result registradas_;
};

}  // namespace nimbo::returns
