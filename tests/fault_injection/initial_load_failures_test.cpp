// The initial load's three runs failing at each of their statements in turn: the planner's
// file is published whole or not at all, the database (scratch lists aside, which are the
// session's own) is as before, and the person got one message that carries the database's
// error.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "failure_walk.h"
#include "initial_load_fixture.h"
#include "routing/initial_load_run.h"
#include "support/table_dump.h"

namespace nimbo::test {
namespace {

using routing::ListasCargaInicial;
using routing::ResultadoCarga;
using Kind = ScriptedDialogs::Kind;
using Situacao = ResultadoCarga::Situacao;

// Runs one initial load again and again, each time with the database set to fail at one more of
// its statements, checking what the person sees, what file is left and what the tables hold.
class InitialLoadFaultTest : public InitialLoadTest {
  protected:
    using Load = std::function<ResultadoCarga(ListasCargaInicial&)>;

    // One load on its own session of `f`, lists opened and ticked before the failure is armed.
    ResultadoCarga carrega(FailingDatabase& f, ScriptedDialogs& dialogs, const Load& load, long at,
                           FailureKind kind) {
        // Every session, the clean one and each failing one, reads the fixture's clock as the
        // server's.
        f.db().setServerClock(&serverClock_);
        // Every question the load asks is answered yes, so each run follows the clean run's path
        // up to its failure.
        dialogs.setDefaultConfirmation(true);
        NullProgress progress;
        routing::RoutingSession session(f.db(), dialogs, progress);
        session.selectCompany(1);
        ListasCargaInicial listas(session);
        listas.setPeriodoClientes(DateTime::fromYmd(2026, 12, 10), DateTime::fromYmd(2026, 12, 11));
        listas.abreProdutos();
        tick(listas.produtos(), {11, 22});
        listas.abreVeiculos();
        for (size_t r = 0; r < listas.veiculos().rowCount(); ++r)
            listas.veiculos().setTicked(r, true);
        // The failure is armed only after the company, period, products 11 and 22 and every
        // vehicle are set, so the steps that fill the lists run without it.
        f.backend().failAt(at, kind);
        return load(listas);
    }

    // The clean run fixes the statement count, the call log for the traces, and the published file
    // with its bytes, against which each failing run is judged.
    void walk(const std::string& path, double layout, const Load& load) {
        setLayout(layout);
        long statements = 0;
        std::vector<std::string> log;
        std::string file, bytes;
        {
            FailingDatabase f(testDatabase());
            ScriptedDialogs dialogs;
            // With the point at 0 the run must finish as concluded; its count of statements sets
            // how many injections follow.
            const ResultadoCarga r = carrega(f, dialogs, load, 0, FailureKind::Constraint);
            ASSERT_EQ(r.situacao, Situacao::Concluida)
                << ::testing::PrintToString(dialogs.texts(Kind::Error));
            statements = f.backend().calls();
            log = f.backend().callLog();
            file = r.arquivo;
            bytes = bytesOf(file);
        }
        // The clean run's file goes, so a failed run can be checked for writing none.
        std::filesystem::remove_all(folder_);
        // Taken once: every failing run, whatever its result, must leave the tables exactly like
        // this.
        const TableDump before = dumpTables(database().backend());
        const std::vector<Injection> injections = injectionsFor(statements);
        for (const Injection& inj : injections) {
            SCOPED_TRACE(injectionTrace(path, inj, log));
            FailingDatabase f(testDatabase());
            ScriptedDialogs dialogs;
            ResultadoCarga r;
            // If the load throws before returning, `r` keeps this failed state and is judged as a
            // failure.
            r.situacao = Situacao::Falhou;
            const bool handler = reachesTheHandler(
                dialogs, [&] { r = carrega(f, dialogs, load, inj.at, inj.kind); });
            ASSERT_TRUE(f.backend().fired());
            if (f.alive()) {
                EXPECT_FALSE(f.db().inTransaction());
            }
            const auto messages = shownMessages(dialogs);
            ASSERT_EQ(messages.size(), 1u) << describeMessages(dialogs);
            if (r.situacao == Situacao::Concluida) {
                EXPECT_EQ(bytesOf(file), bytes);
                // Written, and then a later step failed: one message says both.
                if (messages[0].kind != Kind::Information) {
                    EXPECT_EQ(messages[0].kind, Kind::Warning);
                    expectExplains(messages[0].text, f.backend());
                }
            } else {
                EXPECT_EQ(r.situacao, Situacao::Falhou);
                EXPECT_EQ(messages[0].kind, Kind::Error);
                // When the failure did not reach the handler, the error message is checked with
                // the relaxed rule of `expectExplains`.
                expectExplains(messages[0].text, f.backend(), !handler);
                EXPECT_EQ(filesInFolder(), std::vector<std::string>{});
            }
            EXPECT_EQ(describeDifferences(before, dumpTables(database().backend())), "");
            // Each run starts with an empty folder, so the next failed run's check for no file
            // holds.
            std::filesystem::remove_all(folder_);
        }
        reportCoverage(path + "/" + backendName({GetParam(), 0}), statements,
                       static_cast<long>(injections.size()));
    }
};

TEST_P(InitialLoadFaultTest, ProductsForPathFind) {
    walk("Carga de produtos", 3,
         [](ListasCargaInicial& l) { return routing::gerarCargaProdutos(l); });
}

TEST_P(InitialLoadFaultTest, VehiclesForPathFind) {
    walk("Carga de veículos", 3, [](ListasCargaInicial& l) {
        // The confirmation callback accepts whatever list of numbers it is given.
        return routing::gerarCargaVeiculos(l, [](const std::vector<double>&) { return true; });
    });
}

TEST_P(InitialLoadFaultTest, CustomersForRoadnet) {
    walk("Carga de clientes", 5,
         [](ListasCargaInicial& l) { return routing::gerarCargaClientes(l); });
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(InitialLoadFaultTest);

}  // namespace
}  // namespace nimbo::test
