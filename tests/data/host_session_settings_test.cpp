// Working inside a server session the host set up its own way: dates written in another
// style, texts in another encoding. The library reads and writes right, and leaves the
// session's settings as the host had them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/errors.h"
#include "data/query.h"
#include "data/shared_routines.h"
#include "support/test_database.h"

using namespace nimbo;
using namespace nimbo::data;
using nimbo::test::BackendKind;

namespace {

struct SessionCase {
    const char* name;
    const char* dateStyle;
    const char* encoding;
};

class HostSessionSettings : public ::testing::TestWithParam<SessionCase> {
  protected:
    void SetUp() override {
        if (!nimbo::test::postgresAvailable())
            GTEST_SKIP() << "NIMBO_TEST_PG not set: no PostgreSQL server for this run";
        database_ = std::make_unique<nimbo::test::TestDatabase>(BackendKind::PostgreSQL);
        host_ = database_->openSession();
        host_->runScript(std::string("SET DateStyle = '") + GetParam().dateStyle +
                         "'; SET client_encoding = '" + GetParam().encoding + "';");
    }
    std::string show(const char* setting) {
        return host_->run(std::string("SHOW ") + setting, {}).rows.at(0).at(0).asString();
    }

    std::unique_ptr<nimbo::test::TestDatabase> database_;
    std::unique_ptr<Backend> host_;
};

TEST_P(HostSessionSettings, DatesAndTextsCrossTheHostsSessionIntact) {
    const std::string dateStyle = show("DateStyle"), encoding = show("client_encoding");
    Database db;
    db.attach(host_->handle());

    // Day 3 of November: read with day and month swapped it would be the 11th of March.
    const DateTime instante = DateTime::fromYmd(2026, 11, 3, 8, 30, 15);
    const std::string texto = "AÇOUGUE SÃO JOÃO ½ (Zé)";
    const char* const insert =
        "INSERT INTO NIMBO.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES (:cnpj, 'SP', :xml, :data)";
    executeSql(db, insert, {{"cnpj", "ÇÃO-1"}, {"xml", texto}, {"data", instante}});

    Query q(db,
            "SELECT CNPJ, XML, DATA, CAST(DATA AS DATE) AS DIA, 'Não' AS LITERAL"
            " FROM NIMBO.CACHE_CADASTRO WHERE XML = :xml");
    q.bind("xml", texto);
    q.open();
    ASSERT_EQ(q.recordCount(), 1u);
    EXPECT_EQ(q.field("CNPJ").asString(), "ÇÃO-1");
    EXPECT_EQ(q.field("XML").asString(), texto);
    EXPECT_EQ(q.field("LITERAL").asString(), "Não");
    ASSERT_EQ(q.field("DATA").type(), Value::Type::DateTime) << q.field("DATA").asString();
    EXPECT_EQ(q.field("DATA").asDateTime().toIso(), "2026-11-03 08:30:15");
    ASSERT_EQ(q.field("DIA").type(), Value::Type::DateTime) << q.field("DIA").asString();
    EXPECT_EQ(q.field("DIA").asDateTime().toIso(), "2026-11-03 00:00:00");
    EXPECT_LT(std::abs(DataHoraServidor(db) - DateTime::now()), 1.0 / 24)
        << "the server's clock, read in the session's style";

    // What the table holds, seen from a session of its own.
    auto check = database_->openSession();
    auto stored = check->run(
        "SELECT CNPJ, XML, to_char(DATA, 'YYYY-MM-DD HH24:MI:SS') FROM NIMBO.CACHE_CADASTRO", {});
    ASSERT_EQ(stored.rows.size(), 1u);
    EXPECT_EQ(stored.rows[0][0].asString(), "ÇÃO-1");
    EXPECT_EQ(stored.rows[0][1].asString(), texto);
    EXPECT_EQ(stored.rows[0][2].asString(), "2026-11-03 08:30:15");

    // The server's own message, with the session's text in it, arrives readable.
    try {
        executeSql(db, insert, {{"cnpj", "ÇÃO-1"}, {"xml", "outro"}, {"data", instante}});
        ADD_FAILURE() << "a second row under the same key was accepted";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("ÇÃO-1"), std::string::npos) << e.what();
    }

    // The host's session is as the host left it.
    db.detach();
    EXPECT_EQ(show("DateStyle"), dateStyle);
    EXPECT_EQ(show("client_encoding"), encoding);
}

TEST_P(HostSessionSettings, ACharacterTheSessionCannotHoldIsRefusedNotMangled) {
    if (std::string(GetParam().encoding) == "UTF8") GTEST_SKIP() << "UTF-8 holds every character";
    Database db;
    db.attach(host_->handle());
    try {
        executeSql(db,
                   "INSERT INTO NIMBO.CACHE_CADASTRO (CNPJ, UF, XML) VALUES ('1', 'SP', :xml)",
                   {{"xml", "Padaria Łódź"}});
        ADD_FAILURE() << "stored a character the session's encoding lacks";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().encoding), std::string::npos) << e.what();
    }
    auto check = database_->openSession();
    EXPECT_EQ(check->run("SELECT COUNT(*) FROM NIMBO.CACHE_CADASTRO", {}).rows[0][0].asDouble(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sessions, HostSessionSettings,
                         ::testing::Values(SessionCase{"sql_mdy", "SQL, MDY", "UTF8"},
                                           SessionCase{"german", "German", "UTF8"},
                                           SessionCase{"postgres_dmy", "Postgres, DMY", "UTF8"},
                                           SessionCase{"postgres_mdy", "Postgres, MDY", "UTF8"},
                                           SessionCase{"iso_latin1", "ISO, DMY", "LATIN1"},
                                           SessionCase{"sql_mdy_latin1", "SQL, MDY", "LATIN1"},
                                           SessionCase{"german_win1252", "German", "WIN1252"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
