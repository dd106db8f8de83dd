#pragma once
// The accounting inconsistencies a failed online accounting leaves in the session: recorded
// into NIMBO_FIS.INCONSISTENCIA_CONTABILIZACAO, listed for the person, then cleared. The
// error window runs this flow when an error names the online accounting; it only shows the
// list.
#include <functional>
#include <string>

#include "data/database.h"
#include "data/row_set.h"

namespace nimbo::data {

class InconsistenciasContabeis {
  public:
    explicit InconsistenciasContabeis(Database& db) : db_(db) {}

    // The session's inconsistencies become rows of the table (grava_inconsistencia).
    void registra();
    // The table's rows, every column plus DESCRICAO (the first 250 characters of the
    // error), by date and species.
    void lista(RowSet& rows);
    // The session's inconsistencies and the table are left empty (zera_inconsistencia).
    void zera();

    // An accounting error from start to end: record, hand the list to `mostra` when it has
    // rows, and clear, whatever `mostra` did. The first error is the one that propagates.
    void processa(const std::function<void(RowSet& rows)>& mostra);

    // The report's header: the session company's name and the period, today to today.
    std::string empresa();
    std::string periodo();

  private:
    Database& db_;
};

// The message the database gives the person for a raw error text (mensagem_erro).
std::string mensagemErro(Database& db, const std::string& raw);

}  // namespace nimbo::data
