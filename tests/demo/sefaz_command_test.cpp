// The batch command's "sefaz" query on the demo database, against the simulated NF-e
// gateway.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "data/backend.h"
#include "data/query.h"
#include "support/fake_services_instance.h"

#include "cli_run.h"

namespace {

namespace fs = std::filesystem;

using nimbo::test::Outcome;
using nimbo::test::run;

class SefazCommandTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        work_ = fs::temp_directory_path() / ("nimbo-sefaz-cli-" + std::to_string(::getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_);
        db_ = work_ / "demo-db";
        const Outcome made = run(work_, "demo-db '" + db_.string() + "' --orders 40");
        ASSERT_EQ(made.code, 0) << made.err;
        // The demo's gateway settings name port 18080; these tests use their own instance.
        auto b = nimbo::data::openSqliteFolder(db_.string());
        b->run("UPDATE NIMBO_NFE.PARAMETROS SET EDOC_PORTA = ?1",
               {nimbo::Value(static_cast<double>(nimbo::test::SharedFakeServices::port()))});
    }
    static void TearDownTestSuite() {
        nimbo::test::SharedFakeServices::stop();
        std::error_code ec;
        fs::remove_all(work_, ec);
    }
    static Outcome sefaz(const std::string& args) {
        return run(work_, "--db '" + db_.string() + "' sefaz " + args);
    }

    static fs::path work_, db_;
};
fs::path SefazCommandTest::work_, SefazCommandTest::db_;

TEST_F(SefazCommandTest, PrintsTheResultAndTheRegistrationFound) {
    const Outcome r = sefaz("--company 3 --cnpj 66.666.666/0001-91 --uf SP");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Resultado: 1 (inscrição não habilitada)\n", 0), 0u) << r.out;
    for (const char* line : {"SituacaoRetorno: 111\n", "SituacaoCadastro: 0\n",
                             "Nome: AÇOUGUE E MERCEARIA VALE DO SÃO FRANCISCO LTDA\n",
                             "Endereco: RUA DOS ANDRADAS, LOJA 2\n", "Cidade: São Paulo\n",
                             "CEP: 01208-000\n", "XML: <?xml"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;

    const Outcome enabled = sefaz("--company 2 --cnpj 11222333000181 --uf PR");
    EXPECT_EQ(enabled.out.rfind("Resultado: 0 (inscrição habilitada)\n", 0), 0u) << enabled.out;
    // The demo's gateway password never reaches what the command prints.
    EXPECT_EQ((r.out + r.err + enabled.out + enabled.err).find("edoc-demo"), std::string::npos);
}

TEST_F(SefazCommandTest, ACompanyWithoutGatewaySettingsGetsMinusOneWithTheReason) {
    const Outcome r = sefaz("--company 99 --cnpj 11222333000181 --uf SP");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Resultado: -1 ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("MotivoRetorno: Parametros NFE não configurado para a empresa\n"),
              std::string::npos)
        << r.out;
}

TEST_F(SefazCommandTest, RefusesAWrongCommandLine) {
    for (const char* args : {"--company 3 --cnpj 1", "--company x --cnpj 1 --uf SP",
                             "--company 3 --cnpj 1 --uf SAO", "--company 3 --cnpj 1 --uf SP extra"})
        EXPECT_EQ(sefaz(args).code, 64) << args;
}

}  // namespace
