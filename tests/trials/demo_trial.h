#pragma once
// The world of the kill and concurrency trials: the demo database (five companies, one per
// planner) on either backend, the batch command and the planner twin run as processes of
// their own against it, and the checks every trial ends with. The sizes come from the
// environment so scripts/trials can run the long version with the same code:
// NIMBO_TRIALS (trials per scenario and backend), NIMBO_TRIAL_ORDERS (orders of the demo
// database), NIMBO_TRIAL_ROUNDS (rounds of the concurrency trials).
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "core/value.h"
#include "support/test_database.h"

namespace nimbo::test {

// A size from the environment, else `fallback`.
int sizeFromEnvironment(const char* name, int fallback);

// Problems a trial counts; the long run prints them, every one should stay 0.
struct TrialFigures {
    std::string scenario;
    int trials = 0, killed = 0;
    std::vector<std::pair<std::string, int>> counts;  // name → trials where it happened
    void add(const std::string& name, bool happened);
    int of(const std::string& name) const;
    // One line: "TRIAL <scenario> <backend> trials=N killed=K name=n ...".
    std::string line(const std::string& backend) const;
};

class DemoTrialTest : public BothBackends {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The batch command on the trial's database, confirmations answered Yes.
    std::vector<std::string> cliArguments(const std::vector<std::string>& args);
    ProcessEnd cli(const std::vector<std::string>& args);
    std::unique_ptr<ChildProcess> startCli(const std::vector<std::string>& args,
                                           const std::string& streams);
    // Exports every pending order of `company`; the paths it printed.
    std::vector<std::string> exportAll(int company);
    // The planner twin's return file for an export's orders and customers files.
    std::string plan(const std::string& layout, const std::string& orders,
                     const std::string& customers, const std::string& out);

    long long count(const std::string& sql,
                    const std::vector<std::pair<std::string, Value>>& params = {});
    std::vector<double> numbers(const std::string& sql,
                                const std::vector<std::pair<std::string, Value>>& params = {});
    // What the database's own checks report (SQLite's integrity check of every schema file,
    // PostgreSQL's index checks), plus rows that point at rows that are not there; empty
    // when all is well.
    std::vector<std::string> integrityProblems();

    std::filesystem::path work_;
    std::filesystem::path exportRoot_;
    int streams_ = 0;  // numbers the files of each process's streams
};

// Wall time of a callable, for drawing kill moments over an unkilled run.
template <typename F>
std::chrono::microseconds timed(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

// The line of a program's output that holds `part`, or empty.
std::string lineWith(const std::string& text, const std::string& part);

}  // namespace nimbo::test
