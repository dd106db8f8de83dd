// The registration check through the batch command on the demo database, against the
// simulated NF-e gateway: the "sefaz" query, and the check an export of pending orders runs
// first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "core/datetime.h"
#include "data/backend.h"
#include "data/database.h"
#include "data/query.h"
#include "support/fake_services_instance.h"

#include "cli_run.h"

namespace {

namespace fs = std::filesystem;

using nimbo::test::Outcome;
using nimbo::test::run;

class SefazCommandTest : public ::testing::Test {
  protected:
    // Runs once for the whole suite, so every test shares one demo database and sees what earlier
    // tests changed in it, such as deleted gateway settings rows.
    static void SetUpTestSuite() {
        // The process id in the folder name keeps two suites running at the same time from sharing
        // or deleting each other's folder; any leftover from an earlier run is removed first.
        work_ = fs::temp_directory_path() / ("nimbo-sefaz-cli-" + std::to_string(::getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_);
        db_ = work_ / "demo-db";
        // Builds the demo database through the batch command itself, with 40 orders; a nonzero
        // exit stops the suite here, with the command's stderr as the message.
        const Outcome made = run(work_, "demo-db '" + db_.string() + "' --orders 40");
        ASSERT_EQ(made.code, 0) << made.err;
        // The demo's gateway settings name port 18080; these tests use their own instance.
        auto b = nimbo::data::openSqliteFolder(db_.string());
        // The UPDATE has no WHERE clause, so every company that has gateway settings is pointed at
        // the shared fake instance's port.
        b->run("UPDATE NIMBO_NFE.PARAMETROS SET EDOC_PORTA = ?1",
               {nimbo::Value(static_cast<double>(nimbo::test::SharedFakeServices::port()))});
    }
    // The error_code overload of remove_all keeps a folder that cannot be removed from throwing
    // out of the teardown.
    static void TearDownTestSuite() {
        nimbo::test::SharedFakeServices::stop();
        std::error_code ec;
        fs::remove_all(work_, ec);
    }
    // Builds the command line "--db '<db>' sefaz <args>" and runs it in the work folder, giving
    // back exit code, stdout and stderr.
    static Outcome sefaz(const std::string& args) {
        return run(work_, "--db '" + db_.string() + "' sefaz " + args);
    }

    static fs::path work_, db_;
};
fs::path SefazCommandTest::work_, SefazCommandTest::db_;

TEST_F(SefazCommandTest, PrintsTheResultAndTheRegistrationFound) {
    const Outcome r = sefaz("--company 3 --cnpj 66.666.666/0001-91 --uf SP");
    ASSERT_EQ(r.code, 0) << r.err;
    // rfind with position 0 can only match at the very start, so this checks that the output
    // begins with the result line.
    EXPECT_EQ(r.out.rfind("Resultado: 1 (inscrição não habilitada)\n", 0), 0u) << r.out;
    // Each of these lines only has to appear somewhere in the output, in any order; the XML is
    // checked by its opening alone.
    for (const char* line : {"SituacaoRetorno: 111\n", "SituacaoCadastro: 0\n",
                             "Nome: AÇOUGUE E MERCEARIA VALE DO SÃO FRANCISCO LTDA\n",
                             "Endereco: RUA DOS ANDRADAS, LOJA 2\n", "Cidade: São Paulo\n",
                             "CEP: 01208-000\n", "XML: <?xml"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;

    // Company 2 with a different CNPJ and state, which the fake gateway answers with result 0.
    const Outcome enabled = sefaz("--company 2 --cnpj 11222333000181 --uf PR");
    EXPECT_EQ(enabled.out.rfind("Resultado: 0 (inscrição habilitada)\n", 0), 0u) << enabled.out;
    // The demo's gateway password never reaches what the command prints.
    EXPECT_EQ((r.out + r.err + enabled.out + enabled.err).find("edoc-demo"), std::string::npos);
}

TEST_F(SefazCommandTest, ACompanyWithoutGatewaySettingsGetsMinusOneAndAnUnknownOneIsRefused) {
    // Company 5 without settings of its own; company 1's stay, and must not stand in for them.
    auto b = nimbo::data::openSqliteFolder(db_.string());
    // The deletion is never undone, so company 5 stays without settings for the rest of the suite.
    b->run("DELETE FROM NIMBO_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 5", {});
    const Outcome r = sefaz("--company 5 --cnpj 11222333000181 --uf SP");
    ASSERT_EQ(r.code, 0) << r.err;
    // The trailing space after -1 keeps a result such as -10 from passing.
    EXPECT_EQ(r.out.rfind("Resultado: -1 ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("MotivoRetorno: Parametros NFE não configurado para a empresa\n"),
              std::string::npos)
        << r.out;

    // An unknown company is refused before any check: exit code 2, the reason on stderr and
    // nothing on stdout.
    const Outcome unknown = sefaz("--company 99 --cnpj 11222333000181 --uf SP");
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("A empresa 99 não existe."), std::string::npos) << unknown.err;
    EXPECT_EQ(unknown.out, "");
}

// The values of one column of a CSV list, as "lists" prints it.
std::vector<std::string> csvColumn(const std::string& csv, const std::string& column) {
    // Starts with one empty row, which the first line of the text fills as the header.
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            // Inside quotes, a doubled quote stands for one literal quote: "a""b" gives a"b.
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(std::move(field));
            field.clear();
        } else if (c == '\n') {
            rows.back().push_back(std::move(field));
            field.clear();
            rows.emplace_back();
        } else if (c != '\r') {
            field += c;
        }
    }
    std::vector<std::string> out;
    const auto& header = rows.front();
    const auto at = std::find(header.begin(), header.end(), column);
    // A column missing from the header gives an empty list rather than an error.
    if (at == header.end()) return out;
    const size_t index = static_cast<size_t>(at - header.begin());
    for (size_t r = 1; r < rows.size(); ++r)
        if (rows[r].size() > index) out.push_back(rows[r][index]);
    return out;
}

TEST_F(SefazCommandTest, ExportingPendingOrdersHoldsTheBlockedCustomerBack) {
    const std::string period = "--from " + (nimbo::DateTime::now() - 30).toShortDate() + " --to " +
                               nimbo::DateTime::now().toShortDate();
    // Runs the "lists" command for company 3 over the period and gives back its stdout, the CSV.
    auto list = [&](const char* which) {
        const Outcome r = run(
            work_, "--db '" + db_.string() + "' lists --company 3 " + period + " --list " + which);
        EXPECT_EQ(r.code, 0) << r.err;
        return r.out;
    };
    // The orders of the customer the gateway reports as not enabled.
    auto ordersOfBlocked = [&](const std::string& csv) {
        std::vector<std::string> out;
        const auto orders = csvColumn(csv, "SEQUENCIAL_PEDIDO");
        const auto customers = csvColumn(csv, "CODIGO_CLIENTE");
        for (size_t i = 0; i < orders.size() && i < customers.size(); ++i)
            if (customers[i] == "1001") out.push_back(orders[i]);
        return out;
    };
    const std::vector<std::string> blocked = ordersOfBlocked(list("pendentes"));
    // The demo database is expected to hold exactly two pending orders of that customer.
    ASSERT_EQ(blocked.size(), 2u);

    // The session's own company (1) has no gateway: the check must ask company 3's.
    auto b = nimbo::data::openSqliteFolder(db_.string());
    // Also never undone for the rest of the suite.
    b->run("DELETE FROM NIMBO_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1", {});
    const Outcome exported =
        run(work_, "--db '" + db_.string() + "' --yes export --company 3 " + period + " --all");
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_NE(exported.err.find("Consulta Cliente Sefaz\n"), std::string::npos) << exported.err;
    // The check's list: one line per checked order, the order number first.
    std::istringstream lines(exported.err);
    std::map<std::string, std::string> lineOf;
    for (std::string line; std::getline(lines, line);) {
        const size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        lineOf[line.substr(start, line.find(' ', start) - start)] = line;
    }
    for (const std::string& order : blocked) {
        // operator[] gives an empty string for an order with no line, so a missing line fails this
        // check instead of throwing.
        EXPECT_NE(lineOf[order].find("BLOQUEADO"), std::string::npos) << order << exported.err;
        EXPECT_NE(lineOf[order].find("SIM"), std::string::npos) << lineOf[order];
    }
    const std::vector<std::string> inconsistent = ordersOfBlocked(list("inconsistentes"));
    for (const std::string& order : blocked)
        EXPECT_NE(std::find(inconsistent.begin(), inconsistent.end(), order), inconsistent.end())
            << order;
    EXPECT_TRUE(ordersOfBlocked(list("enviados")).empty());
    EXPECT_TRUE(ordersOfBlocked(list("pendentes")).empty());
    for (const std::string& order : blocked) {
        // A fresh database object per order reads what the export stored, apart from any
        // connection the command used.
        nimbo::data::Database db;
        db.adoptOwn(nimbo::data::openSqliteFolder(db_.string()));
        nimbo::data::Query q(db,
                             "SELECT P.SITUACAO_SINTEGRA, (SELECT COUNT(*) FROM"
                             " NIMBO_VEN.PEDIDO_INTEGRACAO I WHERE I.SEQUENCIAL_PEDIDO ="
                             " P.SEQUENCIAL_PEDIDO) AS ENVIOS FROM NIMBO_VEN.PEDIDO P"
                             " WHERE P.SEQUENCIAL_PEDIDO = :P");
        q.bind("P", std::stod(order));
        q.open();
        EXPECT_EQ(q.field(0).asString(), "B") << order;
        // Status "B" and no integration rows: the blocked orders were held back and never recorded
        // as sent.
        EXPECT_EQ(q.field(1).asInt(), 0) << order;
    }
    EXPECT_EQ(exported.err.find("edoc-demo"), std::string::npos);
}

TEST_F(SefazCommandTest, RefusesAWrongCommandLine) {
    // Each line must exit with 64: no --uf, a company that is not a number, a three-letter state,
    // and an extra argument.
    for (const char* args : {"--company 3 --cnpj 1", "--company x --cnpj 1 --uf SP",
                             "--company 3 --cnpj 1 --uf SAO", "--company 3 --cnpj 1 --uf SP extra"})
        EXPECT_EQ(sefaz(args).code, 64) << args;
}

}  // namespace
