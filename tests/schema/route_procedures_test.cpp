// The manifest procedures: re-sequencing a manifest's orders and undoing an imported route.
#include <gtest/gtest.h>

#include "data/query.h"
#include "support/test_database.h"

using namespace nimbo;
using namespace nimbo::data;

namespace {

// Tests two manifest procedures, ajusta_sequencia_pedidos and desfazer_roteirizados, on each
// backend. Insert helpers build orders, manifests, router return records with their per-order
// rows, inconsistencies and toll expenses, and importedRoutes composes them into one fixed
// scenario. state renders every table the undo may touch as one compact string, so a whole outcome
// is checked against a single literal such as kUndone. reason reads the refusal text the undo
// stores on a return record. call runs a procedure as a SELECT with one bound numeric argument.
class RouteProceduresTest : public nimbo::test::BothBackends {
  protected:
    // Each row's columns are joined with ':', with '-' for null, and rows are joined with ','. An
    // order freed from its manifest therefore reads "101:-:-:-:-:-".
    std::string column(const std::string& sql) {
        Query q(database(), sql);
        q.open();
        std::string out;
        for (; !q.eof(); q.next()) {
            std::string row;
            for (size_t c = 0; c < q.fieldNames().size(); ++c)
                row += (c ? ":" : "") + (q.field(c).isNull() ? "-" : q.field(c).asString());
            out += (out.empty() ? "" : ",") + row;
        }
        return out;
    }
    void call(const std::string& procedure, double argument) {
        // Only the argument is bound; the procedure name is spliced in. Opening the query runs the
        // procedure, and its result is never read.
        Query q(database(), "SELECT " + procedure + "(:p) AS OK");
        q.bind("p", argument);
        q.open();
    }
    // A null manifest also nulls the routing user, date and route id. An order outside any
    // manifest then has all five manifest columns empty, the same shape the undo must leave.
    void order(int number, Value manifest, Value position) {
        exec(
            "INSERT INTO NIMBO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE,"
            " SITUACAO, SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO, USUARIO_INCLUSAO_ROMANEIO,"
            " DATA_INCLUSAO_ROMANEIO, ROTA_MONITORAMENTO_ID)"
            " VALUES (:n, 1, 1, 'F', :m, :o, :u, :d, :r)",
            {{"n", number},
             {"m", manifest},
             {"o", position},
             {"u", manifest.isNull() ? Value() : Value("LOGISTICA")},
             {"d", manifest.isNull() ? Value() : Value(DateTime::fromYmd(2026, 12, 14, 9))},
             {"r", manifest.isNull() ? Value() : Value("ROTA-1")}});
    }
    // A null returnId ties the manifest to an import only through its orders' return rows; a set
    // one ties it through the record itself.
    void manifest(int number, Value returnId) {
        exec(
            "INSERT INTO NIMBO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, LIBERADO,"
            " TIPO_TRANSPORTE, ID_RETORNO_ROTEIRIZADOR) VALUES (:n, 1, 1, 'PR', :r)",
            {{"n", number}, {"r", returnId}});
    }
    void returnRecord(int id) {
        exec(
            "INSERT INTO NIMBO_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR,"
            " CODIGO_EMPRESA, DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO)"
            " VALUES (:id, 1, :d, 'rota.txt', 'F')",
            {{"id", id}, {"d", DateTime::fromYmd(2026, 12, 14, 9)}});
    }
    // order binds to SEQUENCIAL_PEDIDO and position to ORDEM_CARREGAMENTO, the plate matching
    // equipment 7.
    void returnOrder(int id, int returnId, int order, int position) {
        exec(
            "INSERT INTO NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO,"
            " ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO,"
            " SEQUENCIAL_PEDIDO) VALUES (:id, :r, 1, 'ABC-1234', :o, :p)",
            {{"id", id}, {"r", returnId}, {"o", position}, {"p", order}});
    }
    // Either link may be null, which is how the scenario builds inconsistencies tied by manifest
    // only, by return only, or by neither.
    void inconsistency(int id, Value manifest, Value returnId) {
        exec(
            "INSERT INTO NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (ID_INCONSISTENCIA,"
            " SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, DESCRICAO_INCONSISTENCIA, CODIGO_EMPRESA,"
            " ID_RETORNO_ROTEIRIZADOR) VALUES (:id, :m, 0, 'Veículo não cadastrado.', 1, :r)",
            {{"id", id}, {"m", manifest}, {"r", returnId}});
    }
    // Writes a header and one item under the same id, referring to equipment 7 and expense type 3,
    // which must already exist.
    void tollExpense(int id, int manifestNumber) {
        exec(
            "INSERT INTO NIMBO_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE, CODIGO_EQUIPAMENTO,"
            " DATA_VIAGEM, SEQUENCIAL_ROMANEIO) VALUES (:id, 7, :d, :m)",
            {{"id", id}, {"d", DateTime::fromYmd(2026, 12, 14)}, {"m", manifestNumber}});
        exec(
            "INSERT INTO NIMBO_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO,"
            " SEQUENCIAL_CONTROLE, SEQUENCIAL_TIPO_DESPESA, VALOR_DESPESA, ORIGEM)"
            " VALUES (:id, :id, 3, 12.5, 'A')",
            {{"id", id}});
    }

    // Return 1 made manifests 10 and 11 (a file import: tied to them only through its
    // orders) and 12 (tied by the record, as a web-service import does, with no order
    // left); manifest 10 carries a toll expense. Return 2 with manifest 20 and a loose
    // inconsistency are other imports that must stay as they are.
    void importedRoutes() {
        // Equipment 7 and type 3 must exist before tollExpense runs.
        exec(
            "INSERT INTO NIMBO_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO)"
            " VALUES (7, 'ABC-1234', 'A')");
        exec(
            "INSERT INTO NIMBO_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, DESCRICAO)"
            " VALUES (3, 'PEDAGIO')");
        returnRecord(1);
        returnRecord(2);
        manifest(10, Value());
        manifest(11, Value());
        manifest(12, 1);
        manifest(20, Value());
        order(101, 10, 1);
        order(102, 10, 2);
        order(103, 11, 1);
        order(201, 20, 1);
        order(301, Value(), Value());
        returnOrder(1, 1, 101, 1);
        returnOrder(2, 1, 102, 2);
        returnOrder(3, 1, 103, 1);
        returnOrder(4, 2, 201, 1);
        // Inconsistency 1 is tied only to manifest 10, 2 only to return 1, 3 to return 2 and
        // manifest 20, and 4 to neither.
        inconsistency(1, 10, Value());
        inconsistency(2, 999, 1);  // a manifest the import dropped again
        inconsistency(3, 20, 2);
        inconsistency(4, 50, Value());
        tollExpense(1, 10);
        tollExpense(2, 20);
    }
    // Everything the undo may touch, but the refusal reason.
    std::string state() {
        // The section tags keep the lists apart in the compared string: returns, return orders,
        // manifests, orders with their manifest fields, inconsistencies, and expense
        // headers/items.
        return "R[" +
               column(
                   "SELECT ID_RETORNO_ROTEIRIZADOR FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR"
                   " ORDER BY 1") +
               "] RP[" +
               column(
                   "SELECT ID_RETORNO_ROTEIRIZADOR_PEDIDO FROM"
                   " NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO ORDER BY 1") +
               "] M[" + column("SELECT SEQUENCIAL_ROMANEIO FROM NIMBO_VEN.ROMANEIO ORDER BY 1") +
               "] P[" +
               column(
                   "SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO,"
                   " USUARIO_INCLUSAO_ROMANEIO, DATA_INCLUSAO_ROMANEIO, ROTA_MONITORAMENTO_ID"
                   " FROM NIMBO_VEN.PEDIDO ORDER BY 1") +
               "] I[" +
               column(
                   "SELECT ID_INCONSISTENCIA FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"
                   " ORDER BY 1") +
               "] D[" +
               column("SELECT SEQUENCIAL_CONTROLE FROM NIMBO_FRO.LANCAMENTO_DESPESA ORDER BY 1") +
               "/" +
               column(
                   "SELECT SEQUENCIAL_ITEM_LANCAMENTO FROM NIMBO_FRO.ITEM_LANCAMENTO_DESPESA"
                   " ORDER BY 1") +
               "]";
    }
    // Yields "-" when INCONSISTENCIAS is null.
    std::string reason(int returnId) {
        return column(
            "SELECT INCONSISTENCIAS FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR"
            " WHERE ID_RETORNO_ROTEIRIZADOR = " +
            std::to_string(returnId));
    }
};

// After undoing return 1: the return and its three return rows are gone, as are manifests 10, 11
// and 12. Orders 101 to 103 are freed, while 201 and 301 keep their values. Inconsistencies 1 and
// 2 and expense 1 with its item are removed.
const char* const kUndone =
    "R[2] RP[4] M[20] "
    "P[101:-:-:-:-:-,102:-:-:-:-:-,103:-:-:-:-:-,201:20:1:LOGISTICA:14/12/2026 09:00:00:ROTA-1,"
    "301:-:-:-:-:-] "
    "I[3,4] D[2/2]";

}  // namespace

// Manifest 10's current positions are 102 at 2, 105 at 3, 101 at 5, 103 at 7 and 104 with none.
// The procedure renumbers them 1 to 5 in that order; order 201 is in manifest 11 and keeps its 9.
TEST_P(RouteProceduresTest, AjustaSequenciaPedidosRenumbersInCurrentOrder) {
    returnRecord(1);
    manifest(10, Value());
    manifest(11, Value());
    order(101, 10, 5);
    order(102, 10, 2);
    order(103, 10, Value());  // position only on its return row: 7
    order(104, 10, Value());  // no position anywhere: last
    // Its return rows are 2 (position 1) and 3 (position 3); the row with the higher id sets 3.
    order(105, 10, Value());  // two return rows: the latest (3) counts
    order(201, 11, 9);
    returnOrder(1, 1, 103, 7);
    returnOrder(2, 1, 105, 1);
    returnOrder(3, 1, 105, 3);
    call("ajusta_sequencia_pedidos", 10);
    EXPECT_EQ(column("SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO FROM NIMBO_VEN.PEDIDO"
                     " ORDER BY SEQUENCIAL_PEDIDO"),
              "101:3,102:1,103:4,104:5,105:2,201:9");
    // A manifest without orders is left alone.
    EXPECT_NO_THROW(call("ajusta_sequencia_pedidos", 99));
}

TEST_P(RouteProceduresTest, DesfazerRoteirizadosRemovesTheImportAndFreesItsOrders) {
    importedRoutes();
    call("desfazer_roteirizados", 1);
    EXPECT_EQ(state(), kUndone);
    // An id that names no return does nothing.
    call("desfazer_roteirizados", 77);
    EXPECT_EQ(state(), kUndone);
}

// The undo's changes are visible before the caller's rollback and all disappear after it, so the
// procedure must not commit on its own.
TEST_P(RouteProceduresTest, DesfazerRoteirizadosIsAllOrNothingInsideTheCallersTransaction) {
    importedRoutes();
    const std::string before = state();
    database().startTransaction();
    call("desfazer_roteirizados", 1);
    EXPECT_EQ(state(), kUndone);
    database().rollback();
    EXPECT_EQ(state(), before);
}

// Each case makes one change inside a transaction and then asks for the undo. The undo must
// refuse, write the expected reason and leave every counted table as it was.
TEST_P(RouteProceduresTest, DesfazerRoteirizadosRefusesDispatchedInvoicedOrSharedManifests) {
    importedRoutes();
    const std::string before = state();
    struct Case {
        const char* change;
        const char* reason;
    } cases[] = {
        {"UPDATE NIMBO_VEN.ROMANEIO SET EXPEDIDO = 1 WHERE SEQUENCIAL_ROMANEIO = 11",
         "A rota não pode ser desfeita. O romaneio 11 já foi expedido."},
        {"UPDATE NIMBO_VEN.ROMANEIO SET EM_EXPEDICAO = 1 WHERE SEQUENCIAL_ROMANEIO = 10",
         "A rota não pode ser desfeita. O romaneio 10 já foi expedido."},
        {"UPDATE NIMBO_VEN.ROMANEIO SET IMPRESSO_FATURAMENTO = 1 WHERE SEQUENCIAL_ROMANEIO = 12",
         "A rota não pode ser desfeita. O romaneio 12 já foi faturado."},
        {"UPDATE NIMBO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 10 WHERE SEQUENCIAL_PEDIDO = 301",
         "A rota não pode ser desfeita. O romaneio 10 tem pedidos que não pertencem a esta "
         "importação."},
        {"UPDATE NIMBO_VEN.ROMANEIO SET EXPEDIDO = CASE SEQUENCIAL_ROMANEIO WHEN 10 THEN 1"
         " ELSE 0 END, IMPRESSO_FATURAMENTO = CASE SEQUENCIAL_ROMANEIO WHEN 11 THEN 1 ELSE 0"
         " END",
         "A rota não pode ser desfeita. O romaneio 10 já foi expedido. O romaneio 11 já foi"
         " faturado."},
    };
    for (const auto& c : cases) {
        database().startTransaction();
        exec(c.change);
        const std::string changed = state();
        call("desfazer_roteirizados", 1);
        EXPECT_EQ(reason(1), c.reason) << c.change;
        // The reason column is outside state, so writing the refusal text is not counted as a
        // change.
        EXPECT_EQ(state(), changed) << c.change;
        database().rollback();
    }
    EXPECT_EQ(state(), before);
    // Rolling back also drops the stored reason, which reads as "-" once it is null again.
    EXPECT_EQ(reason(1), "-");
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(RouteProceduresTest);
