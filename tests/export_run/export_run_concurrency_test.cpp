// Several exports of one company at the same moment (other workstations, the batch command
// from cron while someone clicks "Gerar"): each order reaches the planner in exactly one file
// and is recorded once, and every run either sends or stops with a message that says why.
#include <latch>
#include <map>
#include <sstream>
#include <thread>

#include "core/errors.h"
#include "data/query.h"
#include "export_run_fixture.h"

namespace nimbo::test {
namespace {

using routing::OrderTab;
using Situacao = routing::ResultadoExportacao::Situacao;
namespace fs = std::filesystem;

// Prefixes of the only two messages a run that stops on a rule may show; each such run must show
// exactly one of them.
const char* const kJaEnviados = "Os pedidos selecionados já foram enviados por outra exportação";
const char* const kOutraEmAndamento = "OPERAÇÃO NÃO PERMITIDA! Outra exportação de pedidos";

// A workstation: its own connection, dialogs and session, the pending list open and every
// order ticked.
struct Estacao {
    // Everything is set up in the constructor, before any thread starts: the station's own
    // connection on the shared server clock, every question answered yes, company 1 over days 1 to
    // 31, and the pending list opened with all its rows ticked.
    Estacao(const TestDatabase& tdb, const Clock& clock) : db(tdb.openDatabase()) {
        db->setServerClock(&clock);
        dialogs.setDefaultConfirmation(true);
        session = std::make_unique<routing::RoutingSession>(*db, dialogs, progress,
                                                            routing::RoutingFeatures{});
        session->selectCompany(1);
        session->setPeriod(dia(1), dia(31));
        session->setActiveTab(OrderTab::Pendentes);
        session->openList(OrderTab::Pendentes);
        for (size_t row = 0; row < session->pedidos().rowCount(); ++row)
            session->pedidos().setTicked(row, true);
    }
    // "C" sent, "F" failed, "A" stopped on a rule.
    std::string gera() {
        try {
            // Any result other than Concluida counts as "F", and an Abort thrown by a rule as "A".
            return routing::gerarPendentes(*session).situacao == Situacao::Concluida ? "C" : "F";
        } catch (const Abort&) {
            return "A";
        }
    }

    // Members are destroyed in reverse order, so the session, which is built on the connection,
    // dialogs and progress, goes before all three.
    std::unique_ptr<data::Database> db;
    ScriptedDialogs dialogs;
    NullProgress progress;
    std::unique_ptr<routing::RoutingSession> session;
};

class ExportRunConcurrency : public ExportRunTest {
  protected:
    // Order number → names of the orders files that carry it.
    std::map<double, std::vector<std::string>> ordersInFiles(const std::string& prefix,
                                                             bool roadnet) const {
        // Maps each order number to every file whose name starts with the prefix and carries it,
        // so a duplicate shows up as a list longer than one.
        std::map<double, std::vector<std::string>> found;
        for (const std::string& name : filesInFolder()) {
            if (!name.starts_with(prefix)) continue;
            std::istringstream lines(bytesOf(folder_ / name));
            for (std::string line; std::getline(lines, line);) {
                const std::string field =
                    roadnet ? line.substr(0, line.find(';')) : line.substr(15, 15);
                found[std::stod(field)].push_back(name);
            }
        }
        return found;
    }
};

TEST_P(ExportRunConcurrency, FourRunsAtOnceSendEachOrderOnce) {
    constexpr int kRuns = 4, kRounds = 3, kOrders = 5;
    struct Layout {
        double codigo;
        const char* ordersFile;
        bool roadnet;
    };
    // Two layouts, each with its orders file prefix and the way its lines are read.
    const Layout layouts[] = {{5.0, "Pedido-", true}, {1.0, "PED", false}};
    // Numbering continues across layouts, so no order number repeats and the rows of the earlier
    // layout can be told apart later.
    double next = 1;
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.codigo);
        // The folder is emptied for each layout, so only that layout's files are counted.
        fs::remove_all(folder_);
        setLayout(layout.codigo);
        std::vector<double> sent;
        for (int round = 0; round < kRounds; ++round) {
            for (int i = 0; i < kOrders; ++i) {
                fx->addOrder({.sequencial = next});
                sent.push_back(next++);
            }
            // Each station opens its list and ticks it sequentially, before the threads start, so
            // all four stations hold the same pending orders when they race.
            std::vector<std::unique_ptr<Estacao>> estacoes;
            for (int i = 0; i < kRuns; ++i)
                estacoes.push_back(std::make_unique<Estacao>(testDatabase(), serverClock_));
            std::vector<std::string> outcomes(kRuns);
            // The latch lets the four runs start only once every thread has arrived.
            std::latch start(kRuns);
            std::vector<std::thread> threads;
            for (int i = 0; i < kRuns; ++i)
                threads.emplace_back([&, i] {
                    start.arrive_and_wait();
                    outcomes[i] = estacoes[i]->gera();
                });
            for (std::thread& t : threads) t.join();

            int concluded = 0;
            for (int i = 0; i < kRuns; ++i) {
                const auto errors = estacoes[i]->dialogs.texts(ScriptedDialogs::Kind::Error);
                if (outcomes[i] == "C") {
                    ++concluded;
                    EXPECT_TRUE(errors.empty()) << errors.front();
                    continue;
                }
                // A run that does not finish must have stopped on a rule: a plain failure ("F")
                // ends the test.
                ASSERT_EQ(outcomes[i], "A") << "round " << round << ", run " << i << ": "
                                            << ::testing::PrintToString(errors);
                ASSERT_EQ(errors.size(), 1u);
                EXPECT_TRUE(errors[0].starts_with(kJaEnviados) ||
                            errors[0].starts_with(kOutraEmAndamento))
                    << errors[0];
            }
            // In each round at least one of the four runs has to send.
            EXPECT_GE(concluded, 1) << "round " << round;
        }

        const auto inFiles = ordersInFiles(layout.ordersFile, layout.roadnet);
        // Every order added across the three rounds must appear in the files, and each in one file
        // only.
        ASSERT_EQ(inFiles.size(), sent.size());
        for (const auto& [pedido, files] : inFiles)
            EXPECT_EQ(files.size(), 1u) << "order " << pedido << " went in " << files.size();
        // Each order is recorded once, under the file that carries it.
        data::Query q(database(),
                      "SELECT SEQUENCIAL_PEDIDO, NOME_ARQUIVO FROM NIMBO_VEN.PEDIDO_INTEGRACAO");
        q.open();
        size_t recorded = 0;
        for (; !q.eof(); q.next()) {
            // Rows whose order number is not among this layout's were left by the layout tested
            // before.
            if (std::find(sent.begin(), sent.end(), q.field(0).asDouble()) == sent.end())
                continue;  // an earlier layout's
            ++recorded;
            const auto it = inFiles.find(q.field(0).asDouble());
            ASSERT_NE(it, inFiles.end());
            // Only the file name of the stored path is compared with the single file that carries
            // the order.
            EXPECT_EQ(fs::path(q.field(1).asString()).filename().string(), it->second.front());
        }
        EXPECT_EQ(recorded, sent.size());
        // Nothing of any run is left under a temporary name.
        for (const std::string& name : filesInFolder()) EXPECT_NE(name[0], '.') << name;
    }
}

// Runs the whole test once on each database backend.
NIMBO_INSTANTIATE_BOTH_BACKENDS(ExportRunConcurrency);

}  // namespace
}  // namespace nimbo::test
