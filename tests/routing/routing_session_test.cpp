// The window's logic without widgets: companies, parameter row, period and searches.
#include <gtest/gtest.h>

#include "core/progress.h"
#include "core/scripted_dialogs.h"
#include "data/query.h"
#include "data/shared_routines.h"
#include "order_fixture.h"
#include "routing/routing_session.h"
#include "support/test_database.h"

namespace nimbo::test {
namespace {

using routing::OrderTab;

// Counts hide() calls so a test can check how often a search hides the progress.
class CountingProgress : public NullProgress {
  public:
    void hide() override { ++hides; }
    int hides = 0;
};

class RoutingSessionTest : public BothBackends {
  protected:
    void SetUp() override {
        BothBackends::SetUp();
        if (IsSkipped()) return;
        fx = std::make_unique<OrderFixture>(database());
        session = std::make_unique<routing::RoutingSession>(database(), dialogs, progress);
    }

    ScriptedDialogs dialogs;
    CountingProgress progress;
    std::unique_ptr<OrderFixture> fx;
    std::unique_ptr<routing::RoutingSession> session;
};

TEST_P(RoutingSessionTest, CompaniesTheUserMaySeeWithTwoDigitCodes) {
    fx->addCompany({.codigo = 12, .razaoSocial = "ALFA"});
    fx->addCompany({.codigo = 1, .razaoSocial = "EMPRESA UM"});
    // Companies without a parameter row are still listed.
    fx->addCompany({.codigo = 100, .razaoSocial = "CEM", .parametros = false});
    fx->addCompany({.codigo = 9, .razaoSocial = "NOVE", .parametros = false});

    session->openCompanies();
    const data::RowSet& e = session->empresas();
    ASSERT_EQ(e.rowCount(), 4u);
    // Codes under 10 are padded to two digits, and rows come in caption text order, which puts
    // "100 - CEM" before "12 - ALFA" although 12 is the smaller code.
    const char* captions[] = {"01 - EMPRESA UM", "09 - NOVE", "100 - CEM", "12 - ALFA"};
    const double codes[] = {1, 9, 100, 12};
    for (size_t r = 0; r < 4; ++r) {
        EXPECT_EQ(e.value(r, "RAZAO_SOCIAL").asString(), captions[r]);
        EXPECT_EQ(e.value(r, "CODIGO_EMPRESA").asDouble(), codes[r]);
    }

    // A user with permission rows sees only those companies.
    data::executeSql(database(),
                     "INSERT INTO NIMBO.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA)"
                     " VALUES (:U, 12)",
                     {{"U", data::UsuarioBanco(database())}});
    // openCompanies reads the permission rows again on each call, so the new row applies at once
    // and only company 12 is left.
    session->openCompanies();
    ASSERT_EQ(session->empresas().rowCount(), 1u);
    EXPECT_EQ(session->empresas().value(0, "RAZAO_SOCIAL").asString(), "12 - ALFA");
}

TEST_P(RoutingSessionTest, ParameterRowOfTheSelectedCompany) {
    fx->addCompany({.codigo = 1, .layout = 5.0, .caminho = "/export/um"});
    fx->addCompany({.codigo = 2, .razaoSocial = "DOIS", .layout = Value()});
    fx->addCompany({.codigo = 3, .razaoSocial = "TRES", .parametros = false});
    int opened = 0;
    // The callback fires on every selectCompany, including for company 3, whose row set comes back
    // empty, so it ends at 3.
    session->setOnParametrosOpened([&] { ++opened; });

    session->selectCompany(1);
    EXPECT_EQ(session->company(), 1);
    // Layout 5 maps to Roadnet, and parametro reads a column of the one selected parameter row.
    EXPECT_EQ(session->layout(), routing::PlannerLayout::Roadnet);
    EXPECT_EQ(session->parametro("CAMINHO_GRAVACAO_ARQUIVO_EXP").asString(), "/export/um");
    EXPECT_EQ(session->parametros().rowCount(), 1u);

    session->selectCompany(2);
    // A null layout maps to Nenhum; the other columns keep the values the fixture's row carries.
    EXPECT_EQ(session->layout(), routing::PlannerLayout::Nenhum);
    EXPECT_EQ(session->parametro("ROTEIRIZAR_PEDIDOS").asString(), "L");

    session->selectCompany(3);
    // Without a parameter row, layout falls back to Nenhum and parametro yields a null Value
    // rather than failing.
    EXPECT_EQ(session->parametros().rowCount(), 0u);
    EXPECT_EQ(session->layout(), routing::PlannerLayout::Nenhum);
    EXPECT_TRUE(session->parametro("LAYOUT_EXPORTACAO_DADOS").isNull());
    EXPECT_EQ(opened, 3);
}

TEST_P(RoutingSessionTest, PeriodDropsTheTimeOfDay) {
    // The 10:30 and 23:59 times are dropped, so both bounds become midnight of day 1 and day 31.
    session->setPeriod(dia(1, 10, 30), dia(31, 23, 59));
    EXPECT_EQ(session->dataInicial(), dia(1));
    EXPECT_EQ(session->dataFinal(), dia(31));
}

TEST_P(RoutingSessionTest, SearchReopensOnlyTheActiveListAndClearsItsTicks) {
    fx->addBasics();
    fx->addOrder({.sequencial = 1});
    fx->addOrder({.sequencial = 2});
    // Sintegra situation "B" puts order 3 in the inconsistent list, not among the pending ones.
    fx->addOrder({.sequencial = 3, .situacaoSintegra = "B"});
    int returnsRefreshed = 0;
    session->setReturnsRefresh([&] { ++returnsRefreshed; });
    session->selectCompany(1);
    session->setPeriod(dia(1), dia(31));

    // Only the pending list is opened: 2 rows, while the inconsistent list stays empty although
    // order 3 belongs in it; returns are refreshed and progress hidden once.
    session->localizar(OrderTab::Pendentes);
    EXPECT_EQ(session->pedidos().rowCount(), 2u);
    EXPECT_EQ(session->pedidosInconsistentes().rowCount(), 0u);
    EXPECT_EQ(returnsRefreshed, 1);
    EXPECT_EQ(progress.hides, 1);

    // refreshLists reopens the active tab's list: order 4 now shows and the ticks made before the
    // reopen are gone.
    session->pedidos().tickAllVisible();
    fx->addOrder({.sequencial = 4});
    session->setActiveTab(OrderTab::Pendentes);
    session->refreshLists();
    EXPECT_EQ(session->pedidos().rowCount(), 3u);
    EXPECT_EQ(session->pedidos().tickedCount(), 0u);

    session->localizar(OrderTab::Inconsistentes);
    EXPECT_EQ(session->pedidosInconsistentes().rowCount(), 1u);

    // "Roteirizados" has no order list: only the returned routes are read again.
    fx->addOrder({.sequencial = 5});
    // Roteirizados has no list, so order 5 does not reach pedidos, still 3 rows; returnsRefreshed
    // reaches 4, one for each of the three localizar calls and one for refreshLists.
    session->localizar(OrderTab::Roteirizados);
    EXPECT_EQ(session->pedidos().rowCount(), 3u);
    EXPECT_EQ(returnsRefreshed, 4);
    EXPECT_EQ(session->list(OrderTab::Roteirizados), nullptr);
}

TEST_P(RoutingSessionTest, ListsKeepTheirRowsWhenTheCompanyChanges) {
    fx->addBasics();
    fx->addCompany({.codigo = 2, .razaoSocial = "DOIS"});
    fx->addOrder({.sequencial = 1});
    session->selectCompany(1);
    session->setPeriod(dia(1), dia(31));
    // Lists open only on request: changing company keeps company 1's row until openList runs again
    // for company 2, which has no orders.
    session->openList(OrderTab::Pendentes);
    session->selectCompany(2);
    EXPECT_EQ(session->pedidos().rowCount(), 1u);
    session->openList(OrderTab::Pendentes);
    EXPECT_EQ(session->pedidos().rowCount(), 0u);
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(RoutingSessionTest);

}  // namespace
}  // namespace nimbo::test
