// The "Carga Inicial" tab of the routing window offscreen: the sub-tabs of each layout and
// their lists read once, the tick buttons under a grid filter, and the "Gerar Carga"
// buttons with their files and messages.
#include <gtest/gtest.h>

#include <QMessageBox>

#include "initial_load_fixture.h"
#include "routing/windows/U_IntegracaoPedidosRoteirizacao.h"
#include "ui/common/modal.h"

namespace nimbo::test {
namespace {

using Kind = ScriptedDialogs::Kind;
using routing::TF_IntegracaoPedidosRoteirizacao;

// Installs a modal runner that records each message box's text and rejects every modal window.
// TearDown restores the runner that was there before.
class InitialLoadWindow : public InitialLoadTest {
  protected:
    void SetUp() override {
        InitialLoadTest::SetUp();
        if (IsSkipped()) return;
        previousRunner_ = ui::setModalRunner([this](QDialog& d) {
            if (auto* box = qobject_cast<QMessageBox*>(&d))
                modalTexts.push_back(box->text().toStdString());
            // Rejecting every modal window keeps the offscreen run from waiting on one.
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override {
        // The window goes first, before the runner is restored and the fixture beneath it is torn
        // down.
        w.reset();
        ui::setModalRunner(previousRunner_);
        InitialLoadTest::TearDown();
    }
    // A window on company 1, on the "Carga Inicial" tab.
    void openOnInitialLoad() {
        w.reset();
        // The old window is destroyed before the new one is built. The new window reads the
        // current layout and takes features as they stand now.
        w = std::make_unique<TF_IntegracaoPedidosRoteirizacao>(database(), features, &dialogs_);
        w->show();
        w->pgPrincipal->setCurrentWidget(w->tbCargaInicial);
    }
    static bool shown(QTabWidget* tabs, QWidget* page) {
        // isTabVisible works by index, so the page is turned into its index first.
        return tabs->isTabVisible(tabs->indexOf(page));
    }

    routing::RoutingWindowFeatures features;
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> w;
    std::vector<std::string> modalTexts;

  private:
    ui::ModalRunner previousRunner_;
};

TEST_P(InitialLoadWindow, EachLayoutShowsItsSubTabsAndReadsTheirListsOnce) {
    // Layout 3 shows all three sub-tabs. Layout 4 shows only the vehicles sub-tab, with an
    // "Enviar" button. Layout 5 shows products and customers.
    struct {
        double layout;
        bool produtos, veiculos, clientes;
        const char* gerarVeiculos;
    } table[] = {{3, true, true, true, "Gerar Carga"},
                 {4, false, true, false, "Enviar"},
                 {5, true, false, true, "Gerar Carga"}};
    for (const auto& t : table) {
        SCOPED_TRACE(t.layout);
        setLayout(t.layout);
        openOnInitialLoad();
        EXPECT_EQ(shown(w->pgCargaInicial, w->tbProdutos), t.produtos);
        EXPECT_EQ(shown(w->pgCargaInicial, w->tbVeiculos), t.veiculos);
        EXPECT_EQ(shown(w->pgCargaInicial, w->tbCargaClientes), t.clientes);
        EXPECT_EQ(w->btnCargaVeiculos->text().toStdString(), t.gerarVeiculos);
        const int idRavex = w->qryVeiculosModel->columnOf("ID_INTEGRACAO_RAVEX");
        // The integration id column is shown only under layout 4.
        EXPECT_EQ(w->cxGridVeiculos->table()->isColumnHidden(idRavex), t.layout != 4);

        // Only the list of the sub-tab in front is read.
        routing::ListasCargaInicial& listas = w->cargaInicial();
        EXPECT_EQ(listas.produtosAbertos(), t.produtos);
        // Vehicles are read up front only when there is no products sub-tab in front of them,
        // which in this table means layout 4.
        EXPECT_EQ(listas.veiculosAbertos(), !t.produtos);
        EXPECT_EQ(w->Q_CargaIinicialClienteModel->rowCount(), 0);  // until a search
        data::RowSet& first = t.produtos ? listas.produtos() : listas.veiculos();
        ASSERT_GT(first.rowCount(), 0u);
        // The tick shows a re-read, because reading the list again would drop it.
        first.setTicked(0, true);

        // Leaving and coming back, or changing sub-tabs, reads nothing again.
        w->pgPrincipal->setCurrentWidget(w->tabPedidos);
        w->pgPrincipal->setCurrentWidget(w->tbCargaInicial);
        // Only layout 3 has both sub-tabs to switch between.
        if (t.produtos && t.veiculos) {
            w->pgCargaInicial->setCurrentWidget(w->tbVeiculos);
            EXPECT_TRUE(listas.veiculosAbertos());
            // The inactive vehicle is left out, so 2 rows remain.
            EXPECT_EQ(w->qryVeiculosModel->rowCount(), 2);
            w->pgCargaInicial->setCurrentWidget(w->tbProdutos);
        }
        EXPECT_TRUE(first.ticked(0));
        EXPECT_EQ(first.tickedCount(), 1u);
    }
}

TEST_P(InitialLoadWindow, TickButtonsChangeOnlyWhatTheGridShows) {
    openOnInitialLoad();
    data::RowSet& produtos = w->cargaInicial().produtos();
    // Ticked before the filter, so the buttons below must leave it alone.
    tick(produtos, {22});  // SUINOS/TEMPEROS, about to be hidden
    produtos.setColumnFilter("FAMILIA", "bov");
    ASSERT_EQ(w->qryProdutosModel->rowCount(), 2);

    // Select-all ticks only the two visible rows, 11 and 12; 22 stays ticked because it is hidden.
    w->btnSelecionarTodosProdutos->click();
    EXPECT_EQ(tickedCodes(produtos), (std::set<int>{11, 12, 22}));
    produtos.setTicked(0, false);  // BOVINOS/CORTES
    // Inverting the visible rows turns 11 unticked / 12 ticked into 11 ticked / 12 unticked. The
    // second inversion swaps them back.
    w->btnInverterSelecaoProdutos->click();
    EXPECT_EQ(tickedCodes(produtos), (std::set<int>{11, 22}));
    w->btnInverterSelecaoProdutos->click();
    EXPECT_EQ(tickedCodes(produtos), (std::set<int>{12, 22}));
    w->btnDesmarcarTodosProdutos->click();
    EXPECT_EQ(tickedCodes(produtos), std::set<int>{22});
    // The tick buttons neither show the progress panel nor set its label.
    EXPECT_TRUE(w->pnlProgressBar->isHidden());
    EXPECT_TRUE(w->cxLblProgressBar->text().isEmpty());

    // The vehicles grid has its own buttons.
    w->pgCargaInicial->setCurrentWidget(w->tbVeiculos);
    w->btnSelecionarTodosVeiculos->click();
    EXPECT_EQ(tickedCodes(w->cargaInicial().veiculos()), (std::set<int>{1, 3}));
    w->btnInverterSelecaoVeiculos->click();
    // Both vehicles were ticked, so inverting leaves none.
    EXPECT_EQ(tickedCodes(w->cargaInicial().veiculos()), std::set<int>{});
    EXPECT_EQ(tickedCodes(produtos), std::set<int>{22});
    // The tick buttons raise no message.
    EXPECT_TRUE(dialogs_.messages().empty());
}

TEST_P(InitialLoadWindow, GerarCargaWritesTheFilesWithTheirMessages) {
    openOnInitialLoad();
    // The fixture's period, so the customers file matches the expected one.
    w->cxDtInicialCargaDados->setDate(QDate(2026, 12, 10));
    w->cxDtFinalCargaDados->setDate(QDate(2026, 12, 11));
    dialogs_.setDefaultConfirmation(true);

    tick(w->cargaInicial().produtos(), {11, 22});
    w->btnCargaProdutos->click();
    EXPECT_EQ(bytesOf(datedPath("REMESSA_PRODUTO")),
              expected("pathfind_produtos_carga_inicial/REMESSA_PRODUTO.txt"));
    EXPECT_EQ(dialogs_.texts(Kind::Information),
              std::vector<std::string>{"Arquivo gerado com sucesso!"});

    // The customers before any search: the dates the tab shows; no message from PathFind.
    w->pgCargaInicial->setCurrentWidget(w->tbCargaClientes);
    dialogs_.clear();
    // SpeedButton2 on the customers sub-tab writes the customers file.
    w->SpeedButton2->click();
    EXPECT_EQ(bytesOf(datedPath("REMESSA_CLIENTE")),
              expectedLoad("pathfind_clientes/REMESSA_CLIENTE.txt"));
    EXPECT_TRUE(dialogs_.messages().empty());
    // After the load the grid is read again, showing the period's 2 customers.
    EXPECT_EQ(w->Q_CargaIinicialClienteModel->rowCount(), 2);
    EXPECT_TRUE(w->pnlProgressBar->isHidden());

    w->pgCargaInicial->setCurrentWidget(w->tbVeiculos);
    tick(w->cargaInicial().veiculos(), {1, 3});
    w->btnCargaVeiculos->click();
    EXPECT_EQ(bytesOf(datedPath("REMESSA_VEICULO")),
              expected("pathfind_veiculos/REMESSA_VEICULO.txt"));
    // No message box reached the modal runner: messages go through dialogs_.
    EXPECT_TRUE(modalTexts.empty());
}

TEST_P(InitialLoadWindow, RoadnetCustomersLoadEndsWithItsMessage) {
    setLayout(5);
    openOnInitialLoad();
    // The fixture's period, so the Roadnet customers file matches the expected one.
    w->cxDtInicialCargaDados->setDate(QDate(2026, 12, 10));
    w->cxDtFinalCargaDados->setDate(QDate(2026, 12, 11));
    w->pgCargaInicial->setCurrentWidget(w->tbCargaClientes);
    w->SpeedButton2->click();
    EXPECT_EQ(bytesOf(datedPath("REMESSA_CLIENTE")),
              expectedLoad("roadnet_clientes/REMESSA_CLIENTE.txt"));
    EXPECT_EQ(dialogs_.texts(Kind::Information),
              std::vector<std::string>{"Arquivo gerado com sucesso!"});
    EXPECT_TRUE(w->pnlProgressBar->isHidden());
}

// Layout 4: "Enviar" hands the ticked vehicles, in the list's order, to the monitoring
// window's action; the list is read again after it, so no tick is left.
TEST_P(InitialLoadWindow, RavexEnviarHandsTheTickedVehiclesToTheMonitoringWindow) {
    setLayout(4);
    std::vector<double> sent;
    // Stays -1 if the callback never runs.
    int tickedDuringSend = -1;
    // Set before the window opens, because the window is built with these features.
    features.enviaCargaMonitoramento = [&](TF_IntegracaoPedidosRoteirizacao& win,
                                           const std::vector<double>& veiculos) {
        sent = veiculos;
        tickedDuringSend = static_cast<int>(win.cargaInicial().veiculos().tickedCount());
    };
    openOnInitialLoad();
    tick(w->cargaInicial().veiculos(), {3, 1});
    w->btnCargaVeiculos->click();

    EXPECT_EQ(sent, (std::vector<double>{1, 3}));
    EXPECT_EQ(tickedDuringSend, 2);  // the ticks stay while the window sends
    EXPECT_EQ(tickedCodes(w->cargaInicial().veiculos()), std::set<int>{});
    // The list is read again after the send, so both vehicles are still there, unticked.
    EXPECT_EQ(w->qryVeiculosModel->rowCount(), 2);
    EXPECT_EQ(dialogs_.texts(Kind::Confirmation),
              std::vector<std::string>{"Deseja gerar a carga inicial dos veículos selecionados?"});
    EXPECT_TRUE(dialogs_.texts(Kind::Warning).empty());
    EXPECT_TRUE(w->pnlProgressBar->isHidden());
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{});
}

TEST_P(InitialLoadWindow, SearchOnTheTabReadsOnlyTheCustomersOfItsPeriod) {
    openOnInitialLoad();
    // A period of only the 11th.
    w->cxDtInicialCargaDados->setDate(QDate(2026, 12, 11));
    w->cxDtFinalCargaDados->setDate(QDate(2026, 12, 11));
    w->B_Localizar->click();
    ASSERT_EQ(w->Q_CargaIinicialClienteModel->rowCount(), 1);  // 1003's customer
    EXPECT_EQ(w->cargaInicial().clientes().value(0, "CODIGO_CLIENTE").asDouble(), 2003);
    // A search on this tab leaves the orders list unread.
    EXPECT_EQ(w->Q_PedidosModel->rowCount(), 0);

    w->cxDtInicialCargaDados->setDate(QDate(2026, 12, 10));
    w->B_Localizar->click();
    EXPECT_EQ(w->Q_CargaIinicialClienteModel->rowCount(), 2);
}

// The window tests run only on SQLite.
INSTANTIATE_TEST_SUITE_P(SQLite, InitialLoadWindow, ::testing::Values(BackendKind::SQLite),
                         backendName);

}  // namespace
}  // namespace nimbo::test
