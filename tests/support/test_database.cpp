#include "support/test_database.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "core/errors.h"
#include "data/query.h"
#include "data/schema.h"

namespace nimbo::test {
namespace {

std::string templateName() {
    // The template follows the schema scripts: a change in them gives a new template.
    unsigned long long h = 1469598103934665603ull;
    for (const auto& [name, text] : data::postgresSchemaScripts()) {
        h ^= std::hash<std::string_view>{}(name) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h ^= std::hash<std::string_view>{}(text) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "nimbo_tpl_%012llx",
                  static_cast<unsigned long long>(h & 0xFFFFFFFFFFFFull));
    return buf;
}

void ensureTemplate(data::Backend& admin, const std::string& tpl) {
    admin.run("SELECT pg_advisory_lock(424242)", {});
    try {
        auto r = admin.run("SELECT 1 FROM pg_database WHERE datname = $1", {Value(tpl)});
        if (r.rows.empty()) {
            admin.runScript("CREATE DATABASE " + tpl);
            try {
                auto b = data::connectPostgres(postgresServer() + " dbname=" + tpl);
                data::installPostgresSchema(*b);
            } catch (...) {
                admin.runScript("DROP DATABASE IF EXISTS " + tpl);
                throw;
            }
        }
    } catch (...) {
        admin.run("SELECT pg_advisory_unlock(424242)", {});
        throw;
    }
    admin.run("SELECT pg_advisory_unlock(424242)", {});
}

// The schema is installed once per test program into a template folder; every test database
// is a copy of its files, which is much faster than running the scripts again.
const std::filesystem::path& sqliteTemplate() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("nimbo-test-template-" + std::to_string(getpid()));
        std::filesystem::remove_all(d);
        data::openSqliteFolder(d.string(), true);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                            ("nimbo-test-template-" + std::to_string(getpid())),
                                        ec);
        });
        return d;
    }();
    return dir;
}

}  // namespace

std::string postgresServer() {
    const char* v = std::getenv("NIMBO_TEST_PG");
    return v ? v : "";
}

bool postgresAvailable() {
    return !postgresServer().empty();
}

TestDatabase::TestDatabase(BackendKind kind) : TestDatabase(kind, std::string()) {}

TestDatabase::TestDatabase(BackendKind kind, const std::string& icuLocale) : kind_(kind) {
    static std::atomic<int> counter{0};
    int n = ++counter;
    if (kind == BackendKind::SQLite) {
        auto dir = std::filesystem::temp_directory_path() /
                   ("nimbo-test-" + std::to_string(getpid()) + "-" + std::to_string(n));
        std::filesystem::remove_all(dir);
        location_ = dir.string();
        std::filesystem::copy(sqliteTemplate(), dir, std::filesystem::copy_options::recursive);
        return;
    }
    auto admin = data::connectPostgres(postgresServer() + " dbname=postgres");
    pgName_ = "nimbo_t_" + std::to_string(getpid()) + "_" + std::to_string(n);
    admin->runScript("DROP DATABASE IF EXISTS " + pgName_);
    location_ = postgresServer() + " dbname=" + pgName_;
    if (icuLocale.empty()) {
        std::string tpl = templateName();
        ensureTemplate(*admin, tpl);
        admin->runScript("CREATE DATABASE " + pgName_ + " TEMPLATE " + tpl);
        return;
    }
    // A clone of the template would keep the template's collation: a database of its own.
    std::string locale;
    for (char c : icuLocale)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') locale += c;
    admin->runScript("CREATE DATABASE " + pgName_ +
                     " TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu ICU_LOCALE '" +
                     locale + "' LOCALE 'C.UTF-8'");
    try {
        data::installPostgresSchema(*data::connectPostgres(location_));
    } catch (...) {
        admin->runScript("DROP DATABASE IF EXISTS " + pgName_ + " WITH (FORCE)");
        throw;
    }
}

TestDatabase::~TestDatabase() {
    try {
        if (kind_ == BackendKind::SQLite) {
            std::filesystem::remove_all(location_);
        } else {
            auto admin = data::connectPostgres(postgresServer() + " dbname=postgres");
            admin->runScript("DROP DATABASE IF EXISTS " + pgName_ + " WITH (FORCE)");
        }
    } catch (...) {
    }
}

std::unique_ptr<data::Backend> TestDatabase::openSession() const {
    if (kind_ == BackendKind::SQLite) {
        // A test's session does not wait for the disk after each commit (in every schema's
        // file), as the test server runs with fsync off: what a power cut leaves is not what
        // these tests check, and the programs the kill trials start keep full durability.
        // The waits were most of the time of the failure walks on the embedded database.
        auto b = data::openSqliteFolder(location_, false);
        for (const auto& row : b->run("PRAGMA database_list", {}).rows)
            b->runScript("PRAGMA \"" + row.at(1).asString() + "\".synchronous=OFF");
        return b;
    }
    return data::connectPostgres(location_);
}

std::unique_ptr<data::Database> TestDatabase::openDatabase(
    const data::ParameterList& parameters) const {
    auto db = std::make_unique<data::Database>();
    db->setParameters(parameters);
    db->adoptOwn(openSession());
    return db;
}

void BothBackends::SetUp() {
    if (GetParam() == BackendKind::PostgreSQL && !postgresAvailable())
        GTEST_SKIP() << "NIMBO_TEST_PG not set: no PostgreSQL server for this run";
    tdb_ = std::make_unique<TestDatabase>(GetParam());
    db_ = tdb_->openDatabase();
}

void BothBackends::TearDown() {
    db_.reset();
    tdb_.reset();
}

void BothBackends::exec(const std::string& sql,
                        const std::vector<std::pair<std::string, Value>>& params) {
    data::executeSql(*db_, sql, params);
}

std::string backendName(const ::testing::TestParamInfo<BackendKind>& info) {
    return info.param == BackendKind::SQLite ? "SQLite" : "PostgreSQL";
}

}  // namespace nimbo::test
