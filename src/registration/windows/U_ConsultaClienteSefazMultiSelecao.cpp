/*
 * Builds the modal check window: a top panel with label and progress bar, and a grid showing the
 * ConsultaClienteSefaz result list through a RowSetModel coloured by its COR column.
 * gerenciaConsultaClienteSefaz stores the orders in pedidos_ and runs the window modally.
 * showEvent then runs the checks through FormShow. An exception is stored in falha_, the window is
 * rejected, and the exception is rethrown once the modal run is over. The constructor's order
 * matters: progress_ must exist before FormCreate builds consulta_, and consulta_ must exist
 * before the model takes its result list.
 */
#include "registration/windows/U_ConsultaClienteSefazMultiSelecao.h"

#include <QApplication>
#include <QVBoxLayout>

#include "ui/common/U_Erro.h"
#include "ui/common/grid_clipboard.h"
#include "ui/common/grid_excel_export.h"
#include "ui/common/modal.h"
#include "ui/common/qt_dialogs.h"

namespace nimbo::registration {
namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

// COR holds the colour name that corDoResultado reads. Its entry has false and width 0 where the
// listed columns have true and a width.
std::vector<ui::ColumnSpec> colunasResultado() {
    return {
        {"PEDIDO", "Pedido", "", Qt::AlignRight | Qt::AlignVCenter, true, 70},
        {"CLIENTE", "Cliente", "", kLeft, true, 230},
        {"SITUACAO", "Situação Sefaz", "", kLeft, true, 190},
        {"BLOQUEADO", "Bloqueado", "", Qt::AlignCenter, true, 70},
        {"COR", "COR", "", kLeft, false, 0},
    };
}

}  // namespace

ui::RowSetModel::TextColour corDoResultado() {
    return
        [](const data::RowSet& rows, size_t row, const ui::ColumnSpec&) -> std::optional<QColor> {
            const std::string cor = rows.value(row, "COR").asString();
            if (cor == "Green") return QColor(0, 128, 0);
            if (cor == "Red") return QColor(255, 0, 0);
            return QColor(0, 0, 0);
        };
}

// ownDialogs_ is declared before dialogs_, so it is built first and dialogs_ can bind to it when
// no Dialogs is passed.
TF_ConsultaClienteSefazMultiSelecao::TF_ConsultaClienteSefazMultiSelecao(data::Database& db,
                                                                         Dialogs* dialogs,
                                                                         QWidget* parent)
    : ui::TF_Single_Form5(parent),
      db_(db),
      ownDialogs_(dialogs ? nullptr : std::make_unique<ui::QtDialogs>(this)),
      dialogs_(dialogs ? *dialogs : *ownDialogs_) {
    setObjectName("F_ConsultaClienteSefazMultiSelecao");
    setWindowTitle("Consulta Cliente Sefaz");
    // A fixed dialog border.
    setFixedSize(637, 351);

    addToolDivider();
    B_Copiar = addToolButton("B_Copiar", "&Copiar", "Copiar a lista para a área de transferência");
    B_Exportar = addToolButton("B_Exportar", "&Exportar", "Exportar a lista para o Excel");

    auto* layout = new QVBoxLayout(centralArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* topo = new QWidget(centralArea());
    topo->setObjectName("pnlTopo");
    auto* topoLayout = new QVBoxLayout(topo);
    topoLayout->setContentsMargins(15, 6, 15, 0);
    lblConsultandoPedido = new QLabel("Consultando Pedido...", topo);
    lblConsultandoPedido->setObjectName("lblConsultandoPedido");
    barraProgressoConsulta = new QProgressBar(topo);
    barraProgressoConsulta->setObjectName("barraProgressoConsulta");
    barraProgressoConsulta->setTextVisible(false);
    topoLayout->addWidget(lblConsultandoPedido);
    topoLayout->addWidget(barraProgressoConsulta);
    layout->addWidget(topo);

    auto* centro = new QWidget(centralArea());
    centro->setObjectName("pnlCentro");
    auto* centroLayout = new QVBoxLayout(centro);
    centroLayout->setContentsMargins(15, 15, 15, 15);
    layout->addWidget(centro, 1);

    // The progress writes to this window's own label and bar. It is made before FormCreate, which
    // hands it to the checks.
    progress_ =
        std::make_unique<ui::QtProgress>(nullptr, lblConsultandoPedido, barraProgressoConsulta);
    FormCreate();

    // The model keeps the result list of consulta_, which therefore must already exist and must
    // outlive it.
    cxGridConsultaModel = new ui::RowSetModel(consulta_->resultado(), colunasResultado(), this);
    cxGridConsultaModel->setTextColour(corDoResultado());
    cxGridConsulta = new ui::GridView(cxGridConsultaModel, centro);
    cxGridConsulta->setObjectName("cxGridConsulta");
    centroLayout->addWidget(cxGridConsulta);

    // Turns a member handler into a slot that calls it through ui::runHandler.
    auto handle = [this](void (TF_ConsultaClienteSefazMultiSelecao::*h)()) {
        return [this, h] { ui::runHandler([this, h] { (this->*h)(); }); };
    };
    connect(B_Copiar, &QToolButton::clicked, this,
            handle(&TF_ConsultaClienteSefazMultiSelecao::B_CopiarClick));
    connect(B_Exportar, &QToolButton::clicked, this,
            handle(&TF_ConsultaClienteSefazMultiSelecao::B_ExportarClick));
}

TF_ConsultaClienteSefazMultiSelecao::~TF_ConsultaClienteSefazMultiSelecao() {
    // The grid reads the result list: it goes before the checks that own it.
    delete cxGridConsulta;
    delete cxGridConsultaModel;
    // consulta_ is released only after the grid and model that read its list are gone.
    FormDestroy();
}

void TF_ConsultaClienteSefazMultiSelecao::FormCreate() {
    consulta_ = std::make_unique<ConsultaClienteSefaz>(db_, *progress_);
}

void TF_ConsultaClienteSefazMultiSelecao::FormDestroy() {
    consulta_.reset();
}

void TF_ConsultaClienteSefazMultiSelecao::gerenciaConsultaClienteSefaz(data::RowSet& pedidos) {
    // With nothing to check, no window is shown and bloqueado() reports false.
    if (!ConsultaClienteSefaz::existePedidoParaConsulta(pedidos)) {
        consulta_->bloqueado = false;
        return;
    }
    // pedidos_ is set only for the modal run, so showEvent runs the checks only then.
    pedidos_ = &pedidos;
    falha_ = nullptr;
    ui::execModal(*this);
    pedidos_ = nullptr;
    // std::exchange clears falha_ before rethrowing, so a later call does not see an old error.
    if (falha_) std::rethrow_exception(std::exchange(falha_, nullptr));
}

void TF_ConsultaClienteSefazMultiSelecao::showEvent(QShowEvent* event) {
    ui::TF_Single_Form5::showEvent(event);
    // A show outside gerenciaConsultaClienteSefaz runs no checks.
    if (!pedidos_) return;
    try {
        FormShow();
    } catch (...) {
        // The caller reports it after the window closes.
        falha_ = std::current_exception();
        // Rejecting closes the window, after which gerenciaConsultaClienteSefaz rethrows the
        // stored exception.
        reject();
    }
}

void TF_ConsultaClienteSefazMultiSelecao::FormShow() {
    inicializaConsulta();
    consultarDadosSefaz();
}

void TF_ConsultaClienteSefazMultiSelecao::inicializaConsulta() {
    consulta_->inicializaConsulta();
}

void TF_ConsultaClienteSefazMultiSelecao::consultarDadosSefaz() {
    // Does nothing outside a modal run.
    if (pedidos_) consulta_->consultarDadosSefaz(*pedidos_);
}

void TF_ConsultaClienteSefazMultiSelecao::B_CopiarClick() {
    ui::copyGridToClipboard(*cxGridConsulta);
}

void TF_ConsultaClienteSefazMultiSelecao::B_ExportarClick() {
    ui::ExportaGridExcel(*cxGridConsulta, dialogs_);
}

// The Progress argument is unused, because the window reports through its own label and bar.
void verificaPedidosSefazNaJanela(data::Database& db, data::RowSet& pedidos, Dialogs& dialogs,
                                  Progress&) {
    TF_ConsultaClienteSefazMultiSelecao janela(db, &dialogs, QApplication::activeWindow());
    janela.gerenciaConsultaClienteSefaz(pedidos);
}

}  // namespace nimbo::registration
