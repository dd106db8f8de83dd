#pragma once
// A database connection that makes its N-th statement fail, for tests that walk a write path
// through a failure at every statement. It wraps a real connection and counts every call
// that reaches the database (statements, scripts, begin, commit, sequence values, the
// server's clock and user, named locks); rollbacks are not counted, since undoing is what
// the code does after a failure. At the chosen call it fails the way the real connection
// would, and leaves the real session in the state that failure leaves it in:
//
//   constraint: the statement is refused. SQLite keeps the transaction; PostgreSQL marks it
//               failed (later statements are refused until it is rolled back). A refused
//               COMMIT ends the transaction on PostgreSQL, as a deferred constraint does.
//   connection: PostgreSQL: the server ends the session for real, so everything after it
//               fails and the transaction is gone. SQLite has no connection to lose: an I/O
//               error, after which SQLite has rolled the transaction back by itself.
//   disk full:  SQLite rolls the transaction back by itself; PostgreSQL marks it failed.
//
// Errors come from the real backend wherever the server can be made to raise them (so the
// message has the shape the product's handlers see); the SQLite messages are SQLite's own.
#include <memory>
#include <string>
#include <vector>

#include "data/backend.h"

namespace nimbo::test {

enum class FailureKind { Constraint, LostConnection, DiskFull };

const char* failureKindName(FailureKind kind);

class FailingBackend : public data::Backend {
  public:
    explicit FailingBackend(std::unique_ptr<data::Backend> inner);

    // Fails the `n`-th counted call from now on (1-based); 0: never. Resets the count.
    void failAt(long n, FailureKind kind);
    // Calls counted since the last failAt.
    long calls() const { return calls_; }
    // True once the failure has been raised.
    bool fired() const { return fired_; }
    // The text of the error raised (empty before).
    const std::string& raised() const { return raised_; }
    // What each counted call since the last failAt was ("BEGIN", "COMMIT", the start of a
    // statement's text, ...), to name the statement a walk made fail.
    const std::vector<std::string>& callLog() const { return log_; }
    // The real connection (dead after a lost connection on PostgreSQL).
    data::Backend& inner() { return *inner_; }

    data::BackendKind kind() const override { return inner_->kind(); }
    std::string placeholder(int index) const override { return inner_->placeholder(index); }
    data::Result run(const std::string& sql, const std::vector<Value>& args) override;
    void runScript(const std::string& sql) override;
    void begin() override;
    void commit() override;
    void rollback() override { inner_->rollback(); }
    bool inTransaction() const override { return inner_->inTransaction(); }
    double nextSequenceValue(const std::string& name) override;
    std::vector<double> nextSequenceValues(const std::string& name, size_t count) override;
    DateTime serverNow() override;
    std::string currentUser() override;
    std::unique_ptr<data::SessionLock> tryLock(const std::string& name) override;
    NimboDbHandle* handle() override { return inner_->handle(); }
    bool ownsConnection() const override { return inner_->ownsConnection(); }

  private:
    enum class Call { Statement, Commit };
    // Counts one call; at the chosen one, raises the failure (never returns then).
    void count(Call call, const std::string& what);
    [[noreturn]] void fail(Call call);
    [[noreturn]] void failPostgres(Call call);
    [[noreturn]] void failSqlite(Call call);

    std::unique_ptr<data::Backend> inner_;
    long calls_ = 0;
    long failAt_ = 0;
    FailureKind kind_ = FailureKind::Constraint;
    bool fired_ = false;
    std::string raised_;
    std::vector<std::string> log_;
};

}  // namespace nimbo::test
