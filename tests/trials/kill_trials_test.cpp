// kill -9 at random moments of the batch command's import of a PathFind return and of a
// Roadnet export, on the demo database: after each kill the database passes its integrity
// checks, the import is all or nothing, nothing is attached twice, no file is under a final
// name whose orders are not recorded and no recorded order is without its file; the next
// clean run completes the job. The moments are drawn uniformly over an unkilled run.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "demo_trial.h"
#include "support/test_files.h"

namespace nimbo::test {
namespace {

namespace fs = std::filesystem;

class KillTrials : public DemoTrialTest {
  protected:
    int trials() const { return sizeFromEnvironment("NIMBO_TRIALS", 3); }

    // Starts `args`, kills it after a moment drawn over `whole`; whether the kill came
    // before the end (an exit is checked as a normal end). A run that ended before its moment
    // took at most that long: later moments are drawn over that, so that a first run timed
    // on a busy machine does not leave most of the moments after the end.
    bool killedAtRandom(const std::vector<std::string>& args, std::chrono::microseconds& whole,
                        int trial) {
        auto child = startCli(args, "trial-" + std::to_string(trial));
        std::uniform_int_distribution<long long> draw(0, whole.count());
        const std::chrono::microseconds when(draw(random_));
        std::this_thread::sleep_for(when);
        child->kill9();
        const ProcessEnd end = child->wait();
        if (!end.killed()) {
            EXPECT_EQ(end.code, 0) << end.out << end.err;
            whole = std::max(when, std::chrono::microseconds(1000));
        }
        return end.killed();
    }

    void report(const TrialFigures& f) {
        const std::string backend = GetParam() == BackendKind::SQLite ? "SQLite" : "PostgreSQL";
        std::cout << f.line(backend) << std::endl;
        for (const auto& [name, n] : f.counts) EXPECT_EQ(n, 0) << name;
    }

    void checkIntegrity(TrialFigures& f) {
        const std::vector<std::string> problems = integrityProblems();
        f.add("integrity_failures", !problems.empty());
        EXPECT_EQ(problems, std::vector<std::string>{});
    }

    std::mt19937 random_{20261215};
};

// ---- import ----------------------------------------------------------------------------

class ImportState {
  public:
    long long returns, manifests, rows, distinctRows, attached, withoutRow;
};

TEST_P(KillTrials, ImportKilledAtRandomMomentsIsAllOrNothing) {
    // Company 3 plans with PathFind: its pending orders exported and planned by the twin.
    std::string orders, customers;
    for (const std::string& p : exportAll(3)) {
        if (p.find("REMESSA_PEDIDO") != std::string::npos) orders = p;
        if (p.find("REMESSA_CLIENTE") != std::string::npos) customers = p;
    }
    ASSERT_FALSE(orders.empty());
    const std::string file = plan("pathfind", orders, customers, (work_ / "retorno.txt").string());
    const std::vector<std::string> import = {"import", "--company", "3", file};
    const double base = static_cast<double>(
        count("SELECT MAX(ID_RETORNO_ROTEIRIZADOR) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR"));
    const std::vector<std::pair<std::string, Value>> b = {{"B", base}};

    // What the trial's imports left: returns, manifests, return-order rows, orders attached
    // to those manifests, and such orders without a return-order row of the same return.
    auto state = [&] {
        return ImportState{
            count("SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR"
                  " WHERE ID_RETORNO_ROTEIRIZADOR > :B",
                  b),
            count("SELECT COUNT(*) FROM NIMBO_VEN.ROMANEIO WHERE ID_RETORNO_ROTEIRIZADOR > :B", b),
            count("SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"
                  " WHERE ID_RETORNO_ROTEIRIZADOR > :B",
                  b),
            count("SELECT COUNT(DISTINCT SEQUENCIAL_PEDIDO) FROM"
                  " NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE ID_RETORNO_ROTEIRIZADOR > :B",
                  b),
            count("SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO P JOIN NIMBO_VEN.ROMANEIO R"
                  " ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"
                  " WHERE R.ID_RETORNO_ROTEIRIZADOR > :B",
                  b),
            count("SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO P JOIN NIMBO_VEN.ROMANEIO R"
                  " ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"
                  " WHERE R.ID_RETORNO_ROTEIRIZADOR > :B AND NOT EXISTS (SELECT 1 FROM"
                  " NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO X"
                  " WHERE X.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
                  " AND X.ID_RETORNO_ROTEIRIZADOR = R.ID_RETORNO_ROTEIRIZADOR)",
                  b)};
    };
    // Back to before the import, through the undo the users have.
    auto undo = [&] {
        for (double id : numbers("SELECT ID_RETORNO_ROTEIRIZADOR FROM"
                                 " NIMBO_VEN.RETORNO_ROTEIRIZADOR"
                                 " WHERE ID_RETORNO_ROTEIRIZADOR > :B",
                                 b)) {
            const ProcessEnd u = cli({"returns", "undo", std::to_string(static_cast<long>(id))});
            ASSERT_EQ(u.code, 0) << u.out << u.err;
        }
        const ImportState s = state();
        ASSERT_EQ(s.returns + s.manifests + s.rows + s.attached, 0);
    };

    // An unkilled run: how long it takes and how many orders it attaches.
    ProcessEnd whole;
    auto duration = timed([&] { whole = cli(import); });
    ASSERT_EQ(whole.code, 0) << whole.out << whole.err;
    const long long planned = state().attached;
    ASSERT_GT(planned, 0);
    std::cout << "import of " << planned << " orders: " << duration.count() / 1000 << " ms"
              << std::endl;
    undo();
    ASSERT_FALSE(HasFatalFailure());

    TrialFigures f{.scenario = "import"};
    for (int trial = 0; trial < trials(); ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        ++f.trials;
        f.killed += killedAtRandom(import, duration, trial) ? 1 : 0;
        checkIntegrity(f);
        const ImportState s = state();
        const bool none = s.returns + s.manifests + s.rows + s.attached == 0;
        const bool complete = s.returns == 1 && s.rows == planned && s.distinctRows == planned &&
                              s.attached == planned && s.withoutRow == 0;
        f.add("partial_imports", !none && !complete);
        f.add("attached_twice", s.rows != s.distinctRows);
        f.add("duplicate_returns", s.returns > 1);
        f.add("attached_without_return_row", s.withoutRow > 0);
        EXPECT_TRUE(none || complete) << s.returns << " returns, " << s.manifests << " manifests, "
                                      << s.rows << " rows, " << s.attached << " attached";

        // The next run imports what the killed one did not; after a committed import it finds
        // every order on its manifest and imports nothing.
        const ProcessEnd next = cli(import);
        const ImportState after = state();
        const bool completed = next.code == (none ? 0 : 1) && after.returns == 1 &&
                               after.rows == planned && after.attached == planned &&
                               after.withoutRow == 0;
        f.add("not_completed", !completed);
        EXPECT_TRUE(completed) << "exit " << next.code << ": " << next.err;
        undo();
        if (HasFatalFailure()) break;
    }
    report(f);
}

// ---- export ----------------------------------------------------------------------------

// Order → how many lines of the Roadnet orders files carry it, final or temporary names.
struct OrdersInFiles {
    std::map<double, int> final, temporary;
    bool anyFinalFile = false;
};

OrdersInFiles ordersInFiles(const fs::path& folder) {
    OrdersInFiles found;
    for (const std::string& name : filesIn(folder)) {
        const bool temporary = name[0] == '.';
        if (!temporary) found.anyFinalFile = true;
        if (!name.starts_with(temporary ? ".Pedido-" : "Pedido-")) continue;
        std::istringstream lines(bytesOf(folder / name));
        for (std::string line; std::getline(lines, line);)
            if (line.find(';') != std::string::npos)
                ++(temporary ? found.temporary
                             : found.final)[std::stod(line.substr(0, line.find(';')))];
    }
    return found;
}

TEST_P(KillTrials, ExportKilledAtRandomMomentsLeavesNoFileWithoutItsOrders) {
    // Company 5 plans with Roadnet: customers, orders and products files.
    const fs::path folder = exportRoot_ / "5";
    const std::vector<std::string> exportRun = {"export",     "--company", "5",          "--from",
                                                "01/01/2000", "--to",      "31/12/2099", "--all"};
    const double base = static_cast<double>(
        count("SELECT MAX(ID_PEDIDO_INTEGRACAO) FROM NIMBO_VEN.PEDIDO_INTEGRACAO"));
    const std::vector<std::pair<std::string, Value>> b = {{"B", base}};
    auto recorded = [&] {
        const std::vector<double> n = numbers(
            "SELECT SEQUENCIAL_PEDIDO FROM NIMBO_VEN.PEDIDO_INTEGRACAO"
            " WHERE ID_PEDIDO_INTEGRACAO > :B",
            b);
        return std::set<double>(n.begin(), n.end());
    };
    // Back to the orders pending and no file.
    auto reset = [&] {
        exec("DELETE FROM NIMBO_VEN.PEDIDO_INTEGRACAO WHERE ID_PEDIDO_INTEGRACAO > :B", b);
        for (const std::string& name : filesIn(folder)) fs::remove(folder / name);
    };

    ProcessEnd whole;
    auto duration = timed([&] { whole = cli(exportRun); });
    ASSERT_EQ(whole.code, 0) << whole.out << whole.err;
    const std::set<double> orders = recorded();
    ASSERT_FALSE(orders.empty());
    std::cout << "export of " << orders.size() << " orders: " << duration.count() / 1000 << " ms"
              << std::endl;
    reset();

    TrialFigures f{.scenario = "export"};
    for (int trial = 0; trial < trials(); ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        ++f.trials;
        f.killed += killedAtRandom(exportRun, duration, trial) ? 1 : 0;
        checkIntegrity(f);
        const std::set<double> rec = recorded();
        const OrdersInFiles files = ordersInFiles(folder);
        f.add("partial_records", !rec.empty() && rec != orders);
        bool fileWithoutOrders = rec.empty() && files.anyFinalFile;
        for (const auto& [order, n] : files.final)
            if (!rec.count(order)) fileWithoutOrders = true;
        bool orderWithoutFile = false;
        for (double order : rec)
            if (!files.final.count(order) && !files.temporary.count(order)) orderWithoutFile = true;
        f.add("files_without_recorded_orders", fileWithoutOrders);
        f.add("recorded_orders_without_file", orderWithoutFile);
        EXPECT_FALSE(fileWithoutOrders || orderWithoutFile)
            << rec.size() << " recorded; files: " << ::testing::PrintToString(filesIn(folder));

        // The next run sends what is still pending, or (nothing pending) publishes the files
        // the killed run recorded.
        const ProcessEnd next = cli(exportRun);
        const OrdersInFiles after = ordersInFiles(folder);
        bool completed = (next.code == 0 || (next.code == 1 && rec == orders)) &&
                         recorded() == orders && after.temporary.empty() &&
                         after.final.size() == orders.size() &&
                         count("SELECT COUNT(*) FROM NIMBO_VEN.PUBLICACAO_ARQUIVO") == 0;
        for (const auto& [order, n] : after.final) completed = completed && n == 1;
        for (const std::string& name : filesIn(folder)) completed = completed && name[0] != '.';
        f.add("not_completed", !completed);
        EXPECT_TRUE(completed) << "exit " << next.code << ": " << next.err
                               << ::testing::PrintToString(filesIn(folder));
        reset();
    }
    report(f);
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(KillTrials);

}  // namespace
}  // namespace nimbo::test
