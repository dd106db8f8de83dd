// nimbo-roteirizacao ravex: the operations run by the batch command against the twin, the
// lines on standard output with their colour as a word, the exit code.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "monitoring_fixture.h"

namespace nimbo::test {
namespace {

struct Outcome {
    int code = -1;
    std::string out, err;
};

class RavexCommandTest : public MonitoringTest {
  protected:
    Outcome run(const std::string& args) {
        const std::string where = GetParam() == BackendKind::SQLite
                                      ? "--db '" + testDatabase().location() + "'"
                                      : "--pg '" + testDatabase().location() + "'";
        const std::string err = testing::TempDir() + "ravex-command-stderr.txt";
        const std::string cmd =
            std::string("'") + NIMBO_CLI_PATH + "' " + where + " " + args + " 2>'" + err + "'";
        Outcome r;
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
        const int status = ::pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(err);
        std::ostringstream s;
        s << in.rdbuf();
        r.err = s.str();
        return r;
    }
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
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(RavexCommandTest);

}  // namespace
}  // namespace nimbo::test
