/*
 * Builds and drives the routing-integration window: a "Pedidos" page with four order tabs
 * (pending, inconsistent, sent and imported routes) and a "Carga Inicial" page with product,
 * vehicle and customer lists. The grids are RowSetModel views over lists that other objects own:
 * RoutingSession holds the order lists, company and period, ListasCargaInicial holds the
 * initial-load lists, and the window's own qryRetorno_ holds the imported returns. Every button,
 * tab and combobox handler runs through ui::runHandler, and the toolbar actions hand the work to
 * free functions such as gerarPendentes or processaRetorno. The constructor builds the widgets,
 * wires the signals and calls FormCreate; the first show runs FormShow, which loads the companies,
 * sets the dates and applies the planner layout. The destructor removes the grids and models
 * before the lists they read.
 */
#include "routing/windows/U_IntegracaoPedidosRoteirizacao.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include "core/errors.h"
#include "data/shared_routines.h"
#include "routing/export_run.h"
#include "routing/initial_load_run.h"
#include "routing/planner_layout.h"
#include "routing/return_import.h"
#include "routing/returns/imported_routes.h"
#include "routing/returns/windows/U_RoteirizadosDetalhes.h"
#include "routing/windows/initial_load_grids.h"
#include "routing/windows/order_grids.h"
#include "ui/common/U_Erro.h"
#include "ui/common/grid_excel_export.h"
#include "ui/common/grid_printer.h"
#include "ui/common/modal.h"
#include "ui/common/qt_dialogs.h"

namespace nimbo::routing {

// Points at the most recently constructed window; FormDestroy clears it only while it still points
// at the window being destroyed.
TF_IntegracaoPedidosRoteirizacao* F_IntegracaoPedidosRoteirizacao = nullptr;

namespace {

const char* const kSemDadosParaImpressao =
    "ATENÇÃO! Não existem dados inconsistentes visíveis para a impressão";
// Shown when Gerar reads "Enviar" but no monitoring send was supplied in the window's features.
const char* const kEnvioMonitoramentoIndisponivel =
    "O envio de pedidos pelo monitoramento de viagens não está disponível nesta instalação.";

// Takes only the civil year, month and day, so any time of day is dropped.
QDate toQDate(DateTime d) {
    CivilDate c = d.civil();
    return QDate(c.year, c.month, c.day);
}

// The inverse of toQDate: a QDate becomes a DateTime at the start of that day.
DateTime fromQDate(const QDate& d) {
    return DateTime::fromYmd(d.year(), d.month(), d.day());
}

// Qt's format letters: "MM" is the month, shown with two digits.
QDateEdit* dateEdit(const char* name, QWidget* parent) {
    auto* e = new QDateEdit(parent);
    e->setObjectName(name);
    e->setCalendarPopup(true);
    e->setDisplayFormat("dd/MM/yyyy");
    return e;
}

QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QWidget* page(const char* name, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    return w;
}

}  // namespace

// The window either uses the Dialogs it is given or creates and owns a QtDialogs; dialogs_ binds
// to *ownDialogs_ in the second case, so it relies on ownDialogs_ being initialised first.
TF_IntegracaoPedidosRoteirizacao::TF_IntegracaoPedidosRoteirizacao(data::Database& db,
                                                                   RoutingWindowFeatures features,
                                                                   Dialogs* dialogs,
                                                                   QWidget* parent)
    : ui::TF_Single_Form5(parent),
      db_(db),
      features_(std::move(features)),
      ownDialogs_(dialogs ? nullptr : std::make_unique<ui::QtDialogs>(this)),
      dialogs_(dialogs ? *dialogs : *ownDialogs_) {
    setObjectName("F_IntegracaoPedidosRoteirizacao");
    setWindowTitle("Integração Roteirização");
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // This size applies when the window is restored; the window itself opens maximised.
    resize(1024, 588 + kToolBarHeight);
    setWindowState(Qt::WindowMaximized);

    addToolDivider();
    B_Localizar = addToolButton("B_Localizar", "&Localizar", "Localizar Pedidos");
    B_Gerar = addToolButton("B_Gerar", "&Gerar", "Gerar Arquivo Exportação");
    B_ProcessarRetorno =
        addToolButton("B_ProcessarRetorno", "&Processar Retorno", "Processar Arquivo de Retorno");
    B_ProcessarRetorno->setMinimumWidth(120);

    auto* layout = new QVBoxLayout(centralArea());
    layout->setContentsMargins(0, 0, 0, 0);
    pgPrincipal = new QTabWidget(centralArea());
    pgPrincipal->setObjectName("pgPrincipal");
    layout->addWidget(pgPrincipal, 1);
    // The progress panel sits under the tab widget; its label and bar are kept as members under
    // their own object names.
    pnlProgressBar = new ui::ProgressPanel(centralArea());
    pnlProgressBar->setObjectName("pnlProgressBar");
    cxLblProgressBar = pnlProgressBar->label();
    cxLblProgressBar->setObjectName("cxLblProgressBar");
    cxProgressBar = pnlProgressBar->bar();
    cxProgressBar->setObjectName("cxProgressBar");
    layout->addWidget(pnlProgressBar);

    // The creation order matters: the session takes references to the progress object and the
    // dialogs, and the initial-load lists take the session. All of them must exist before the
    // pages are built, because the page builders create models over their lists.
    progress_ = std::make_unique<ui::QtProgress>(pnlProgressBar);
    session_ = std::make_unique<RoutingSession>(db_, dialogs_, *progress_, features_.routing);
    // Each time the session opens its parameters the window adjusts its visible tabs and buttons;
    // each time it asks for a refresh the window reads the returns list again.
    session_->setOnParametrosOpened([this] { Q_ParametrosAfterOpen(); });
    session_->setReturnsRefresh([this] { abreRetornos(); });
    // The file is opened with the desktop's default program. btnVisualizarArqClick goes through
    // this member.
    abreArquivo = [](const std::string& caminho) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(caminho)));
    };
    cargaInicial_ = std::make_unique<ListasCargaInicial>(*session_);

    // Pages are added in this order, so "Pedidos" is the first tab and "Carga Inicial" the second.
    // Both pages must exist before the connect calls below, which read their widget pointers.
    buildPedidosPage();
    buildCargaInicialPage();

    // Turns a member handler into a slot that calls it on this window inside ui::runHandler.
    auto handle = [this](void (TF_IntegracaoPedidosRoteirizacao::*h)()) {
        return [this, h] { ui::runHandler([this, h] { (this->*h)(); }); };
    };
    connect(B_Localizar, &QToolButton::clicked, this,
            handle(&TF_IntegracaoPedidosRoteirizacao::B_LocalizarClick));
    connect(B_Gerar, &QToolButton::clicked, this,
            handle(&TF_IntegracaoPedidosRoteirizacao::B_GerarClick));
    connect(B_ProcessarRetorno, &QToolButton::clicked, this,
            handle(&TF_IntegracaoPedidosRoteirizacao::B_ProcessarRetornoClick));
    connect(cmbEmpresa, &QComboBox::activated, this,
            handle(&TF_IntegracaoPedidosRoteirizacao::cmbEmpresaCloseUp));
    connect(pgPrincipal, &QTabWidget::currentChanged, this,
            handle(&TF_IntegracaoPedidosRoteirizacao::pgPrincipalChange));
    connect(pgCargaInicial, &QTabWidget::currentChanged, this,
            handle(&TF_IntegracaoPedidosRoteirizacao::pgCargaInicialChange));
    // A change of order tab only tells the session which tab is active; nothing is read again
    // until a search.
    connect(pgPedidos, &QTabWidget::currentChanged, this,
            [this] { session_->setActiveTab(activeOrderTab()); });
    // The export run searches again with the session's period: it is always the one shown.
    connect(edtDataInicial, &QDateEdit::dateChanged, this, [this] { setPeriodFromWidgets(); });
    connect(edtDataFinal, &QDateEdit::dateChanged, this, [this] { setPeriodFromWidgets(); });
    // The customers load writes the period the tab shows, searched or not.
    connect(cxDtInicialCargaDados, &QDateEdit::dateChanged, this,
            [this] { setCustomersPeriodFromWidgets(); });
    connect(cxDtFinalCargaDados, &QDateEdit::dateChanged, this,
            [this] { setCustomersPeriodFromWidgets(); });
    // Each button is paired with its handler, and all of them are connected through handle.
    const std::pair<QPushButton*, void (TF_IntegracaoPedidosRoteirizacao::*)()> buttons[] = {
        {b_SelecionarTodos, &TF_IntegracaoPedidosRoteirizacao::b_SelecionarTodosClick},
        {b_DesmarcarTodos, &TF_IntegracaoPedidosRoteirizacao::b_DesmarcarTodosClick},
        {b_InverterSelecao, &TF_IntegracaoPedidosRoteirizacao::b_InverterSelecaoClick},
        {btnExportaExcel, &TF_IntegracaoPedidosRoteirizacao::btnExportaExcelClick},
        {SpeedButton3, &TF_IntegracaoPedidosRoteirizacao::SpeedButton3Click},
        {b_SelecionarTodosEnviados,
         &TF_IntegracaoPedidosRoteirizacao::b_SelecionarTodosEnviadosClick},
        {b_DesmarcarTodosEnviados,
         &TF_IntegracaoPedidosRoteirizacao::b_DesmarcarTodosEnviadosClick},
        {b_InverterSelecaoEnviados,
         &TF_IntegracaoPedidosRoteirizacao::b_InverterSelecaoEnviadosClick},
        {SpeedButton1, &TF_IntegracaoPedidosRoteirizacao::SpeedButton1Click},
        {btnSelecionarTodosProdutos,
         &TF_IntegracaoPedidosRoteirizacao::btnSelecionarTodosProdutosClick},
        {btnDesmarcarTodosProdutos,
         &TF_IntegracaoPedidosRoteirizacao::btnDesmarcarTodosProdutosClick},
        {btnInverterSelecaoProdutos,
         &TF_IntegracaoPedidosRoteirizacao::btnInverterSelecaoProdutosClick},
        {btnSelecionarTodosVeiculos,
         &TF_IntegracaoPedidosRoteirizacao::btnSelecionarTodosVeiculosClick},
        {btnDesmarcarTodosVeiculos,
         &TF_IntegracaoPedidosRoteirizacao::btnDesmarcarTodosVeiculosClick},
        {btnInverterSelecaoVeiculos,
         &TF_IntegracaoPedidosRoteirizacao::btnInverterSelecaoVeiculosClick},
        {btnCargaProdutos, &TF_IntegracaoPedidosRoteirizacao::btnCargaProdutosClick},
        {btnCargaVeiculos, &TF_IntegracaoPedidosRoteirizacao::btnCargaVeiculosClick},
        {SpeedButton2, &TF_IntegracaoPedidosRoteirizacao::SpeedButton2Click},
    };
    for (const auto& [b, h] : buttons) connect(b, &QPushButton::clicked, this, handle(h));
    // The three tool buttons beside the returns grid, connected in the same way.
    const std::pair<QToolButton*, void (TF_IntegracaoPedidosRoteirizacao::*)()> rotas[] = {
        {btnDetalhesRota, &TF_IntegracaoPedidosRoteirizacao::btnDetalhesRotaClick},
        {btnExcluirRota, &TF_IntegracaoPedidosRoteirizacao::btnExcluirRotaClick},
        {btnVisualizarArq, &TF_IntegracaoPedidosRoteirizacao::btnVisualizarArqClick},
    };
    for (const auto& [b, h] : rotas) connect(b, &QToolButton::clicked, this, handle(h));
    // Moving the current row, or reloading the returns, decides again whether the "view file"
    // button is enabled.
    connect(cxGridRota->table()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            handle(&TF_IntegracaoPedidosRoteirizacao::cxGridRotaDBTableView1CustomDrawCell));
    connect(qryRetornoModel, &QAbstractItemModel::modelReset, this,
            handle(&TF_IntegracaoPedidosRoteirizacao::cxGridRotaDBTableView1CustomDrawCell));
    // A double-click on a returns cell can open that row's inconsistencies (only in the
    // INCONSISTENCIAS column).
    connect(cxGridRota->table(), &QTableView::doubleClicked, this,
            [this](const QModelIndex& celula) {
                ui::runHandler([this, celula] { mostraInconsistencias(celula); });
            });

    // FormCreate needs the built tabs and the session, so it runs last.
    F_IntegracaoPedidosRoteirizacao = this;
    FormCreate();
}

// FormDestroy first removes the details window and clears the global pointer.
TF_IntegracaoPedidosRoteirizacao::~TF_IntegracaoPedidosRoteirizacao() {
    FormDestroy();
    // The grids and their models read the session's lists: they go first.
    delete pgPrincipal;
    // The models are children of this window, but Qt would delete children only in the base-class
    // destructor, after session_ and cargaInicial_ have been destroyed. Deleting them here avoids
    // that order.
    delete Q_PedidosModel;
    delete Q_PedidosInconsistenteModel;
    delete Q_PedidosEnviadosModel;
    delete qryRetornoModel;
    delete qryProdutosModel;
    delete qryVeiculosModel;
    delete Q_CargaIinicialClienteModel;
}

// Builds the company and period row over the nested order tabs: labels go in grid row 0 and
// controls in row 1, "Período" spans the start date, the "a" label and the end date, and column 4
// stretches so the controls stay at the left.
void TF_IntegracaoPedidosRoteirizacao::buildPedidosPage() {
    tabPedidos = page("tabPedidos", pgPrincipal);
    pgPrincipal->addTab(tabPedidos, "Pedidos");
    auto* layout = new QVBoxLayout(tabPedidos);

    auto* top = new QWidget(tabPedidos);
    auto* topLayout = new QGridLayout(top);
    topLayout->setContentsMargins(4, 4, 4, 4);
    cmbEmpresa = new QComboBox(top);
    cmbEmpresa->setObjectName("cmbEmpresa");
    cmbEmpresa->setMinimumWidth(360);
    edtDataInicial = dateEdit("edtDataInicial", top);
    edtDataFinal = dateEdit("edtDataFinal", top);
    topLayout->addWidget(new QLabel("Empresa", top), 0, 0);
    topLayout->addWidget(new QLabel("Período", top), 0, 1, 1, 3);
    topLayout->addWidget(cmbEmpresa, 1, 0);
    topLayout->addWidget(edtDataInicial, 1, 1);
    topLayout->addWidget(new QLabel("a", top), 1, 2);
    topLayout->addWidget(edtDataFinal, 1, 3);
    topLayout->setColumnStretch(4, 1);
    layout->addWidget(top);

    pgPedidos = new QTabWidget(tabPedidos);
    pgPedidos->setObjectName("pgPedidos");
    layout->addWidget(pgPedidos, 1);
    buildOrderTabs();
}

// Puts the grid over a row of buttons that a stretch keeps at the left. The buttons are created
// without a parent; Qt reparents them to the page when the row layout is added to the page's
// layout.
QWidget* TF_IntegracaoPedidosRoteirizacao::orderGridPage(
    ui::GridView* grid, std::initializer_list<QPushButton*> buttons) {
    auto* w = new QWidget(pgPedidos);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid, 1);
    auto* row = new QHBoxLayout;
    for (QPushButton* b : buttons) row->addWidget(b);
    row->addStretch(1);
    layout->addLayout(row);
    return w;
}

// The pending and sent models get a text colour from the grid setup; the inconsistent model keeps
// the default colour. The Roteirizados page is built before any tab is added, so the tab order is
// Pendentes, Inconsistentes, Enviados, Roteirizados.
void TF_IntegracaoPedidosRoteirizacao::buildOrderTabs() {
    Q_PedidosModel = new ui::RowSetModel(session_->pedidos(), pendingGridColumns(), this);
    Q_PedidosModel->setTextColour(pendingGridColour());
    Q_PedidosInconsistenteModel =
        new ui::RowSetModel(session_->pedidosInconsistentes(), inconsistentGridColumns(), this);
    Q_PedidosEnviadosModel =
        new ui::RowSetModel(session_->pedidosEnviados(), sentGridColumns(), this);
    Q_PedidosEnviadosModel->setTextColour(sentGridColour());

    cxGridPendentes = new ui::GridView(Q_PedidosModel);
    cxGridPendentes->setObjectName("cxGridPendentes");
    cxGridInconsistentes = new ui::GridView(Q_PedidosInconsistenteModel);
    cxGridInconsistentes->setObjectName("cxGridInconsistentes");
    cxGridEnviados = new ui::GridView(Q_PedidosEnviadosModel);
    cxGridEnviados->setObjectName("cxGridEnviados");

    b_SelecionarTodos = button("b_SelecionarTodos", "Selecionar Todos", nullptr);
    b_DesmarcarTodos = button("b_DesmarcarTodos", "Desmarcar Todos", nullptr);
    b_InverterSelecao = button("b_InverterSelecao", "Inverter Seleção", nullptr);
    btnExportaExcel = button("btnExportaExcel", "Gerar arquivo de Conferência no Excel", nullptr);
    SpeedButton3 = button("SpeedButton3", "Imprimir", nullptr);
    b_SelecionarTodosEnviados = button("b_SelecionarTodosEnviados", "Selecionar Todos", nullptr);
    b_DesmarcarTodosEnviados = button("b_DesmarcarTodosEnviados", "Desmarcar Todos", nullptr);
    b_InverterSelecaoEnviados = button("b_InverterSelecaoEnviados", "Inverter Seleção", nullptr);
    SpeedButton1 = button("SpeedButton1", "Gerar arquivo de Conferência no Excel", nullptr);

    tabPedidoPendente = orderGridPage(
        cxGridPendentes, {b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao, btnExportaExcel});
    tabPedidoPendente->setObjectName("tabPedidoPendente");
    tabPedidosInconsistente = orderGridPage(cxGridInconsistentes, {SpeedButton3});
    tabPedidosInconsistente->setObjectName("tabPedidosInconsistente");
    tabPedidoEnviado =
        orderGridPage(cxGridEnviados, {b_SelecionarTodosEnviados, b_DesmarcarTodosEnviados,
                                       b_InverterSelecaoEnviados, SpeedButton1});
    tabPedidoEnviado->setObjectName("tabPedidoEnviado");
    buildRoteirizadosPage();

    pgPedidos->addTab(tabPedidoPendente, "Pendentes");
    pgPedidos->addTab(tabPedidosInconsistente, "Inconsistentes");
    pgPedidos->addTab(tabPedidoEnviado, "Enviados");
    pgPedidos->addTab(tabPedidoRoteirizado, "Roteirizados");
}

void TF_IntegracaoPedidosRoteirizacao::buildRoteirizadosPage() {
    tabPedidoRoteirizado = page("tabPedidoRoteirizado", pgPedidos);
    // The returns model reads qryRetorno_, which abreRetornos fills. Other handlers look up the
    // fields ID_RETORNO_ROTEIRIZADOR, TEM_ARQUIVO and INCONSISTENCIAS by name, so renaming a field
    // here breaks those lookups.
    qryRetornoModel = new ui::RowSetModel(
        qryRetorno_,
        {{"ID_RETORNO_ROTEIRIZADOR", "Código", "", Qt::AlignRight | Qt::AlignVCenter, true, 89},
         {"DATA_IMPORTACAO", "Data Importação", "dd/mm/yyyy hh:nn:ss",
          Qt::AlignLeft | Qt::AlignVCenter, true, 136},
         {"SITUACAODESC", "Situação", "", Qt::AlignLeft | Qt::AlignVCenter, false},
         {"CODIGO_EMPRESA", "Empresa", "", Qt::AlignRight | Qt::AlignVCenter, false},
         {"SITUACAO", "Situação", "", Qt::AlignLeft | Qt::AlignVCenter, false},
         {"TEM_ARQUIVO", "ARQUIVO", "", Qt::AlignLeft | Qt::AlignVCenter, false},
         {"INCONSISTENCIAS", "Inconsistências", "", Qt::AlignLeft | Qt::AlignVCenter, true, 600,
          false}},
        this);
    cxGridRota = new ui::GridView(qryRetornoModel);
    cxGridRota->setObjectName("cxGridRota");
    // The last column, INCONSISTENCIAS, takes whatever width the grid has left.
    cxGridRota->table()->horizontalHeader()->setStretchLastSection(true);

    // A 30-pixel column of tool buttons to the right of the grid, kept at the top by the stretch.
    auto* botoes = new QWidget(tabPedidoRoteirizado);
    botoes->setFixedWidth(30);
    auto* coluna = new QVBoxLayout(botoes);
    coluna->setContentsMargins(2, 2, 2, 2);
    auto botao = [botoes](const char* nome, const char* dica, QStyle::StandardPixmap icone) {
        auto* b = new QToolButton(botoes);
        b->setObjectName(nome);
        b->setToolTip(QString::fromUtf8(dica));
        b->setAutoRaise(true);
        b->setIcon(b->style()->standardIcon(icone));
        return b;
    };
    btnDetalhesRota =
        botao("btnDetalhesRota", "Visualizar Detalhes", QStyle::SP_FileDialogDetailedView);
    btnExcluirRota = botao("btnExcluirRota", "Excluir Rota", QStyle::SP_TrashIcon);
    btnVisualizarArq =
        botao("btnVisualizarArq", "Visualizar Arquivo de Retorno", QStyle::SP_FileIcon);
    // The button stays disabled until the current return row has a stored file (see
    // cxGridRotaDBTableView1CustomDrawCell).
    btnVisualizarArq->setEnabled(false);
    for (QToolButton* b : {btnDetalhesRota, btnExcluirRota, btnVisualizarArq}) coluna->addWidget(b);
    coluna->addStretch(1);

    auto* layout = new QHBoxLayout(tabPedidoRoteirizado);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGridRota, 1);
    layout->addWidget(botoes);
}

// Like orderGridPage, but lays out a page that already exists and puts its "Gerar Carga" button at
// the top left, above the grid.
QWidget* TF_IntegracaoPedidosRoteirizacao::tickGridPage(
    QWidget* page, QPushButton* generate, ui::GridView* grid,
    std::initializer_list<QPushButton*> buttons) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(generate, 0, Qt::AlignLeft);
    layout->addWidget(grid, 1);
    auto* row = new QHBoxLayout;
    for (QPushButton* b : buttons) row->addWidget(b);
    row->addStretch(1);
    layout->addLayout(row);
    return page;
}

// Builds the three initial-load lists as models over ListasCargaInicial. Products and vehicles use
// tickGridPage. The customers page instead has a period row with its own two dates and its "Gerar
// Carga" button (SpeedButton2), and that period is separate from the order period.
void TF_IntegracaoPedidosRoteirizacao::buildCargaInicialPage() {
    tbCargaInicial = page("tbCargaInicial", pgPrincipal);
    pgPrincipal->addTab(tbCargaInicial, "Carga Inicial");
    auto* layout = new QVBoxLayout(tbCargaInicial);
    pgCargaInicial = new QTabWidget(tbCargaInicial);
    pgCargaInicial->setObjectName("pgCargaInicial");
    layout->addWidget(pgCargaInicial);

    qryProdutosModel = new ui::RowSetModel(cargaInicial_->produtos(), productsGridColumns(), this);
    qryVeiculosModel = new ui::RowSetModel(cargaInicial_->veiculos(), vehiclesGridColumns(), this);
    Q_CargaIinicialClienteModel =
        new ui::RowSetModel(cargaInicial_->clientes(), initialLoadCustomersGridColumns(), this);
    cxGridProdutos = new ui::GridView(qryProdutosModel);
    cxGridProdutos->setObjectName("cxGridProdutos");
    cxGridVeiculos = new ui::GridView(qryVeiculosModel);
    cxGridVeiculos->setObjectName("cxGridVeiculos");
    cxGridCargaClientes = new ui::GridView(Q_CargaIinicialClienteModel);
    cxGridCargaClientes->setObjectName("cxGridCargaClientes");

    tbProdutos = page("tbProdutos", pgCargaInicial);
    btnCargaProdutos = button("btnCargaProdutos", "Gerar Carga", tbProdutos);
    btnSelecionarTodosProdutos = button("btnSelecionarTodosProdutos", "Selecionar Todos", nullptr);
    btnDesmarcarTodosProdutos = button("btnDesmarcarTodosProdutos", "Desmarcar Todos", nullptr);
    btnInverterSelecaoProdutos = button("btnInverterSelecaoProdutos", "Inverter Seleção", nullptr);
    tickGridPage(
        tbProdutos, btnCargaProdutos, cxGridProdutos,
        {btnSelecionarTodosProdutos, btnDesmarcarTodosProdutos, btnInverterSelecaoProdutos});

    tbVeiculos = page("tbVeiculos", pgCargaInicial);
    btnCargaVeiculos = button("btnCargaVeiculos", "Gerar Carga", tbVeiculos);
    btnSelecionarTodosVeiculos = button("btnSelecionarTodosVeiculos", "Selecionar Todos", nullptr);
    btnDesmarcarTodosVeiculos = button("btnDesmarcarTodosVeiculos", "Desmarcar Todos", nullptr);
    btnInverterSelecaoVeiculos = button("btnInverterSelecaoVeiculos", "Inverter Seleção", nullptr);
    tickGridPage(
        tbVeiculos, btnCargaVeiculos, cxGridVeiculos,
        {btnSelecionarTodosVeiculos, btnDesmarcarTodosVeiculos, btnInverterSelecaoVeiculos});

    tbCargaClientes = page("tbCargaClientes", pgCargaInicial);
    auto* clientes = new QVBoxLayout(tbCargaClientes);
    clientes->setContentsMargins(0, 0, 0, 0);
    auto* period = new QHBoxLayout;
    cxDtInicialCargaDados = dateEdit("cxDtInicialCargaDados", tbCargaClientes);
    cxDtFinalCargaDados = dateEdit("cxDtFinalCargaDados", tbCargaClientes);
    SpeedButton2 = button("SpeedButton2", "Gerar Carga", tbCargaClientes);
    period->addWidget(new QLabel("Clientes com Fatramento entre", tbCargaClientes));
    period->addWidget(cxDtInicialCargaDados);
    period->addWidget(new QLabel("e", tbCargaClientes));
    period->addWidget(cxDtFinalCargaDados);
    period->addWidget(SpeedButton2);
    period->addStretch(1);
    clientes->addLayout(period);
    clientes->addWidget(cxGridCargaClientes, 1);

    pgCargaInicial->addTab(tbProdutos, "Produtos");
    pgCargaInicial->addTab(tbVeiculos, "Veículos");
    pgCargaInicial->addTab(tbCargaClientes, "Clientes");
}

// Any page other than the three named ones, including tabPedidoPendente, counts as Pendentes.
OrderTab TF_IntegracaoPedidosRoteirizacao::activeOrderTab() const {
    QWidget* w = pgPedidos->currentWidget();
    if (w == tabPedidosInconsistente) return OrderTab::Inconsistentes;
    if (w == tabPedidoEnviado) return OrderTab::Enviados;
    if (w == tabPedidoRoteirizado) return OrderTab::Roteirizados;
    return OrderTab::Pendentes;
}

bool TF_IntegracaoPedidosRoteirizacao::cargaInicialActive() const {
    return pgPrincipal->currentWidget() == tbCargaInicial;
}

// FormShow runs only on the first show, so showing the window again keeps the chosen company,
// dates and tabs.
void TF_IntegracaoPedidosRoteirizacao::showEvent(QShowEvent* event) {
    ui::TF_Single_Form5::showEvent(event);
    if (shown_) return;
    shown_ = true;
    ui::runHandler([this] { FormShow(); });
}

// The details window is parented to this window and deleted in FormDestroy. Its mostraIdRavex
// callback reads the session's layout at each call, so it follows the layout that is current at
// that time.
void TF_IntegracaoPedidosRoteirizacao::FormCreate() {
    F_RoteirizadosDetalhes = new returns::TF_RoteirizadosDetalhes(db_, this);
    F_RoteirizadosDetalhes->mostraIdRavex = [this] {
        return session_->descritor().retorno == Retorno::ServicoMonitoramento;
    };
    pgPedidos->setCurrentWidget(tabPedidoPendente);
    session_->setActiveTab(OrderTab::Pendentes);
}

// Each combobox item carries the company's CODIGO_EMPRESA as a double, which cmbEmpresaCloseUp
// passes back to the session.
void TF_IntegracaoPedidosRoteirizacao::FormShow() {
    session_->openCompanies();
    const data::RowSet& empresas = session_->empresas();
    cmbEmpresa->clear();
    for (size_t r = 0; r < empresas.rowCount(); ++r)
        cmbEmpresa->addItem(QString::fromStdString(empresas.value(r, "RAZAO_SOCIAL").asString()),
                            empresas.value(r, "CODIGO_EMPRESA").asDouble());

    const double empresa = data::EmpresaCorrente(db_).asDouble();
    // findData gives -1 when the current company is not in the list, which leaves the combobox
    // with no selection; the session is still given that company.
    cmbEmpresa->setCurrentIndex(cmbEmpresa->findData(empresa));
    session_->selectCompany(empresa);

    // If the server date is day D, the orders period is D-30 to D and the customers period is
    // D-360 to D.
    const DateTime hoje = data::DataHoraServidor(db_).date();
    edtDataInicial->setDate(toQDate(hoje - 30));
    edtDataFinal->setDate(toQDate(hoje));
    cxDtInicialCargaDados->setDate(toQDate(hoje - 360));
    cxDtFinalCargaDados->setDate(toQDate(hoje));
    // setDate emits no dateChanged when the date does not change, so the periods are pushed to the
    // session and the initial-load lists explicitly.
    setPeriodFromWidgets();
    setCustomersPeriodFromWidgets();

    const PlannerLayoutDescriptor& layout = session_->descritor();
    setWindowTitle(QString::fromUtf8(layout.caption));
    // With AoMostrar the sub-tabs of the initial load are chosen here; with AoEntrar they are
    // chosen when the page is entered (pgPrincipalChange).
    if (layout.cargaInicial.quando == CargaInicial::Quando::AoMostrar)
        applyInitialLoadOffer(layout.cargaInicial);
    // The "Enviar" caption works as a switch: B_GerarClick compares the button text with it to
    // choose between writing files and sending through monitoring.
    if (layout.enviaPeloMonitoramento) {
        mostraIdRavexVeiculos = true;
        B_Gerar->setText("Enviar");
        btnCargaVeiculos->setText("Enviar");
    }
    // The vehicles' integration-id column is visible only when mostraIdRavexVeiculos has been set.
    cxGridVeiculos->setColumnVisible(qryVeiculosModel->columnOf("ID_INTEGRACAO_RAVEX"),
                                     mostraIdRavexVeiculos);

    // The window opens on Pedidos / Pendentes with the progress panel hidden.
    pgPrincipal->setCurrentWidget(tabPedidos);
    pgPedidos->setCurrentWidget(tabPedidoPendente);
    pnlProgressBar->hide();
}

// Clears the global pointer only if no later window has taken it.
void TF_IntegracaoPedidosRoteirizacao::FormDestroy() {
    delete F_RoteirizadosDetalhes;
    F_RoteirizadosDetalhes = nullptr;
    if (F_IntegracaoPedidosRoteirizacao == this) F_IntegracaoPedidosRoteirizacao = nullptr;
}

// Without return processing the "Processar Retorno" button and the Roteirizados tab are hidden.
// Without an initial-load offer the whole Carga Inicial page is hidden.
void TF_IntegracaoPedidosRoteirizacao::Q_ParametrosAfterOpen() {
    const PlannerLayoutDescriptor& layout = session_->descritor();
    B_ProcessarRetorno->setVisible(layout.processaRetorno());
    pgPedidos->setTabVisible(pgPedidos->indexOf(tabPedidoRoteirizado), layout.processaRetorno());
    pgPrincipal->setTabVisible(pgPrincipal->indexOf(tbCargaInicial),
                               layout.cargaInicial.oferecida());
}

// Shows each initial-load sub-tab only when the layout offers that list.
void TF_IntegracaoPedidosRoteirizacao::applyInitialLoadOffer(const CargaInicial& offer) {
    pgCargaInicial->setTabVisible(pgCargaInicial->indexOf(tbProdutos), offer.produtos);
    pgCargaInicial->setTabVisible(pgCargaInicial->indexOf(tbVeiculos), offer.veiculos);
    pgCargaInicial->setTabVisible(pgCargaInicial->indexOf(tbCargaClientes), offer.clientes);
}

// An index of -1 means nothing is chosen; the session keeps its company.
void TF_IntegracaoPedidosRoteirizacao::cmbEmpresaCloseUp() {
    if (cmbEmpresa->currentIndex() < 0) return;
    session_->selectCompany(cmbEmpresa->currentData().toDouble());
}

// Entering Carga Inicial applies an AoEntrar offer and then opens the current sub-tab's list;
// returning to Pedidos always brings Pendentes to the front.
void TF_IntegracaoPedidosRoteirizacao::pgPrincipalChange() {
    if (cargaInicialActive()) {
        const CargaInicial& offer = session_->descritor().cargaInicial;
        if (offer.quando == CargaInicial::Quando::AoEntrar) applyInitialLoadOffer(offer);
        pgCargaInicialChange();
    } else if (pgPrincipal->currentWidget() == tabPedidos) {
        tabPedidosShow();
    }
}

void TF_IntegracaoPedidosRoteirizacao::pgCargaInicialChange() {
    // Each list is read the first time its sub-tab comes to the front; a search leaves it
    // alone (families, groups and vehicles do not depend on the company or the period).
    if (!cargaInicialActive()) return;
    // Customers are not opened here: they are read by B_LocalizarClick for the tab's period.
    QWidget* sub = pgCargaInicial->currentWidget();
    if (sub == tbProdutos && !cargaInicial_->produtosAbertos()) cargaInicial_->abreProdutos();
    if (sub == tbVeiculos && !cargaInicial_->veiculosAbertos()) cargaInicial_->abreVeiculos();
}

void TF_IntegracaoPedidosRoteirizacao::tabPedidosShow() {
    pgPedidos->setCurrentWidget(tabPedidoPendente);
}

// Copies the two order date edits into the session.
void TF_IntegracaoPedidosRoteirizacao::setPeriodFromWidgets() {
    session_->setPeriod(fromQDate(edtDataInicial->date()), fromQDate(edtDataFinal->date()));
}

// Copies the two customer date edits into the initial-load lists.
void TF_IntegracaoPedidosRoteirizacao::setCustomersPeriodFromWidgets() {
    cargaInicial_->setPeriodoClientes(fromQDate(cxDtInicialCargaDados->date()),
                                      fromQDate(cxDtFinalCargaDados->date()));
}

void TF_IntegracaoPedidosRoteirizacao::B_LocalizarClick() {
    // On "Carga Inicial" the search reads the customers of the tab's period again; the
    // order lists are left alone.
    if (cargaInicialActive()) {
        cargaInicial_->localizaClientes();
        return;
    }
    // The period and active tab are pushed again so the search uses exactly what is on screen.
    // B_GerarClick also calls this after generating.
    setPeriodFromWidgets();
    session_->setActiveTab(activeOrderTab());
    session_->localizar(activeOrderTab());
}

void TF_IntegracaoPedidosRoteirizacao::B_GerarClick() {
    // Only the order lists generate. On "Carga Inicial" the pending list is out of sight
    // (its own buttons send the master data): the button does nothing there.
    if (pgPrincipal->currentWidget() != tabPedidos) return;
    try {
        // The panel is reset and repainted before the long step so it does not show values from an
        // earlier run.
        progress_->setPosition(0);
        progress_->setLabel("");
        progress_->show();
        progress_->repaint();
        // After a pending export the list is searched again, so orders just sent leave it. The
        // Enviados export does not search again. On the other tabs only the progress panel appears
        // and is hidden.
        if (B_Gerar->text() != "Enviar") {
            switch (activeOrderTab()) {
                case OrderTab::Pendentes:
                    gerarPendentes(*session_);
                    B_LocalizarClick();
                    break;
                case OrderTab::Enviados:
                    gerarEnviados(*session_);
                    break;
                default:
                    break;
            }
            progress_->hide();
        } else {
            // Without a monitoring send the person gets a warning, but the lists are still
            // searched again.
            if (features_.enviaPedidoMonitoramento)
                features_.enviaPedidoMonitoramento(*this);
            else
                dialogs_.warning(kEnvioMonitoramentoIndisponivel);
            B_LocalizarClick();
        }
    } catch (const Abort&) {
        // A step that told the person what happened ends the action with it.
        progress_->hide();
    } catch (...) {
        // An error no step told (a database error while recording an order, a file that
        // cannot be created) goes to the error window: ending quietly would let the person
        // believe the orders were sent.
        progress_->hide();
        // The exception is rethrown after the panel is hidden, so it still reaches the error
        // window.
        throw;
    }
}

// The monitoring callback stays empty when the features supply no return processing for it; when
// present, it runs that processing and then searches the lists again.
void TF_IntegracaoPedidosRoteirizacao::B_ProcessarRetornoClick() {
    std::function<void()> monitoramento;
    if (features_.processaRetornoMonitoramento)
        monitoramento = [this] {
            features_.processaRetornoMonitoramento(*this);
            B_LocalizarClick();
        };
    const ResultadoRetorno r = processaRetorno(*session_, monitoramento);
    using Situacao = ResultadoRetorno::Situacao;
    switch (r.situacao) {
        case Situacao::NadaImportado:
            // When nothing was imported and no company is chosen, focus goes to the company
            // combobox. This path returns before the returns list is reopened.
            if (session_->company() == 0 && cmbEmpresa->isEnabled()) cmbEmpresa->setFocus();
            return;
        case Situacao::Inconsistente:
            if (features_.mostraInconsistenciasRetorno)
                features_.mostraInconsistenciasRetorno(*this, session_->descritor(), r);
            break;
        case Situacao::Importado:
        case Situacao::Falhou:
            break;
    }
    // Every outcome other than NadaImportado reopens the returns, including Falhou.
    session_->reopenReturns();
}

// Reads the session's company and period into qryRetorno_; the model's reset then updates the
// "view file" button.
void TF_IntegracaoPedidosRoteirizacao::abreRetornos() {
    returns::abreRetornos(db_, session_->company(), session_->dataInicial(), session_->dataFinal(),
                          qryRetorno_);
}

// Enables the button only when there is a current row whose TEM_ARQUIVO equals 1.
void TF_IntegracaoPedidosRoteirizacao::cxGridRotaDBTableView1CustomDrawCell() {
    const bool temLinha = qryRetorno_.rowCount() > 0;
    btnVisualizarArq->setEnabled(temLinha &&
                                 qryRetorno_.currentValue("TEM_ARQUIVO").asDouble() == 1);
}

void TF_IntegracaoPedidosRoteirizacao::btnDetalhesRotaClick() {
    // The details window is given the window's returns row set before it is shown modally.
    F_RoteirizadosDetalhes->dsrRetorno = &qryRetorno_;
    ui::execModal(*F_RoteirizadosDetalhes);
}

// Undoes the current imported route after a confirmation. The returns are then read again: if the
// same id is still listed, the undo was refused and that row is selected before telling so; if it
// is gone, the undo is reported as done.
void TF_IntegracaoPedidosRoteirizacao::btnExcluirRotaClick() {
    if (qryRetorno_.rowCount() == 0) return;
    if (!dialogs_.confirm(returns::kConfirmaDesfazer)) return;
    const double id = qryRetorno_.currentValue("ID_RETORNO_ROTEIRIZADOR").asDouble();
    using Situacao = returns::ResultadoDesfazer::Situacao;
    const returns::ResultadoDesfazer r = returns::desfazRotaImportada(
        db_, id, session_->descritor().retorno == Retorno::ServicoMonitoramento);
    if (r.situacao == Situacao::RavexNaoPermitido) {
        dialogs_.information(returns::kDesfazerRavex);
        return;
    }
    if (r.situacao == Situacao::Falhou) {
        dialogs_.error(returns::kDesfazerFalhou + r.motivo);
        return;
    }
    abreRetornos();
    for (size_t linha = 0; linha < qryRetorno_.rowCount(); ++linha) {
        if (qryRetorno_.value(linha, "ID_RETORNO_ROTEIRIZADOR").asDouble() != id) continue;
        qryRetorno_.setCurrent(linha);
        // modelRow maps a row of the row set to the row shown in the grid, or gives a negative
        // number when that row is not shown.
        const int visivel = qryRetornoModel->modelRow(linha);
        if (visivel >= 0) cxGridRota->table()->selectRow(visivel);
        dialogs_.information(returns::kDesfazerRecusado);
        return;
    }
    dialogs_.information(returns::kDesfazerConcluido);
}

// Nothing happens when there is no row or the stored file is empty. Otherwise the bytes are
// written under the row's file name and that id, and the written path is opened.
void TF_IntegracaoPedidosRoteirizacao::btnVisualizarArqClick() {
    if (qryRetorno_.rowCount() == 0) return;
    const double id = qryRetorno_.currentValue("ID_RETORNO_ROTEIRIZADOR").asDouble();
    const Bytes arquivo = returns::arquivoDoRetorno(db_, id);
    if (arquivo.empty()) return;
    abreArquivo(returns::gravaArquivoParaVisualizar(
        arquivo, qryRetorno_.currentValue("NOME_ARQUIVO").asString(), id));
}

// Only a valid cell of the INCONSISTENCIAS column opens the dialog. sourceRow maps the grid row
// back to the row set, so sorting or filtering the grid does not show another row's text.
void TF_IntegracaoPedidosRoteirizacao::mostraInconsistencias(const QModelIndex& celula) {
    if (!celula.isValid() || celula.column() != qryRetornoModel->columnOf("INCONSISTENCIAS"))
        return;
    // The dialog lives on the stack; the text box is its child, so both go when the handler
    // returns.
    QDialog janela(this);
    janela.setWindowTitle("Inconsistências");
    janela.resize(800, 300);
    auto* texto = new QPlainTextEdit(&janela);
    texto->setReadOnly(true);
    texto->setLineWrapMode(QPlainTextEdit::NoWrap);
    texto->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    texto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    texto->setPlainText(QString::fromStdString(
        qryRetorno_.value(qryRetornoModel->sourceRow(celula.row()), "INCONSISTENCIAS").asString()));
    (new QVBoxLayout(&janela))->addWidget(texto);
    ui::execModal(janela);
}

// The order tick buttons act only on rows the grid currently shows, in the pending or sent list.
void TF_IntegracaoPedidosRoteirizacao::b_SelecionarTodosClick() {
    session_->pedidos().tickAllVisible();
}
void TF_IntegracaoPedidosRoteirizacao::b_DesmarcarTodosClick() {
    session_->pedidos().untickAllVisible();
}
void TF_IntegracaoPedidosRoteirizacao::b_InverterSelecaoClick() {
    session_->pedidos().invertVisible();
}
void TF_IntegracaoPedidosRoteirizacao::b_SelecionarTodosEnviadosClick() {
    session_->pedidosEnviados().tickAllVisible();
}
void TF_IntegracaoPedidosRoteirizacao::b_DesmarcarTodosEnviadosClick() {
    session_->pedidosEnviados().untickAllVisible();
}
void TF_IntegracaoPedidosRoteirizacao::b_InverterSelecaoEnviadosClick() {
    session_->pedidosEnviados().invertVisible();
}

void TF_IntegracaoPedidosRoteirizacao::btnExportaExcelClick() {
    // With an empty list the export is skipped without a message.
    if (session_->pedidos().rowCount() > 0) ui::ExportaGridExcel(*cxGridPendentes, dialogs_);
}

void TF_IntegracaoPedidosRoteirizacao::SpeedButton1Click() {
    if (session_->pedidosEnviados().rowCount() > 0) ui::ExportaGridExcel(*cxGridEnviados, dialogs_);
}

void TF_IntegracaoPedidosRoteirizacao::SpeedButton3Click() {
    // Unlike the Excel exports, printing warns when no inconsistent row is visible.
    if (session_->pedidosInconsistentes().visibleRows().empty()) {
        dialogs_.warning(kSemDadosParaImpressao);
        return;
    }
    ui::GridPrinter(*Q_PedidosInconsistenteModel, windowTitle())
        .print(impressaoInconsistentes, impressaoInconsistentesPdf, this);
}

// Ticks, unticks or inverts an initial-load list through marcaRegistros, which reports through the
// progress panel and the dialogs.
void TF_IntegracaoPedidosRoteirizacao::tickInitialLoad(data::RowSet& list, ModoMarcacao mode) {
    // A tick or filter being edited is taken in before the walk.
    if (QWidget* editing = focusWidget()) editing->clearFocus();
    marcaRegistros(list, mode, *progress_, dialogs_);
}

void TF_IntegracaoPedidosRoteirizacao::btnSelecionarTodosProdutosClick() {
    tickInitialLoad(cargaInicial_->produtos(), ModoMarcacao::Selecionar);
}
void TF_IntegracaoPedidosRoteirizacao::btnDesmarcarTodosProdutosClick() {
    tickInitialLoad(cargaInicial_->produtos(), ModoMarcacao::Desmarcar);
}
void TF_IntegracaoPedidosRoteirizacao::btnInverterSelecaoProdutosClick() {
    tickInitialLoad(cargaInicial_->produtos(), ModoMarcacao::Inverter);
}
void TF_IntegracaoPedidosRoteirizacao::btnSelecionarTodosVeiculosClick() {
    tickInitialLoad(cargaInicial_->veiculos(), ModoMarcacao::Selecionar);
}
void TF_IntegracaoPedidosRoteirizacao::btnDesmarcarTodosVeiculosClick() {
    tickInitialLoad(cargaInicial_->veiculos(), ModoMarcacao::Desmarcar);
}
void TF_IntegracaoPedidosRoteirizacao::btnInverterSelecaoVeiculosClick() {
    tickInitialLoad(cargaInicial_->veiculos(), ModoMarcacao::Inverter);
}

namespace {
// Runs an initial-load action; an error its step did not report still takes the progress
// panel away before it reaches the error window.
template <typename Action>
void withPanel(ui::QtProgress& progress, Action action) {
    try {
        action();
    } catch (...) {
        progress.hide();
        throw;
    }
}
}  // namespace

// Writes the product load; an error still hides the panel before it reaches the error window.
void TF_IntegracaoPedidosRoteirizacao::btnCargaProdutosClick() {
    withPanel(*progress_, [this] { gerarCargaProdutos(*cargaInicial_); });
}

// Without a monitoring send in the features, envio stays empty and gerarCargaVeiculos gets no
// callback.
void TF_IntegracaoPedidosRoteirizacao::btnCargaVeiculosClick() {
    // Each send's outcome goes to the monitoring window's log; once that window is closed
    // the vehicles list is read again, whatever the outcomes.
    EnvioCargaMonitoramento envio;
    if (features_.enviaCargaMonitoramento)
        envio = [this](const std::vector<double>& veiculos) {
            features_.enviaCargaMonitoramento(*this, veiculos);
            // The callback reports success once the monitoring window returns, whatever happened
            // to each send.
            return true;
        };
    withPanel(*progress_, [this, &envio] { gerarCargaVeiculos(*cargaInicial_, envio); });
}

// Writes the customers load for the period of the Clientes tab, under the same panel handling.
void TF_IntegracaoPedidosRoteirizacao::SpeedButton2Click() {
    withPanel(*progress_, [this] { gerarCargaClientes(*cargaInicial_); });
}

}  // namespace nimbo::routing
