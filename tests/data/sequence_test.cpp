// Sequence values are handed out once: not again after the transaction that asked for them
// rolls back, and not to another process working on the same database at the same time.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "data/query.h"
#include "data/shared_routines.h"
#include "support/test_database.h"

using namespace nimbo;
using namespace nimbo::data;

namespace {

const char* const kSequence = "NIMBO_VEN.SQ_RETORNO_ROTEIRIZADOR";

class SequenceTest : public nimbo::test::BothBackends {
  protected:
    double next() { return ProximoSequencial(database(), kSequence); }
};

TEST_P(SequenceTest, ValuesOfARolledBackTransactionAreNeverHandedOutAgain) {
    std::set<double> seen;
    auto take = [&](double v) {
        EXPECT_TRUE(seen.insert(v).second) << "value " << v << " handed out twice";
        return v;
    };
    const double before = take(next());

    database().startTransaction();
    double last = before;
    for (int i = 0; i < 40; ++i) {
        const double v = take(next());
        EXPECT_GT(v, last) << "values of one session grow";
        last = v;
    }
    database().rollback();

    // A rolled-back savepoint inside a transaction that commits.
    database().startTransaction();
    executeSql(database(), "SAVEPOINT antes_do_valor");
    take(next());
    executeSql(database(), "ROLLBACK TO SAVEPOINT antes_do_valor");
    take(next());
    database().commit();

    // After all that, outside any transaction, one at a time.
    const double a = take(next()), b = take(next());
    EXPECT_GT(a, last);
    EXPECT_EQ(b, a + 1) << "outside a transaction no value is skipped";
}

TEST_P(SequenceTest, ProcessesDrawingAtOnceNeverShareAValue) {
    constexpr int kProcesses = 3, kRounds = 12, kPerRound = 15;
    const std::string location = testDatabase().location();
    const BackendKind kind = GetParam();
    std::vector<std::pair<pid_t, int>> children;
    for (int p = 0; p < kProcesses; ++p) {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(out[0]);
            int code = 0;
            try {
                Database db;
                db.adoptOwn(kind == BackendKind::SQLite ? openSqliteFolder(location, false)
                                                        : connectPostgres(location));
                std::string lines;
                for (int round = 0; round < kRounds; ++round) {
                    // Some values inside transactions that commit or roll back, one
                    // outside: the batch command and the window as they run side by side.
                    db.startTransaction();
                    for (int i = 0; i < kPerRound; ++i)
                        lines += decimalText(ProximoSequencial(db, kSequence)) + "\n";
                    if ((round + p) % 2 == 0)
                        db.rollback();
                    else
                        db.commit();
                    lines += decimalText(ProximoSequencial(db, kSequence)) + "\n";
                }
                if (write(out[1], lines.data(), lines.size()) != static_cast<ssize_t>(lines.size()))
                    code = 2;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "child %d: %s\n", p, e.what());
                code = 1;
            }
            close(out[1]);
            _exit(code);
        }
        close(out[1]);
        children.emplace_back(pid, out[0]);
    }
    std::vector<double> values;
    for (auto& [pid, fd] : children) {
        std::string text;
        char buf[4096];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
        close(fd);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a drawing process failed";
        for (size_t pos = 0, end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1)
            values.push_back(std::stod(text.substr(pos, end - pos)));
    }
    ASSERT_EQ(values.size(), static_cast<size_t>(kProcesses * kRounds * (kPerRound + 1)));
    std::sort(values.begin(), values.end());
    EXPECT_EQ(std::adjacent_find(values.begin(), values.end()), values.end())
        << "a value was handed out twice";
    // And this session, which drew nothing so far, goes on after all of them.
    EXPECT_GT(ProximoSequencial(database(), kSequence), values.back());
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(SequenceTest);

}  // namespace
