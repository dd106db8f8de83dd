#pragma once
// What the importer windows share: the list of the last import's problems ("Pedido",
// "Placa", "Mensagem") filling the window, and "Exportar" to Excel under it. The window is
// shown only when an import found problems; the import itself runs without it.
#include <QPushButton>

#include "core/dialogs.h"
#include "data/row_set.h"
#include "ui/common/C_Form5.h"
#include "ui/common/grid_view.h"
#include "ui/common/row_set_model.h"

namespace nimbo::returns {

class TF_ImportacaoRotasInconsistencias : public ui::TF_Single_Form5 {
    Q_OBJECT
  public:
    // `dialogs` null: message boxes over this window.
    TF_ImportacaoRotasInconsistencias(const QString& caption, Dialogs* dialogs, QWidget* parent);
    ~TF_ImportacaoRotasInconsistencias() override;

    // The list the grid shows (a copy of the importer's, taken after each import).
    data::RowSet& inconsistencias() { return inconsistencias_; }

    ui::RowSetModel* cxGridPendentesModel;
    ui::GridView* cxGridPendentes;
    QPushButton* btnExportarExcel;

    void btnExportarExcelClick();

  protected:
    Dialogs& dialogs() { return *dialogs_; }
    // Shows the importer's list after an import; gives the import's result back.
    double mostra(double resultado, const data::RowSet& lista);

  private:
    data::RowSet inconsistencias_;
    std::unique_ptr<Dialogs> ownDialogs_;
    Dialogs* dialogs_;
};

}  // namespace nimbo::returns
