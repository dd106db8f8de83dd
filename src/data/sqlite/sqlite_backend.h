#pragma once
// Embedded backend: a folder with one SQLite file per ERP schema, attached under the
// schema's name, plus main.db with the sequences. Rollback journal, so a commit that spans
// several files stays atomic.
#include <memory>
#include <string>

#include <sqlite3.h>

#include "data/backend.h"

namespace nimbo::data {

class SqliteSequences;

// The ERP schemas, each one file "<NAME>.db" of the folder.
extern const char* const kSchemaNames[8];

class SqliteBackend : public Backend {
  public:
    // Opens (and with `create` makes) the folder's files.
    static std::unique_ptr<SqliteBackend> openFolder(const std::string& folder, bool create);
    // Works on a connection someone else owns.
    static std::unique_ptr<SqliteBackend> attach(sqlite3* db, NimboDbHandle* handle);
    ~SqliteBackend() override;

    BackendKind kind() const override { return BackendKind::SQLite; }
    std::string placeholder(int index) const override { return "?" + std::to_string(index); }
    Result run(const std::string& sql, const std::vector<Value>& args) override;
    void runScript(const std::string& sql) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    double nextSequenceValue(const std::string& name) override;
    std::vector<double> nextSequenceValues(const std::string& name, size_t count) override;
    DateTime serverNow() override;
    std::string currentUser() override;
    std::unique_ptr<SessionLock> tryLock(const std::string& name) override;
    NimboDbHandle* handle() override { return handle_; }
    bool ownsConnection() const override { return owned_; }

    sqlite3* native() const { return db_; }

  private:
    SqliteBackend(sqlite3* db, bool owned, NimboDbHandle* handle);
    [[noreturn]] void fail(const std::string& context = {}) const;
    void endOwnTransaction();

    sqlite3* db_;
    bool owned_;
    // Counters of the sequences, made at the first value asked for.
    std::unique_ptr<SqliteSequences> sequences_;
    // A transaction begun here (not by the host): its sequence values may be reserved ahead.
    bool ownTransaction_ = false;
    NimboDbHandle ownHandle_{};
    NimboDbHandle* handle_;
};

// Installs the embedded schema on a freshly opened folder connection.
void installSqliteSchema(SqliteBackend& backend);

}  // namespace nimbo::data
