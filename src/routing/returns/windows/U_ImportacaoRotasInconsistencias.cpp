/*
 * Base window of the route importers: a grid over its own copy of an import's problems, with an
 * Excel export button beneath it. Subclasses pass each import's result and list through mostra,
 * which reloads the grid and returns the result unchanged. Message boxes go to the Dialogs given
 * by the caller, or to one the window owns when none is given.
 */
#include "routing/returns/windows/U_ImportacaoRotasInconsistencias.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "routing/returns/inconsistencies.h"
#include "ui/common/U_Erro.h"
#include "ui/common/grid_excel_export.h"
#include "ui/common/qt_dialogs.h"

namespace nimbo::returns {

// ownDialogs_ is declared before dialogs_, so it already exists when dialogs_ is set from it. With
// a caller's Dialogs, ownDialogs_ stays null.
TF_ImportacaoRotasInconsistencias::TF_ImportacaoRotasInconsistencias(const QString& caption,
                                                                     Dialogs* dialogs,
                                                                     QWidget* parent)
    : ui::TF_Single_Form5(parent),
      ownDialogs_(dialogs ? nullptr : std::make_unique<ui::QtDialogs>(this)),
      dialogs_(dialogs ? dialogs : ownDialogs_.get()) {
    setWindowTitle(caption);
    resize(760, 420 + kToolBarHeight);

    // Loaded before the model is built, so the model starts over a loaded, empty list.
    inconsistencias_.load(listaInconsistenciasVazia());
    cxGridPendentesModel = new ui::RowSetModel(
        inconsistencias_,
        {{"SEQUENCIAL_PEDIDO", "Pedido", "", Qt::AlignRight | Qt::AlignVCenter, true, 0, false},
         {"PLACA", "Placa"},
         {"DESCRICAO_INCONSISTENCIA", "Mensagem"}},
        this);
    cxGridPendentes = new ui::GridView(cxGridPendentesModel, centralArea());
    cxGridPendentes->setObjectName("cxGridPendentes");
    cxGridPendentes->table()->horizontalHeader()->setStretchLastSection(true);

    auto* painel = new QWidget(centralArea());
    painel->setFixedHeight(29);
    btnExportarExcel = new QPushButton("Exportar", painel);
    btnExportarExcel->setObjectName("btnExportarExcel");
    btnExportarExcel->setToolTip("Exportar");
    btnExportarExcel->setFlat(true);
    auto* linha = new QHBoxLayout(painel);
    linha->setContentsMargins(2, 2, 2, 2);
    linha->addWidget(btnExportarExcel);
    linha->addStretch(1);

    auto* layout = new QVBoxLayout(centralArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGridPendentes, 1);
    layout->addWidget(painel);

    // The click runs through ui::runHandler rather than calling the handler directly.
    connect(btnExportarExcel, &QPushButton::clicked, this,
            [this] { ui::runHandler([this] { btnExportarExcelClick(); }); });
}

TF_ImportacaoRotasInconsistencias::~TF_ImportacaoRotasInconsistencias() {
    // The grid reads the list through its model: both go before the list.
    delete cxGridPendentes;
    delete cxGridPendentesModel;
}

double TF_ImportacaoRotasInconsistencias::mostra(double resultado, const data::RowSet& lista) {
    // The window keeps its own copy, so what the grid shows does not depend on the importer's list
    // after later loads.
    inconsistencias_.load(copiaDaLista(lista));
    return resultado;
}

void TF_ImportacaoRotasInconsistencias::btnExportarExcelClick() {
    // Exports the grid as displayed, reporting through the same Dialogs as the imports.
    ui::ExportaGridExcel(*cxGridPendentes, *dialogs_);
}

}  // namespace nimbo::returns
