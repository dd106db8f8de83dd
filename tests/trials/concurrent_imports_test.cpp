// Eight imports at once (eight processes of the batch command, as eight workstations or
// scheduled jobs would run them) of PathFind returns that share orders: each order in two of
// the files, the trips cut differently in each. Whatever the interleaving, no order ends on
// two manifests, no import leaves a return record it did not complete, and every process
// ends with its result or a message that says why.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <set>

#include "core/datetime.h"
#include "demo_trial.h"
#include "planner.h"
#include "return_writers.h"
#include "support/test_files.h"

namespace nimbo::test {
namespace {

class ConcurrentImports : public DemoTrialTest {};

// Texts that say a process ended without telling the user why.
bool endedBadly(const ProcessEnd& e) {
    for (const char* crash : {"AddressSanitizer", "runtime error:", "terminate called",
                              "LeakSanitizer", "Segmentation", "Abortado"})
        if (e.err.find(crash) != std::string::npos) return true;
    return e.killed() || (e.code != 0 && e.code != 1 && e.code != 2);
}

TEST_P(ConcurrentImports, EightImportsSharingOrdersAttachEachOrderOnce) {
    constexpr int kImports = 8;
    const int rounds = sizeFromEnvironment("NIMBO_TRIAL_ROUNDS", 2);

    std::string ordersFile, customersFile;
    for (const std::string& p : exportAll(3)) {
        if (p.find("REMESSA_PEDIDO") != std::string::npos) ordersFile = p;
        if (p.find("REMESSA_CLIENTE") != std::string::npos) customersFile = p;
    }
    ASSERT_FALSE(ordersFile.empty());
    const std::vector<planner::Pedido> pedidos = planner::lePedidos(ordersFile);
    const auto clientes = planner::leClientes(customersFile);
    const auto veiculos = planner::veiculosDoBanco(database());
    ASSERT_GE(pedidos.size(), static_cast<size_t>(kImports));

    const double base = static_cast<double>(
        count("SELECT MAX(ID_RETORNO_ROTEIRIZADOR) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR"));
    const std::vector<std::pair<std::string, Value>> b = {{"B", base}};

    TrialFigures f{.scenario = "concurrent-imports"};
    const size_t n = pedidos.size();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // File i: a quarter of the orders starting at its eighth, so each order is in two
        // files; trips of 3 to 10 stops, a different cut in each file and round.
        std::vector<std::string> files;
        std::vector<size_t> plannedOrders;
        for (int i = 0; i < kImports; ++i) {
            std::vector<planner::Pedido> part;
            for (size_t k = 0; k < std::max<size_t>(n / 4, 2); ++k)
                part.push_back(pedidos[(static_cast<size_t>(i) * n / kImports + k) % n]);
            const planner::Plano plano = planner::planeja(
                part, clientes, veiculos, {.maximoParadas = 3 + (i + round) % kImports});
            size_t planned = 0;
            for (const planner::Viagem& v : plano.viagens) planned += v.paradas.size();
            plannedOrders.push_back(planned);
            const std::filesystem::path file =
                work_ / ("retorno-" + std::to_string(round) + "-" + std::to_string(i) + ".txt");
            std::ofstream(file, std::ios::binary) << planner::escreveRetorno(
                plano, planner::LayoutRetorno::PathFind, DateTime::fromYmd(2024, 3, 12));
            files.push_back(file.string());
        }

        std::vector<std::unique_ptr<ChildProcess>> running;
        for (int i = 0; i < kImports; ++i)
            running.push_back(
                startCli({"import", "--company", "3", files[static_cast<size_t>(i)]},
                         "import-" + std::to_string(round) + "-" + std::to_string(i)));
        std::map<double, size_t> winners;  // return id → file
        bool unclear = false, failed = false;
        for (int i = 0; i < kImports; ++i) {
            const ProcessEnd e = running[static_cast<size_t>(i)]->wait();
            unclear = unclear || endedBadly(e);
            EXPECT_FALSE(endedBadly(e)) << e.code << " " << e.err;
            if (e.code == 0) {
                winners[std::stod(e.out.substr(0, e.out.find('\n')))] = static_cast<size_t>(i);
            } else if (e.code == 1) {
                // The orders another import attached are its inconsistencies, listed.
                EXPECT_TRUE(e.out.starts_with("SEQUENCIAL_PEDIDO,PLACA,DESCRICAO_INCONSISTENCIA"))
                    << e.out << e.err;
            } else {
                failed = true;
                ADD_FAILURE() << "import " << i << " failed: " << e.err;
            }
        }
        ++f.trials;
        EXPECT_GE(winners.size(), 1u);

        f.add("integrity_failures", !integrityProblems().empty());
        EXPECT_EQ(integrityProblems(), std::vector<std::string>{});
        f.add("unclear_endings", unclear);
        f.add("failed_imports", failed);
        const long long twice = count(
            "SELECT COUNT(*) FROM (SELECT SEQUENCIAL_PEDIDO FROM"
            " NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE ID_RETORNO_ROTEIRIZADOR > :B"
            " GROUP BY SEQUENCIAL_PEDIDO HAVING COUNT(*) > 1) X",
            b);
        // An order whose manifest is not the one its return-order row names.
        const long long elsewhere = count(
            "SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO X"
            " JOIN NIMBO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = X.SEQUENCIAL_PEDIDO"
            " LEFT JOIN NIMBO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"
            " WHERE X.ID_RETORNO_ROTEIRIZADOR > :B AND (R.ID_RETORNO_ROTEIRIZADOR IS NULL"
            " OR R.ID_RETORNO_ROTEIRIZADOR <> X.ID_RETORNO_ROTEIRIZADOR)",
            b);
        f.add("attached_twice", twice + elsewhere > 0);
        EXPECT_EQ(twice, 0);
        EXPECT_EQ(elsewhere, 0);
        // One return record per import that said it completed, each with every order of its
        // file.
        const std::vector<double> returns = numbers(
            "SELECT ID_RETORNO_ROTEIRIZADOR FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR"
            " WHERE ID_RETORNO_ROTEIRIZADOR > :B",
            b);
        f.add("duplicate_return_records", returns.size() != winners.size());
        EXPECT_EQ(returns.size(), winners.size());
        bool partial = false;
        for (double id : returns) {
            const auto w = winners.find(id);
            const long long rows = count(
                "SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"
                " WHERE ID_RETORNO_ROTEIRIZADOR = :R",
                {{"R", id}});
            if (w == winners.end() || rows != static_cast<long long>(plannedOrders[w->second]))
                partial = true;
        }
        const long long empty = count(
            "SELECT COUNT(*) FROM NIMBO_VEN.ROMANEIO R WHERE R.ID_RETORNO_ROTEIRIZADOR > :B"
            " AND NOT EXISTS (SELECT 1 FROM NIMBO_VEN.PEDIDO P"
            " WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO)",
            b);
        f.add("partial_imports", partial || empty > 0);
        EXPECT_FALSE(partial);
        EXPECT_EQ(empty, 0);

        for (double id : returns) {
            const ProcessEnd u = cli({"returns", "undo", std::to_string(static_cast<long>(id))});
            ASSERT_EQ(u.code, 0) << u.out << u.err;
        }
    }
    const std::string backend = GetParam() == BackendKind::SQLite ? "SQLite" : "PostgreSQL";
    std::cout << f.line(backend) << std::endl;
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(ConcurrentImports);

}  // namespace
}  // namespace nimbo::test
