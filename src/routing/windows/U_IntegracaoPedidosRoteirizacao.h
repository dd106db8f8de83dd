#pragma once
// The routing integration window: a company and a period, the company's orders in the
// pending, inconsistent and sent lists, generation of the planner's remittance, return
// processing and the planner's initial master-data load. The rules live in RoutingSession;
// this class binds them to widgets and carries the ERP's names.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <memory>
#include <string>

#include "core/dialogs.h"
#include "data/database.h"
#include "routing/initial_load_lists.h"
#include "routing/initial_load_ticks.h"
#include "routing/routing_session.h"
#include "routing/windows/routing_window_features.h"
#include "ui/common/C_Form5.h"
#include "ui/common/grid_view.h"
#include "ui/common/print_output.h"
#include "ui/common/qt_progress.h"
#include "ui/common/row_set_model.h"

namespace nimbo::returns {
class TF_RoteirizadosDetalhes;
}

namespace nimbo::routing {

class TF_IntegracaoPedidosRoteirizacao : public ui::TF_Single_Form5 {
    Q_OBJECT
  public:
    // `features`: what the library was assembled with. `dialogs` null: message boxes over
    // this window.
    TF_IntegracaoPedidosRoteirizacao(data::Database& db, RoutingWindowFeatures features,
                                     Dialogs* dialogs = nullptr, QWidget* parent = nullptr);
    ~TF_IntegracaoPedidosRoteirizacao() override;

    RoutingSession& session() { return *session_; }
    // The "Carga Inicial" lists (qryProdutos, qryVeiculos, Q_CargaIinicialCliente).
    ListasCargaInicial& cargaInicial() { return *cargaInicial_; }

    // Toolbar
    QToolButton* B_Localizar;
    QToolButton* B_Gerar;
    QToolButton* B_ProcessarRetorno;

    // Pages
    QTabWidget* pgPrincipal;
    QWidget* tabPedidos;
    QWidget* tbCargaInicial;
    QComboBox* cmbEmpresa;
    QDateEdit* edtDataInicial;
    QDateEdit* edtDataFinal;
    QTabWidget* pgPedidos;
    QWidget* tabPedidoPendente;
    QWidget* tabPedidosInconsistente;
    QWidget* tabPedidoEnviado;
    QWidget* tabPedidoRoteirizado;
    QTabWidget* pgCargaInicial;
    QWidget* tbProdutos;
    QWidget* tbVeiculos;
    QWidget* tbCargaClientes;
    QPushButton* btnCargaProdutos;
    QPushButton* btnCargaVeiculos;
    QPushButton* SpeedButton2;
    QDateEdit* cxDtInicialCargaDados;
    QDateEdit* cxDtFinalCargaDados;

    // Initial-load grids and their buttons
    ui::RowSetModel* qryProdutosModel;
    ui::RowSetModel* qryVeiculosModel;
    ui::RowSetModel* Q_CargaIinicialClienteModel;
    ui::GridView* cxGridProdutos;
    ui::GridView* cxGridVeiculos;
    ui::GridView* cxGridCargaClientes;
    QPushButton* btnSelecionarTodosProdutos;
    QPushButton* btnDesmarcarTodosProdutos;
    QPushButton* btnInverterSelecaoProdutos;
    QPushButton* btnSelecionarTodosVeiculos;
    QPushButton* btnDesmarcarTodosVeiculos;
    QPushButton* btnInverterSelecaoVeiculos;
    // Set in FormShow for layout 4; the vehicles grid shows its "ID Ravex" column then.
    bool mostraIdRavexVeiculos = false;
    // Where "Imprimir" sends the inconsistent orders: a maximised preview, from which the
    // person prints, unless told otherwise.
    ui::PrintTarget impressaoInconsistentes = ui::PrintTarget::Preview;
    QString impressaoInconsistentesPdf;

    // Order grids and their buttons
    ui::RowSetModel* Q_PedidosModel;
    ui::RowSetModel* Q_PedidosInconsistenteModel;
    ui::RowSetModel* Q_PedidosEnviadosModel;
    ui::GridView* cxGridPendentes;
    ui::GridView* cxGridInconsistentes;
    ui::GridView* cxGridEnviados;
    QPushButton* b_SelecionarTodos;
    QPushButton* b_DesmarcarTodos;
    QPushButton* b_InverterSelecao;
    QPushButton* btnExportaExcel;
    QPushButton* SpeedButton3;
    QPushButton* b_SelecionarTodosEnviados;
    QPushButton* b_DesmarcarTodosEnviados;
    QPushButton* b_InverterSelecaoEnviados;
    QPushButton* SpeedButton1;

    // "Roteirizados": the imported routes of the period (qryRetorno) and their buttons.
    data::RowSet& qryRetorno() { return qryRetorno_; }
    ui::RowSetModel* qryRetornoModel;
    ui::GridView* cxGridRota;
    QToolButton* btnDetalhesRota;
    QToolButton* btnExcluirRota;
    QToolButton* btnVisualizarArq;
    // Created with the window, shown by "Visualizar Detalhes".
    returns::TF_RoteirizadosDetalhes* F_RoteirizadosDetalhes = nullptr;
    // Opens a file with the desktop's program for its type; tests put their own here.
    std::function<void(const std::string& caminho)> abreArquivo;

    // Progress panel
    ui::ProgressPanel* pnlProgressBar;
    QLabel* cxLblProgressBar;
    QProgressBar* cxProgressBar;

    // The order tab in front.
    OrderTab activeOrderTab() const;

    // Handlers
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void B_LocalizarClick();
    void B_GerarClick();
    void B_ProcessarRetornoClick();
    void cmbEmpresaCloseUp();
    void pgPrincipalChange();
    void pgCargaInicialChange();
    void tabPedidosShow();
    void tbCargaInicialShow() {}
    void Q_ParametrosAfterOpen();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void b_SelecionarTodosEnviadosClick();
    void b_DesmarcarTodosEnviadosClick();
    void b_InverterSelecaoEnviadosClick();
    void btnExportaExcelClick();
    void SpeedButton1Click();
    void SpeedButton3Click();
    // qryRetorno reopened for the company and the period (what qryRetornoBeforeOpen binds).
    void abreRetornos();
    void cxGridRotaDBTableView1CustomDrawCell();
    void btnDetalhesRotaClick();
    void btnExcluirRotaClick();
    void btnVisualizarArqClick();
    void btnSelecionarTodosProdutosClick();
    void btnDesmarcarTodosProdutosClick();
    void btnInverterSelecaoProdutosClick();
    void btnSelecionarTodosVeiculosClick();
    void btnDesmarcarTodosVeiculosClick();
    void btnInverterSelecaoVeiculosClick();
    void btnCargaProdutosClick();
    void btnCargaVeiculosClick();
    void SpeedButton2Click();  // customers' "Gerar Carga"

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildPedidosPage();
    void buildOrderTabs();
    void buildCargaInicialPage();
    void buildRoteirizadosPage();
    void mostraInconsistencias(const QModelIndex& celula);
    QWidget* tickGridPage(QWidget* page, QPushButton* generate, ui::GridView* grid,
                          std::initializer_list<QPushButton*> buttons);
    QWidget* orderGridPage(ui::GridView* grid, std::initializer_list<QPushButton*> buttons);
    void setPeriodFromWidgets();
    void setCustomersPeriodFromWidgets();
    void tickInitialLoad(data::RowSet& list, ModoMarcacao mode);
    bool cargaInicialActive() const;
    void applyInitialLoadOffer(const CargaInicial& offer);

    data::Database& db_;
    RoutingWindowFeatures features_;
    std::unique_ptr<Dialogs> ownDialogs_;
    Dialogs& dialogs_;
    std::unique_ptr<ui::QtProgress> progress_;
    std::unique_ptr<RoutingSession> session_;
    data::RowSet qryRetorno_;
    std::unique_ptr<ListasCargaInicial> cargaInicial_;
    bool shown_ = false;
};

// The newest routing window; the other windows reach the company, the parameter row, the
// lists and the progress panel through it. Null when none is open.
extern TF_IntegracaoPedidosRoteirizacao* F_IntegracaoPedidosRoteirizacao;

}  // namespace nimbo::routing
