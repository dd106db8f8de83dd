// The monitoring window offscreen, opened by the routing window of a Ravex company: "Enviar"
// sends the current pending order, the person reads the coloured lines in a modal window,
// and the order leaves the pending list; "Processar Retorno" fetches the planned routes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBlock>

#include "core/scripted_dialogs.h"
#include "monitoring/windows/U_IntegracaoMonitoramentoViagens.h"
#include "monitoring/windows/monitoring_window_actions.h"
#include "monitoring_fixture.h"
#include "routing/windows/U_IntegracaoPedidosRoteirizacao.h"
#include "ui/common/modal.h"

namespace nimbo::test {
namespace {

using monitoring::TF_IntegracaoMonitoramentoViagens;
using routing::TF_IntegracaoPedidosRoteirizacao;

// One memo line: its text with the colour and weight of its first fragment.
struct Line {
    std::string text;
    QColor colour;
    bool bold;
};

// Walks the blocks of memoRetorno's document in order. Colour and weight come from each block's
// first fragment, so a line is assumed to use one format throughout.
std::vector<Line> memoLines(const TF_IntegracaoMonitoramentoViagens& w) {
    std::vector<Line> out;
    for (QTextBlock b = w.memoRetorno->document()->begin(); b.isValid(); b = b.next()) {
        const QTextCharFormat f = b.begin().fragment().charFormat();
        out.push_back(
            {b.text().toStdString(), f.foreground().color(), f.fontWeight() == QFont::Bold});
    }
    return out;
}

// Routing-window tests that never block on a modal window. The replaced runner records what a
// monitoring window showed when it ran, counts every modal and answers Accepted.
class MonitoringWindowTest : public MonitoringTest {
  protected:
    void SetUp() override {
        MonitoringTest::SetUp();
        // The runner in place is kept and put back in TearDown, so later tests get it again.
        previous_ = ui::setModalRunner([this](QDialog& d) {
            // Only monitoring windows are captured; any other modal is just counted.
            if (auto* w = qobject_cast<TF_IntegracaoMonitoramentoViagens*>(&d)) {
                seen = memoLines(*w);
                title = w->windowTitle().toStdString();
                // True only when both the manifest and operations panels are hidden.
                panelsHidden = !w->pnlRomaneio->isVisible() && !w->pnlOperacoes->isVisible();
            }
            ++modals;
            return int(QDialog::Accepted);
        });
    }
    // Restores the modal runner before the base teardown.
    void TearDown() override {
        ui::setModalRunner(previous_);
        MonitoringTest::TearDown();
    }

    // Routing window wired to the monitoring send and return functions. It is shown, its dates are
    // set to March 2024 and it searches once, so tests find the pending orders of that month.
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> routingWindow() {
        routing::RoutingWindowFeatures features;
        features.enviaPedidoMonitoramento = monitoring::enviaPedidoPeloMonitoramento;
        features.processaRetornoMonitoramento = monitoring::processaRetornoPeloMonitoramento;
        // Shares the scripted dialogs, so confirmations and warnings go through them.
        auto w = std::make_unique<TF_IntegracaoPedidosRoteirizacao>(database(), features, &dialogs);
        w->show();
        w->edtDataInicial->setDate(QDate(2024, 3, 1));
        w->edtDataFinal->setDate(QDate(2024, 3, 31));
        // Searches for pending orders in the dates just set.
        w->B_LocalizarClick();
        return w;
    }

    // Queued confirmation answers and recorded warnings for the windows under test.
    ScriptedDialogs dialogs;
    std::vector<Line> seen;
    std::string title;
    bool panelsHidden = false;
    int modals = 0;

  private:
    ui::ModalRunner previous_;
};

// A single pending order is sent. The modal shows the send lines from first (black, regular) to
// last (green, bold), and the search rerun afterwards no longer lists the order.
TEST_P(MonitoringWindowTest, EnviarSendsTheCurrentOrderAndShowsItsLines) {
    auto w = routingWindow();
    ASSERT_EQ(w->B_Gerar->text().toStdString(), "Enviar");
    // Exactly one pending order in March 2024.
    ASSERT_EQ(w->session().pedidos().rowCount(), 1u);
    w->B_GerarClick();

    ASSERT_EQ(modals, 1);
    EXPECT_EQ(title, "Integração Monitoramento de Viagens");
    EXPECT_TRUE(panelsHidden);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().text, "Enviando Tipo de Cliente...");
    EXPECT_EQ(seen.front().colour, QColor(Qt::black));
    EXPECT_FALSE(seen.front().bold);
    EXPECT_EQ(seen.back().text, "Pedido integrado com sucesso...");
    EXPECT_EQ(seen.back().colour, QColor(0, 128, 0));
    EXPECT_TRUE(seen.back().bold);
    // The order went out: the search after "Enviar" no longer lists it.
    EXPECT_EQ(w->session().pedidos().rowCount(), 0u);
    // 'E' on the integration record of the sent order.
    EXPECT_EQ(value("SELECT SITUACAO_INTEGRACAO FROM NIMBO_VEN.PEDIDO_INTEGRACAO").asString(), "E");
}

// A 400 on the reference group gives one red bold line with the answer body, the run ends with
// "Operation aborted" and the order stays pending. A separate window then shows that a Highlight
// line takes the palette's highlight colour, in bold.
TEST_P(MonitoringWindowTest, LinesTakeTheirColoursAndRefusalsShowInRedBold) {
    twin().refuse("grupo-referencia", {.status = 400, .body = R"({"success":false})"});
    auto w = routingWindow();
    w->B_GerarClick();
    ASSERT_EQ(modals, 1);
    std::vector<std::string> red;
    for (const Line& l : seen)
        if (l.colour == QColor(Qt::red)) {
            EXPECT_TRUE(l.bold);
            red.push_back(l.text);
        }
    EXPECT_EQ(red, std::vector<std::string>{"Atenção! Falha no Envio do Grupo de Referência - "
                                            "{\"success\":false}, verifique no console de "
                                            "integração"});
    EXPECT_EQ(seen.back().text, "Operation aborted");
    // The order is still pending after the refusal.
    EXPECT_EQ(w->session().pedidos().rowCount(), 1u);

    // A monitoring window on its own, outside any run.
    TF_IntegracaoMonitoramentoViagens janela(database());
    janela.exibirLog("Transportadora não localizada", monitoring::LineColour::Highlight);
    const Line destaque = memoLines(janela).back();
    EXPECT_EQ(destaque.colour, QApplication::palette().color(QPalette::Highlight));
    EXPECT_TRUE(destaque.bold);
}

// A search of January 2023 finds no orders. "Enviar" then warns and opens no window, and no
// request reaches Ravex.
TEST_P(MonitoringWindowTest, EnviarWithoutOrdersIsRefusedBeforeAnyWindow) {
    auto w = routingWindow();
    w->edtDataInicial->setDate(QDate(2023, 1, 1));
    w->edtDataFinal->setDate(QDate(2023, 1, 31));
    w->B_LocalizarClick();
    w->B_GerarClick();
    EXPECT_EQ(modals, 0);
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Warning),
              std::vector<std::string>{"OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos "
                                       "um pedido. Por favor verifique."});
    EXPECT_TRUE(requests().empty());
}

// The route retrieval reached from the routing window. The pointer and route match the window, the
// confirmation is answered yes, and order 1 must land on the manifest of 58500 with vehicle 1.
TEST_P(MonitoringWindowTest, ProcessarRetornoFetchesThePlannedRoutesAsManifests) {
    setPointer("obterRotas", DateTime::fromYmd(2024, 3, 11, 8, 0, 0));
    twin().addRoute({.id = "58500",
                     .placa = "ABC-1234",
                     .distanciaMetros = 12500,
                     .data = "2024-03-11T14:00:00.000Z",
                     .paradas = {{"1", 1}}});
    auto w = routingWindow();
    // Answer to the confirmation that B_ProcessarRetornoClick asks before retrieving.
    dialogs.queueConfirmation(true);
    w->B_ProcessarRetornoClick();

    ASSERT_EQ(modals, 1);
    EXPECT_TRUE(panelsHidden);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().text, "Localizando Rotas");
    EXPECT_EQ(seen.back().text, "Roteirização id: 58500 concluída...");
    EXPECT_EQ(seen.back().colour, QColor(0, 128, 0));
    EXPECT_EQ(value("SELECT P.SEQUENCIAL_PEDIDO FROM NIMBO_VEN.PEDIDO P"
                    " JOIN NIMBO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"
                    " WHERE R.ID_INTEGRACAO_RAVEX = '58500' AND R.CODIGO_VEICULO = 1")
                  .asDouble(),
              1);
}

// "Enviar" on the initial load's "Veículos": one monitoring window sends every ticked vehicle,
// and the vehicles list read after it has no tick left and shows the ids Ravex gave.
TEST_P(MonitoringWindowTest, EnviarOnVehiclesSendsEachTickedVehicleAndClearsTheTicks) {
    // Only the initial-load send is wired for this window.
    routing::RoutingWindowFeatures features;
    features.enviaCargaMonitoramento = monitoring::enviaCargaPeloMonitoramento;
    auto w = std::make_unique<TF_IntegracaoPedidosRoteirizacao>(database(), features, &dialogs);
    w->show();
    // Opening the initial-load page lands on its vehicles tab.
    w->pgPrincipal->setCurrentWidget(w->tbCargaInicial);
    ASSERT_EQ(w->pgCargaInicial->currentWidget(), w->tbVeiculos);
    ASSERT_EQ(w->btnCargaVeiculos->text().toStdString(), "Enviar");
    data::RowSet& veiculos = w->cargaInicial().veiculos();
    ASSERT_EQ(veiculos.rowCount(), 3u);
    for (size_t r = 0; r < veiculos.rowCount(); ++r)
        veiculos.setTicked(r, veiculos.value(r, "CODIGO").asDouble() != 2);
    // Answer to the confirmation asked before sending.
    dialogs.queueConfirmation(true);

    w->btnCargaVeiculos->click();

    ASSERT_EQ(modals, 1);  // one window for both vehicles
    EXPECT_TRUE(panelsHidden);
    int enviados = 0;
    for (const Line& l : seen) enviados += l.text == "Veículo enviado com sucesso...";
    EXPECT_EQ(enviados, 2);
    // One request per ticked vehicle.
    EXPECT_EQ(requestsTo("/veiculo").size(), 2u);
    // After the send, no tick is left on the list.
    EXPECT_EQ(veiculos.tickedCount(), 0u);
    for (size_t r = 0; r < veiculos.rowCount(); ++r)
        EXPECT_FALSE(veiculos.value(r, "ID_INTEGRACAO_RAVEX").isNull()) << r;
    // The progress bar is hidden again after the send.
    EXPECT_TRUE(w->pnlProgressBar->isHidden());
}

// This suite runs on SQLite only.
INSTANTIATE_TEST_SUITE_P(SQLite, MonitoringWindowTest, ::testing::Values(BackendKind::SQLite),
                         backendName);

}  // namespace
}  // namespace nimbo::test
