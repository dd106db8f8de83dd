#pragma once
// The export run's tests: the routing tests' order fixture (company 1, March 2024) with the
// export folder in a temporary directory, a session on it and the status rows to read.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/progress.h"
#include "core/scripted_dialogs.h"
#include "order_fixture.h"
#include "routing/export_run.h"
#include "routing/routing_session.h"
#include "support/test_database.h"
#include "support/test_files.h"

namespace nimbo::test {

class ExportRunTest : public BothBackends {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A new session on company 1 and March 2024, assembled with `features`.
    void assemble(routing::RoutingFeatures features);
    // Sets the company's layout (Null for none) and reopens the parameter row.
    void setLayout(Value layout);
    // Opens the list of `tab` for March 2024 and ticks the given orders.
    data::RowSet& openAndTick(routing::OrderTab tab, const std::vector<double>& pedidos);
    // The order's integration row as an earlier run left it.
    void markSent(double sequencialPedido, const std::string& nomeArquivo);
    // "SEQUENCIAL_PEDIDO|SITUACAO_PEDIDO|SITUACAO_INTEGRACAO|NOME_ARQUIVO" by order.
    std::vector<std::string> statusRows();
    // "CODIGO_CLIENTE|SITUACAO_INTEGRACAO|NOME_ARQUIVO" of every customer's integration row.
    std::vector<std::string> customerRows();
    // A customer whose integration row an earlier run left with `situacao` ("E" sent, "P"
    // changed since), in 'ANTIGO.xls'.
    void addKnownCustomer(double codigo, const char* situacao, double id);
    // The orders of scratch key 1, ascending.
    std::vector<double> scratchOrders();
    std::vector<std::string> filesInFolder() const { return filesIn(folder_); }

    std::unique_ptr<OrderFixture> fx;
    TestFolder work_{"nimbo-export-run"};
    // The company's export folder; the writers create it.
    std::filesystem::path folder_ = work_ / "exportacao";
    // The server's clock as the run reads it: 14/12/2026.
    FixedClock serverClock_{DateTime::fromYmd(2026, 12, 14, 16, 30, 5)};
    ScriptedDialogs dialogs_;
    NullProgress progress_;
    std::unique_ptr<routing::RoutingSession> session_;
};

}  // namespace nimbo::test
