#pragma once
// Walking a write path through a failure at every statement: which failures to raise for a
// path of S statements, a Database whose connection fails on demand, and the checks on what
// the person was told.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/scripted_dialogs.h"
#include "data/database.h"
#include "support/failing_backend.h"
#include "support/test_database.h"

namespace nimbo::test {

struct Injection {
    long at;
    FailureKind kind;
};

// "PathFind: falha disco no comando 7 de 31 (INSERT INTO ...)": the trace of one injection,
// naming the statement from the clean run's `log` (FailingBackend::callLog).
std::string injectionTrace(const std::string& path, const Injection& injection,
                           const std::vector<std::string>& log);

// Every statement from 1 to `statements` once, the three kinds in turn; the first, every
// fourth and the last with all three kinds.
std::vector<Injection> injectionsFor(long statements);

// A Database component on a session of its own to `tdb`, its connection behind a
// FailingBackend (after-connect steps already run, not counted).
class FailingDatabase {
  public:
    explicit FailingDatabase(const TestDatabase& tdb,
                             const data::ParameterList& parameters = {{"DEFAULT COMPANY", "1"}});
    data::Database& db() { return db_; }
    FailingBackend& backend() { return *backend_; }
    // False once the session is gone (a lost connection on PostgreSQL).
    bool alive();

  private:
    data::Database db_;
    FailingBackend* backend_;
};

// The messages a run showed, confirmations and file questions left out.
std::vector<ScriptedDialogs::Message> shownMessages(const ScriptedDialogs& dialogs);

// The shown messages as "[erro] text" lines, for a test's failure output.
std::string describeMessages(const ScriptedDialogs& dialogs);

// Checks that `message` tells the person about the injected failure: it carries the first
// line of the database's error and, when the code under test `framed` it, words of its own
// in Portuguese around it. An error the code lets reach the window's handler is framed by
// the error window, which is not part of these runs.
void expectExplains(const std::string& message, const FailingBackend& backend, bool framed = true);

// Runs `run`; an exception it lets out (other than the silent abort) becomes an error
// message of `dialogs`, as the window's handler shows it in the error window. Returns true
// when one did.
bool reachesTheHandler(ScriptedDialogs& dialogs, const std::function<void()>& run);

// "PathFind/SQLite: 54 statements, 80 failures": what a walk covered, on the test's output
// and in its XML report.
void reportCoverage(const std::string& path, long statements, long failures);

}  // namespace nimbo::test
