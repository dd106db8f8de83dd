// "Processar Retorno" of the routing window for a Visilog company, offscreen, against the
// Visilog twin: the importer's window ("Importação de Rotas Visilog") only when problems
// were stored, the new return listed even then, its file that cannot be opened, and the
// warning of a period without routes.
#include <gtest/gtest.h>

#include <QDialog>

#include "core/ini_file.h"
#include "data/installation_settings.h"
#include "fake_services.h"
#include "net/http_client.h"
#include "return_fixture.h"
#include "routing/returns/windows/U_ImportacaoVisilogRotas.h"
#include "routing/visilog/visilog_return_import.h"
#include "routing/windows/U_IntegracaoPedidosRoteirizacao.h"
#include "routing/windows/return_processing.h"
#include "ui/common/modal.h"

namespace nimbo::test {
namespace {

using Kind = ScriptedDialogs::Kind;

// The fixture starts the twin, points the installation's [visilog] server at it and sets the
// company to layout 2 with its WS credentials. Its modal runner records each modal title and the
// Visilog importer's problem-row count, then rejects the window so no test blocks.
class VisilogWindowTest : public ReturnTest {
  protected:
    void SetUp() override {
        ReturnTest::SetUp();
        // If the base fixture skipped the test, nothing else is set up.
        if (IsSkipped()) return;
        services_.start();
        anteriores_ = data::InstallationSettings::current();
        data::InstallationSettings::setCurrent(data::InstallationSettings::fromIni(
            IniFile::parse("[visilog]\nservidor = " + services_.baseUrl() + "\n")));
        exec(
            "UPDATE NIMBO_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 2,"
            " USUARIO_WS_VISILOG = 'nimbo', SENHA_WS_VISILOG = 'segredo'");
        anterior_ = ui::setModalRunner([this](QDialog& d) {
            janelasModais.push_back(d.windowTitle().toStdString());
            if (auto* v = qobject_cast<returns::TF_ImportacaoVisilogRotas*>(&d))
                linhasNaJanela = v->inconsistencias().rowCount();
            return int(QDialog::Rejected);
        });
        routing::RoutingWindowFeatures recursos;
        // The Visilog layout uses the Visilog return importer, and stored problems are shown
        // through the importer's window.
        recursos.routing.importadoresRetorno[routing::PlannerLayout::Visilog] =
            visilog::importaRetornoVisilog;
        recursos.mostraInconsistenciasRetorno = routing::mostraInconsistenciasDoImportador;
        janela = std::make_unique<routing::TF_IntegracaoPedidosRoteirizacao>(database(), recursos,
                                                                             &dialogs_);
        janela->show();
    }
    void TearDown() override {
        // The window is destroyed before the modal runner and the installation settings it may use
        // are restored. The twin is stopped last.
        janela.reset();
        ui::setModalRunner(anterior_);
        data::InstallationSettings::setCurrent(anteriores_);
        services_.stop();
        ReturnTest::TearDown();
    }
    void resposta(const std::string& texto) {
        net::HttpRequest r{.method = "PUT",
                           .url = services_.baseUrl() + "/_control/visilog/answer",
                           .body = texto};
        ASSERT_TRUE(net::HttpClient().send(r).success());
    }
    void processa() {
        // One "yes" is queued before the click for the confirmation that processing asks.
        dialogs_.queueConfirmation(true);
        janela->B_ProcessarRetorno->click();
    }

    fake::FakeServices services_;
    data::InstallationSettings anteriores_;
    ui::ModalRunner anterior_;
    std::unique_ptr<routing::TF_IntegracaoPedidosRoteirizacao> janela;
    std::vector<std::string> janelasModais;
    size_t linhasNaJanela = 0;
};

TEST_P(VisilogWindowTest, StoredProblemsShowTheVisilogWindowAndTheReturnIsListed) {
    // Order 2 is set to situation 'C', so importing a route that lists orders 1 and 2 stores one
    // problem.
    exec("UPDATE NIMBO_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 2");
    resposta(
        R"(T|[{"ROT_CODROTA":7,"ROT_PLACA":"ABC-1234","ROT_LISTPED":[)"
        R"({"PED_DOC":1,"PED_ROTA_SEQ":1,"PED_ROTA":7},{"PED_DOC":2,"PED_ROTA_SEQ":2,"PED_ROTA":7}]}])");
    processa();
    EXPECT_EQ(janelasModais, std::vector<std::string>{"Importação de Rotas Visilog"});
    EXPECT_EQ(linhasNaJanela, 1u);
    ASSERT_EQ(janela->qryRetorno().rowCount(), 1u);
    // The web-service return is listed as WSVisilog.txt. It has no file to open, so the view
    // button stays disabled, and only order 1 gets a romaneio.
    EXPECT_EQ(janela->qryRetorno().value(0, "NOME_ARQUIVO").asString(), "WSVisilog.txt");
    janela->cxGridRota->table()->selectRow(0);
    EXPECT_FALSE(janela->btnVisualizarArq->isEnabled());
    EXPECT_EQ(pedidosComRomaneio().size(), 1u);
}

TEST_P(VisilogWindowTest, APeriodWithoutRoutesOnlyWarns) {
    // An empty list means no routes: only the warning appears, with no window and no listed
    // return.
    resposta("[]");
    processa();
    EXPECT_EQ(mensagens(Kind::Warning),
              std::vector<std::string>{"Não foi Encontrada rotas Ativas nesse Período!"});
    EXPECT_TRUE(janelasModais.empty());
    EXPECT_EQ(janela->qryRetorno().rowCount(), 0u);
}

// Each test runs once on each database backend.
NIMBO_INSTANTIATE_BOTH_BACKENDS(VisilogWindowTest);

}  // namespace
}  // namespace nimbo::test
