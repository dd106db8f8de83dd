/*
 * Shows the accounting inconsistencies in a grid, with a print button in the toolbar. The
 * constructor adds a divider, then the print button and its menu of three targets. It binds a
 * six-column model to Q_Inconsistencia, puts the grid in the central area, and calls FormCreate
 * last to read the company and period and fill the row set. Printing goes through
 * ImprimeRelatorio. It builds a report that points at the row set and stamps the issue time from
 * the clock. RelatorioBeforePrint adds the company and period, and runPrintJob receives the
 * finished job.
 */
#include "ui/common/U_ProcessarContabilizacaoInconsistencia.h"

#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>

#include "ui/common/U_Erro.h"
#include "ui/common/qt_dialogs.h"

namespace nimbo::ui {

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(
    data::Database& db, QWidget* parent, const Clock& clock)
    : TF_Single_Form5(parent), inconsistencias_(db), clock_(clock) {
    setObjectName("F_ProcessarContabilizacaoInconsistencia");
    setWindowTitle(QString::fromUtf8("Inconsistências Contábeis"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    // The toolbar height is added so that the central area gets 560 pixels.
    resize(885, 560 + kToolBarHeight);

    // The divider is added first, so it sits between the toolbar's separator and B_Imprime.
    addToolDivider();
    B_Imprime = addToolButton("B_Imprime", "&Imprime", QString::fromUtf8("Imprimir o relatório"));
    auto* menu = new QMenu(B_Imprime);
    menu->addAction(QString::fromUtf8("Visualizar"), this,
                    [this] { runHandler([this] { ImprimeRelatorio(PrintTarget::Preview); }); });
    menu->addAction(QString::fromUtf8("Imprimir"), this,
                    [this] { runHandler([this] { ImprimeRelatorio(PrintTarget::Printer); }); });
    menu->addAction(QString::fromUtf8("Salvar PDF"), this,
                    [this] { runHandler([this] { salvarPdf(); }); });
    B_Imprime->setMenu(menu);
    // In MenuButtonPopup mode the main part emits clicked, which opens the preview, and the arrow
    // opens the menu.
    B_Imprime->setPopupMode(QToolButton::MenuButtonPopup);
    // This overrides the width that addToolButton computed, making the button 84 wide to leave 14
    // pixels for the arrow.
    B_Imprime->setFixedWidth(kButtonWidth + 14);
    connect(B_Imprime, &QToolButton::clicked, this,
            [this] { runHandler([this] { B_ImprimeClick(); }); });

    Q_InconsistenciaModel = new RowSetModel(
        Q_Inconsistencia,
        {{"CODIGO_EMPRESA", "Empresa", "", Qt::AlignRight | Qt::AlignVCenter, true, 60},
         {"DATA", "Data", "dd/mm/yyyy", Qt::AlignLeft | Qt::AlignVCenter, true, 80},
         {"CHAVE", "Chave", "", Qt::AlignLeft | Qt::AlignVCenter, true, 120},
         {"ESPECIE", QString::fromUtf8("Espécie").toStdString(), "",
          Qt::AlignLeft | Qt::AlignVCenter, true, 100},
         {"DOCUMENTO", "Documento", "", Qt::AlignLeft | Qt::AlignVCenter, true, 110},
         {"DESCRICAO", QString::fromUtf8("Descrição").toStdString(), "",
          Qt::AlignLeft | Qt::AlignVCenter, true, 400}},
        this);
    cxGrid1 = new GridView(Q_InconsistenciaModel, centralArea());
    cxGrid1->setObjectName("cxGrid1");
    cxGrid1->table()->horizontalHeader()->setStretchLastSection(true);
    // The footer format puts the literal "Total:" before a count shown with thousands grouping.
    cxGrid1->showRowCountFooter("Total:,0");
    auto* layout = new QVBoxLayout(centralArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGrid1);

    // FormCreate runs last, once the model and grid bound to Q_Inconsistencia exist.
    FormCreate();
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
    sEmpresaContabil = inconsistencias_.empresa();
    sPeriodoContabil = inconsistencias_.periodo();
    AbreInconsistencias();
}

void TF_ProcessarContabilizacaoInconsistencia::AbreInconsistencias() {
    inconsistencias_.lista(Q_Inconsistencia);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(
    RelatorioInconsistencias& report) const {
    report.empresa = sEmpresaContabil;
    report.periodo = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::ImprimeRelatorio(PrintTarget target,
                                                                const QString& pdfPath) {
    RelatorioInconsistencias report;
    // The report holds a pointer to the window's row set, not a copy, so the print job must run
    // while the window lives.
    report.rows = &Q_Inconsistencia;
    report.emissao = clock_.now();
    RelatorioBeforePrint(report);
    PrintJob job;
    job.layout = RelatorioInconsistencias::pageLayout();
    job.documentName = QString::fromUtf8("Relação Inconsistências Contabilização");
    // The lambda captures the report by value, so the render uses the report as built here.
    job.render = [report](QPrinter& printer) { report.render(printer); };
    runPrintJob(job, target, pdfPath, this);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    ImprimeRelatorio(PrintTarget::Preview);
}

void TF_ProcessarContabilizacaoInconsistencia::salvarPdf() {
    QtDialogs dialogs(this);
    std::string file = dialogs.saveFileName("Salvar PDF", {{"PDF (*.pdf)", "*.pdf"}});
    // An empty name means the dialog was cancelled, and nothing is printed.
    if (!file.empty()) ImprimeRelatorio(PrintTarget::Pdf, QString::fromStdString(file));
}

}  // namespace nimbo::ui
