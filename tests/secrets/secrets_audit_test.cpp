// No secret in the clear after the whole demo walk, on the embedded database and on the server: the
// five planners' exports, imports and undos, the initial loads, the registration check at SEFAZ,
// the Visilog route service, the Ravex operations under each of its three sign-in schemes, and then
// every misbehaviour of each simulated service. Every table's text, every file written, every
// stream the batch command printed is scanned for the demo's passwords, the Basic credentials they
// make, the tokens the Ravex twin handed out and any unmasked authorization value. The batch
// command prints an error the way the error window keeps it as technical text (the raw message).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

#include <httplib.h>

#include "core/datetime.h"
#include "data/backend.h"
#include "demo/cli_run.h"
#include "fake_services.h"
#include "ravex/ravex_twin.h"
#include "secret_scan.h"
#include "support/test_database.h"

namespace {

namespace fs = std::filesystem;

using nimbo::Value;
using nimbo::test::BackendKind;
using nimbo::test::Outcome;
using nimbo::test::SecretScanner;

// The demo database's credentials (demo-db), and a database password of the settings file.
const char* const kDatabasePassword = "pg-senha-da-instalacao";
struct Credential {
    const char* user;
    const char* password;
};
const Credential kCredentials[] = {
    {"edoc", "edoc-demo"},              // NF-e gateway (EDOC_USUARIO, EDOC_SENHA)
    {"nimbo.visilog", "visilog-demo"},  // Visilog route service
    {"nimbo.demo", "ravex-demo"},       // Ravex 2.0
    {"nimbo.demo", "pathfind-demo"},    // route monitoring of PathFind
    {"nimbo.demo", "trafegus-demo"},    // Trafegus
};

// Where the credentials are configured: the only columns allowed to hold them. The Ravex
// registry row also keeps the token it was last given, to reuse it while it is valid.
const char* const kCredentialColumns[] = {
    "NIMBO_NFE.PARAMETROS.EDOC_SENHA",
    "NIMBO_VEN.PARAMETROS.SENHA_WS_VISILOG",
    "NIMBO_MAT.INTEGRACAO_API.SENHA",
    "NIMBO_MAT.INTEGRACAO_API.TOKEN",
};

class SecretsAuditTest : public ::testing::TestWithParam<BackendKind> {
  protected:
    void SetUp() override {
        if (GetParam() == BackendKind::PostgreSQL && !nimbo::test::postgresAvailable())
            GTEST_SKIP() << "NIMBO_TEST_PG is not set";
        work_ = fs::temp_directory_path() /
                ("nimbo-segredos-" + std::to_string(::getpid()) + "-" + backendWord());
        fs::remove_all(work_);
        fs::create_directories(work_);
        // The embedded demo database keeps its export folders inside its own folder; the
        // server's demo database is given a folder for them.
        db_ = work_ / "demo-db";
        Outcome made;
        if (GetParam() == BackendKind::SQLite) {
            exports_ = db_ / "remessas";
            where_ = "--db '" + db_.string() + "'";
            made = nimbo::test::run(work_, "demo-db '" + db_.string() + "' --orders 60");
        } else {
            server_ = std::make_unique<nimbo::test::TestDatabase>(BackendKind::PostgreSQL);
            exports_ = work_ / "remessas";
            where_ = "--pg '" + server_->location() + "'";
            made = nimbo::test::run(work_,
                                    where_ + " demo-db '" + exports_.string() + "' --orders 60");
        }
        ASSERT_EQ(made.code, 0) << made.err;
        record("demo-db", made);

        port_ = services_.start();
        const std::string base = "http://127.0.0.1:" + std::to_string(port_);
        sql("UPDATE NIMBO_NFE.PARAMETROS SET EDOC_PORTA = ?1", {Value(static_cast<double>(port_))});
        sql("UPDATE NIMBO_MAT.INTEGRACAO_API SET URL = REPLACE(URL, ?1, ?2)",
            {Value("http://127.0.0.1:18080"), Value(base)});
        auto b = open();
        // Fleet and spreadsheet folder of the Visilog twin, as scripts/demo sets them.
        std::string fleet = "[";
        auto vehicles = b->run(
            "SELECT NUMERO_PLACA, CAPACIDADE_CARGA FROM NIMBO_FRO.EQUIPAMENTO"
            " WHERE ATIVO_INATIVO = 'A'",
            {});
        for (const auto& row : vehicles.rows)
            fleet +=
                std::string(fleet.size() > 1 ? "," : "") + "{\"placa\":\"" + row[0].asString() +
                "\",\"capacidade\":" + std::to_string(row[1].isNull() ? 0.0 : row[1].asDouble()) +
                "}";
        fleet += "]";
        httplib::Client control("127.0.0.1", port_);
        ASSERT_TRUE(control.Put("/_control/visilog/vehicles", fleet, "application/json"));
        // The folder's path holds no character a query string would need encoded.
        ASSERT_TRUE(control.Post("/_control/visilog/folder?path=" + (exports_ / "2").string(), "",
                                 "text/plain"));

        settings_ = work_ / "nimbo.ini";
        std::ofstream(settings_) << "[database]\npassword = " << kDatabasePassword
                                 << "\n[visilog]\nservidor = " << base << "\ntempo_leitura = 2\n";
        period_ = "--from " + (nimbo::DateTime::now() - 30).toShortDate() + " --to " +
                  nimbo::DateTime::now().toShortDate();
    }
    void TearDown() override {
        services_.stop();
        std::error_code ec;
        if (!work_.empty()) fs::remove_all(work_, ec);
        server_.reset();
    }

    std::string backendWord() const {
        return GetParam() == BackendKind::SQLite ? "sqlite" : "postgres";
    }
    // A connection of the test's own to the demo database.
    std::unique_ptr<nimbo::data::Backend> open() const {
        return server_ ? server_->openSession() : nimbo::data::openSqliteFolder(db_.string());
    }

    // The batch command on the demo database; both streams kept for the scan.
    Outcome cli(const std::string& args) {
        const Outcome r =
            nimbo::test::run(work_, where_ + " --config '" + settings_.string() + "' " + args);
        record(args, r);
        return r;
    }
    void record(const std::string& args, const Outcome& r) {
        streams_.push_back({"stdout de " + args, r.out});
        streams_.push_back({"stderr de " + args, r.err});
    }
    // A statement with "?1", "?2"... placeholders, in the backend's own form.
    void sql(const std::string& statement, const std::vector<Value>& args = {}) {
        auto b = open();
        static const std::regex placeholder(R"(\?([0-9]+))");
        b->run(b->kind() == BackendKind::SQLite
                   ? statement
                   : std::regex_replace(statement, placeholder, "$$$1"),
               args);
    }
    double count(const std::string& table) {
        auto r = open()->run("SELECT COUNT(*) FROM " + table, {});
        return r.rows.at(0).at(0).asDouble();
    }
    // The demo database's tables, files and export folders.
    void scanStorage(SecretScanner& scanner, size_t* values = nullptr) {
        scanner.scanFiles(GetParam() == BackendKind::SQLite ? db_ : exports_);
        const size_t n = server_ ? scanner.scanServerDatabase(*open()) : scanner.scanDatabase(db_);
        if (values) *values = n;
    }
    // Company 1's sign-in scheme letter for the monitoring services, the stored token gone so
    // the next operation signs in again.
    void signInScheme(const std::string& letter) {
        sql("UPDATE NIMBO_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = ?1 WHERE CODIGO_EMPRESA = 1",
            {Value(letter)});
        sql("UPDATE NIMBO_MAT.INTEGRACAO_API SET TOKEN = NULL");
        // The JSON login sends the registry's domain as its operation code.
        sql("UPDATE NIMBO_MAT.INTEGRACAO_API SET DOMINIO = '1001' WHERE DOMINIO IS NULL");
    }
    void scenario(const std::string& twin, const std::string& mode, int times = -1) {
        auto s = nimbo::fake::parseScenario(mode);
        ASSERT_TRUE(s) << mode;
        s->times = times;
        services_.control(twin).setScenario(*s);
    }
    std::vector<std::string> filesPrinted(const Outcome& r) {
        std::vector<std::string> out;
        std::istringstream lines(r.out);
        for (std::string l; std::getline(lines, l);)
            if (!l.empty()) out.push_back(l);
        return out;
    }
    // The number of the company's first pending order, from the list's CSV.
    std::string firstPendingOrder(int company) {
        const Outcome r =
            cli("lists --company " + std::to_string(company) + " " + period_ + " --list pendentes");
        std::istringstream lines(r.out);
        std::string header, row;
        std::getline(lines, header);
        std::getline(lines, row);
        auto fields = [](const std::string& line) {
            std::vector<std::string> out(1);
            for (char c : line) {
                if (c == ',')
                    out.emplace_back();
                else if (c != '\r')
                    out.back() += c;
            }
            return out;
        };
        const auto names = fields(header), values = fields(row);
        for (size_t i = 0; i < names.size() && i < values.size(); ++i)
            if (names[i] == "SEQUENCIAL_PEDIDO") return values[i];
        return "";
    }

    // The normal walk through every planner and every service call.
    void demoWalk() {
        for (const char* cnpj : {"66.666.666/0001-91 --uf SP", "11222333000181 --uf PR"})
            EXPECT_EQ(cli(std::string("sefaz --company 3 --cnpj ") + cnpj).code, 0);
        std::map<int, Outcome> exports;
        for (int company : {1, 2, 3, 5}) {
            exports[company] =
                cli("--yes export --company " + std::to_string(company) + " " + period_ + " --all");
            EXPECT_EQ(exports[company].code, 0) << company << exports[company].err;
        }
        EXPECT_EQ(cli("--yes export --company 4 " + period_ + " --all").code, 1);

        for (auto [company, layout] : {std::pair{3, "pathfind"}, std::pair{5, "roadnet"}}) {
            std::string orders, customers;
            for (const std::string& f : filesPrinted(exports[company])) {
                const std::string name = fs::path(f).filename().string();
                if (name.starts_with("REMESSA_PEDIDO") || name.starts_with("Pedido")) orders = f;
                if (name.starts_with("REMESSA_CLIENTE")) customers = f;
            }
            ASSERT_FALSE(orders.empty() || customers.empty()) << exports[company].out;
            const fs::path ret = exports_ / std::to_string(company) / "ROTAS.txt";
            const Outcome planned =
                nimbo::test::runProgram(work_, NIMBO_FAKE_SERVICES_PATH,
                                        std::string("plan --layout ") + layout + " --orders '" +
                                            orders + "' --customers '" + customers + "' " + where_ +
                                            " --out '" + ret.string() + "'");
            record("plan", planned);
            ASSERT_EQ(planned.code, 0) << planned.err;
            const Outcome imported = cli("--yes import --company " + std::to_string(company) +
                                         " '" + ret.string() + "'");
            ASSERT_EQ(imported.code, 0) << imported.err << imported.out;
            const std::string id = imported.out.substr(0, imported.out.find('\n'));
            cli("returns list --company " + std::to_string(company) + " " + period_);
            EXPECT_EQ(cli("returns show " + id).code, 0);
            EXPECT_EQ(cli("--yes returns undo " + id).code, 0);
        }

        const Outcome visilog = cli("--yes import --company 2 --visilog " + period_);
        EXPECT_LE(visilog.code, 1) << visilog.err;
        if (visilog.code == 0) {
            const std::string id = visilog.out.substr(0, visilog.out.find('\n'));
            cli("returns show " + id);
            cli("--yes returns undo " + id);
        }

        for (const char* company : {"3", "5"}) {
            cli(std::string("--yes initial-load products --company ") + company +
                " --groups 1:1,2:2");
            cli(std::string("initial-load customers --company ") + company);
        }
        cli("--yes initial-load vehicles --company 3 --vehicles 1,2,3");

        // Ravex 2.0: each sign-in scheme (JSON login, form login, Basic on every call).
        for (const char* letter : {"P", "X", "R"}) {
            signInScheme(letter);
            // A vehicle whose owner the carrier directory does not know is a red line (1).
            EXPECT_LE(cli("ravex send-vehicles --company 4 --vehicles 1,2").code, 1) << letter;
            const std::string order = firstPendingOrder(4);
            ASSERT_FALSE(order.empty());
            EXPECT_LE(cli("ravex send-order --company 4 --order " + order).code, 1) << letter;
            cli("ravex routes --company 4");
            cli("--yes initial-load vehicles --company 4 --vehicles 3");
        }
        // A stored token the service no longer accepts.
        signInScheme("X");
        cli("ravex send-vehicles --company 4 --vehicles 1");
        dynamic_cast<nimbo::fake::RavexTwin&>(services_.twin("ravex")).expireTokens();
        cli("ravex send-vehicles --company 4 --vehicles 2");
        cli("ravex routes --company 4");
    }

    // Every call of each service under each misbehaviour of its twin.
    void failureScenarios() {
        int cnpjSeed = 10;
        for (const char* mode : {"refuse-login", "fail", "garbage", "slow:13000"}) {
            scenario("nfe", mode, mode == std::string("slow:13000") ? 1 : -1);
            sql("DELETE FROM NIMBO.CACHE_CADASTRO");
            cli("sefaz --company 3 --cnpj 11.222.333/0001-81 --uf SP");
            cli("sefaz --company 2 --cnpj " + std::to_string(++cnpjSeed) + "222333000181 --uf PR");
            scenario("nfe", "normal");

            scenario("visilog", mode == std::string("slow:13000") ? "slow:3000" : mode);
            cli("--yes import --company 2 --visilog " + period_);
            scenario("visilog", "normal");

            for (const char* letter : {"P", "X", "R"}) {
                signInScheme(letter);
                // Past the client's read time-out once; shorter delays otherwise.
                const bool slow = mode == std::string("slow:13000");
                const bool timeOut = slow && letter == std::string("P");
                scenario("ravex", slow ? (timeOut ? "slow:31000" : "slow:200") : mode,
                         timeOut ? 1 : -1);
                cli("ravex send-vehicles --company 4 --vehicles 1");
                cli("ravex send-order --company 4 --order " + firstPendingOrder(4));
                cli("ravex routes --company 4");
                scenario("ravex", "normal");
            }
        }
    }

    SecretScanner scannerWithKnownSecrets() {
        SecretScanner scanner;
        scanner.addSecret(kDatabasePassword);
        for (const Credential& c : kCredentials) {
            scanner.addSecret(c.password);
            scanner.addSecret(nimbo::test::basicCredentials(c.user, c.password));
        }
        for (const char* column : kCredentialColumns) scanner.allowColumn(column);
        return scanner;
    }

    nimbo::fake::FakeServices services_;
    int port_ = 0;
    fs::path work_, db_, exports_, settings_;
    std::string where_;  // the batch command's option naming the database
    std::unique_ptr<nimbo::test::TestDatabase> server_;
    std::string period_;
    std::vector<std::pair<std::string, std::string>> streams_;
};

TEST_P(SecretsAuditTest, NoSecretAfterTheDemoWalkAndEveryServiceFailure) {
    demoWalk();
    failureScenarios();

    SecretScanner scanner = scannerWithKnownSecrets();
    const auto tokens =
        dynamic_cast<nimbo::fake::RavexTwin&>(services_.twin("ravex")).issuedTokens();
    // The token logins ran (and again wherever the service let them through).
    EXPECT_GE(tokens.size(), 3u);
    for (const std::string& t : tokens) scanner.addSecret(t);

    for (const auto& [where, text] : streams_) scanner.scanText(where, text);
    size_t values = 0;
    scanStorage(scanner, &values);
    EXPECT_GT(values, 1000u);
    EXPECT_TRUE(scanner.found().empty()) << scanner.report();

    // The walk reached what it audits: service calls logged, replies cached, files written.
    EXPECT_GT(count("NIMBO_MAT.INTEGRACAO_LOG"), 20);
    EXPECT_GT(count("NIMBO.CACHE_CADASTRO"), 0);
    EXPECT_GT(count("NIMBO_VEN.RETORNO_ROTEIRIZADOR"), 0);
}

// The scanner finds what it is told to look for, in each place it looks, and leaves the
// configured credentials alone.
TEST_P(SecretsAuditTest, TheScannerFindsAPlantedSecretWhereverItIs) {
    const std::string planted = "segredo-plantado-42";
    SecretScanner clean = scannerWithKnownSecrets();
    clean.addSecret(planted);
    scanStorage(clean);
    clean.scanText("stdout", "nada aqui; Authorization: Bearer ***");
    EXPECT_TRUE(clean.found().empty()) << clean.report();

    sql("UPDATE NIMBO_MAT.INTEGRACAO_API SET TOKEN = ?1", {Value(planted)});
    sql("INSERT INTO NIMBO.CACHE_CADASTRO (CNPJ, UF, XML) VALUES ('1', 'SP', ?1)",
        {Value("<x>" + planted + "</x>")});
    std::ofstream(exports_ / "3" / "log.txt") << "linha com " << planted << "\n";

    SecretScanner scanner = scannerWithKnownSecrets();
    scanner.addSecret(planted);
    scanStorage(scanner);
    scanner.scanText("stderr", "Erro: Authorization: Bearer rvx.0123456789abcdef");
    scanner.scanText("stdout", "ajuda: Basic " + nimbo::test::basicCredentials("edoc", "x"));
    std::multiset<std::string> where;
    for (const auto& f : scanner.found()) where.insert(f.where);
    EXPECT_EQ(where.count("NIMBO.CACHE_CADASTRO.XML"), 1u) << scanner.report();
    EXPECT_EQ(where.count((exports_ / "3" / "log.txt").string()), 1u) << scanner.report();
    EXPECT_EQ(where.count("stderr"), 1u) << scanner.report();
    EXPECT_EQ(where.count("stdout"), 1u) << scanner.report();
    EXPECT_EQ(where.count("NIMBO_MAT.INTEGRACAO_API.TOKEN"), 0u) << scanner.report();
    EXPECT_EQ(scanner.found().size(), 4u) << scanner.report();
}

INSTANTIATE_TEST_SUITE_P(Backends, SecretsAuditTest,
                         ::testing::Values(BackendKind::SQLite, BackendKind::PostgreSQL),
                         nimbo::test::backendName);

}  // namespace
