// The three entry points of the test build, called the way a host calls them, against
// a fresh database with the host's own connection.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include "host_fixture.h"

namespace {

using namespace nimbo;
using namespace nimbo::test;

// Each test in this suite runs once per backend kind. SetUp builds a new HostSession, with its own
// database and the host's connection, and installs the modal recorder, so no test sees rows or
// messages left by another.
class EntryPoints : public LibraryTest<::testing::TestWithParam<BackendKind>> {
  protected:
    void SetUp() override {
        // The skip comes before startHost, so a PostgreSQL run without a server never builds a
        // database or installs the recorder.
        if (GetParam() == BackendKind::PostgreSQL && !postgresAvailable())
            GTEST_SKIP() << "NIMBO_TEST_PG not set: no PostgreSQL server for this run";
        startHost(GetParam());
    }
    // Counts the rows whose name starts with the five characters "*BDE*". A read by the library
    // deletes these rows, so 0 means they were consumed and 1 means nothing was read.
    double bdeRows() {
        return host_->scalar(
            "SELECT COUNT(*) AS N FROM NIMBO.NIMBO_SESSION WHERE SUBSTR(NAME, 1, 5) = '*BDE*'");
    }
};

TEST_P(EntryPoints, TakesTheSessionParametersInNValueOrderAndConsumesThem) {
    // Stored out of order, with a row of someone else's between them.
    host_->storeSessionRow("*BDE*DEFAULT COMPANY", "5", 2);
    host_->storeSessionRow("OUTRO PARAMETRO", "x", 0);
    host_->storeSessionRow("*BDE*LANGUAGE", "3", 1);

    dbSync();

    // LANGUAGE (N_VALUE 1) comes first although it was inserted after DEFAULT COMPANY (N_VALUE 2),
    // so the order follows N_VALUE, not insertion. Each entry is the name without the marker, '=',
    // the value and a newline.
    EXPECT_STREQ(hooks_->parameters(), "LANGUAGE=3\nDEFAULT COMPANY=5\n");
    EXPECT_EQ(hooks_->language(), 3);
    EXPECT_EQ(hooks_->databaseState(), kAttached);
    EXPECT_EQ(bdeRows(), 0);
    // The one row left is OUTRO PARAMETRO: rows without the marker are neither listed nor deleted.
    EXPECT_EQ(host_->scalar("SELECT COUNT(*) AS N FROM NIMBO.NIMBO_SESSION"), 1);
    EXPECT_TRUE(modals_.seen.empty()) << modals_.seen.front().text;
}

TEST_P(EntryPoints, RemovesEveryMarkerFromANameAndReadsNullAsEmpty) {
    // Both markers are removed, the inner one too, which leaves LANGUAGE, so the value 2 still
    // sets the language.
    host_->storeSessionRow("*BDE*LANG*BDE*UAGE", "2", 1);
    // A null C_VALUE is listed as an empty value after '=', not dropped.
    host_->storeSessionRow("*BDE*SERVER NAME", Value(), 2);

    dbSync();

    EXPECT_STREQ(hooks_->parameters(), "LANGUAGE=2\nSERVER NAME=\n");
    EXPECT_EQ(hooks_->language(), 2);
}

// Each round first sets language 3 and then syncs a batch whose LANGUAGE row is absent, empty,
// null or not a number. Every round must end at language 1.
TEST_P(EntryPoints, LanguageFallsBackToPortuguese) {
    struct Case {
        const char* name;
        bool present;
        Value value;
    };
    const Case cases[] = {
        {"absent", false, Value()},
        {"empty", true, Value("")},
        {"null", true, Value()},
        {"not_a_number", true, Value("abc")},
    };
    for (const Case& c : cases) {
        // Another language first, so falling back is seen.
        host_->storeSessionRow("*BDE*LANGUAGE", "3", 1);
        dbSync();
        ASSERT_EQ(hooks_->language(), 3) << c.name;

        host_->storeSessionRow("*BDE*DEFAULT COMPANY", "5", 1);
        if (c.present) host_->storeSessionRow("*BDE*LANGUAGE", c.value, 2);
        dbSync();
        EXPECT_EQ(hooks_->language(), 1) << c.name;
    }
    // A further call with no rows left: empty list, Portuguese.
    host_->storeSessionRow("*BDE*LANGUAGE", "3", 1);
    // The first call consumes this row and sets language 3. The second finds no marked rows, so
    // the list becomes empty and the language returns to 1: an empty read replaces the old list.
    dbSync();
    dbSync();
    EXPECT_STREQ(hooks_->parameters(), "");
    EXPECT_EQ(hooks_->language(), 1);
    EXPECT_TRUE(modals_.seen.empty());
}

TEST_P(EntryPoints, WorksInsideTheHostSessionAndLeavesItOpen) {
    // The company is set on the host's connection. The library then reports 7, so it reads the
    // host's session context.
    host_->exec("SELECT set_empresa(:e) AS OK", {{"e", 7}});
    dbSync();
    EXPECT_EQ(hooks_->company(), 7) << "the library must see the host's company context";

    // After LibExit there is no data module and the error window count is 0, yet the host's
    // connection still answers with company 7.
    library_->LibExit();
    EXPECT_EQ(hooks_->databaseState(), kNoDataModule);
    EXPECT_EQ(hooks_->errorWindow(), 0);
    // Still the host's, still open, still in its context.
    EXPECT_EQ(host_->companyContext(), 7);
}

TEST_P(EntryPoints, LoadingCreatesTheErrorWindowAndFixesTheDateFormat) {
    library_->LibExit();
    ASSERT_EQ(hooks_->errorWindow(), 0);
    // The host's format is changed before the library loads again, and afterwards it reads
    // "dd/mm/yyyy", so loading overwrites it. The call with nullptr is used here only to read the
    // format back.
    hooks_->shortDateFormat("yyyy-mm-dd");

    dbSync();  // the first call after LibExit loads again

    EXPECT_EQ(hooks_->errorWindow(), 1);
    EXPECT_EQ(hooks_->databaseState(), kAttached);
    EXPECT_STREQ(hooks_->shortDateFormat(nullptr), "dd/mm/yyyy");
}

TEST_P(EntryPoints, RefusesAHandleItCannotUseWithoutCrashing) {
    // The socket path does not exist and the timeout is one second, so this connection fails
    // quickly.
    PGconn* dead = PQconnectdb("host=/nonexistent-nimbo-socket dbname=nada connect_timeout=1");
    ASSERT_NE(PQstatus(dead), CONNECTION_OK);
    // The native connection is valid, so only the magic number is wrong.
    NimboDbHandle badMagic{0x12345678u, NIMBO_BACKEND_SQLITE, host_->handle()->native};
    NimboDbHandle unknownKind{NIMBO_DB_HANDLE_MAGIC, 99, host_->handle()->native};
    NimboDbHandle deadConnection{NIMBO_DB_HANDLE_MAGIC, NIMBO_BACKEND_POSTGRES, dead};
    struct Case {
        const char* name;
        NimboDbHandle* handle;
        const char* message;
    };
    const Case cases[] = {
        {"null", nullptr, "Identificador de conexão de banco de dados inválido."},
        {"bad_magic", &badMagic, "Identificador de conexão de banco de dados inválido."},
        {"unknown_kind", &unknownKind, "Tipo de conexão de banco de dados desconhecido: 99."},
        {"dead_connection", &deadConnection, "A conexão PostgreSQL recebida não está aberta"},
    };
    for (const Case& c : cases) {
        modals_.seen.clear();
        host_->storeSessionRow("*BDE*LANGUAGE", "3", 1);
        // Each bad handle must produce exactly one message, leave the state closed and leave the
        // marked row unread.
        dbSync(c.handle);
        ASSERT_EQ(modals_.seen.size(), 1u) << c.name;
        EXPECT_NE(modals_.seen[0].text.find(c.message), std::string::npos)
            << c.name << ": " << modals_.seen[0].text;
        EXPECT_EQ(hooks_->databaseState(), kClosed) << c.name;
        EXPECT_EQ(bdeRows(), 1) << c.name << ": nothing read";

        // The library goes on working with a good handle.
        dbSync();
        EXPECT_EQ(hooks_->language(), 3) << c.name;
    }
    // libpq needs PQfinish even for a connection that never opened.
    PQfinish(dead);
}

TEST_P(EntryPoints, FailedSessionReadKeepsTheOldParameters) {
    host_->storeSessionRow("*BDE*LANGUAGE", "2", 1);
    dbSync();
    ASSERT_EQ(hooks_->language(), 2);

    // Without the table the next read fails. The old parameters and language must stay.
    host_->exec("DROP TABLE NIMBO.NIMBO_SESSION");
    dbSync();

    ASSERT_EQ(modals_.seen.size(), 1u);
    EXPECT_EQ(hooks_->databaseState(), kAttached);
    EXPECT_STREQ(hooks_->parameters(), "LANGUAGE=2\n");
    EXPECT_EQ(hooks_->language(), 2);
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(EntryPoints);

}  // namespace
