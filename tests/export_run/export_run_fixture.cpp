/*
 * Seeds each backend with the data an export run needs and builds a routing session on it. SetUp
 * adds company 1 with its export path set to the temporary folder, plus one state, representative,
 * category, customer type, region, default customer and default product. It also makes every
 * confirmation answer yes, then calls assemble to build a session on company 1 for days 1 to 31.
 * setLayout rewrites the parameter row and has the session reload it. openAndTick ticks orders by
 * their SEQUENCIAL_PEDIDO. The row readers join each integration row into an "a|b|c" string in key
 * order, so a test can compare them as a whole vector.
 */
#include "export_run_fixture.h"

#include <algorithm>

#include "data/query.h"
#include "data/shared_routines.h"

namespace nimbo::test {

void ExportRunTest::SetUp() {
    BothBackends::SetUp();
    // When the base skipped this backend, nothing here runs, and session_ stays empty for
    // TearDown.
    if (IsSkipped()) return;
    // The clock is set before the session is built, so runs stamp file names with the fixed server
    // moment and not the real time.
    database().setServerClock(&serverClock_);
    fx = std::make_unique<OrderFixture>(database());
    CompanySpec company;
    company.caminho = folder_.string();
    fx->addCompany(company);
    fx->addState("SP", "SAO PAULO");
    fx->addRepresentative(1, "REPRESENTANTE UM");
    fx->addCategory(1);
    fx->addCustomerType(1, "SUPERMERCADO");
    fx->addRegion(1, "REGIAO NORTE");
    fx->addCustomer({});
    fx->addProduct({});
    // Runs go past their confirmation unless a test queues a "no" or changes this default.
    dialogs_.setDefaultConfirmation(true);
    // Built with no features; tests that need hooks or writers call assemble again, which replaces
    // this session.
    assemble({});
}

void ExportRunTest::assemble(routing::RoutingFeatures features) {
    session_ = std::make_unique<routing::RoutingSession>(database(), dialogs_, progress_,
                                                         std::move(features));
    session_->selectCompany(1);
    session_->setPeriod(dia(1), dia(31));
}

void ExportRunTest::TearDown() {
    // The session was built on database(), so it is dropped before the base tears the backend
    // down.
    session_.reset();
    BothBackends::TearDown();
}

void ExportRunTest::setLayout(Value layout) {
    exec("UPDATE NIMBO_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = :L", {{"L", layout}});
    // Without the reopen, the session would keep reading the parameter values it loaded before the
    // UPDATE.
    session_->reopenParametros();
}

data::RowSet& ExportRunTest::openAndTick(routing::OrderTab tab,
                                         const std::vector<double>& pedidos) {
    session_->setActiveTab(tab);
    session_->openList(tab);
    data::RowSet& rows = *session_->list(tab);
    // Matches by exact double equality on whole order numbers such as 1.0. Rows not listed are
    // left as they are, not unticked.
    for (size_t r = 0; r < rows.rowCount(); ++r)
        if (std::find(pedidos.begin(), pedidos.end(),
                      rows.value(r, "SEQUENCIAL_PEDIDO").asDouble()) != pedidos.end())
            rows.setTicked(r, true);
    // Returns the list itself so a test can set a filter on it or inspect it before the run.
    return rows;
}

std::vector<std::string> ExportRunTest::customerRows() {
    data::Query q(database(),
                  "SELECT CODIGO_CLIENTE, SITUACAO_INTEGRACAO, NOME_ARQUIVO"
                  " FROM NIMBO_VEN.CLIENTE_INTEGRACAO ORDER BY CODIGO_CLIENTE");
    q.open();
    std::vector<std::string> rows;
    for (; !q.eof(); q.next())
        rows.push_back(q.field(0).asString() + "|" + q.field(1).asString() + "|" +
                       q.field(2).asString());
    return rows;
}

void ExportRunTest::addKnownCustomer(double codigo, const char* situacao, double id) {
    // The customer's name comes from its code, e.g. 300 gives "CLIENTE 300".
    fx->addCustomer({.codigo = codigo, .razaoSocial = "CLIENTE " + std::to_string(int(codigo))});
    // The fixed name 'ANTIGO.xls' lets tests tell rows a run rewrote from rows it left alone.
    exec(
        "INSERT INTO NIMBO_VEN.CLIENTE_INTEGRACAO (ID_CLIENTE_INTEGRACAO, CODIGO_CLIENTE,"
        " SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (:ID, :C, :S, 'ANTIGO.xls')",
        {{"ID", id}, {"C", codigo}, {"S", std::string(situacao)}});
}

void ExportRunTest::markSent(double sequencialPedido, const std::string& nomeArquivo) {
    // Copies the order's current SITUACAO into SITUACAO_PEDIDO and marks it 'E'. If no order has
    // that number, nothing is inserted. The key comes from the sequence, so repeated calls never
    // collide.
    exec(
        "INSERT INTO NIMBO_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO,"
        " SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO)"
        " SELECT :ID, SEQUENCIAL_PEDIDO, SITUACAO, 'E', :ARQUIVO FROM NIMBO_VEN.PEDIDO"
        " WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
        {{"ID", data::ProximoSequencial(database(), "NIMBO_VEN.SQ_PEDIDO_INTEGRACAO")},
         {"ARQUIVO", nomeArquivo},
         {"PEDIDO", sequencialPedido}});
}

std::vector<std::string> ExportRunTest::statusRows() {
    data::Query q(database(),
                  "SELECT SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO"
                  " FROM NIMBO_VEN.PEDIDO_INTEGRACAO ORDER BY SEQUENCIAL_PEDIDO");
    q.open();
    std::vector<std::string> rows;
    for (; !q.eof(); q.next())
        rows.push_back(q.field(0).asString() + "|" + q.field(1).asString() + "|" +
                       q.field(2).asString() + "|" + q.field(3).asString());
    return rows;
}

// Only key 1 is read; it holds the order numbers a run placed in the scratch table.
std::vector<double> ExportRunTest::scratchOrders() {
    data::Query q(database(),
                  "SELECT NUMERO FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 1 ORDER BY NUMERO");
    q.open();
    std::vector<double> out;
    for (; !q.eof(); q.next()) out.push_back(q.field(0).asDouble());
    return out;
}

}  // namespace nimbo::test
