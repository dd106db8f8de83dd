#pragma once
// Fresh databases for tests, on both backends. SQLite: a new folder under the temporary
// directory. PostgreSQL: a new database cloned from a template that holds the schema; the
// server comes from NIMBO_TEST_PG (a libpq connection string, set by scripts/test), and
// PostgreSQL cases are skipped when it is not set.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/backend.h"
#include "data/database.h"

namespace nimbo::test {

using data::BackendKind;

// True when a PostgreSQL server is configured for the tests.
bool postgresAvailable();
// The server's connection string (without dbname) or empty.
std::string postgresServer();

// One fresh database with the schema installed; removed when destroyed.
class TestDatabase {
  public:
    explicit TestDatabase(BackendKind kind);
    // PostgreSQL: a database whose texts sort by the ICU collation of `icuLocale`
    // ("pt-BR"; empty: the cluster's default), with the schema installed. The embedded
    // database has no such setting.
    TestDatabase(BackendKind kind, const std::string& icuLocale);
    ~TestDatabase();

    BackendKind kind() const { return kind_; }
    // Opens one more connection (another session) to the same database.
    std::unique_ptr<data::Backend> openSession() const;
    // A Database component holding its own connection to this database (after-connect
    // steps run with `parameters`).
    std::unique_ptr<data::Database> openDatabase(const data::ParameterList& parameters = {
                                                     {"DEFAULT COMPANY", "1"}}) const;
    // Where it lives: folder (SQLite) or connection string (PostgreSQL).
    const std::string& location() const { return location_; }

  private:
    BackendKind kind_;
    std::string location_;
    std::string pgName_;
};

// Fixture base for tests that run once per backend:
//   class MyTest : public nimbo::test::BothBackends {};
//   TEST_P(MyTest, Works) { auto& db = database(); ... }
//   NIMBO_INSTANTIATE_BOTH_BACKENDS(MyTest);
class BothBackends : public ::testing::TestWithParam<BackendKind> {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The library-style connection component on the fresh database.
    data::Database& database() { return *db_; }
    TestDatabase& testDatabase() { return *tdb_; }
    // Runs a statement (for fixtures); parameters by name.
    void exec(const std::string& sql,
              const std::vector<std::pair<std::string, Value>>& params = {});

  private:
    std::unique_ptr<TestDatabase> tdb_;
    std::unique_ptr<data::Database> db_;
};

std::string backendName(const ::testing::TestParamInfo<BackendKind>& info);

}  // namespace nimbo::test

#define NIMBO_INSTANTIATE_BOTH_BACKENDS(Fixture)                                        \
    INSTANTIATE_TEST_SUITE_P(Backends, Fixture,                                         \
                             ::testing::Values(::nimbo::test::BackendKind::SQLite,      \
                                               ::nimbo::test::BackendKind::PostgreSQL), \
                             ::nimbo::test::backendName)
