// The whole round trip on both backends: the export run writes the remittance, the planner
// twin plans it with the database's vehicles, and the company's importer takes the return
// back: every exported order ends up on exactly one manifest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "planner.h"
#include "return_fixture.h"
#include "return_writers.h"
#include "routing/export_run.h"
#include "routing/returns/pathfind_return.h"
#include "routing/returns/roadnet_return.h"
#include "routing/routing_session.h"

namespace nimbo::test {
namespace {

using planner::LayoutRetorno;

// Runs on ReturnTest's database for each backend, and uses its folder, dialogs and progress.
class RoundTripTest : public ReturnTest {
  protected:
    // Exports every pending order of March 2024 with the company's layout; the files written.
    std::vector<std::string> exporta(int layout) {
        // Points company 1's export at the given layout and at a "remessa" folder under pasta_.
        exec(
            "UPDATE NIMBO_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = :L,"
            " CAMINHO_GRAVACAO_ARQUIVO_EXP = :P WHERE CODIGO_EMPRESA = 1",
            {{"L", layout}, {"P", (pasta_ / "remessa").string()}});
        ScriptedDialogs dialogs;
        // Every confirmation is answered yes, so no question halts the export run.
        dialogs.setDefaultConfirmation(true);
        routing::RoutingSession s(database(), dialogs, progress_);
        s.selectCompany(1);
        s.setPeriod(DateTime::fromYmd(2024, 3, 1), DateTime::fromYmd(2024, 3, 31));
        s.openList(routing::OrderTab::Pendentes);
        // Ticks every order shown on the pending tab for March 2024 before the export is
        // generated.
        s.pedidos().tickAllVisible();
        const auto r = routing::gerarPendentes(s);
        EXPECT_EQ(r.situacao, routing::ResultadoExportacao::Situacao::Concluida);
        return r.arquivos;
    }
    // Returns the first file whose name starts with base (rfind at position 0 is a prefix test).
    // When none matches, the test fails and an empty path is returned.
    static std::string comNome(const std::vector<std::string>& arquivos, const std::string& base) {
        for (const auto& a : arquivos)
            if (std::filesystem::path(a).filename().string().rfind(base, 0) == 0) return a;
        ADD_FAILURE() << "nenhum arquivo " << base;
        return {};
    }
    // Plans the exported orders and writes the return; its path.
    std::string planeja(const std::string& pedidos, const std::string& clientes, LayoutRetorno l) {
        const auto listaPedidos = planner::lePedidos(pedidos);
        // The vehicles come from the database, not from a fixture file.
        const auto veiculos = planner::veiculosDoBanco(database());
        const auto plano = planner::planeja(listaPedidos, planner::leClientes(clientes), veiculos,
                                            {.maximoParadas = 5});
        // With at most 5 stops per trip, the 12 exported orders must make 3 trips.
        EXPECT_EQ(plano.viagens.size(), 3u);
        return arquivo("RETORNO.txt",
                       planner::escreveRetorno(plano, l, DateTime::fromYmd(2024, 3, 20)));
    }
    void confereTodosVinculados(double id) {
        // The importer's result must be a positive id; when it is not, the error dialogs it showed
        // appear in the failure message.
        ASSERT_GT(id, 0) << ::testing::PrintToString(dialogs_.texts(ScriptedDialogs::Kind::Error));
        // 12 rows for 12 distinct orders: no order is linked twice.
        EXPECT_EQ(valor("SELECT COUNT(*), COUNT(DISTINCT SEQUENCIAL_PEDIDO)"
                        " FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"),
                  "12|12");
        // All 12 orders sit on manifests of this return.
        EXPECT_EQ(valor("SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO P JOIN NIMBO_VEN.ROMANEIO R"
                        " ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"
                        " WHERE R.ID_RETORNO_ROTEIRIZADOR = " +
                        decimalText(id)),
                  "12");
        // One manifest per trip of the plan.
        EXPECT_EQ(conta("NIMBO_VEN.ROMANEIO"), 3);
    }
};

TEST_P(RoundTripTest, PathFindExportPlannedAndImportedBack) {
    // Runs once with the classic layout and once with the monitoring layout, clearing links and
    // manifests before each pass. Orders are detached from manifests before the manifests are
    // deleted, so no order points at a deleted manifest.
    for (bool monitoramento : {false, true}) {
        exec("DELETE FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO");
        exec("UPDATE NIMBO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL");
        exec("DELETE FROM NIMBO_VEN.ROMANEIO");
        exec("DELETE FROM NIMBO_VEN.PEDIDO_INTEGRACAO");
        const auto arquivos = exporta(3);
        const std::string retorno =
            planeja(comNome(arquivos, "REMESSA_PEDIDO"), comNome(arquivos, "REMESSA_CLIENTE"),
                    monitoramento ? LayoutRetorno::PathFind14_6 : LayoutRetorno::PathFind);
        returns::ImportacaoPathFindRotas imp(database(), dialogs_, progress_);
        confereTodosVinculados(monitoramento ? imp.processaRetorno14_6(retorno, 1)
                                             : imp.processaRetorno(retorno, 1));
        // Removes this pass's remittance files before the next export writes its own.
        std::filesystem::remove_all(pasta_ / "remessa");
    }
    // After both passes, every order on a manifest shares a single monitoring route id.
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT ROTA_MONITORAMENTO_ID) FROM NIMBO_VEN.PEDIDO"
                    " WHERE SEQUENCIAL_ROMANEIO IS NOT NULL"),
              "1");
}

TEST_P(RoundTripTest, RoadnetExportPlannedAndImportedBack) {
    // The Roadnet orders file is found by the prefix "Pedido".
    const auto arquivos = exporta(5);
    const std::string retorno = planeja(
        comNome(arquivos, "Pedido"), comNome(arquivos, "REMESSA_CLIENTE"), LayoutRetorno::Roadnet);
    returns::ImportacaoRoadnetRotas imp(database(), dialogs_, progress_);
    confereTodosVinculados(imp.processaRetorno(retorno, 1));
    // Importing the same return again attaches nothing.
    dialogs_.clear();
    // A second import of the same return attaches nothing and returns 0, and all 12 orders are
    // listed as inconsistencies.
    EXPECT_EQ(imp.processaRetorno(retorno, 1), 0);
    EXPECT_EQ(imp.inconsistencias().rowCount(), 12u);
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(RoundTripTest);

}  // namespace
}  // namespace nimbo::test
