// Four retrievals of the Ravex routes at once (four processes of the batch command, as four
// workstations pressing "Processar Retorno"), against the Ravex twin, round after round with
// new routes: every order ends on one manifest, each route has one manifest and one return
// record, no manifest is left empty, and every process ends with its lines and exit code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "child_process.h"
#include "demo_trial.h"
#include "monitoring_fixture.h"

namespace nimbo::test {
namespace {

namespace fs = std::filesystem;
using Route = fake::RavexTwin::Route;

class ConcurrentRetrievals : public MonitoringTest {
  protected:
    void SetUp() override {
        MonitoringTest::SetUp();
        if (IsSkipped()) return;
        work_ =
            fs::temp_directory_path() / ("nimbo-trials-ravex-" + std::to_string(::getpid()) + "-" +
                                         (GetParam() == BackendKind::SQLite ? "sqlite" : "pg"));
        fs::remove_all(work_);
        fs::create_directories(work_);
    }
    void TearDown() override {
        std::error_code ec;
        if (!work_.empty()) fs::remove_all(work_, ec);
        MonitoringTest::TearDown();
    }
    long long count(const std::string& sql) {
        const Value v = value(sql);
        return v.isNull() ? 0 : static_cast<long long>(v.asDouble());
    }
    std::vector<std::string> routesCommand() {
        return {GetParam() == BackendKind::SQLite ? "--db" : "--pg",
                testDatabase().location(),
                "ravex",
                "routes",
                "--company",
                "1"};
    }
    fs::path work_;

    // Rounds of four retrievals at once, each round with routes of its own; asserts what must
    // hold whatever the interleaving and gives the figures.
    TrialFigures retrieveInRounds();
};

TrialFigures ConcurrentRetrievals::retrieveInRounds() {
    constexpr int kRetrievals = 4, kRoutes = 3, kStops = 3;
    const int rounds = sizeFromEnvironment("NIMBO_TRIAL_ROUNDS", 2);
    const char* const plates[] = {"DEF5G67", "GHI-8901", "ABC-1234"};
    TrialFigures f{.scenario = "concurrent-ravex-retrievals"};
    double pedido = 1000;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A twin that knows only this round's routes, planned for the day after the last
        // retrieval.
        restoreSettings();
        setPointer("obterRotas", DateTime::fromYmd(2024, 3, 11, 8, 0, 0));
        for (int r = 0; r < kRoutes; ++r) {
            Route route{.id = std::to_string(90000 + round * 10 + r),
                        .placa = plates[r],
                        .distanciaMetros = 1500,
                        .data = "2024-03-11T14:00:00.000Z"};
            for (int s = 0; s < kStops; ++s) {
                ++pedido;
                orders().addOrder({.sequencial = pedido, .itens = {{.produto = "P10"}}});
                route.paradas.push_back({std::to_string(static_cast<long>(pedido)), s + 1});
            }
            twin().addRoute(route);
        }

        std::vector<std::unique_ptr<ChildProcess>> running;
        for (int i = 0; i < kRetrievals; ++i)
            running.push_back(std::make_unique<ChildProcess>(
                NIMBO_CLI_PATH, routesCommand(),
                work_ / ("routes-" + std::to_string(round) + "-" + std::to_string(i))));
        int whole = 0;
        bool unclear = false;
        for (auto& p : running) {
            const ProcessEnd e = p->wait();
            // 0: every route processed; 1: stopped, with a red line that says why.
            const bool clear = (e.code == 0 && e.out.find("[vermelho]") == std::string::npos) ||
                               (e.code == 1 && e.out.find("[vermelho]") != std::string::npos);
            unclear = unclear || !clear;
            EXPECT_TRUE(clear) << "exit " << e.code << "\n" << e.out << e.err;
            whole += e.code == 0 ? 1 : 0;
        }
        ++f.trials;
        EXPECT_GE(whole, 1);
        f.add("unclear_endings", unclear);

        const long long twice = count(
            "SELECT COUNT(*) FROM (SELECT SEQUENCIAL_PEDIDO FROM"
            " NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO GROUP BY SEQUENCIAL_PEDIDO"
            " HAVING COUNT(*) > 1) X");
        const long long attached = count(
            "SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO P JOIN NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO X"
            " ON X.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
            " JOIN NIMBO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"
            " AND R.ID_RETORNO_ROTEIRIZADOR = X.ID_RETORNO_ROTEIRIZADOR");
        const long long expected = static_cast<long long>((round + 1) * kRoutes * kStops);
        f.add("attached_twice", twice > 0);
        f.add("orders_not_attached", attached != expected);
        EXPECT_EQ(twice, 0);
        EXPECT_EQ(attached, expected);
        const long long duplicateReturns =
            count("SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR") -
            static_cast<long long>((round + 1) * kRoutes);
        f.add("duplicate_return_records", duplicateReturns != 0);
        EXPECT_EQ(duplicateReturns, 0);
        const long long routeManifests = count(
            "SELECT COUNT(*) FROM (SELECT ID_INTEGRACAO_RAVEX FROM NIMBO_VEN.ROMANEIO"
            " GROUP BY ID_INTEGRACAO_RAVEX HAVING COUNT(*) > 1) X");
        const long long empty = count(
            "SELECT COUNT(*) FROM NIMBO_VEN.ROMANEIO R WHERE NOT EXISTS (SELECT 1 FROM"
            " NIMBO_VEN.PEDIDO P WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO)");
        f.add("routes_with_two_manifests", routeManifests > 0);
        f.add("empty_manifests", empty > 0);
        EXPECT_EQ(routeManifests, 0);
        EXPECT_EQ(empty, 0);
        // A route stored twice never splits its orders between its manifests.
        const long long split = count(
            "SELECT COUNT(*) FROM (SELECT R.ID_INTEGRACAO_RAVEX FROM NIMBO_VEN.PEDIDO P"
            " JOIN NIMBO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"
            " GROUP BY R.ID_INTEGRACAO_RAVEX HAVING COUNT(DISTINCT R.SEQUENCIAL_ROMANEIO) > 1) X");
        f.add("routes_split", split > 0);
        EXPECT_EQ(split, 0);
    }
    const std::string backend = GetParam() == BackendKind::SQLite ? "SQLite" : "PostgreSQL";
    std::cout << f.line(backend) << std::endl;
    return f;
}

TEST_P(ConcurrentRetrievals, FourRetrievalsAtOnceStoreEachRouteOnce) {
    retrieveInRounds();
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(ConcurrentRetrievals);

}  // namespace
}  // namespace nimbo::test
