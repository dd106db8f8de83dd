// The embedded and the server schema must offer the same objects: every statement of the
// library is written once for both.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/text/ascii_text.h"
#include "data/backend.h"
#include "support/test_database.h"

using namespace nimbo;
using namespace nimbo::data;
using nimbo::test::TestDatabase;

namespace {

const char* const kSchemas[] = {"NIMBO",     "NIMBO_VEN", "NIMBO_FIN", "NIMBO_FIS",
                                "NIMBO_MAT", "NIMBO_FRO", "NIMBO_RH",  "NIMBO_NFE"};

// "TABLE NIMBO_VEN.PEDIDO.SITUACAO NULL", "VIEW ...", "SEQUENCE NIMBO_VEN.SQ_ROMANEIO".
std::set<std::string> sqliteObjects(Backend& db) {
    std::set<std::string> out;
    for (const char* schema : kSchemas) {
        Result objects = db.run(std::string("SELECT name, type FROM ") + schema +
                                    ".sqlite_master WHERE type IN ('table', 'view') AND "
                                    "name NOT LIKE 'sqlite%' ORDER BY name",
                                {});
        for (const auto& o : objects.rows) {
            const std::string name = o[0].asString();
            const std::string kind = o[1].asString() == "view" ? "VIEW " : "TABLE ";
            Result columns =
                db.run(std::string("PRAGMA ") + schema + ".table_info(\"" + name + "\")", {});
            for (const auto& c : columns.rows) {
                // c: cid, name, type, notnull, dflt_value, pk. An INTEGER PRIMARY KEY
                // is the rowid and never null.
                bool notNull =
                    c[3].asDouble() != 0 ||
                    (c[5].asDouble() != 0 && text::upperAscii(c[2].asString()) == "INTEGER");
                out.insert(kind + schema + "." + text::upperAscii(name) + "." +
                           text::upperAscii(c[1].asString()) + (notNull ? " NOT NULL" : " NULL"));
            }
        }
    }
    Result sequences = db.run("SELECT NOME FROM main.NIMBO_SEQUENCIA", {});
    for (const auto& s : sequences.rows)
        out.insert("SEQUENCE " + text::upperAscii(s[0].asString()));
    return out;
}

std::set<std::string> postgresObjects(Backend& db) {
    std::set<std::string> out;
    Result columns = db.run(
        "SELECT CASE t.table_type WHEN 'VIEW' THEN 'VIEW ' ELSE 'TABLE ' END"
        "       || upper(c.table_schema || '.' || c.table_name || '.' || c.column_name)"
        "       || CASE c.is_nullable WHEN 'NO' THEN ' NOT NULL' ELSE ' NULL' END"
        "  FROM information_schema.columns c"
        "  JOIN information_schema.tables t"
        "    ON t.table_schema = c.table_schema AND t.table_name = c.table_name"
        " WHERE c.table_schema LIKE 'nimbo%'",
        {});
    for (const auto& c : columns.rows) out.insert(c[0].asString());
    Result sequences = db.run(
        "SELECT 'SEQUENCE ' || upper(sequence_schema || '.' || sequence_name)"
        "  FROM information_schema.sequences WHERE sequence_schema LIKE 'nimbo%'",
        {});
    for (const auto& s : sequences.rows) out.insert(s[0].asString());
    return out;
}

std::string onlyIn(const std::set<std::string>& a, const std::set<std::string>& b) {
    std::string out;
    for (const auto& x : a)
        if (!b.count(x)) out += "  " + x + "\n";
    return out;
}

class SchemaParity : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!nimbo::test::postgresAvailable())
            GTEST_SKIP() << "NIMBO_TEST_PG not set: the comparison needs both backends";
        lite_ = std::make_unique<TestDatabase>(BackendKind::SQLite);
        pg_ = std::make_unique<TestDatabase>(BackendKind::PostgreSQL);
        liteDb_ = lite_->openSession();
        pgDb_ = pg_->openSession();
    }
    std::unique_ptr<TestDatabase> lite_, pg_;
    std::unique_ptr<Backend> liteDb_, pgDb_;
};

}  // namespace

TEST_F(SchemaParity, SameTablesViewsColumnsNullabilityAndSequences) {
    auto lite = sqliteObjects(*liteDb_);
    auto pg = postgresObjects(*pgDb_);
    ASSERT_GT(lite.size(), 300u);
    EXPECT_TRUE(lite == pg) << "only on SQLite:\n"
                            << onlyIn(lite, pg) << "only on PostgreSQL:\n"
                            << onlyIn(pg, lite);
}

TEST_F(SchemaParity, ErrorTranslationsAreTheSameRows) {
    const std::string sql =
        "SELECT ORDEM, PADRAO, MENSAGEM FROM NIMBO.TRADUCAO_ERRO ORDER BY ORDEM";
    Result lite = liteDb_->run(sql, {});
    Result pg = pgDb_->run(sql, {});
    ASSERT_FALSE(lite.rows.empty());
    ASSERT_EQ(lite.rows.size(), pg.rows.size());
    for (size_t i = 0; i < lite.rows.size(); ++i)
        for (size_t c = 0; c < 3; ++c)
            EXPECT_EQ(lite.rows[i][c].asString(), pg.rows[i][c].asString()) << "row " << i;
}

// Server columns are NUMERIC, never floating point (ROUND(x, 2) must work and money must
// not drift), and never CHAR(n), which pads its values with blanks.
TEST_F(SchemaParity, ServerColumnsAvoidPaddedTextAndFloatingPoint) {
    Result bad = pgDb_->run(
        "SELECT table_schema || '.' || table_name || '.' || column_name || ' ' || data_type"
        "  FROM information_schema.columns WHERE table_schema LIKE 'nimbo%'"
        "   AND data_type IN ('character', 'real', 'double precision')",
        {});
    std::string list;
    for (const auto& r : bad.rows) list += r[0].asString() + "\n";
    EXPECT_TRUE(bad.rows.empty()) << list;
}
