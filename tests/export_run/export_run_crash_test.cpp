// An export killed at any moment (kill -9, a power cut): no file of the run is ever under its
// final name while its orders are pending, and the company's next "Gerar" finishes what the
// killed run left, so every order ends up in exactly one file and recorded once.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "core/errors.h"
#include "data/query.h"
#include "export_run_fixture.h"

namespace nimbo::test {
namespace {

using routing::OrderTab;
namespace fs = std::filesystem;

class ExportRunCrash : public ExportRunTest {
  protected:
    void SetUp() override {
        ExportRunTest::SetUp();
        if (IsSkipped()) return;
        setLayout(5.0);  // Roadnet: customers, orders and items files
    }

    // New pending orders for one trial.
    std::vector<double> newOrders(int n) {
        std::vector<double> out;
        for (int i = 0; i < n; ++i) {
            fx->addOrder({.sequencial = next_});
            out.push_back(next_++);
        }
        return out;
    }

    // Exports every pending order in a process of its own, as another workstation would;
    // `hook` may kill it at a step. Gives the child's pid.
    pid_t startChild(const std::function<void(const char*)>& hook) {
        const pid_t child = fork();
        if (child != 0) return child;
        auto db = testDatabase().openDatabase();
        ScriptedDialogs dialogs;
        dialogs.setDefaultConfirmation(true);
        NullProgress progress;
        routing::RoutingSession s(*db, dialogs, progress, {});
        s.selectCompany(1);
        s.setPeriod(dia(1), dia(31));
        s.setStepHook(hook);
        s.setActiveTab(OrderTab::Pendentes);
        s.openList(OrderTab::Pendentes);
        for (size_t row = 0; row < s.pedidos().rowCount(); ++row) s.pedidos().setTicked(row, true);
        const bool sent = routing::gerarPendentes(s).situacao ==
                          routing::ResultadoExportacao::Situacao::Concluida;
        _exit(sent ? 0 : 4);
    }

    std::set<double> recorded(const std::vector<double>& orders) {
        std::set<double> out;
        for (const std::string& row : statusRows()) {
            const double n = std::stod(row.substr(0, row.find('|')));
            if (std::find(orders.begin(), orders.end(), n) != orders.end()) out.insert(n);
        }
        return out;
    }

    // Order → the orders files under a final name that carry it.
    std::map<double, int> ordersInFinalFiles() const {
        std::map<double, int> found;
        for (const std::string& name : filesInFolder()) {
            if (!name.starts_with("Pedido-")) continue;
            std::istringstream lines(bytesOf(folder_ / name));
            for (std::string line; std::getline(lines, line);)
                ++found[std::stod(line.substr(0, line.find(';')))];
        }
        return found;
    }

    // What a killed run may leave: its files under their final names only with its orders
    // recorded. The recorded-but-not-yet-renamed state is the one left for the next run.
    void checkAfterKill(const std::vector<double>& orders) {
        const std::set<double> rec = recorded(orders);
        EXPECT_TRUE(rec.empty() || rec.size() == orders.size()) << rec.size();
        std::vector<std::string> finals;
        for (const std::string& name : filesInFolder())
            if (name[0] != '.') finals.push_back(name);
        if (rec.empty()) {
            EXPECT_EQ(finals, std::vector<std::string>{}) << "files out, orders pending";
        }
        for (const auto& [order, count] : ordersInFinalFiles())
            EXPECT_TRUE(rec.count(order)) << "order " << order << " in a file, not recorded";
    }

    // The next "Gerar" of the company (with whatever is still pending) finishes the killed
    // run's files: each order in one file, recorded, nothing left under a temporary name.
    void checkNextRunFinishes(const std::vector<double>& orders) {
        dialogs_.clear();
        openAndTick(OrderTab::Pendentes, orders);
        try {
            routing::gerarPendentes(*session_);
        } catch (const Abort&) {
            // Nothing was pending any more: the killed run recorded its orders.
        }
        EXPECT_EQ(recorded(orders).size(), orders.size());
        const auto inFiles = ordersInFinalFiles();
        for (double order : orders) {
            const auto it = inFiles.find(order);
            EXPECT_TRUE(it != inFiles.end() && it->second == 1) << "order " << order;
        }
        for (const std::string& name : filesInFolder()) EXPECT_NE(name[0], '.') << name;
        data::Query q(database(), "SELECT COUNT(*) FROM NIMBO_VEN.PUBLICACAO_ARQUIVO");
        q.open();
        EXPECT_EQ(q.field(0).asDouble(), 0);
        fs::remove_all(folder_);
    }

    double next_ = 1;
};

TEST_P(ExportRunCrash, KilledAtEveryStepLeavesNoFileWithoutItsOrders) {
    // Each step of the run's files, at each of its occurrences (three files).
    const std::pair<const char*, int> stops[] = {
        {"bloqueado", 1},  {"reservado", 1}, {"reservado", 2}, {"reservado", 3}, {"registrado", 1},
        {"confirmado", 1}, {"publicado", 1}, {"publicado", 2}, {"publicado", 3}, {"concluido", 1}};
    for (const auto& [step, occurrence] : stops) {
        SCOPED_TRACE(std::string(step) + " " + std::to_string(occurrence));
        const std::vector<double> orders = newOrders(3);
        int seen = 0;
        const pid_t child = startChild([&, step = step, occurrence = occurrence](const char* s) {
            if (std::string(s) == step && ++seen == occurrence) raise(SIGKILL);
        });
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed: " << status;
        checkAfterKill(orders);
        checkNextRunFinishes(orders);
    }
}

TEST_P(ExportRunCrash, KilledAtRandomMomentsLeavesNoFileWithoutItsOrders) {
    // How long a whole run takes here, to spread the kills over it.
    const auto start = std::chrono::steady_clock::now();
    {
        const std::vector<double> orders = newOrders(3);
        const pid_t child = startChild({});
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        checkNextRunFinishes(orders);
    }
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    std::mt19937 random(20261215);
    std::uniform_int_distribution<long long> when(0, whole.count());
    constexpr int kTrials = 12;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const std::vector<double> orders = newOrders(3);
        const pid_t child = startChild({});
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(when(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        checkAfterKill(orders);
        checkNextRunFinishes(orders);
    }
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(ExportRunCrash);

}  // namespace
}  // namespace nimbo::test
