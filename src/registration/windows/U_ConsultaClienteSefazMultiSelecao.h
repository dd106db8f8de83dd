#pragma once
// "Consulta Cliente Sefaz": the window of the check that runs before a pending export. It
// opens over the routing window, runs the checks as it opens (label and bar show the order
// being checked, and the window keeps painting while a query waits), and lists each checked
// order in green or red. The person reads the list, may copy it or export it, and closes
// the window; the blocked orders are unticked in the routing list by then. The checks
// themselves are ConsultaClienteSefaz; this class binds them to widgets.
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <exception>
#include <memory>

#include "core/dialogs.h"
#include "data/database.h"
#include "data/row_set.h"
#include "registration/consulta_cliente_sefaz.h"
#include "ui/common/C_Form5.h"
#include "ui/common/grid_view.h"
#include "ui/common/qt_progress.h"
#include "ui/common/row_set_model.h"

namespace nimbo::registration {

class TF_ConsultaClienteSefazMultiSelecao : public ui::TF_Single_Form5 {
    Q_OBJECT
  public:
    // `dialogs` null: message boxes over this window.
    explicit TF_ConsultaClienteSefazMultiSelecao(data::Database& db, Dialogs* dialogs = nullptr,
                                                 QWidget* parent = nullptr);
    ~TF_ConsultaClienteSefazMultiSelecao() override;

    // Checks the ticked orders of the pending list that need it, with this window shown
    // modally; when none needs it, the window is not shown and nothing is written. An error
    // the checks do not report themselves reaches the caller once the window has closed.
    void gerenciaConsultaClienteSefaz(data::RowSet& pedidos);
    // True when the last order handled was blocked.
    bool bloqueado() const { return consulta_->bloqueado; }

    ConsultaClienteSefaz& consulta() { return *consulta_; }

    QLabel* lblConsultandoPedido;
    QProgressBar* barraProgressoConsulta;
    ui::RowSetModel* cxGridConsultaModel;
    ui::GridView* cxGridConsulta;
    QToolButton* B_Copiar;
    QToolButton* B_Exportar;

    void FormCreate();
    void FormShow();
    void FormDestroy();
    void inicializaConsulta();
    void consultarDadosSefaz();
    void B_CopiarClick();
    void B_ExportarClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    data::Database& db_;
    std::unique_ptr<Dialogs> ownDialogs_;
    Dialogs& dialogs_;
    std::unique_ptr<ui::QtProgress> progress_;
    std::unique_ptr<ConsultaClienteSefaz> consulta_;
    data::RowSet* pedidos_ = nullptr;  // while gerenciaConsultaClienteSefaz runs
    std::exception_ptr falha_;
};

// The check before a pending export as the routing window runs it: this window, over the
// active window, for the one action. `progress` (the routing window's panel) is left alone:
// the window has its own label and bar.
void verificaPedidosSefazNaJanela(data::Database& db, data::RowSet& pedidos, Dialogs& dialogs,
                                  Progress& progress);

// Text colour of a result row from its COR: "Green" green, "Red" red, anything else black.
ui::RowSetModel::TextColour corDoResultado();

}  // namespace nimbo::registration
