/*
 * Keeps the problems an import finds. registra takes an id from the sequence and stamps the server
 * time. It inserts the row only in stored mode, but in both modes it appends the row to the
 * in-memory list and puts its id under scratch key 1. lista returns either that in-memory list or
 * the rows read back by key 1, with messages cut for display in both cases.
 */
#include "routing/returns/inconsistencies.h"

#include "core/text/fixed_width.h"
#include "data/query.h"
#include "data/shared_routines.h"

namespace nimbo::returns {
data::Result listaInconsistenciasVazia() {
    data::Result r;
    for (const char* c : kColunasInconsistencia) r.columns.emplace_back(c);
    return r;
}

data::Result copiaDaLista(const data::RowSet& lista) {
    data::Result r;
    r.columns = lista.columns();
    for (size_t i = 0; i < lista.rowCount(); ++i) r.rows.push_back(lista.row(i));
    return r;
}

Inconsistencias::Inconsistencias(data::Database& db, double empresa, ModoInconsistencias modo,
                                 bool somenteData)
    : db_(db), empresa_(empresa), modo_(modo), somenteData_(somenteData) {
    registradas_ = listaInconsistenciasVazia();
}

void Inconsistencias::limpa() {
    registradas_ = listaInconsistenciasVazia();
}

double Inconsistencias::registra(double romaneio, double pedido, const std::string& mensagem,
                                 const std::string& placa) {
    const double id = data::ProximoSequencial(db_, "NIMBO_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON");
    DateTime quando = data::DataHoraServidor(db_);
    // With somenteData the time of day is dropped, so the row holds the day alone, both in the
    // table and in the list.
    if (somenteData_) quando = quando.date();
    // An empty plate becomes a null Value, both in the inserted row and in the list.
    const Value valorPlaca = placa.empty() ? Value() : Value(placa);
    if (modo_ == ModoInconsistencias::Gravadas) {
        data::executeSql(db_,
                         "INSERT INTO NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (ID_INCONSISTENCIA,"
                         " SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, DESCRICAO_INCONSISTENCIA,"
                         " CODIGO_EMPRESA, DATA_IMPORTACAO, PLACA) VALUES (:ID, :ROMANEIO,"
                         " :PEDIDO, :MENSAGEM, :EMPRESA, :DATA, :PLACA)",
                         {{"ID", id},
                          {"ROMANEIO", romaneio},
                          {"PEDIDO", pedido},
                          {"MENSAGEM", mensagem},
                          {"EMPRESA", empresa_},
                          {"DATA", quando},
                          {"PLACA", valorPlaca}});
    }
    // The row is kept in both modes, in the column order of kColunasInconsistencia, so quantidade
    // counts every problem even when lista reads from the table instead.
    registradas_.rows.push_back({id, romaneio, pedido, mensagem, empresa_, quando, valorPlaca});
    // Scratch key 1 gets the id in both modes; in stored mode lista selects the table's rows by
    // exactly these ids.
    data::GravaClausulaIn(db_, 1, id);
    return id;
}

void Inconsistencias::limpaInconsistenciaPedido(double pedido) {
    data::executeSql(db_,
                     "DELETE FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"
                     " WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
                     {{"PEDIDO", pedido}});
}

namespace {

// The list shows the first 250 characters of a message (a database's error text may run
// much longer); the stored row keeps it whole.
constexpr size_t kCaracteresDaMensagem = 250;

data::Result mensagensCortadas(data::Result r) {
    for (auto& linha : r.rows) {
        // Column 3 is DESCRICAO_INCONSISTENCIA. A null message, or any value that is not text, is
        // left as it is.
        Value& m = linha[3];
        if (m.type() == Value::Type::Text)
            m = text::firstChars(m.asString(), kCaracteresDaMensagem);
    }
    return r;
}

}  // namespace

data::Result Inconsistencias::lista() {
    // registradas_ is passed by value, so only the copy is cut and the kept rows stay whole.
    if (modo_ == ModoInconsistencias::SomenteLista) return mensagensCortadas(registradas_);
    // Rows stored under other ids, such as those of earlier imports, are left out because only the
    // ids under key 1 are selected.
    data::Query q(db_,
                  "SELECT I.ID_INCONSISTENCIA, I.SEQUENCIAL_ROMANEIO, I.SEQUENCIAL_PEDIDO,"
                  " I.DESCRICAO_INCONSISTENCIA, I.CODIGO_EMPRESA, I.DATA_IMPORTACAO, I.PLACA"
                  " FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS I"
                  " WHERE I.ID_INCONSISTENCIA IN (SELECT C.NUMERO FROM NIMBO.CLAUSULA_IN C"
                  " WHERE C.CHAVE = 1)"
                  " ORDER BY I.SEQUENCIAL_PEDIDO NULLS LAST, I.ID_INCONSISTENCIA");
    q.open();
    data::Result r = std::move(q.result());
    // Both backends name the columns alike.
    r.columns.assign(std::begin(kColunasInconsistencia), std::end(kColunasInconsistencia));
    return mensagensCortadas(std::move(r));
}

}  // namespace nimbo::returns
