// Installing the schema scripts: a script that is empty, not text or refused by the database
// stops the installation naming its file, and nothing of the scripts before it stays.
#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "data/schema.h"
#include "support/test_database.h"

namespace nimbo::test {
namespace {

using namespace std::string_view_literals;

class SchemaInstall : public BothBackends {
  protected:
    bool tableExists(data::Backend& b) {
        try {
            b.run("SELECT COUNT(*) FROM NIMBO.TESTE_ESQUEMA_A", {});
            return true;
        } catch (const DatabaseError&) {
            return false;
        }
    }
};

TEST_P(SchemaInstall, ADamagedScriptStopsTheInstallationNamingItsFile) {
    const std::string_view good = "CREATE TABLE NIMBO.TESTE_ESQUEMA_A (X INTEGER);";
    struct Case {
        std::string_view script;
        const char* says;
    };
    const Case cases[] = {
        {"", "O arquivo de esquema 20_b.sql está vazio."},
        {"\n  \t\r\n", "O arquivo de esquema 20_b.sql está vazio."},
        {"CREATE TABLE NIMBO.TESTE_ESQUEMA_B (X INTEGER);\0\0\0"sv,
         "O arquivo de esquema 20_b.sql está corrompido"},
        {"CREATE TABLE NIMBO.TESTE_ESQUEMA_B (X \xFF\xFE INTEGER);",
         "O arquivo de esquema 20_b.sql está corrompido"},
        {"CREATE TABLE NIMBO.TESTE_ESQUEMA_B (X INTEGER", "O arquivo de esquema 20_b.sql não pôde"},
    };
    auto backend = testDatabase().openSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const data::ScriptList scripts = {{"10_a.sql", good}, {"20_b.sql", c.script}};
        try {
            data::installScripts(*backend, scripts);
            ADD_FAILURE() << "installed";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.says, 0), 0u) << e.what();
        }
        EXPECT_FALSE(tableExists(*backend)) << "the script before it stayed";
    }
    data::installScripts(*backend, {{"10_a.sql", good}});
    EXPECT_TRUE(tableExists(*backend));
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(SchemaInstall);

}  // namespace
}  // namespace nimbo::test
