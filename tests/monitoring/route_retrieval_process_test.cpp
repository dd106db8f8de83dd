// The route retrieval run by the batch command in processes of their own: killed (kill -9)
// at any moment, it leaves each route whole or absent, and the next run completes the
// window; started at once on several workstations, it stores each route once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "monitoring/integration_registry.h"
#include "monitoring_fixture.h"

extern char** environ;

namespace nimbo::test {
namespace {

using Route = fake::RavexTwin::Route;

class RouteRetrievalProcessTest : public MonitoringTest {
  protected:
    static constexpr int kRoutes = 16;
    static constexpr int kOrdersPerRoute = 5;
    const DateTime ponteiro = DateTime::fromYmd(2024, 3, 11, 8, 0, 0);

    void SetUp() override {
        MonitoringTest::SetUp();
        if (IsSkipped()) return;
        // Orders 2.. planned on the vehicles the twin knows by plate, order 1 left out.
        const char* const placas[] = {"DEF5G67", "GHI 8901", "ABC-1234"};
        double pedido = 1;
        for (int r = 0; r < kRoutes; ++r) {
            Route route{.id = std::to_string(70000 + r),
                        .placa = placas[r % 3],
                        .distanciaMetros = 12500,
                        .data = "2024-03-11T14:00:00.000Z"};
            for (int o = 1; o <= kOrdersPerRoute; ++o) {
                orders().addOrder({.sequencial = ++pedido, .itens = {{.produto = "P10"}}});
                route.paradas.push_back({std::to_string(static_cast<long>(pedido)), o});
            }
            twin().addRoute(std::move(route));
        }
        forgetRetrieved();
    }

    // Back to routes not retrieved yet.
    void forgetRetrieved() {
        exec("UPDATE NIMBO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL");
        exec("DELETE FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO");
        exec("DELETE FROM NIMBO_VEN.ROMANEIO");
        exec("DELETE FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR");
        exec("DELETE FROM NIMBO_MAT.INTEGRACAO_LOG");
        setPointer("obterRotas", ponteiro);
    }

    // `nimbo-roteirizacao ravex routes` started as another workstation would; its output is
    // not needed.
    pid_t startRetrieval() {
        const std::string where = GetParam() == BackendKind::SQLite ? "--db" : "--pg";
        const std::string location = testDatabase().location();
        std::vector<std::string> args = {NIMBO_CLI_PATH, where,       location, "ravex",
                                         "routes",       "--company", "1"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, NIMBO_CLI_PATH, &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        return rc == 0 ? pid : -1;
    }

    // Waits for the command; its exit code (-1 when it did not exit by itself).
    static int finish(pid_t pid) {
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return -2;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    long long count(const std::string& sql) { return value(sql).asInt(); }

    // What any moment may leave: routes stored whole, each once.
    void expectWholeRoutes() {
        // No manifest without its orders (every route here has orders that pass the checks).
        EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.ROMANEIO R WHERE NOT EXISTS (SELECT 1"
                        " FROM NIMBO_VEN.PEDIDO P"
                        " WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO)"),
                  0);
        // A route on one manifest at most.
        EXPECT_EQ(count("SELECT COUNT(*) - COUNT(DISTINCT ID_INTEGRACAO_RAVEX)"
                        " FROM NIMBO_VEN.ROMANEIO"),
                  0);
        // No return record without its manifest, no manifest without its return record.
        EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR T WHERE NOT EXISTS"
                        " (SELECT 1 FROM NIMBO_VEN.ROMANEIO R"
                        " WHERE R.ID_RETORNO_ROTEIRIZADOR = T.ID_RETORNO_ROTEIRIZADOR)"),
                  0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.ROMANEIO R WHERE NOT EXISTS (SELECT 1"
                        " FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR T"
                        " WHERE T.ID_RETORNO_ROTEIRIZADOR = R.ID_RETORNO_ROTEIRIZADOR)"),
                  0);
        // No order on two manifests: one return-order row per order, naming the manifest
        // the order is on, and a stored route carries all its orders.
        EXPECT_EQ(count("SELECT COUNT(*) - COUNT(DISTINCT SEQUENCIAL_PEDIDO)"
                        " FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"),
                  0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO X"
                        " JOIN NIMBO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = X.SEQUENCIAL_PEDIDO"
                        " JOIN NIMBO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO ="
                        " P.SEQUENCIAL_ROMANEIO"
                        " AND R.ID_RETORNO_ROTEIRIZADOR = X.ID_RETORNO_ROTEIRIZADOR"),
                  count("SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO"
                        " WHERE SEQUENCIAL_ROMANEIO IS NOT NULL"));
        EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO"
                        " WHERE SEQUENCIAL_ROMANEIO IS NOT NULL"),
                  kOrdersPerRoute * count("SELECT COUNT(*) FROM NIMBO_VEN.ROMANEIO"));
    }

    // Every planned order attached once, each route on its own manifest, the window moved.
    void expectWindowComplete() {
        expectWholeRoutes();
        EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.ROMANEIO"), kRoutes);
        EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO IS NOT"
                        " NULL"),
                  kRoutes * kOrdersPerRoute);
        EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1"
                        " AND SEQUENCIAL_ROMANEIO IS NOT NULL"),
                  0);
        EXPECT_NE(value("SELECT PONTEIRO_INTEGRACAO FROM NIMBO_MAT.INTEGRACAO_RECURSO"
                        " WHERE NOME_RECURSO = 'obterRotas'")
                      .asString(),
                  monitoring::textoPonteiro(ponteiro));
    }
};

TEST_P(RouteRetrievalProcessTest, KilledAtAnyMomentLeavesWholeRoutesAndTheNextRunCompletes) {
    // How long a whole run takes here, to spread the kills over it.
    const auto start = std::chrono::steady_clock::now();
    const pid_t first = startRetrieval();
    ASSERT_GT(first, 0);
    ASSERT_EQ(finish(first), 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    expectWindowComplete();

    // Half the kills at a random moment of the run (starting, asking, storing, closing),
    // half once a random number of routes is stored, so some surely meet it halfway.
    std::mt19937 random(20261215);
    std::uniform_int_distribution<long long> when(0, whole.count());
    std::uniform_int_distribution<int> routesBefore(1, kRoutes - 1);
    constexpr int kTrials = 6;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        forgetRetrieved();
        const pid_t child = startRetrieval();
        ASSERT_GT(child, 0);
        if (trial % 2 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(when(random)));
        } else {
            const int stored = routesBefore(random);
            while (count("SELECT COUNT(*) FROM NIMBO_VEN.ROMANEIO") < stored &&
                   waitpid(child, nullptr, WNOHANG) == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        kill(child, SIGKILL);
        finish(child);
        expectWholeRoutes();

        const pid_t next = startRetrieval();
        ASSERT_GT(next, 0);
        EXPECT_EQ(finish(next), 0);
        expectWindowComplete();
    }
}

TEST_P(RouteRetrievalProcessTest, RetrievalsStartedAtOnceStoreEachRouteOnce) {
    constexpr int kWorkstations = 3;
    std::vector<pid_t> workstations;
    for (int w = 0; w < kWorkstations; ++w) workstations.push_back(startRetrieval());
    for (pid_t pid : workstations) {
        ASSERT_GT(pid, 0);
        EXPECT_EQ(finish(pid), 0);
    }
    expectWindowComplete();
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(RouteRetrievalProcessTest);

}  // namespace
}  // namespace nimbo::test
