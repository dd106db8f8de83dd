// nimbo-roteirizacao lists on the demo data, on both backends: an empty list still gives
// its header and says on standard error why the company's lists are always empty; text the
// database holds with damaged bytes reaches CSV and JSON as replacement characters.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "cli_run.h"
#include "core/text/utf8.h"
#include "demo_data.h"
#include "support/test_database.h"

namespace nimbo::test {
namespace {

namespace fs = std::filesystem;

const char* const kPeriod = "--from 14/02/2026 --to 16/03/2026";

class ListsCommandTest : public BothBackends {
  protected:
    void SetUp() override {
        BothBackends::SetUp();
        if (IsSkipped()) return;
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        work_ = fs::temp_directory_path() /
                ("nimbo-lists-cli-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(work_);
        fs::create_directories(work_);
        demo::DemoOptions o;
        o.orders = 60;
        o.exportRoot = (work_ / "remessas").string();
        o.today = DateTime::fromYmd(2026, 3, 16);
        demo::generateDemoData(database(), o);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(work_, ec);
        BothBackends::TearDown();
    }
    Outcome lists(const std::string& args) {
        const std::string where = GetParam() == BackendKind::SQLite ? "--db '" : "--pg '";
        return run(work_, where + testDatabase().location() + "' lists " + kPeriod + " " + args);
    }

    fs::path work_;
};

TEST_P(ListsCommandTest, EmptyBecauseOfTheParametersSaysWhyAndKeepsTheHeader) {
    const Outcome full = lists("--company 1 --list pendentes");
    ASSERT_EQ(full.code, 0) << full.err;
    ASSERT_EQ(full.out.rfind("SELECIONADO,SEQUENCIAL_PEDIDO,", 0), 0u) << full.out;
    ASSERT_NE(full.out.find("\r\n"), full.out.size() - 2) << "company 1 has pending orders";
    EXPECT_EQ(full.err, "");

    struct Case {
        const char* change;
        const char* args;
        const char* reason;
    };
    const Case cases[] = {
        {"DELETE FROM NIMBO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1",
         "--company 1 --list pendentes",
         "a empresa 1 não tem parâmetros de roteirização (NIMBO_VEN.PARAMETROS)"},
        {"UPDATE NIMBO_VEN.PARAMETROS SET ROTEIRIZAR_PEDIDOS_FILTRO = NULL"
         " WHERE CODIGO_EMPRESA = 2",
         "--company 2 --list enviados", "a empresa 2 não define a data do período"},
        {"UPDATE NIMBO_VEN.PARAMETROS SET ROTEIRIZAR_PEDIDOS = NULL WHERE CODIGO_EMPRESA = 3",
         "--company 3 --list inconsistentes --format json",
         "a empresa 3 não define a situação dos pedidos a roteirizar"},
    };
    for (const Case& c : cases) {
        exec(c.change);
        const Outcome r = lists(c.args);
        EXPECT_EQ(r.code, 0) << c.args << "\n" << r.err;
        if (std::string(c.args).ends_with("json")) {
            EXPECT_EQ(r.out, "[]\n") << c.args;
        } else {  // the header alone (the sent list has columns of its own)
            EXPECT_EQ(r.out.find("\r\n"), r.out.size() - 2) << c.args << "\n" << r.out;
            EXPECT_EQ(r.out.rfind("SELECIONADO,SEQUENCIAL_PEDIDO,", 0), 0u) << r.out;
        }
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.args << "\n" << r.err;
    }
}

// The embedded database keeps whatever bytes another program saved; a UTF-8 server database
// refuses them when they are written, so only the embedded one can hand them out.
TEST_P(ListsCommandTest, DamagedTextFromTheDatabaseReachesTheOutputAsReplacementCharacters) {
    if (GetParam() != BackendKind::SQLite)
        GTEST_SKIP() << "a UTF-8 server database refuses the bytes";
    exec("UPDATE NIMBO_FIN.CLIENTE SET RAZAO_SOCIAL = 'JO' || CAST(X'C328' AS TEXT) || 'O'");
    for (const char* format : {"csv", "json"}) {
        const Outcome r = lists("--company 1 --list pendentes --format " + std::string(format));
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(text::isValidUtf8(r.out)) << format;
        EXPECT_NE(r.out.find("JO\xEF\xBF\xBD(O"), std::string::npos) << format << "\n" << r.out;
    }
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(ListsCommandTest);

}  // namespace
}  // namespace nimbo::test
