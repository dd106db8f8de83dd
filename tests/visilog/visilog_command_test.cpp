// "export" and "import --visilog" of the batch command on a demo database, with the Visilog
// twin (in process) watching the export folder, as the demo walk runs them; the exit codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_run.h"
#include "data/backend.h"
#include "data/database.h"
#include "data/query.h"
#include "fake_services.h"
#include "net/http_client.h"
#include "net/query_string.h"

namespace nimbo::test {
namespace {

namespace fs = std::filesystem;

// Fixture: each test gets a scratch folder, a demo database built in it by the command itself, and
// the in-process fake services; the config file in that folder points the command at those
// services.
class VisilogCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id in the folder name keeps test processes running at once apart; remove_all
        // first clears a folder left behind by an earlier process with the same id.
        work_ = fs::temp_directory_path() / ("nimbo-visilog-cli-" + std::to_string(::getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_);
        db_ = (work_ / "demo").string();
        // NIMBO_CONFIG names this file: it must be there (filled in below).
        std::ofstream(work_ / "nimbo.ini").flush();
        // demo-db runs before the services start, while the config file is still empty; an ASSERT
        // failing here ends SetUp, so the test body does not run without its database.
        ASSERT_EQ(cli("demo-db '" + db_ + "' --orders 40").code, 0);
        services_.start();
        // The server line can only be written after start(), because baseUrl() is known only then;
        // this ofstream truncates and replaces the empty file.
        std::ofstream(work_ / "nimbo.ini")
            << "[visilog]\nservidor = " << services_.baseUrl() << "\n";
    }
    void TearDown() override {
        services_.stop();
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(work_, ec);
    }
    // Runs the built command through /usr/bin/env, so NIMBO_CONFIG is set for that one child
    // process only; the paths are wrapped in single quotes so blanks in them survive the shell.
    Outcome cli(const std::string& args) {
        return runProgram(work_, "/usr/bin/env",
                          "NIMBO_CONFIG='" + (work_ / "nimbo.ini").string() + "' '" +
                              NIMBO_CLI_PATH + "' " + args);
    }
    // Every command in the test runs against the demo folder made in SetUp, so each call only adds
    // its own subcommand and options.
    Outcome emBanco(const std::string& args) { return cli("--db '" + db_ + "' " + args); }
    // Drives the fake services' control endpoints; an ASSERT in this void helper returns from the
    // helper only, leaving a fatal failure recorded for the test.
    void control(const std::string& method, const std::string& path, const std::string& body) {
        net::HttpRequest r{.method = method, .url = services_.baseUrl() + path, .body = body};
        ASSERT_TRUE(net::HttpClient().send(r).success()) << path;
    }
    // The twin's fleet: the demo's active vehicles.
    std::string frota() {
        data::Database db;
        db.adoptOwn(data::openSqliteFolder(db_));
        data::Query q(db,
                      "SELECT NUMERO_PLACA FROM NIMBO_FRO.EQUIPAMENTO WHERE ATIVO_INATIVO = 'A'");
        q.open();
        std::string json;
        // The bracket goes in before the first row and a comma before each later one; for two
        // active plates the result is [{"placa":...,"capacidade":0},{"placa":...,"capacidade":0}].
        for (; !q.eof(); q.next())
            json += std::string(json.empty() ? "[" : ",") + "{\"placa\":\"" +
                    q.field(0).asString() + "\",\"capacidade\":0}";
        return json + "]";
    }

    fs::path work_;
    std::string db_;
    fake::FakeServices services_;
};

TEST_F(VisilogCommandTest, ExportThenImportTheRoutesTheTwinPlanned) {
    // The period is wide enough to cover every order the demo writes.
    const std::string periodo = " --from 01/01/2000 --to 31/12/2099";
    // Nothing exported yet: no routes.
    Outcome r = emBanco("--yes import --company 2 --visilog" + periodo);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("Não foi Encontrada rotas Ativas nesse Período!"), std::string::npos)
        << r.err;

    const Outcome e = emBanco("--yes export --company 2 --all" + periodo);
    ASSERT_EQ(e.code, 0) << e.err;
    std::istringstream linhas(e.out);
    std::vector<fs::path> arquivos;
    // export prints one path per line: the customers workbook first, then the orders workbook.
    for (std::string l; std::getline(linhas, l);) arquivos.emplace_back(l);
    ASSERT_EQ(arquivos.size(), 2u) << e.out;
    EXPECT_TRUE(arquivos[0].filename().string().starts_with("CLI"));
    EXPECT_TRUE(arquivos[1].filename().string().starts_with("PED"));
    EXPECT_TRUE(fs::exists(arquivos[1]));

    // The twin plans only for the vehicles it knows, and it only reads workbooks from the folder
    // it is told to watch.
    control("PUT", "/_control/visilog/vehicles", frota());
    control(
        "POST",
        net::withQuery("/_control/visilog/folder", {{"path", arquivos[1].parent_path().string()}}),
        "");
    r = emBanco("--yes import --company 2 --visilog" + periodo);
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    // On success, import prints the new return's id on stdout, and that id is above zero.
    EXPECT_GT(std::stod(r.out), 0);
    const Outcome lista = emBanco("returns list --company 2" + periodo);
    EXPECT_NE(lista.out.find("WSVisilog.txt"), std::string::npos) << lista.out;

    // The same routes again: their orders are on manifests already; the list, exit 1.
    r = emBanco("--yes import --company 2 --visilog" + periodo);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.out.find("O pedido já está vinculado ao romaneio"), std::string::npos) << r.out;

    // Wrong use, a company of another planner, a service that is down.
    EXPECT_EQ(emBanco("--yes import --company 2 --visilog retorno.txt").code, 64);
    EXPECT_EQ(emBanco("--yes import --company 3 --visilog").code, 1);
    services_.stop();
    r = emBanco("--yes import --company 2 --visilog");
    // When the service cannot be reached, the command exits with 2 instead of 1.
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("Falha na consulta de rotas do Visilog"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace nimbo::test
