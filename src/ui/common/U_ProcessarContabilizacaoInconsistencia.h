#pragma once
// The list of accounting inconsistencies that a failed online accounting left in
// NIMBO_FIS.INCONSISTENCIA_CONTABILIZACAO, with its printed report. Opened by the error
// window for the length of one accounting error.
#include <string>

#include "core/clock.h"
#include "core/dialogs.h"
#include "data/accounting_inconsistencies.h"
#include "data/row_set.h"
#include "ui/common/C_Form5.h"
#include "ui/common/grid_view.h"
#include "ui/common/print_output.h"
#include "ui/common/relatorio_inconsistencias.h"
#include "ui/common/row_set_model.h"

namespace nimbo::ui {

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
  public:
    // Reads the company and the period of the report and opens the list. The report's
    // "Emissão:" date comes from `clock`.
    explicit TF_ProcessarContabilizacaoInconsistencia(data::Database& db, QWidget* parent = nullptr,
                                                      const Clock& clock = systemClock());

    std::string sEmpresaContabil;
    std::string sPeriodoContabil;

    QToolButton* B_Imprime;
    data::RowSet Q_Inconsistencia;
    RowSetModel* Q_InconsistenciaModel;
    GridView* cxGrid1;

    // Closes and reopens Q_Inconsistencia.
    void AbreInconsistencias();

    // Preview of the report, from which it is printed; the button's menu also prints at
    // once or saves a PDF.
    void B_ImprimeClick();
    void RelatorioBeforePrint(RelatorioInconsistencias& report) const;
    // Sends the report to a target (the file for Pdf).
    void ImprimeRelatorio(PrintTarget target, const QString& pdfPath = {});

  private:
    void FormCreate();
    void salvarPdf();

    data::InconsistenciasContabeis inconsistencias_;
    const Clock& clock_;
};

}  // namespace nimbo::ui
