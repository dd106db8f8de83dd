// The export run failing at each of its statements in turn: either its files are published
// under their final names and every order of them is recorded as sent, or nothing is
// recorded and no file of the run is in the folder; the person got one message that carries
// the database's error; and the next run without a failure completes the job.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/errors.h"
#include "export_run_fixture.h"
#include "failure_walk.h"
#include "routing/visilog/visilog_spreadsheets.h"
#include "support/table_dump.h"

namespace nimbo::test {
namespace {

using routing::OrderTab;
using routing::ResultadoExportacao;
using Kind = ScriptedDialogs::Kind;
using Situacao = ResultadoExportacao::Situacao;

// A session that died with the run could not take back the rows of the files it had begun
// ("G"); their files are gone, and the company's next export drops the rows.
void forgetRowsOfFilesGone(TableDump& dump) {
    auto& rows = dump["NIMBO_VEN.PUBLICACAO_ARQUIVO"];
    std::erase_if(rows, [](const std::string& row) {
        return row.ends_with("|G") && !std::filesystem::exists(row.substr(0, row.find('|')));
    });
    if (rows.empty()) dump.erase("NIMBO_VEN.PUBLICACAO_ARQUIVO");
}

class ExportFaultTest : public ExportRunTest {
  protected:
    void prepare(double layout) {
        for (double p : {1.0, 2.0}) fx->addOrder({.sequencial = p});
        setLayout(layout);
        // The generic planner's writer wants its folder to be there.
        if (layout == 1) std::filesystem::create_directories(folder_);
    }
    void restart(double layout) {
        std::filesystem::remove_all(folder_);
        ExportRunTest::TearDown();
        ExportRunTest::SetUp();
        prepare(layout);
    }

    // A run of "Gerar" on the pending list with orders 1 and 2 ticked, on `db`.
    ResultadoExportacao gera(data::Database& db, ScriptedDialogs& dialogs, FailingBackend* falha,
                             long at, FailureKind kind) {
        db.setServerClock(&serverClock_);
        dialogs.setDefaultConfirmation(true);
        NullProgress progress;
        routing::RoutingSession session(db, dialogs, progress, features_);
        session.selectCompany(1);
        session.setPeriod(dia(1), dia(31));
        session.setActiveTab(OrderTab::Pendentes);
        session.openList(OrderTab::Pendentes);
        data::RowSet& rows = *session.list(OrderTab::Pendentes);
        for (size_t r = 0; r < rows.rowCount(); ++r) rows.setTicked(r, true);
        if (falha) falha->failAt(at, kind);
        return routing::gerarPendentes(session);
    }

    void walk(const std::string& path, double layout) {
        prepare(layout);
        long statements = 0;
        std::vector<std::string> log;
        {
            FailingDatabase f(testDatabase());
            ScriptedDialogs dialogs;
            const ResultadoExportacao r =
                gera(f.db(), dialogs, &f.backend(), 0, FailureKind::Constraint);
            ASSERT_EQ(r.situacao, Situacao::Concluida)
                << ::testing::PrintToString(dialogs.texts(Kind::Error));
            statements = f.backend().calls();
            log = f.backend().callLog();
            ASSERT_EQ(statusRows().size(), 2u);
        }
        restart(layout);
        const TableDump before = dumpTables(database().backend());
        const std::vector<Injection> injections = injectionsFor(statements);
        for (const Injection& inj : injections) {
            SCOPED_TRACE(injectionTrace(path, inj, log));
            ScriptedDialogs dialogs;
            ResultadoExportacao r;
            bool fired = false;
            {
                FailingDatabase f(testDatabase());
                r.situacao = Situacao::Falhou;
                const bool handler = reachesTheHandler(
                    dialogs, [&] { r = gera(f.db(), dialogs, &f.backend(), inj.at, inj.kind); });
                fired = f.backend().fired();
                if (fired && f.alive()) {
                    EXPECT_FALSE(f.db().inTransaction());
                }
                const auto messages = shownMessages(dialogs);
                ASSERT_TRUE(fired);
                ASSERT_EQ(messages.size(), 1u) << describeMessages(dialogs);
                const std::vector<std::string> sent = statusRows();
                if (sent.empty()) {
                    EXPECT_EQ(r.situacao, Situacao::Falhou);
                    EXPECT_EQ(messages[0].kind, Kind::Error);
                    expectExplains(messages[0].text, f.backend(), !handler);
                    EXPECT_EQ(filesInFolder(), std::vector<std::string>{});
                    TableDump after = dumpTables(database().backend());
                    if (!f.alive()) forgetRowsOfFilesGone(after);
                    EXPECT_EQ(describeDifferences(before, after), "");
                } else {
                    // Recorded: the whole run, its files in place; the person is told so,
                    // and why the lists could not be searched again when they could not.
                    EXPECT_EQ(sent.size(), 2u);
                    EXPECT_EQ(r.situacao, Situacao::Concluida);
                    if (layout == 2) {
                        EXPECT_EQ(customerRows().size(), 1u);
                    }
                    if (messages[0].kind != Kind::Information) {
                        EXPECT_EQ(messages[0].kind, Kind::Warning);
                        // A session lost at a step the run does not depend on (taking the
                        // file rows away) is told by the next statement's error.
                        if (messages[0].text.find("no connection to the server") ==
                            std::string::npos)
                            expectExplains(messages[0].text, f.backend());
                    }
                    for (const std::string& row : sent) {
                        const std::string file = row.substr(row.rfind('|') + 1);
                        EXPECT_TRUE(std::filesystem::exists(folder_ / file)) << row;
                    }
                }
            }
            // The next run completes the job.
            if (statusRows().empty()) {
                ScriptedDialogs again;
                EXPECT_EQ(gera(database(), again, nullptr, 0, FailureKind::Constraint).situacao,
                          Situacao::Concluida)
                    << ::testing::PrintToString(again.texts(Kind::Error));
                EXPECT_EQ(statusRows().size(), 2u);
                EXPECT_EQ(database()
                              .backend()
                              .run("SELECT COUNT(*) FROM NIMBO_VEN.PUBLICACAO_ARQUIVO", {})
                              .rows.at(0)
                              .at(0)
                              .asDouble(),
                          0);
            }
            restart(layout);
        }
        reportCoverage(path + "/" + backendName({GetParam(), 0}), statements,
                       static_cast<long>(injections.size()));
    }

    routing::RoutingFeatures features_;
};

TEST_P(ExportFaultTest, PathFindLayout) {
    walk("Exportação PathFind", 3);
}

TEST_P(ExportFaultTest, RoadnetLayout) {
    walk("Exportação Roadnet", 5);
}

TEST_P(ExportFaultTest, GenericLayout) {
    walk("Exportação genérica", 1);
}

// The spreadsheets of the orders and of their new customer, whose integration row is
// recorded with the orders'.
TEST_P(ExportFaultTest, VisilogLayout) {
    features_.escritoresVisilog = {visilog::GeraPlanilhaClientesSessao,
                                   visilog::GeraPlanilhaPedidosSessao};
    walk("Exportação Visilog", 2);
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(ExportFaultTest);

}  // namespace
}  // namespace nimbo::test
