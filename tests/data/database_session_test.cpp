#include <gtest/gtest.h>

#include <libpq-fe.h>

#include "core/errors.h"
#include "data/query.h"
#include "data/shared_routines.h"
#include "support/test_database.h"

using namespace nimbo;
using namespace nimbo::data;

namespace {
class DatabaseSessionTest : public nimbo::test::BothBackends {};
}  // namespace

TEST_P(DatabaseSessionTest, OwnConnectionSetsCompanyFromDefaultCompany) {
    struct Case {
        ParameterList params;
        int company;
    } cases[] = {
        {{{"DEFAULT COMPANY", "7"}}, 7},   {{{"default company", " 12 "}}, 12}, {{}, 1},
        {{{"DEFAULT COMPANY", "abc"}}, 1}, {{{"DEFAULT COMPANY", ""}}, 1},
    };
    for (const auto& c : cases) {
        Database db;
        db.setParameters(c.params);
        db.setOpener([this](const ParameterList&) { return testDatabase().openSession(); });
        EXPECT_EQ(db.state(), Database::State::Closed);
        // The first query opens the connection and runs the after-connect steps.
        EXPECT_EQ(EmpresaCorrente(db).asInt(), c.company);
        EXPECT_EQ(db.state(), Database::State::Own);
    }
}

TEST_P(DatabaseSessionTest, AttachWorksInTheHostSessionAndDetachLeavesItOpen) {
    auto host = testDatabase().openSession();
    host->run("SELECT set_empresa(" + host->placeholder(1) + ")", {Value(9)});
    host->begin();
    host->run("INSERT INTO NIMBO.CONFIG_NIMBO (CODIGO_PAIS_EMPRESA) VALUES (1058)", {});
    {
        Database db;
        db.attach(host->handle());
        EXPECT_EQ(db.state(), Database::State::Attached);
        // Same session: the host's company context and its uncommitted row.
        EXPECT_EQ(EmpresaCorrente(db).asInt(), 9);
        EXPECT_EQ(ValorConfiguracao(db, "CODIGO_PAIS_EMPRESA").asDouble(), 1058.0);
        EXPECT_TRUE(db.inTransaction());
        EXPECT_THROW(db.setParameters({}), Error);
        db.detach();
        EXPECT_EQ(db.state(), Database::State::Closed);
        db.setParameters({{"LANGUAGE", "1"}});
        db.attach(host->handle());
    }  // destroying the component only forgets the host's connection
    host->rollback();
    auto r = host->run("SELECT COUNT(*) FROM NIMBO.CONFIG_NIMBO", {});
    EXPECT_EQ(r.rows[0][0].asDouble(), 0.0);
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(DatabaseSessionTest);

TEST(DatabaseHandleTest, WrongHandlesAreRefusedWithoutCrashing) {
    Database db;
    NimboDbHandle wrongMagic{0x1234, NIMBO_BACKEND_SQLITE, &db};
    NimboDbHandle wrongKind{NIMBO_DB_HANDLE_MAGIC, 99, &db};
    NimboDbHandle noConnection{NIMBO_DB_HANDLE_MAGIC, NIMBO_BACKEND_POSTGRES, nullptr};
    for (NimboDbHandle* h :
         {static_cast<NimboDbHandle*>(nullptr), &wrongMagic, &wrongKind, &noConnection})
        EXPECT_THROW(db.attach(h), DatabaseError);
    EXPECT_EQ(db.state(), Database::State::Closed);
}

TEST(DatabaseHandleTest, DeadPostgresConnectionIsRefused) {
    PGconn* dead = PQconnectdb("host=/nonexistent-socket-dir dbname=x connect_timeout=1");
    NimboDbHandle h{NIMBO_DB_HANDLE_MAGIC, NIMBO_BACKEND_POSTGRES, dead};
    Database db;
    EXPECT_THROW(db.attach(&h), DatabaseError);
    PQfinish(dead);
}

TEST(DatabaseOpenTest, UnreachableDatabasesGiveClearMessages) {
    try {
        openSqliteFolder("/nonexistent/nimbo-db", false);
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/nimbo-db"), std::string::npos)
            << e.what();
    }
    try {
        connectPostgres("host=/nonexistent-socket-dir dbname=x connect_timeout=1");
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("PostgreSQL"), std::string::npos) << e.what();
    }
    Database closed;
    EXPECT_THROW(closed.backend(), Error);  // no host handle and no settings
}
