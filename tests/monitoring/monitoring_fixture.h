#pragma once
// A company working with Ravex against the Ravex twin on 127.0.0.1: company 1 (layout 4,
// monitoring letter "X") with its integration registry pointing at an in-process
// nimbo-fake-services on a free port, customer 100 of type 1 with order 1 (two items of
// products P10 and P20), and three vehicles: 1 of a type and owner Ravex does not know yet,
// 2 whose type, owner and vehicle ids are known, 3 owned by a person (CPF).
#include <string>
#include <utility>
#include <vector>

#include "data/query.h"
#include "fake_services.h"
#include "monitoring/monitoring_session.h"
#include "order_fixture.h"
#include "ravex/ravex_twin.h"
#include "support/test_database.h"

namespace nimbo::test {

// The lines an operation shows, in order.
class RecordedLines : public monitoring::ProgressLines {
  public:
    void exibirLog(const std::string& texto, monitoring::LineColour cor) override {
        lines.emplace_back(texto, cor);
    }
    std::vector<std::string> of(monitoring::LineColour cor) const;
    bool has(const std::string& texto, monitoring::LineColour cor) const;
    std::string all() const;  // every line, one per line, for failure messages
    std::vector<std::pair<std::string, monitoring::LineColour>> lines;
};

struct LogRow {
    std::string recurso;  // NOME_RECURSO of the row's resource
    std::string identificador, chave, situacao, envio, retorno, mensagem;
    double resolve = 0;
};

class MonitoringTest : public BothBackends {
  protected:
    static constexpr const char* kSenha = "s3nha-do-registro";
    static constexpr const char* kUsuario = "nimbo.teste";

    void SetUp() override;
    void TearDown() override;

    fake::RavexTwin& twin();
    std::vector<fake::LoggedRequest> requests();
    // Requests to one path of the API (after /ravex/api/v1), oldest first.
    std::vector<fake::LoggedRequest> requestsTo(const std::string& apiPath);

    // Options with a short read time-out and the test's clock.
    monitoring::MonitoringOptions options();
    FixedClock agora{DateTime::fromYmd(2024, 3, 12, 9, 30, 0)};

    std::vector<LogRow> logRows();
    Value value(const std::string& sql, const std::vector<std::pair<std::string, Value>>& p = {});
    void setPointer(const std::string& recurso, DateTime when);
    void setRegistry(const std::string& column, const Value& v);
    // Back to the settings SetUp made: monitoring columns, registry, a twin that forgot
    // everything, no lines.
    void restoreSettings();

    OrderFixture& orders() { return *orders_; }
    fake::FakeServices services;
    RecordedLines lines;

  private:
    std::unique_ptr<OrderFixture> orders_;
};

}  // namespace nimbo::test
