// "Processar Retorno" without the window: which importer of the assembly runs, with what,
// and what each layout says when its importer is not part of the installation.
#include <gtest/gtest.h>

#include "core/progress.h"
#include "core/scripted_dialogs.h"
#include "order_fixture.h"
#include "routing/return_import.h"
#include "routing/routing_session.h"
#include "support/test_database.h"

namespace nimbo::test {
namespace {

using routing::PlannerLayout;
using routing::ResultadoRetorno;
using Situacao = ResultadoRetorno::Situacao;
using Kind = ScriptedDialogs::Kind;

// Each test gets a fresh OrderFixture and a ScriptedDialogs whose confirmations default to Yes;
// importers are placed in `features` before session() builds the session that receives them.
class ReturnProcessingTest : public BothBackends {
  protected:
    void SetUp() override {
        BothBackends::SetUp();
        // On a skipped backend nothing below runs, so fx stays null.
        if (IsSkipped()) return;
        fx = std::make_unique<OrderFixture>(database());
        // Yes lets processaRetorno get past its "Deseja Confirmar o Processo de Retorno?"
        // question; a test that wants No queues it first.
        dialogs.setDefaultConfirmation(true);
    }
    // A session on company `empresa` (layout `layout`) and March 2024.
    routing::RoutingSession& session(Value layout, double empresa = 1) {
        // The company row is added on every call, so a test that opens several sessions has to
        // give each one a new company code.
        fx->addCompany({.codigo = empresa, .layout = layout});
        // Assigning replaces the previous session, so a reference returned by an earlier call must
        // not be used after the next call.
        session_ =
            std::make_unique<routing::RoutingSession>(database(), dialogs, progress, features);
        session_->selectCompany(empresa);
        session_->setPeriod(dia(1), dia(31));
        return *session_;
    }
    // An importer that records what it was given and answers `answer`.
    routing::ImportadorRetorno recording(ResultadoRetorno answer) {
        // The lambda writes into this fixture's fields so the importer's arguments can be checked
        // after processaRetorno returns; `answer` is captured by value and returned unchanged on
        // every call.
        return [this, answer](const routing::ImportacaoRetorno& in) {
            ++calls;
            empresa = in.empresa;
            periodo = {in.dataInicial, in.dataFinal};
            // Row 0 of the parameter rows handed over is the company's row, so layoutLido shows
            // which layout value reached the importer.
            layoutLido = in.parametros.value(0, "LAYOUT_EXPORTACAO_DADOS").asDouble();
            return answer;
        };
    }

    ScriptedDialogs dialogs;
    NullProgress progress;
    routing::RoutingFeatures features;
    std::unique_ptr<OrderFixture> fx;
    // The -1 in empresa and layoutLido means the recording importer never ran.
    int calls = 0;
    double empresa = -1, layoutLido = -1;
    std::pair<DateTime, DateTime> periodo;

  private:
    std::unique_ptr<routing::RoutingSession> session_;
};

TEST_P(ReturnProcessingTest, TheImporterOfTheCompanysLayoutRunsOnItsParameterRow) {
    ResultadoRetorno importado;
    importado.situacao = Situacao::Importado;
    importado.idRetorno = 42;
    // Registered only to fail the test if layout 5 were dispatched to the PathFind slot.
    features.importadoresRetorno[PlannerLayout::PathFind] = [](const auto&) {
        ADD_FAILURE() << "the PathFind importer ran for a Roadnet company";
        return ResultadoRetorno{};
    };
    features.importadoresRetorno[PlannerLayout::Roadnet] = recording(importado);

    // Layout 5 is Roadnet; company 7 and the session's 1–31 March period must reach the importer
    // unchanged.
    const ResultadoRetorno r = routing::processaRetorno(session(5.0, 7));

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(r.situacao, Situacao::Importado);
    // codigo() yields the importer's idRetorno, 42, for an imported result.
    EXPECT_EQ(r.codigo(), 42);
    EXPECT_EQ(empresa, 7);
    EXPECT_EQ(layoutLido, 5);
    EXPECT_EQ(periodo, std::make_pair(dia(1), dia(31)));
    EXPECT_EQ(dialogs.texts(Kind::Confirmation),
              std::vector<std::string>{"Deseja Confirmar o Processo de Retorno?"});
}

TEST_P(ReturnProcessingTest, DeclinedOrWithoutReturnNothingRuns) {
    features.importadoresRetorno[PlannerLayout::PathFind] = recording({});
    // The queued No overrides the default Yes for this one question, so the PathFind importer for
    // layout 3 is not called and nothing is imported.
    dialogs.queueConfirmation(false);
    EXPECT_EQ(routing::processaRetorno(session(3.0)).situacao, Situacao::NadaImportado);
    // The generic planner and unknown layouts have no return processing.
    double codigo = 10;
    // Layouts 1, 9 and null each get a fresh company, 11, 12 and 13, because codigo is incremented
    // before each use; all three answer codigo() -1 with no warning or information message.
    for (Value layout : {Value(1.0), Value(9.0), Value()})
        EXPECT_EQ(routing::processaRetorno(session(layout, ++codigo)).codigo(), -1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(dialogs.texts(Kind::Warning).empty());
    EXPECT_TRUE(dialogs.texts(Kind::Information).empty());
}

TEST_P(ReturnProcessingTest, ACompanyMustBeChosen) {
    features.importadoresRetorno[PlannerLayout::PathFind] = recording({});
    // Company code 0 counts as no company chosen: an information message asks for one and the
    // importer is never called.
    EXPECT_EQ(routing::processaRetorno(session(3.0, 0)).situacao, Situacao::NadaImportado);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(
        dialogs.texts(Kind::Information),
        std::vector<std::string>{"Atenção! Selecione a empresa que deseja fazer a importação."});
}

TEST_P(ReturnProcessingTest, AMissingImporterSaysWhichPlannersReturnIsNotAvailable) {
    // No importer is registered for layout 2, so the warning names that layout's planner, Visilog,
    // and nothing is imported.
    EXPECT_EQ(routing::processaRetorno(session(2.0)).situacao, Situacao::NadaImportado);
    EXPECT_EQ(dialogs.texts(Kind::Warning),
              std::vector<std::string>{
                  "A importação do retorno do Visilog não está disponível nesta instalação."});
}

TEST_P(ReturnProcessingTest, MonitoringLayoutsRunTheMonitoringActionInstead) {
    // Layout 4 is a monitoring layout: even with a Ravex importer registered, that importer is not
    // called in either run below.
    features.importadoresRetorno[PlannerLayout::Ravex] = recording({});
    routing::RoutingSession& s = session(4.0);
    // Without a monitoring action, processaRetorno only warns that the Ravex 2.0 return is not
    // available.
    EXPECT_EQ(routing::processaRetorno(s).situacao, Situacao::NadaImportado);
    EXPECT_EQ(dialogs.texts(Kind::Warning),
              std::vector<std::string>{
                  "A importação do retorno do Ravex 2.0 não está disponível nesta instalação."});
    int monitored = 0;
    // Given an action, that action runs once in place of any importer, and the result is still
    // NadaImportado.
    EXPECT_EQ(routing::processaRetorno(s, [&] { ++monitored; }).situacao, Situacao::NadaImportado);
    EXPECT_EQ(monitored, 1);
    EXPECT_EQ(calls, 0);
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(ReturnProcessingTest);

}  // namespace
}  // namespace nimbo::test
