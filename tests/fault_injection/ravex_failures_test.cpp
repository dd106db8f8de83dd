// "Processa Retorno" against the Ravex twin, failing at each of its statements in turn. The
// unit is the route: after any failure each route is stored whole (its return record, its
// manifest, its orders attached) or not at all; the window of the next retrieval has not
// moved unless every route was stored; a red line carries the database's error; and the
// next run without a failure stores every route once.
#include <gtest/gtest.h>

#include "failure_walk.h"
#include "monitoring/route_calls.h"
#include "monitoring_fixture.h"

namespace nimbo::test {
namespace {

using monitoring::LineColour;

class RavexFaultTest : public MonitoringTest {
  protected:
    const DateTime ponteiro = DateTime::fromYmd(2024, 3, 11, 8, 0, 0);
    struct Rota {
        const char* id;
        std::vector<double> pedidos;
    };
    const std::vector<Rota> rotas = {{"58100", {2, 3}}, {"58101", {4}}};

    void SetUp() override {
        MonitoringTest::SetUp();
        if (IsSkipped()) return;
        for (double pedido : {2, 3, 4})
            orders().addOrder({.sequencial = pedido, .itens = {{.produto = "P10"}}});
        setPointer("obterRotas", ponteiro);
        twin().addRoute({.id = "58100",
                         .placa = "GHI-8901",
                         .distanciaMetros = 12500,
                         .data = "2024-03-11T14:00:00.000Z",
                         .paradas = {{"2", 1}, {"3", 2}}});
        twin().addRoute({.id = "58101",
                         .placa = "DEF5G67",
                         .distanciaMetros = 8030.5,
                         .data = "2024-03-11T14:00:00.000Z",
                         .paradas = {{"4", 1}}});
    }
    void restart() {
        TearDown();
        SetUp();
    }
    long long count(const std::string& sql,
                    const std::vector<std::pair<std::string, Value>>& p = {}) {
        return value(sql, p).asInt();
    }
    std::string pointer() {
        return value(
                   "SELECT PONTEIRO_INTEGRACAO FROM NIMBO_MAT.INTEGRACAO_RECURSO"
                   " WHERE NOME_RECURSO = 'obterRotas'")
            .asString();
    }
    // How many routes are stored; fails the test for a route stored in part.
    int storedRoutes() {
        int stored = 0;
        for (const Rota& r : rotas) {
            SCOPED_TRACE(r.id);
            const long long manifests =
                count("SELECT COUNT(*) FROM NIMBO_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX = :R",
                      {{"R", std::string(r.id)}});
            EXPECT_LE(manifests, 1);
            long long attached = 0;
            for (double p : r.pedidos)
                attached += count(
                    "SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO P JOIN NIMBO_VEN.ROMANEIO M"
                    " ON M.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"
                    " WHERE P.SEQUENCIAL_PEDIDO = :P AND M.ID_INTEGRACAO_RAVEX = :R"
                    " AND EXISTS (SELECT 1 FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP"
                    " WHERE RP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
                    " AND RP.ID_RETORNO_ROTEIRIZADOR = M.ID_RETORNO_ROTEIRIZADOR)",
                    {{"P", p}, {"R", std::string(r.id)}});
            if (manifests == 1) {
                EXPECT_EQ(attached, static_cast<long long>(r.pedidos.size()));
                ++stored;
            } else {
                EXPECT_EQ(attached, 0);
            }
        }
        // Nothing outside the routes' manifests.
        EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR"), stored);
        EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.ROMANEIO"), stored);
        EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO IS NOT"
                        " NULL AND SEQUENCIAL_ROMANEIO NOT IN (SELECT SEQUENCIAL_ROMANEIO FROM"
                        " NIMBO_VEN.ROMANEIO)"),
                  0);
        return stored;
    }
};

TEST_P(RavexFaultTest, EveryStatementOfTheRouteRetrieval) {
    long statements = 0;
    std::vector<std::string> log;
    {
        FailingDatabase f(testDatabase());
        RecordedLines clean;
        f.backend().failAt(0, FailureKind::Constraint);
        ASSERT_TRUE(monitoring::processaRetorno(f.db(), 1, clean, options()).ok()) << clean.all();
        statements = f.backend().calls();
        log = f.backend().callLog();
        ASSERT_EQ(storedRoutes(), 2);
    }
    const std::vector<Injection> injections = injectionsFor(statements);
    for (const Injection& inj : injections) {
        SCOPED_TRACE(injectionTrace("Ravex", inj, log));
        restart();
        const std::string before = pointer();
        RecordedLines linhas;
        monitoring::ResultadoOperacao r;
        {
            FailingDatabase f(testDatabase());
            f.backend().failAt(inj.at, inj.kind);
            // The window's reading of its settings comes before any operation: its failure
            // reaches the routing window's handler, the error window, as the only message.
            std::string escaped;
            try {
                r = monitoring::processaRetorno(f.db(), 1, linhas, options());
            } catch (const std::exception& e) {
                escaped = e.what();
            }
            ASSERT_TRUE(f.backend().fired());
            if (f.alive()) {
                EXPECT_FALSE(f.db().inTransaction());
            }
            const std::string& raised = f.backend().raised();
            const std::string erro = raised.substr(0, raised.find('\n'));
            const int stored = storedRoutes();
            if (!escaped.empty()) {
                EXPECT_EQ(f.backend().calls(), 1) << "exceção escapou: " << escaped;
                EXPECT_NE(escaped.find(erro), std::string::npos) << escaped;
                EXPECT_TRUE(linhas.lines.empty()) << linhas.all();
                EXPECT_EQ(stored, 0);
            } else if (r.ok()) {
                // The failure hit a statement whose outcome the run does not depend on.
                EXPECT_EQ(stored, 2) << linhas.all();
            } else {
                // A call that failed says so in red; an error no call reported is shown by
                // the operation's handler. Either way a line carries the database's error.
                bool explained = false;
                for (const auto& [texto, cor] : linhas.lines)
                    explained |= texto.find(erro) != std::string::npos;
                EXPECT_TRUE(explained) << linhas.all();
                if (stored < 2) {
                    EXPECT_EQ(pointer(), before);
                }
            }
        }
        // The next run stores every route, each once.
        RecordedLines again;
        EXPECT_TRUE(monitoring::processaRetorno(database(), 1, again, options()).ok())
            << again.all();
        EXPECT_EQ(storedRoutes(), 2);
    }
    reportCoverage("Ravex/" + backendName({GetParam(), 0}), statements,
                   static_cast<long>(injections.size()));
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(RavexFaultTest);

}  // namespace
}  // namespace nimbo::test
