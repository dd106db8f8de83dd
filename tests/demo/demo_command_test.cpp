// The batch command's demo-db and summary subcommands, run as the demo script runs them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli_run.h"
#include "console_dialogs.h"
#include "data/backend.h"
#include "support/test_database.h"

namespace {

namespace fs = std::filesystem;

using nimbo::test::Outcome;
using nimbo::test::run;

class DemoCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        work_ = fs::temp_directory_path() / ("nimbo-demo-cli-" + std::to_string(::getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(work_, ec);
    }
    fs::path work_;
};

TEST_F(DemoCommandTest, CreatesTheDatabaseOnceAndSummarisesIt) {
    fs::path db = work_ / "novo" / "demo-db";
    Outcome created = run(work_, "demo-db '" + db.string() + "' --orders 40");
    ASSERT_EQ(created.code, 0) << created.err;
    EXPECT_EQ(created.out, db.string() + "\n");
    EXPECT_TRUE(fs::exists(db / "main.db"));
    EXPECT_TRUE(fs::is_directory(db / "remessas" / "3"));

    Outcome summary = run(work_, "--db '" + db.string() + "' summary");
    ASSERT_EQ(summary.code, 0) << summary.err;
    for (const char* planner : {"genérico", "Visilog", "PathFind", "Ravex 2.0", "Roadnet"})
        EXPECT_NE(summary.out.find(planner), std::string::npos) << planner << "\n" << summary.out;
    EXPECT_NE(summary.out.find("Pedidos: 40"), std::string::npos) << summary.out;

    auto before = fs::last_write_time(db / "main.db");
    Outcome again = run(work_, "demo-db '" + db.string() + "'");
    EXPECT_EQ(again.code, 2);
    EXPECT_NE(again.err.find("Já existe um banco de dados na pasta " + db.string()),
              std::string::npos)
        << again.err;
    EXPECT_EQ(fs::last_write_time(db / "main.db"), before);
}

// demo-db killed while it builds leaves nothing under the folder's name, so the next run
// makes the database (and sweeps what the killed one left beside it).
TEST_F(DemoCommandTest, KilledWhileBuildingLeavesNoHalfMadeDatabase) {
    const fs::path db = work_ / "demo-db";
    auto building = [&] {
        for (const auto& e : fs::directory_iterator(work_))
            if (e.path().filename().string().starts_with(".demo-db.criando-")) return true;
        return false;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl(NIMBO_CLI_PATH, NIMBO_CLI_PATH, "demo-db", db.c_str(), "--orders", "50000",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    for (int i = 0; i < 3000 && !building(); ++i) ::usleep(5000);
    ::usleep(300000);  // well into the generation
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before the kill: " << status;
    EXPECT_FALSE(fs::exists(db));

    const Outcome again = run(work_, "demo-db '" + db.string() + "' --orders 40");
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_TRUE(fs::exists(db / "main.db"));
    EXPECT_TRUE(fs::is_directory(db / "remessas" / "3"));
    EXPECT_FALSE(building());
}

// A fresh, empty database on the test server, dropped at the end.
class ServerDatabase {
  public:
    explicit ServerDatabase(const std::string& name) : name_(name) {
        admin()->runScript("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
        admin()->runScript("CREATE DATABASE " + name_);
    }
    ~ServerDatabase() {
        try {
            admin()->runScript("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
        } catch (...) {
        }
    }
    std::string conninfo() const { return nimbo::test::postgresServer() + " dbname=" + name_; }
    // How many of the ERP's schemas the database holds.
    double erpSchemas() const {
        return nimbo::data::connectPostgres(conninfo())
            ->run("SELECT COUNT(*) FROM pg_namespace WHERE nspname LIKE 'nimbo%'", {})
            .rows.at(0)
            .at(0)
            .asDouble();
    }
    // The rows the server's planner believes `table` has (-1: never analysed).
    double plannerRows(const std::string& table) const {
        return nimbo::data::connectPostgres(conninfo())
            ->run("SELECT reltuples FROM pg_class WHERE oid = '" + table + "'::regclass", {})
            .rows.at(0)
            .at(0)
            .asDouble();
    }

  private:
    static std::unique_ptr<nimbo::data::Backend> admin() {
        return nimbo::data::connectPostgres(nimbo::test::postgresServer() + " dbname=postgres");
    }
    std::string name_;
};

// With --pg, demo-db fills the server database: the schema when it is empty, then the demo
// data, all or nothing; a database that already has companies is left alone.
TEST_F(DemoCommandTest, FillsAnEmptyServerDatabaseOnceAndAllOrNothing) {
    if (!nimbo::test::postgresAvailable()) GTEST_SKIP() << "NIMBO_TEST_PG is not set";
    const std::string tag = std::to_string(::getpid());
    ServerDatabase empty("nimbo_demo_cli_" + tag);
    const std::string pg = "--pg '" + empty.conninfo() + "' ";
    const fs::path exports = work_ / "remessas";
    const Outcome created = run(work_, pg + "demo-db '" + exports.string() + "' --orders 40");
    ASSERT_EQ(created.code, 0) << created.err;
    EXPECT_EQ(created.out, exports.string() + "\n");
    EXPECT_NE(created.err.find("Banco de demonstração criado: 5 empresas"), std::string::npos)
        << created.err;
    EXPECT_TRUE(fs::is_directory(exports / "3"));
    const Outcome summary = run(work_, pg + "summary");
    ASSERT_EQ(summary.code, 0) << summary.err;
    EXPECT_NE(summary.out.find("Pedidos: 40"), std::string::npos) << summary.out;
    // Planned for the rows the fill wrote, not for empty tables.
    EXPECT_EQ(empty.plannerRows("nimbo_ven.pedido"), 40);

    const Outcome again = run(work_, pg + "demo-db --orders 40");
    EXPECT_EQ(again.code, 2);
    EXPECT_NE(again.err.find("O banco de dados do servidor já tem empresas"), std::string::npos)
        << again.err;
    EXPECT_NE(run(work_, pg + "summary").out.find("Pedidos: 40"), std::string::npos);

    // A schema script that fails takes the schemas made before it away with it.
    ServerDatabase clash("nimbo_demo_cli_clash_" + tag);
    nimbo::data::connectPostgres(clash.conninfo())
        ->runScript("CREATE SCHEMA nimbo_nfe; CREATE TABLE nimbo_nfe.parametros (x INTEGER)");
    const Outcome failed = run(work_, "--pg '" + clash.conninfo() + "' demo-db --orders 40");
    EXPECT_EQ(failed.code, 2);
    EXPECT_NE(failed.err.find("O arquivo de esquema 60_nimbo_nfe.sql"), std::string::npos)
        << failed.err;
    EXPECT_EQ(clash.erpSchemas(), 1);
}

TEST_F(DemoCommandTest, RejectsWrongArguments) {
    const char* cases[] = {
        "demo-db",                    // no folder
        "demo-db x --orders 0",       // nothing to generate
        "demo-db x --orders muitos",  // not a number
        "demo-db x y",                // two folders
    };
    for (const char* args : cases) {
        Outcome r = run(work_, args);
        EXPECT_EQ(r.code, 64) << args << "\n" << r.err;
    }
    EXPECT_FALSE(fs::exists(work_ / "x"));
}

// A settings file named with --config or NIMBO_CONFIG that cannot be read stops the command
// naming it (the program never goes on against the default database), and an option given
// twice is a usage error instead of one of the two being ignored.
TEST_F(DemoCommandTest, SettingsAndOptionsThatCannotHoldStopTheCommand) {
    const fs::path db = work_ / "vazio";
    ASSERT_EQ(run(work_, "install-schema --db '" + db.string() + "'").code, 0);
    const fs::path missing = work_ / "nao-existe.ini";
    Outcome r = run(work_, "--config '" + missing.string() + "' summary");
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find(missing.string()), std::string::npos) << r.err;

    const fs::path utf16 = work_ / "utf16.ini";
    std::ofstream(utf16, std::ios::binary) << std::string("\xFF\xFE[\0d\0b\0]\0", 10);
    setenv("NIMBO_CONFIG", utf16.c_str(), 1);
    r = run(work_, "--db '" + db.string() + "' summary");
    unsetenv("NIMBO_CONFIG");
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find(utf16.string()), std::string::npos) << r.err;

    r = run(work_, "--db '" + db.string() + "' --db '" + (work_ / "outro").string() + "' summary");
    EXPECT_EQ(r.code, 64) << r.err;
    EXPECT_NE(r.err.find("--db foi informada mais de uma vez"), std::string::npos) << r.err;
}

// A company code that names no company says so, whatever the command.
TEST_F(DemoCommandTest, UnknownCompanyIsSaidToNotExist) {
    const fs::path db = work_ / "vazio";
    ASSERT_EQ(run(work_, "install-schema --db '" + db.string() + "'").code, 0);
    for (const char* company : {"99", "0", "-3"}) {
        for (const std::string& command :
             {std::string("--yes export --from 01/03/2024 --to 31/03/2024 --all"),
              std::string("lists --from 01/03/2024 --to 31/03/2024 --list pendentes"),
              std::string("--yes initial-load customers")}) {
            const Outcome r =
                run(work_, "--db '" + db.string() + "' " + command + " --company " + company);
            EXPECT_EQ(r.code, 2) << command << " " << company << "\n" << r.err;
            EXPECT_NE(r.err.find("A empresa " + std::string(company) + " não existe."),
                      std::string::npos)
                << r.err;
        }
    }
}

// A window breaks a message at "\r"; on the terminal that is a new line, never a carriage
// return that would hide the first half.
TEST(ConsoleDialogsTest, LineBreaksOfAMessageAreNewLines) {
    std::ostringstream err;
    nimbo::cli::ConsoleDialogs dialogs(err);
    dialogs.error("Não foi possível gerar o arquivo! \rOcorreu o seguinte erro: X");
    dialogs.warning("a\r\nb");
    EXPECT_EQ(err.str(),
              "Erro: Não foi possível gerar o arquivo! \nOcorreu o seguinte erro: X\n"
              "Aviso: a\nb\n");
}

TEST_F(DemoCommandTest, RefusesADateThatIsNotDayMonthFourDigitYear) {
    const fs::path db = work_ / "vazio";
    ASSERT_EQ(run(work_, "install-schema --db '" + db.string() + "'").code, 0);
    const std::string base = "--db '" + db.string() + "' lists --company 1 --list pendentes ";
    const char* bad[] = {"15/11/26",   "1/11/2026",        "15-11-2026", "2026-11-15",
                         "31/02/2026", "15/11/2026 10:00", "15/11/20260"};
    for (const char* date : bad) {
        for (const std::string& args : {base + "--from '" + date + "' --to 30/11/2026",
                                        base + "--from 01/11/2026 --to '" + date + "'"}) {
            Outcome r = run(work_, args);
            EXPECT_EQ(r.code, 64) << args << "\n" << r.err;
            EXPECT_NE(r.err.find("espera uma data DD/MM/AAAA: " + std::string(date)),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(r.out, "") << args;
        }
    }
    // Good dates pass; the empty database then has no company 1.
    Outcome good = run(work_, base + "--from 01/11/2026 --to 30/11/2026");
    EXPECT_EQ(good.code, 2) << good.err;
    EXPECT_NE(good.err.find("A empresa 1 não existe."), std::string::npos) << good.err;
}

}  // namespace
