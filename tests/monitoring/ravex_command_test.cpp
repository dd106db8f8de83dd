// nimbo-roteirizacao ravex: the operations run by the batch command against the twin (vehicles
// and an order sent, then planned by the twin and fetched back as a manifest), the lines on
// standard output with their colour as a word, the exit code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "cli_run.h"
#include "monitoring_fixture.h"

namespace nimbo::test {
namespace {

class RavexCommandTest : public MonitoringTest {
  protected:
    Outcome run(const std::string& args) {
        const std::string where = GetParam() == BackendKind::SQLite
                                      ? "--db '" + testDatabase().location() + "'"
                                      : "--pg '" + testDatabase().location() + "'";
        return test::run(work_, where + " " + args);
    }
    void SetUp() override {
        MonitoringTest::SetUp();
        // Each test its own folder for the command's standard error: tests run in parallel.
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        for (char& c : name)
            if (c == '/') c = '-';
        work_ = std::filesystem::temp_directory_path() /
                ("nimbo-ravex-cli-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::create_directories(work_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(work_, ec);
        MonitoringTest::TearDown();
    }

  private:
    std::filesystem::path work_;
};

TEST_P(RavexCommandTest, SendsVehiclesAndAnOrderPrintingEachLineWithItsColour) {
    const Outcome vehicles = run("ravex send-vehicles --company 1 --vehicles 2,3");
    EXPECT_EQ(vehicles.code, 0) << vehicles.err;
    EXPECT_EQ(vehicles.out,
              "[preto] Localizando Transportadora...\n"
              "[verde] Atualização Transportadora enviado com sucesso...\n"
              "[preto] Enviando Tipo Veículo...\n"
              "[verde] Tipo Veículo enviado com sucesso...\n"
              "[preto] Localizando Transportadora...\n"
              "[destaque] Transportadora não localizada\n"
              "[preto] Enviando Veículo\n"
              "[verde] Veículo enviado com sucesso...\n");

    const Outcome order = run("ravex send-order --company 1 --order 1");
    EXPECT_EQ(order.code, 0) << order.err;
    EXPECT_NE(order.out.find("[verde] Pedido integrado com sucesso...\n"), std::string::npos)
        << order.out;
    EXPECT_EQ(value("SELECT SITUACAO_INTEGRACAO FROM NIMBO_VEN.PEDIDO_INTEGRACAO").asString(), "E");

    // Ravex planned the order on the vehicle it received; it comes back as a manifest.
    const Outcome routes = run("ravex routes --company 1");
    EXPECT_EQ(routes.code, 0) << routes.out << routes.err;
    EXPECT_NE(routes.out.find("[verde] Roteirização id: "), std::string::npos) << routes.out;
    EXPECT_EQ(value("SELECT R.CODIGO_VEICULO FROM NIMBO_VEN.ROMANEIO R JOIN NIMBO_VEN.PEDIDO P"
                    " ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"
                    " WHERE P.SEQUENCIAL_PEDIDO = 1")
                  .asDouble(),
              3);
}

TEST_P(RavexCommandTest, ExitsWithOneWhenTheOperationDidNotFinishCleanly) {
    // A refused item ends the operation without a red line: it did not finish.
    twin().refuse("item", {.status = 200, .body = R"({"success":false})"});
    Outcome r = run("ravex send-order --company 1 --order 1");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_EQ(r.out.find("[vermelho]"), std::string::npos);

    // A refused product shows its red line.
    restoreSettings();
    exec("UPDATE NIMBO_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = NULL");
    twin().refuse("produto", {.status = 400});
    r = run("ravex send-order --company 1 --order 1");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("[vermelho] Atenção! Falha no Envio do Produto - "), std::string::npos)
        << r.out;

    // Companies that do not plan with Ravex, and wrong use of the command line.
    exec("UPDATE NIMBO_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 3");
    r = run("ravex send-vehicles --company 1 --vehicles 1");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("não planeja pelo serviço de monitoramento"), std::string::npos) << r.err;
    EXPECT_EQ(run("ravex send-order --company 1").code, 64);
    EXPECT_EQ(run("ravex send-vehicles --company 1 --vehicles 1,x").code, 64);
    EXPECT_EQ(run("ravex voa --company 1").code, 64);
    EXPECT_EQ(run("ravex routes --company 1 --order 1").code, 64);
}

// The initial load's vehicles of a Ravex company go out by "Envia Carga", printed as the ravex
// command prints them; a refused send is a failure.
TEST_P(RavexCommandTest, InitialLoadSendsTheVehiclesThroughTheService) {
    Outcome r = run("--yes initial-load vehicles --company 1 --vehicles 3,2");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "[preto] Localizando Transportadora...\n"
              "[verde] Atualização Transportadora enviado com sucesso...\n"
              "[preto] Enviando Tipo Veículo...\n"
              "[verde] Tipo Veículo enviado com sucesso...\n"
              "[preto] Localizando Transportadora...\n"
              "[destaque] Transportadora não localizada\n"
              "[preto] Enviando Veículo\n"
              "[verde] Veículo enviado com sucesso...\n");

    twin().refuse("veiculo", {.status = 400});
    r = run("--yes initial-load vehicles --company 1 --vehicles 1");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("[vermelho] Atenção! Falha no Envio do Veículo - "), std::string::npos)
        << r.out;
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(RavexCommandTest);

}  // namespace
}  // namespace nimbo::test
