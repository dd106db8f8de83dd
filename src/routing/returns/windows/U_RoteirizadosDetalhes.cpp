/*
 * Read-only window over one return import. Each time it is shown, FormShow loads the manifests and
 * orders of the current row of dsrRetorno and selects the first manifest. Choosing a manifest
 * re-filters the orders through romaneio_ and reloads the route drawing. Selecting an order
 * highlights its stop, and clicking a stop selects its order row.
 */
#include "routing/returns/windows/U_RoteirizadosDetalhes.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QVBoxLayout>

#include "routing/returns/imported_routes.h"
#include "ui/common/U_Erro.h"

namespace nimbo::returns {
namespace {

// Right alignment used for the numeric columns of both grids.
constexpr auto kDireita = Qt::AlignRight | Qt::AlignVCenter;

std::vector<ui::ColumnSpec> colunasRomaneios() {
    return {{"SEQUENCIAL_ROMANEIO", "Romaneio", "", kDireita},
            {"ID_INTEGRACAO_RAVEX", "ID Ravex"},
            {"DATA_SAIDA", "Data Saída", "dd/mm/yyyy"},
            {"HORA_SAIDA", "Hora Saída"},
            {"NUMERO_PLACA", "Placa"},
            {"MODELO", "Modelo"},
            {"PROPRIETARIO", "Proprietário"}};
}

std::vector<ui::ColumnSpec> colunasPedidos() {
    return {{"SEQUENCIAL_PEDIDO", "Pedido", "", kDireita},
            {"ID_INTEGRACAO_RAVEX", "ID Ravex"},
            {"DATA_EMISSAO", "Emissão", "dd/mm/yyyy"},
            {"RAZAO_SOCIAL", "Cliente"},
            {"VALOR", "Valor", "##,##0.00", kDireita},
            {"ORDEM_CARREGAMENTO", "Ordem", "", kDireita}};
}

}  // namespace

TF_RoteirizadosDetalhes::TF_RoteirizadosDetalhes(data::Database& db, QWidget* parent)
    : ui::TF_Single_Form5(parent), db_(db) {
    setObjectName("F_RoteirizadosDetalhes");
    setWindowTitle("Pedidos Detalhes");
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1000, 600 + kToolBarHeight);

    lblRetorno = new QLabel("Retorno: ", centralArea());
    lblRetorno->setObjectName("lblRetorno");
    QFont negrito = lblRetorno->font();
    negrito.setBold(true);
    lblRetorno->setFont(negrito);
    lblRetorno->setContentsMargins(6, 4, 6, 4);

    romaneiosModel_ = new ui::RowSetModel(romaneios_, colunasRomaneios(), this);
    pedidosModel_ = new ui::RowSetModel(pedidos_, colunasPedidos(), this);
    pnlDetalhes = new QSplitter(Qt::Horizontal, centralArea());
    auto* grades = new QSplitter(Qt::Vertical, pnlDetalhes);
    cxGridRomaneios = new ui::GridView(romaneiosModel_, grades);
    cxGridRomaneios->setObjectName("cxGridRomaneios");
    cxGridPedidos = new ui::GridView(pedidosModel_, grades);
    cxGridPedidos->setObjectName("cxGridPedidos");
    // The columns share the grid's width, so none hides past its right edge.
    for (ui::GridView* g : {cxGridRomaneios, cxGridPedidos})
        g->table()->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    desenhoRota = new RouteCanvas(pnlDetalhes);
    pnlDetalhes->setStretchFactor(0, 3);
    pnlDetalhes->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(centralArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblRetorno);
    layout->addWidget(pnlDetalhes, 1);

    // The view row is mapped back to the list's row before the manifest number is read.
    connect(cxGridRomaneios->table()->selectionModel(), &QItemSelectionModel::currentRowChanged,
            this, [this](const QModelIndex& atual) {
                if (!atual.isValid()) return;
                const size_t linha = romaneiosModel_->sourceRow(atual.row());
                ui::runHandler([this, linha] {
                    escolheRomaneio(romaneios_.value(linha, "SEQUENCIAL_ROMANEIO").asDouble());
                });
            });
    // Only the highlight changes here; calling escolhePedido would select the row again.
    connect(cxGridPedidos->table()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (!atual.isValid()) return;
                const size_t linha = pedidosModel_->sourceRow(atual.row());
                desenhoRota->setDestaque(pedidos_.value(linha, "SEQUENCIAL_PEDIDO").asDouble());
            });
    // A grid shows its columns again whenever its list is re-read; the rule for "ID Ravex"
    // is applied after that.
    for (ui::GridView* g : {cxGridRomaneios, cxGridPedidos})
        connect(g->model(), &QAbstractItemModel::modelReset, this,
                [this] { aplicaColunasRavex(); });
    // escolhePedido selects the row, and that row change sets the highlight once more through the
    // handler above.
    connect(desenhoRota, &RouteCanvas::paradaEscolhida, this,
            [this](double pedido) { escolhePedido(pedido); });
}

TF_RoteirizadosDetalhes::~TF_RoteirizadosDetalhes() {
    // The grids read the lists through their models: they go first.
    delete pnlDetalhes;
    delete romaneiosModel_;
    delete pedidosModel_;
}

void TF_RoteirizadosDetalhes::showEvent(QShowEvent* event) {
    ui::TF_Single_Form5::showEvent(event);
    // Centered over the parent's window before being maximized, so the position is used if the
    // window is later restored.
    if (QWidget* principal = parentWidget()) {
        const QRect area = principal->window()->geometry();
        move(area.center() - rect().center());
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    // Runs after the base showEvent on every show, so the lists are re-read each time the window
    // opens.
    ui::runHandler([this] { FormShow(); });
}

void TF_RoteirizadosDetalhes::FormShow() {
    // Without a return list, or with an empty one, the return is 0 and the label reads just
    // "Retorno: ".
    const double retorno = dsrRetorno && dsrRetorno->rowCount() > 0
                               ? dsrRetorno->currentValue("ID_RETORNO_ROTEIRIZADOR").asDouble()
                               : 0;
    lblRetorno->setText("Retorno: " +
                        (retorno > 0 ? QString::number(static_cast<qint64>(retorno)) : QString()));
    // Read once per show; aplicaColunasRavex then uses the stored flag, including after later
    // model resets.
    mostraIdRavex_ = mostraIdRavex && mostraIdRavex();
    // -1 matches no manifest, so the escolheRomaneio calls below never return early, not even
    // escolheRomaneio(0) for an empty return.
    romaneio_ = -1;
    // Set before the orders are opened, so they load filtered and show nothing until a manifest is
    // chosen.
    pedidos_.setFilter([this](const data::RowSet& r, size_t linha) {
        return r.value(linha, "SEQUENCIAL_ROMANEIO").asDouble() == romaneio_;
    });
    abreRomaneiosDoRetorno(db_, retorno, romaneios_);
    abrePedidosDoRetorno(db_, retorno, pedidos_);

    aplicaColunasRavex();
    // Row 0 is selected and chosen explicitly, so the orders and drawing load even if selectRow
    // emits no currentRowChanged.
    if (romaneios_.rowCount() > 0) {
        cxGridRomaneios->table()->selectRow(0);
        escolheRomaneio(romaneios_.value(0, "SEQUENCIAL_ROMANEIO").asDouble());
    } else {
        // 0 loads an empty drawing, which the canvas shows as its "Sem desenho" text.
        escolheRomaneio(0);
    }
}

void TF_RoteirizadosDetalhes::aplicaColunasRavex() {
    for (ui::GridView* g : {cxGridRomaneios, cxGridPedidos})
        g->table()->setColumnHidden(g->model()->columnOf("ID_INTEGRACAO_RAVEX"), !mostraIdRavex_);
}

void TF_RoteirizadosDetalhes::escolheRomaneio(double romaneio) {
    // Choosing the manifest already shown does not run the drawing query again.
    if (romaneio == romaneio_) return;
    romaneio_ = romaneio;
    // The orders of the manifest: the filter reads romaneio_, setting it again re-filters.
    pedidos_.setFilter([this](const data::RowSet& r, size_t linha) {
        return r.value(linha, "SEQUENCIAL_ROMANEIO").asDouble() == romaneio_;
    });
    // A manifest number of 0 or less gets an empty drawing instead of a query.
    desenhoRota->setDesenho(romaneio > 0 ? desenhoDoRomaneio(db_, romaneio) : DesenhoRota{});
    desenhoRota->setDestaque(0);
}

void TF_RoteirizadosDetalhes::escolhePedido(double pedido) {
    // The search runs over view rows, so selectRow receives a view index. The first match wins; an
    // order not shown still gets its stop highlighted.
    for (int r = 0; r < pedidosModel_->rowCount(); ++r) {
        if (pedidos_.value(pedidosModel_->sourceRow(r), "SEQUENCIAL_PEDIDO").asDouble() == pedido) {
            cxGridPedidos->table()->selectRow(r);
            break;
        }
    }
    desenhoRota->setDestaque(pedido);
}

}  // namespace nimbo::returns
