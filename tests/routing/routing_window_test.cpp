// The routing window offscreen: what each planner layout shows, the period it opens with,
// searches, ticks under a filter, cell colours, generation and printing.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QMessageBox>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "core/errors.h"
#include "core/scripted_dialogs.h"
#include "data/query.h"
#include "data/shared_routines.h"
#include "order_fixture.h"
#include "routing/export_run.h"
#include "routing/windows/U_IntegracaoPedidosRoteirizacao.h"
#include "support/test_database.h"
#include "support/test_files.h"
#include "ui/common/modal.h"

namespace nimbo::test {
namespace {

using routing::F_IntegracaoPedidosRoteirizacao;
using routing::OrderTab;
using routing::TF_IntegracaoPedidosRoteirizacao;

// Runs on SQLite only, with the server clock fixed at 20/03/2024 23:59:59 so the periods the
// window opens with are predictable.
class RoutingWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // No modal box may wait for a person here.
        previousRunner_ = ui::setModalRunner([this](QDialog& d) {
            ++modalBoxes;
            if (auto* box = qobject_cast<QMessageBox*>(&d))
                modalTexts.push_back(box->text().toStdString());
            return int(QDialog::Rejected);
        });
        tdb_ = std::make_unique<TestDatabase>(BackendKind::SQLite);
        db_ = tdb_->openDatabase();
        db_->setServerClock(&serverClock);
        fx = std::make_unique<OrderFixture>(*db_);
    }
    void TearDown() override { ui::setModalRunner(previousRunner_); }

    data::Database& db() { return *db_; }
    // A window assembled with `features`.
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> openWindow() {
        // The window takes `features` and `dialogs`; tests that change features call reopen()
        // afterwards so the window they check is built with them.
        auto w = std::make_unique<TF_IntegracaoPedidosRoteirizacao>(db(), features, &dialogs);
        // Showing matters: caption and Gerar text are settled when the window is shown, as
        // ChoosingAnotherCompanyReappliesOnlyTheParameterRules checks.
        w->show();
        return w;
    }
    // Changes only the parameter row of `empresa`; windows opened afterwards see the new layout.
    void setLayout(double empresa, Value layout) {
        data::executeSql(db(),
                         "UPDATE NIMBO_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = :L"
                         " WHERE CODIGO_EMPRESA = :E",
                         {{"L", layout}, {"E", empresa}});
    }
    // Checks visibility by tab, since a hidden tab keeps its page and index in the widget.
    static bool tabShown(QTabWidget* tabs, QWidget* page) {
        return tabs->isTabVisible(tabs->indexOf(page));
    }

    ScriptedDialogs dialogs;
    FixedClock serverClock{DateTime::fromYmd(2024, 3, 20, 23, 59, 59)};
    routing::RoutingWindowFeatures features;
    std::unique_ptr<OrderFixture> fx;
    // Counts every modal dialog run, message box or not.
    int modalBoxes = 0;
    std::vector<std::string> modalTexts;

  private:
    std::unique_ptr<TestDatabase> tdb_;
    std::unique_ptr<data::Database> db_;
    ui::ModalRunner previousRunner_;
};

TEST_F(RoutingWindowTest, CaptionAndVisibleTabsFollowThePlannerLayout) {
    fx->addCompany({});
    // Layouts 1 to 5 each have their own caption, while null, 7 and 0 all fall back to the form's
    // own. Return processing and the returned-routes tab appear for 2 to 5, initial load for 3 to
    // 5, and only 4, Ravex, labels Gerar "Enviar".
    struct {
        Value layout;
        const char* caption;
        bool retorno, cargaInicial;
        const char* gerar;
    } table[] = {
        {1.0, "Integração Pedidos Roteirizador", false, false, "&Gerar"},
        {2.0, "Integração Pedidos - Visilog", true, false, "&Gerar"},
        {3.0, "Integração Pedidos Pathfind", true, true, "&Gerar"},
        {4.0, "Integração Pedidos Ravex 2.0", true, true, "Enviar"},
        {5.0, "Integração Pedidos Roadnet", true, true, "&Gerar"},
        {Value(), "Integração Roteirização", false, false, "&Gerar"},
        {7.0, "Integração Roteirização", false, false, "&Gerar"},
        {0.0, "Integração Roteirização", false, false, "&Gerar"},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.caption + std::string(" ") + t.layout.asString());
        setLayout(1, t.layout);
        auto w = openWindow();
        EXPECT_EQ(w->windowTitle().toStdString(), t.caption);
        EXPECT_EQ(!w->B_ProcessarRetorno->isHidden(), t.retorno);
        EXPECT_EQ(tabShown(w->pgPedidos, w->tabPedidoRoteirizado), t.retorno);
        EXPECT_EQ(tabShown(w->pgPrincipal, w->tbCargaInicial), t.cargaInicial);
        EXPECT_EQ(w->B_Gerar->text().toStdString(), t.gerar);
        // Ravex also relabels the vehicle-load button, hides the products and customers load
        // sub-tabs and turns on Ravex vehicle ids.
        const bool ravex = t.layout == Value(4.0);
        EXPECT_EQ(w->btnCargaVeiculos->text().toStdString(), ravex ? "Enviar" : "Gerar Carga");
        EXPECT_EQ(tabShown(w->pgCargaInicial, w->tbProdutos), !ravex);
        EXPECT_EQ(tabShown(w->pgCargaInicial, w->tbCargaClientes), !ravex);
        EXPECT_EQ(w->mostraIdRavexVeiculos, ravex);
        // Whatever the layout, the window opens on Pedidos with Pendentes in front and the
        // progress panel hidden.
        EXPECT_EQ(w->pgPrincipal->currentWidget(), w->tabPedidos);
        EXPECT_EQ(w->pgPedidos->currentWidget(), w->tabPedidoPendente);
        EXPECT_TRUE(w->pnlProgressBar->isHidden());
    }
}

TEST_F(RoutingWindowTest, CompanyWithoutParametersGetsTheFormsOwnCaption) {
    // With no parameter row the window behaves as with an unknown layout: its own caption, no
    // return button and no initial-load tab.
    fx->addCompany({.parametros = false});
    auto w = openWindow();
    EXPECT_EQ(w->windowTitle().toStdString(), "Integração Roteirização");
    EXPECT_TRUE(w->B_ProcessarRetorno->isHidden());
    EXPECT_FALSE(tabShown(w->pgPrincipal, w->tbCargaInicial));
}

TEST_F(RoutingWindowTest, OpensOnTheCurrentCompanyAndTheLastThirtyDays) {
    fx->addCompany({.codigo = 1, .razaoSocial = "UM"});
    fx->addCompany({.codigo = 7, .razaoSocial = "SETE"});
    auto w = openWindow();
    ASSERT_EQ(w->cmbEmpresa->count(), 2);
    // Codes are padded to two digits, and the first company, 1, is the one selected and handed to
    // the session.
    EXPECT_EQ(w->cmbEmpresa->itemText(0).toStdString(), "01 - UM");
    EXPECT_EQ(w->cmbEmpresa->itemText(1).toStdString(), "07 - SETE");
    EXPECT_EQ(w->cmbEmpresa->currentText().toStdString(), "01 - UM");
    EXPECT_EQ(w->session().company(), 1);

    // The server's day is 20/03/2024, just before midnight.
    EXPECT_EQ(w->edtDataInicial->date(), QDate(2024, 2, 19));
    EXPECT_EQ(w->edtDataFinal->date(), QDate(2024, 3, 20));
    // The initial-load period starts 360 days back; the span includes 29/02/2024, so it lands on
    // 26/03/2023.
    EXPECT_EQ(w->cxDtInicialCargaDados->date(), QDate(2023, 3, 26));
    EXPECT_EQ(w->cxDtFinalCargaDados->date(), QDate(2024, 3, 20));
    EXPECT_EQ(w->session().dataInicial(), DateTime::fromYmd(2024, 2, 19));
    EXPECT_EQ(w->session().dataFinal(), DateTime::fromYmd(2024, 3, 20));
}

TEST_F(RoutingWindowTest, ChoosingAnotherCompanyReappliesOnlyTheParameterRules) {
    fx->addCompany({.codigo = 1, .layout = 4.0});
    fx->addCompany({.codigo = 2, .razaoSocial = "DOIS", .layout = 1.0});
    auto w = openWindow();
    w->cmbEmpresa->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt raises only for user interaction, so the
    // test emits it itself to run the window's company change.
    emit w->cmbEmpresa->activated(1);
    EXPECT_EQ(w->session().company(), 2);
    // Company 2's layout 1 hides return processing, the returned-routes tab and initial load.
    EXPECT_TRUE(w->B_ProcessarRetorno->isHidden());
    EXPECT_FALSE(tabShown(w->pgPedidos, w->tabPedidoRoteirizado));
    EXPECT_FALSE(tabShown(w->pgPrincipal, w->tbCargaInicial));
    // Settled when the window was shown.
    EXPECT_EQ(w->windowTitle().toStdString(), "Integração Pedidos Ravex 2.0");
    EXPECT_EQ(w->B_Gerar->text().toStdString(), "Enviar");
}

TEST_F(RoutingWindowTest, InitialLoadSubTabsPerLayout) {
    fx->addCompany({});
    struct {
        double layout;
        bool produtos, veiculos, clientes;
    } table[] = {{3, true, true, true}, {4, false, true, false}, {5, true, false, true}};
    for (const auto& t : table) {
        SCOPED_TRACE(t.layout);
        setLayout(1, t.layout);
        auto w = openWindow();
        w->pgPrincipal->setCurrentWidget(w->tbCargaInicial);
        EXPECT_EQ(tabShown(w->pgCargaInicial, w->tbProdutos), t.produtos);
        EXPECT_EQ(tabShown(w->pgCargaInicial, w->tbVeiculos), t.veiculos);
        EXPECT_EQ(tabShown(w->pgCargaInicial, w->tbCargaClientes), t.clientes);
        // Back on "Pedidos", "Pendentes" is in front again.
        w->pgPedidos->setCurrentWidget(w->tabPedidoEnviado);
        w->pgPrincipal->setCurrentWidget(w->tabPedidos);
        EXPECT_EQ(w->pgPedidos->currentWidget(), w->tabPedidoPendente);
    }
}

// Orders 1 to 6 are pending; 11 to 14 were sent, 11 with situation "C" and the rest "L"; order 21,
// with Sintegra situation "B", is inconsistent. Pendentes therefore holds 6 rows, Enviados 4 and
// Inconsistentes 1.
class RoutingWindowWithOrders : public RoutingWindowTest {
  protected:
    void SetUp() override {
        RoutingWindowTest::SetUp();
        fx->addBasics();
        for (double s = 1; s <= 6; ++s) fx->addOrder({.sequencial = s});
        for (double s = 11; s <= 14; ++s) {
            fx->addOrder({.sequencial = s, .situacao = s == 11 ? Value("C") : Value("L")});
            fx->markSent(s, "pedidos.txt");
        }
        fx->addOrder({.sequencial = 21, .situacaoSintegra = "B"});
        reopen();
    }
    // A new window on March 2024, assembled with `features`.
    void reopen() {
        w.reset();
        w = openWindow();
        // Setting the dates replaces the thirty-day default, which ends on 20/03 and would leave
        // out the rest of March.
        w->edtDataInicial->setDate(QDate(2024, 3, 1));
        w->edtDataFinal->setDate(QDate(2024, 3, 31));
    }
    // Localizar opens the list of the tab in front, so the tab is brought forward first.
    void search(QWidget* tab) {
        w->pgPedidos->setCurrentWidget(tab);
        w->B_Localizar->click();
    }
    // Walks every row, not only the visible ones, so ticks on rows hidden by a filter also show
    // up.
    static std::vector<double> ticked(const data::RowSet& rows) {
        std::vector<double> out;
        for (size_t r = 0; r < rows.rowCount(); ++r)
            if (rows.ticked(r)) out.push_back(rows.value(r, "SEQUENCIAL_PEDIDO").asDouble());
        return out;
    }
    static void onlyEvenOrders(data::RowSet& rows) {
        rows.setFilter([](const data::RowSet& rs, size_t r) {
            // The sequence is held as a double, so it is converted to an integer before taking the
            // remainder.
            return static_cast<long long>(rs.value(r, "SEQUENCIAL_PEDIDO").asDouble()) % 2 == 0;
        });
    }

    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> w;
};

TEST_F(RoutingWindowWithOrders, SearchOpensTheActiveTabsListForTheChosenPeriod) {
    search(w->tabPedidoPendente);
    // Only the active tab's list is opened; the sent list stays empty until its own search.
    EXPECT_EQ(w->Q_PedidosModel->rowCount(), 6);
    EXPECT_EQ(w->Q_PedidosEnviadosModel->rowCount(), 0);
    search(w->tabPedidoEnviado);
    EXPECT_EQ(w->Q_PedidosEnviadosModel->rowCount(), 4);
    search(w->tabPedidosInconsistente);
    EXPECT_EQ(w->Q_PedidosInconsistenteModel->rowCount(), 1);
    EXPECT_EQ(w->session().activeTab(), OrderTab::Inconsistentes);

    // Ending the period on 09/03 leaves no pending order inside it, and the empty result opens no
    // modal box.
    w->edtDataFinal->setDate(QDate(2024, 3, 9));
    search(w->tabPedidoPendente);
    EXPECT_EQ(w->Q_PedidosModel->rowCount(), 0);
    EXPECT_EQ(modalBoxes, 0);
}

TEST_F(RoutingWindowWithOrders, TicksChangeOnlyTheRowsTheFilterShows) {
    search(w->tabPedidoPendente);
    data::RowSet& pedidos = w->session().pedidos();
    pedidos.setTicked(0, true);  // order 1, hidden by the filter below
    onlyEvenOrders(pedidos);
    ASSERT_EQ(w->Q_PedidosModel->rowCount(), 3);

    // With the filter showing orders 2, 4 and 6, Select All adds those to the hidden, already
    // ticked order 1, giving 1, 2, 4, 6; after 2 is unticked, Invert flips only visible rows, so 2
    // returns and 4 and 6 go, giving 1, 2; Deselect clears the visible 2, leaving 1.
    w->b_SelecionarTodos->click();
    EXPECT_EQ(ticked(pedidos), (std::vector<double>{1, 2, 4, 6}));
    pedidos.setTicked(1, false);  // order 2
    w->b_InverterSelecao->click();
    EXPECT_EQ(ticked(pedidos), (std::vector<double>{1, 2}));
    w->b_DesmarcarTodos->click();
    EXPECT_EQ(ticked(pedidos), (std::vector<double>{1}));

    // The sent grid has its own buttons and list.
    search(w->tabPedidoEnviado);
    data::RowSet& enviados = w->session().pedidosEnviados();
    onlyEvenOrders(enviados);
    // Of orders 11 to 14 the filter shows 12 and 14; inverting twice leaves them ticked again
    // before Deselect clears them, while the pending list keeps its tick on order 1.
    w->b_SelecionarTodosEnviados->click();
    EXPECT_EQ(ticked(enviados), (std::vector<double>{12, 14}));
    w->b_InverterSelecaoEnviados->click();
    EXPECT_EQ(ticked(enviados), (std::vector<double>{}));
    w->b_InverterSelecaoEnviados->click();
    w->b_DesmarcarTodosEnviados->click();
    EXPECT_EQ(ticked(enviados), (std::vector<double>{}));
    EXPECT_EQ(ticked(pedidos), (std::vector<double>{1}));
}

TEST_F(RoutingWindowWithOrders, CancelledAndReturnedOrdersAreRed) {
    search(w->tabPedidoEnviado);
    auto colour = [&](ui::RowSetModel* m, int row) {
        // Column 1's foreground colour is the one the grid's rule sets for the whole row.
        return m->data(m->index(row, 1), Qt::ForegroundRole).value<QColor>();
    };
    EXPECT_EQ(colour(w->Q_PedidosEnviadosModel, 0), QColor(Qt::red));  // order 11, "C"
    // Order 12, situation "L", stays black.
    EXPECT_EQ(colour(w->Q_PedidosEnviadosModel, 1), QColor(Qt::black));

    // The pending list never holds cancelled orders; its grid's rule still applies to any.
    data::Result r;
    r.columns = {"SEQUENCIAL_PEDIDO", "SITUACAO"};
    // Rows with situations C, R and L replace the pending list; only C comes out red in this grid.
    r.rows = {{Value(1.0), Value("C")}, {Value(2.0), Value("R")}, {Value(3.0), Value("L")}};
    w->session().pedidos().load(std::move(r), "SELECIONADO");
    EXPECT_EQ(colour(w->Q_PedidosModel, 0), QColor(Qt::red));
    EXPECT_EQ(colour(w->Q_PedidosModel, 1), QColor(Qt::black));
    EXPECT_EQ(colour(w->Q_PedidosModel, 2), QColor(Qt::black));
}

TEST_F(RoutingWindowWithOrders, PendingGridShowsItsColumnsAndHidesTheRest) {
    search(w->tabPedidoPendente);
    ui::RowSetModel* m = w->Q_PedidosModel;
    std::vector<std::string> shown;
    // Collects the captions of visible columns in model order.
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->column(c).visible) shown.push_back(m->column(c).caption);
    EXPECT_EQ(shown,
              (std::vector<std::string>{"", "Pedido", "Romaneio", "Razão Social", "Nome Fantasia",
                                        "Bairro", "Cidade", "Vendedor", "Emissão", "Entrega",
                                        "Peso", "Volumes", "Região Venda"}));
    EXPECT_TRUE(m->isTickColumn(0));
    // CONSULTA_SEFAZ is a model column although it is not among the shown captions.
    EXPECT_GE(m->columnOf("CONSULTA_SEFAZ"), 0);
    // Dates show as dd/MM/yyyy, so the first order's emission date reads 10/03/2024.
    EXPECT_EQ(m->displayText(0, m->columnOf("DATA_EMISSAO")).toStdString(), "10/03/2024");
}

TEST_F(RoutingWindowWithOrders, PrintingAnEmptyInconsistentListOnlyWarns) {
    const TestFolder work("nimbo-inconsistentes");
    const auto pdf = work / "inconsistentes.pdf";
    // Printing goes to a PDF in a temporary folder, so a missing file means nothing was printed.
    w->impressaoInconsistentes = ui::PrintTarget::Pdf;
    w->impressaoInconsistentesPdf = QString::fromStdString(pdf.string());
    const std::vector<std::string> warning = {
        "ATENÇÃO! Não existem dados inconsistentes visíveis para a impressão"};

    w->SpeedButton3->click();  // nothing searched yet
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Warning), warning);
    EXPECT_FALSE(std::filesystem::exists(pdf));

    // Rows the filter hides are not printable either.
    search(w->tabPedidosInconsistente);
    w->session().pedidosInconsistentes().setFilter(
        [](const data::RowSet&, size_t) { return false; });
    // The filter hides the single inconsistent row, so the same warning is added a second time.
    w->SpeedButton3->click();
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Warning).size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(pdf));

    w->session().pedidosInconsistentes().setFilter({});
    // With the filter cleared, order 21 is visible: no third warning, and the PDF is written.
    w->SpeedButton3->click();
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Warning).size(), 2u);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(std::filesystem::file_size(pdf), 0u);
}

TEST_F(RoutingWindowWithOrders, ConferenceCopiesOnlyOfListsWithRows) {
    const TestFolder dir("nimbo-conferencia");
    // Names are taken in order: the first by the pending grid's btnExportaExcel, the second by the
    // sent grid's SpeedButton1.
    dialogs.queueFileName((dir / "pendentes.xlsx").string());
    dialogs.queueFileName((dir / "enviados.xls").string());

    // Before any search both lists are empty, so neither button reports anything, and both queued
    // names are still there for the clicks below.
    w->btnExportaExcel->click();
    w->SpeedButton1->click();
    EXPECT_TRUE(dialogs.messages().empty());

    search(w->tabPedidoPendente);
    search(w->tabPedidoEnviado);
    w->btnExportaExcel->click();
    w->SpeedButton1->click();
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Information),
              (std::vector<std::string>{"Exportação do grid concluída.",
                                        "Exportação do grid concluída."}));
    EXPECT_GT(std::filesystem::file_size(dir / "pendentes.xlsx"), 0u);
    EXPECT_GT(std::filesystem::file_size(dir / "enviados.xls"), 0u);
}

using RoutingWindowGeneration = RoutingWindowWithOrders;

// The check hook records the ticks it sees and whether the progress panel is up while it runs.
TEST_F(RoutingWindowGeneration, PendingRunChecksThenAsksThenSearchesAgain) {
    std::vector<size_t> tickedWhenChecked;
    bool panelShown = false;
    features.routing.verificacaoPendentes = [&](data::Database&, data::RowSet& pedidos, Dialogs&,
                                                Progress&) {
        tickedWhenChecked.push_back(pedidos.tickedCount());
        panelShown = !w->pnlProgressBar->isHidden();
    };
    // Reopened so the window is built with the hook.
    reopen();
    search(w->tabPedidoPendente);
    w->b_SelecionarTodos->click();
    w->B_Gerar->click();  // the confirmation is answered No
    // The check ran before the confirmation, on all 6 ticked pending orders, with the panel shown.
    EXPECT_EQ(tickedWhenChecked, std::vector<size_t>{6});
    EXPECT_TRUE(panelShown);
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Confirmation),
              std::vector<std::string>{"Confirma a geração dos Arquivos de Roteirização de "
                                       "Remessa para os pedidos selecionados?"});
    EXPECT_EQ(w->session().pedidos().tickedCount(), 0u);  // searched again
    // After the declined run the panel is hidden again.
    EXPECT_TRUE(w->pnlProgressBar->isHidden());
}

TEST_F(RoutingWindowGeneration, RulesStopTheRunWithTheirMessage) {
    const std::string nada =
        "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um pedido. Por favor verifique.";
    // Yes to every confirmation, so only the selection rule can stop the run.
    dialogs.setDefaultConfirmation(true);
    search(w->tabPedidoPendente);
    // No ticked orders on either tab: each click gets the same error, and the progress panel is
    // never left up.
    w->B_Gerar->click();
    search(w->tabPedidoEnviado);
    w->B_Gerar->click();
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Error), (std::vector<std::string>{nada, nada}));
    EXPECT_TRUE(w->pnlProgressBar->isHidden());

    // "Inconsistentes" generates nothing.
    dialogs.clear();
    search(w->tabPedidosInconsistente);
    w->B_Gerar->click();
    EXPECT_TRUE(dialogs.messages().empty());
}

// An error that no step told the person about reaches the error window (here the plain box
// it falls back to) instead of ending the action quietly.
TEST_F(RoutingWindowGeneration, ErrorsNoStepToldReachTheErrorWindow) {
    // This step sets a progress label and throws a DatabaseError without telling the person.
    features.routing.verificacaoPendentes = [](data::Database&, data::RowSet&, Dialogs&,
                                               Progress& progress) {
        progress.setLabel("Consultando...");
        throw DatabaseError("ORA-00001: unique constraint violated");
    };
    reopen();
    search(w->tabPedidoPendente);
    w->b_SelecionarTodos->click();
    w->B_Gerar->click();
    // The panel is hidden, nothing goes through ScriptedDialogs, and the error text reaches the
    // modal box the runner records.
    EXPECT_TRUE(w->pnlProgressBar->isHidden());
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(modalTexts, std::vector<std::string>{"ORA-00001: unique constraint violated"});

    // A step that told the person and aborted adds nothing.
    modalTexts.clear();
    features.routing.verificacaoPendentes = [](data::Database&, data::RowSet&, Dialogs& d,
                                               Progress&) {
        // This step reports through Dialogs and then throws Abort.
        d.error("Falhou.");
        throw Abort();
    };
    reopen();
    search(w->tabPedidoPendente);
    w->b_SelecionarTodos->click();
    w->B_Gerar->click();
    EXPECT_TRUE(w->pnlProgressBar->isHidden());
    // Only the step's own error is shown; no modal box follows it.
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Error), std::vector<std::string>{"Falhou."});
    EXPECT_TRUE(modalTexts.empty());
}

TEST_F(RoutingWindowGeneration, GerarDoesNothingOutsideTheOrdersTab) {
    int checks = 0, ravexSends = 0;
    features.routing.verificacaoPendentes = [&](data::Database&, data::RowSet&, Dialogs&,
                                                Progress&) { ++checks; };
    features.enviaPedidoMonitoramento = [&](TF_IntegracaoPedidosRoteirizacao&) { ++ravexSends; };
    dialogs.setDefaultConfirmation(true);
    // For PathFind (3) and Ravex (4) alike, Gerar clicked on the initial-load tab asks nothing,
    // runs no check or send, shows no panel and leaves the 6 ticks.
    for (double layout : {3.0, 4.0}) {
        SCOPED_TRACE(layout);
        setLayout(1, layout);
        reopen();
        search(w->tabPedidoPendente);
        w->b_SelecionarTodos->click();
        w->pgPrincipal->setCurrentWidget(w->tbCargaInicial);
        w->B_Gerar->click();
        EXPECT_TRUE(dialogs.messages().empty());
        EXPECT_EQ(checks + ravexSends, 0);
        EXPECT_TRUE(w->pnlProgressBar->isHidden());
        EXPECT_EQ(w->session().pedidos().tickedCount(), 6u);  // not searched again either
    }
    // Back on "Pedidos" the same click generates.
    w->pgPrincipal->setCurrentWidget(w->tabPedidos);
    // The loop left layout 4 in place, so Gerar on Pedidos calls the monitoring send hook once.
    w->B_Gerar->click();
    EXPECT_EQ(ravexSends, 1);
}

// Customers whose names differ in case and accents, and orders of each.
class RoutingWindowGrids : public RoutingWindowTest {
  protected:
    // Customer 100, used by orders 1 and 5, is not added here; 200 and 300 differ from each other
    // and from the filter typed below in case and accents. The search runs on March 2024 with
    // Pendentes in front.
    void SetUp() override {
        RoutingWindowTest::SetUp();
        fx->addBasics();
        fx->addCustomer({.codigo = 200, .razaoSocial = "São João Comércio"});
        fx->addCustomer({.codigo = 300, .razaoSocial = "SAO JOSE ATACADO"});
        const std::pair<double, double> orders[] = {
            {1, 100}, {2, 200}, {3, 300}, {4, 200}, {5, 100}};
        for (auto [pedido, cliente] : orders)
            fx->addOrder({.sequencial = pedido, .cliente = cliente});
        w = openWindow();
        w->edtDataInicial->setDate(QDate(2024, 3, 1));
        w->edtDataFinal->setDate(QDate(2024, 3, 31));
        w->B_Localizar->click();
    }
    void clickCaption(ui::GridView* grid, const char* field) {
        QHeaderView* h = grid->header();
        const int c = grid->model()->columnOf(field);
        // The point is the middle of the column's header section in viewport coordinates, so the
        // click lands on that caption.
        const QPoint at(h->sectionViewportPosition(c) + h->sectionSize(c) / 2,
                        h->viewport()->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    }
    std::vector<double> shownOrders() const {
        std::vector<double> out;
        const data::RowSet& rows = w->session().pedidos();
        // visibleRows lists rows in display order, after the filter and sort.
        for (size_t r : rows.visibleRows())
            out.push_back(rows.value(r, "SEQUENCIAL_PEDIDO").asDouble());
        return out;
    }

    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> w;
};

TEST_F(RoutingWindowGrids, FilterSortAndTickAsTheUserSeesThemReachTheExportRun) {
    data::RowSet& pedidos = w->session().pedidos();
    ASSERT_EQ(pedidos.rowCount(), 5u);
    pedidos.setTicked(0, true);  // order 1, about to be hidden

    ui::FilterEdit* razao =
        w->cxGridPendentes->filterEdit(w->Q_PedidosModel->columnOf("RAZAO_SOCIAL"));
    ASSERT_NE(razao, nullptr);
    razao->setFocus();
    QTest::keyClicks(razao, "Sao jo");  // finds "São João" and "SAO JOSE"
    EXPECT_EQ(pedidos.columnFilter("RAZAO_SOCIAL"), "Sao jo");
    // Customers 200 and 300 match regardless of case and accents, so orders 2, 3 and 4 show, and
    // the typed text is stored on the row set.
    EXPECT_EQ(shownOrders(), (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(w->Q_PedidosModel->rowCount(), 3);

    // Two clicks on the caption leave the column sorted descending, giving 4, 3, 2.
    clickCaption(w->cxGridPendentes, "SEQUENCIAL_PEDIDO");
    clickCaption(w->cxGridPendentes, "SEQUENCIAL_PEDIDO");
    EXPECT_EQ(shownOrders(), (std::vector<double>{4, 3, 2}));
    EXPECT_EQ(w->Q_PedidosModel->displayText(0, w->Q_PedidosModel->columnOf("SEQUENCIAL_PEDIDO")),
              "4");

    w->b_SelecionarTodos->click();
    std::vector<double> ticked;
    for (size_t r = 0; r < pedidos.rowCount(); ++r)
        if (pedidos.ticked(r)) ticked.push_back(pedidos.value(r, "SEQUENCIAL_PEDIDO").asDouble());
    // Select All ticks the three visible rows; order 1 keeps its earlier tick though hidden.
    EXPECT_EQ(ticked, (std::vector<double>{1, 2, 3, 4}));

    // The generic planner's orders file takes the ticked rows the grid shows, in its order.
    const TestFolder work("nimbo-grade");
    const std::filesystem::path& folder = work.path();
    // Layout 1 and the export folder are set on every parameter row; reopenParametros makes the
    // session read them again.
    data::executeSql(db(),
                     "UPDATE NIMBO_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 1,"
                     " CAMINHO_GRAVACAO_ARQUIVO_EXP = :C",
                     {{"C", folder.string()}});
    w->session().reopenParametros();
    dialogs.setDefaultConfirmation(true);
    w->B_Gerar->click();
    std::vector<double> inFile;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Only files whose names start with PED are read.
        if (entry.path().filename().string().rfind("PED", 0) != 0) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        for (std::string line; std::getline(in, line);)
            inFile.push_back(std::stod(line.substr(15, 15)));
    }
    // Hidden order 1 is left out although ticked, and the rest follow the grid's descending order.
    EXPECT_EQ(inFile, (std::vector<double>{4, 3, 2}));

    // Searched again: the sent orders left; the filter and the order stay as the user left
    // them, in the row set and on screen.
    EXPECT_EQ(pedidos.rowCount(), 2u);
    EXPECT_EQ(razao->text(), "Sao jo");
    // Orders 1 and 5 remain, both for customer 100, which the kept filter text does not match.
    EXPECT_TRUE(shownOrders().empty());
    razao->selectAll();
    QTest::keyClick(razao, Qt::Key_Delete);  // the person empties the cell
    // With the filter emptied, both show, still in descending order.
    EXPECT_EQ(shownOrders(), (std::vector<double>{5, 1}));
    EXPECT_EQ(w->cxGridPendentes->header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(RoutingWindowTest, RavexSendsTheCurrentOrderThroughTheMonitoringWindow) {
    fx->addBasics();
    setLayout(1, 4.0);
    fx->addOrder({.sequencial = 1});
    fx->addOrder({.sequencial = 2});
    double sent = 0;
    // The hook reads the pending list's current row and marks that order sent.
    features.enviaPedidoMonitoramento = [&](TF_IntegracaoPedidosRoteirizacao& win) {
        sent = win.session().pedidos().currentValue("SEQUENCIAL_PEDIDO").asDouble();
        fx->markSent(sent, "ravex");
    };
    auto w = openWindow();
    w->edtDataInicial->setDate(QDate(2024, 3, 1));
    w->edtDataFinal->setDate(QDate(2024, 3, 31));
    w->B_Localizar->click();
    // Row 1 is order 2; Gerar on Ravex sends that current order, and the list searched again keeps
    // only order 1.
    w->session().pedidos().setCurrent(1);
    w->B_Gerar->click();
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(w->Q_PedidosModel->rowCount(), 1);
}

TEST_F(RoutingWindowTest, WithoutTheMonitoringFeatureEnviarSaysSo) {
    fx->addCompany({.layout = 4.0});
    auto w = openWindow();
    // Layout 4 with no enviaPedidoMonitoramento: Gerar only warns and asks for no confirmation.
    w->B_Gerar->click();
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Warning),
              std::vector<std::string>{"O envio de pedidos pelo monitoramento de viagens não está "
                                       "disponível nesta instalação."});
    EXPECT_TRUE(dialogs.texts(ScriptedDialogs::Kind::Confirmation).empty());
}

TEST_F(RoutingWindowTest, ReturnProcessingListsInconsistenciesThenReopensTheRoutes) {
    fx->addCompany({.layout = 3.0});
    routing::ResultadoRetorno answer;
    answer.situacao = routing::ResultadoRetorno::Situacao::Inconsistente;
    answer.inconsistencias.columns = {"SEQUENCIAL_PEDIDO", "PLACA", "DESCRICAO_INCONSISTENCIA"};
    answer.inconsistencias.rows = {
        {Value(7.0), Value("ABC1234"), Value("Veículo não cadastrado.")}};
    // Every run of the PathFind importer returns `answer`, captured by reference, so changing it
    // changes later runs.
    features.routing.importadoresRetorno[routing::PlannerLayout::PathFind] = [&](const auto&) {
        return answer;
    };
    std::vector<std::string> listed;
    features.mostraInconsistenciasRetorno = [&](TF_IntegracaoPedidosRoteirizacao&,
                                                const routing::PlannerLayoutDescriptor& layout,
                                                const routing::ResultadoRetorno& r) {
        // The listing hook gets the layout's descriptor, whose planejador names PathFind.
        listed.push_back(std::string(layout.planejador) + " " +
                         r.inconsistencias.rows.at(0).at(2).asString());
    };
    dialogs.setDefaultConfirmation(true);
    auto w = openWindow();
    int reopened = 0;
    w->session().setReturnsRefresh([&] { ++reopened; });

    // The inconsistent result is listed once, and the routes are reopened once.
    w->B_ProcessarRetorno->click();
    EXPECT_EQ(listed, std::vector<std::string>{"PathFind Veículo não cadastrado."});
    EXPECT_EQ(reopened, 1);

    answer.situacao = routing::ResultadoRetorno::Situacao::Importado;  // no list this time
    // An imported result lists nothing but reopens, so reopened becomes 2; the declined run below
    // neither lists nor reopens, so it stays 2.
    w->B_ProcessarRetorno->click();
    dialogs.queueConfirmation(false);  // declined: nothing is reopened
    w->B_ProcessarRetorno->click();
    EXPECT_EQ(listed.size(), 1u);
    EXPECT_EQ(reopened, 2);
}

TEST_F(RoutingWindowTest, GlobalNamesTheNewestWindow) {
    fx->addCompany({});
    auto first = openWindow();
    // The global names the most recently opened window; destroying that one sets it to null rather
    // than back to the first, and destroying the first leaves it null.
    EXPECT_EQ(F_IntegracaoPedidosRoteirizacao, first.get());
    auto second = openWindow();
    EXPECT_EQ(F_IntegracaoPedidosRoteirizacao, second.get());
    second.reset();
    EXPECT_EQ(F_IntegracaoPedidosRoteirizacao, nullptr);
    first.reset();
    EXPECT_EQ(F_IntegracaoPedidosRoteirizacao, nullptr);
}

}  // namespace
}  // namespace nimbo::test
