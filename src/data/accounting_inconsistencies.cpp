/*
 * Drives the accounting-inconsistency table through server functions. registra fills it, lista
 * reads it, and zera resets the session and deletes the table's rows. processa runs them in that
 * order around a caller's display step.
 */
#include "data/accounting_inconsistencies.h"

#include <exception>

#include "data/query.h"
#include "data/shared_routines.h"

namespace nimbo::data {

void InconsistenciasContabeis::registra() {
    Query q(db_, "SELECT grava_inconsistencia() AS OK");
    q.open();
}

void InconsistenciasContabeis::lista(RowSet& rows) {
    // NULLS LAST puts rows without a date or species at the end, the "C" collation sorts ESPECIE
    // bytewise, and the ID orders whatever is left equal.
    Query q(db_,
            "SELECT I.*, SUBSTR(I.DESCRICAO_ERRO, 1, 250) AS DESCRICAO"
            " FROM NIMBO_FIS.INCONSISTENCIA_CONTABILIZACAO I"
            " ORDER BY I.DATA NULLS LAST, I.ESPECIE COLLATE \"C\" NULLS LAST,"
            " I.ID_INCONSISTENCIA_CONTABIL");
    q.open();
    rows.load(q);
}

void InconsistenciasContabeis::zera() {
    Query reset(db_, "SELECT zera_inconsistencia() AS OK");
    reset.open();
    executeSql(db_, "DELETE FROM NIMBO_FIS.INCONSISTENCIA_CONTABILIZACAO");
}

void InconsistenciasContabeis::processa(const std::function<void(RowSet&)>& mostra) {
    registra();
    // The first failure waits here so that zera still runs; zera's own error propagates only when
    // nothing failed before it.
    std::exception_ptr failure;
    try {
        RowSet rows;
        lista(rows);
        if (rows.rowCount() > 0) mostra(rows);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        zera();
    } catch (...) {
        if (!failure) throw;
    }
    if (failure) std::rethrow_exception(failure);
}

std::string InconsistenciasContabeis::empresa() {
    return NomeEmpresa(db_, EmpresaCorrente(db_).asDouble());
}

std::string InconsistenciasContabeis::periodo() {
    // Both ends are the day of printing, read from the server each time.
    return DataHoraServidor(db_).toShortDate() + " a " + DataHoraServidor(db_).toShortDate();
}

std::string mensagemErro(Database& db, const std::string& raw) {
    Query q(db, "SELECT mensagem_erro(:1) AS MENSAGEM");
    q.bind("1", raw);
    q.open();
    return q.field("MENSAGEM").asString();
}

}  // namespace nimbo::data
