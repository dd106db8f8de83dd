/*
 * Builds the fixture for the initial-load tests. SetUp runs the remittance fixture first. It then
 * points company 1's export folder at the test folder and opens a routing session on company 1
 * with the scripted dialogs and progress. It also builds the "Carga Inicial" lists with a customer
 * period of 10 to 11/12/2026. tick and tickedCodes name rows through codeOf. scratchKey reads the
 * numbers stored under one key of NIMBO.CLAUSULA_IN.
 */
#include "initial_load_fixture.h"

#include <filesystem>

#include "data/query.h"

namespace nimbo::test {
namespace {

// The code tests name a row by: a vehicle's CODIGO, or family*10 + group for a product row.
int codeOf(const data::RowSet& list, size_t row) {
    // A product list has a group column. Family 2, group 2 gives 2*10 + 2 = 22, so codes stay
    // distinct only while group codes are below 10.
    if (list.columnIndex("CODIGO_GRUPO") >= 0)
        return static_cast<int>(list.value(row, "CODIGO_FAMILIA").asDouble() * 10 +
                                list.value(row, "CODIGO_GRUPO").asDouble());
    return static_cast<int>(list.value(row, "CODIGO").asDouble());
}

}  // namespace

void InitialLoadTest::SetUp() {
    RemittanceTest::SetUp();
    // If the base fixture skipped the test, nothing here is prepared.
    if (IsSkipped()) return;
    // The customers of the period are those of the orders issued in it.
    exec(
        "UPDATE NIMBO_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = :C,"
        " ROTEIRIZAR_PEDIDOS_FILTRO = 'E' WHERE CODIGO_EMPRESA = 1",
        {{"C", folder_.string()}});
    // The session is created after the UPDATE so it reads the new folder. Later parameter changes
    // need reopenParametros, as in setLayout.
    session_ = std::make_unique<routing::RoutingSession>(database(), dialogs_, progress_);
    session_->selectCompany(1);
    listas_ = std::make_unique<routing::ListasCargaInicial>(*session_);
    listas_->setPeriodoClientes(DateTime::fromYmd(2026, 12, 10), DateTime::fromYmd(2026, 12, 11));
    // Every question is answered yes unless a test queues another answer.
    dialogs_.setDefaultConfirmation(true);
}

std::string InitialLoadTest::expectedLoad(const std::string& name) {
    return bytesOf(std::filesystem::path(NIMBO_FIXTURES_DIR) / "initial_load" / name);
}

void InitialLoadTest::setLayout(double layout) {
    exec("UPDATE NIMBO_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = :L WHERE CODIGO_EMPRESA = 1",
         {{"L", layout}});
    // Without reopening, the session would keep the layout it read earlier.
    session_->reopenParametros();
}

void InitialLoadTest::tick(data::RowSet& list, const std::set<int>& codes) {
    // Sets every row, so rows whose code is not in the set are unticked: the result replaces
    // earlier ticks instead of adding to them.
    for (size_t r = 0; r < list.rowCount(); ++r)
        list.setTicked(r, codes.count(codeOf(list, r)) > 0);
}

std::set<int> InitialLoadTest::tickedCodes(const data::RowSet& list) {
    std::set<int> out;
    for (size_t r = 0; r < list.rowCount(); ++r)
        if (list.ticked(r)) out.insert(codeOf(list, r));
    return out;
}

std::set<double> InitialLoadTest::scratchKey(int key) {
    data::Query q(database(), "SELECT NUMERO FROM NIMBO.CLAUSULA_IN WHERE CHAVE = :K");
    q.bind("K", key);
    q.open();
    std::set<double> out;
    for (const auto& row : q.result().rows) out.insert(row[0].asDouble());
    return out;
}

}  // namespace nimbo::test
