#pragma once
// TF_RoteirizadosDetalhes ("Pedidos Detalhes"): what one return import produced. Its
// manifests (level 1) and, under the chosen manifest, its orders (level 2); beside them
// the manifest's route drawn from its polyline with the stops numbered by loading position.
// The window reads and never writes.
#include <QLabel>
#include <QSplitter>
#include <functional>
#include <optional>

#include "data/database.h"
#include "data/row_set.h"
#include "routing/returns/windows/route_canvas.h"
#include "ui/common/C_Form5.h"
#include "ui/common/grid_view.h"
#include "ui/common/row_set_model.h"

namespace nimbo::returns {

class TF_RoteirizadosDetalhes : public ui::TF_Single_Form5 {
    Q_OBJECT
  public:
    explicit TF_RoteirizadosDetalhes(data::Database& db, QWidget* parent = nullptr);
    ~TF_RoteirizadosDetalhes() override;

    // The list of returns whose current row is shown (the routing window's qryRetorno).
    const data::RowSet* dsrRetorno = nullptr;
    // Whether the routing window's company plans with Ravex 2.0: "ID Ravex" shows then.
    std::function<bool()> mostraIdRavex;

    QLabel* lblRetorno;
    QSplitter* pnlDetalhes;
    ui::GridView* cxGridRomaneios;
    ui::GridView* cxGridPedidos;
    RouteCanvas* desenhoRota;

    data::RowSet& qryRomaneios() { return romaneios_; }
    data::RowSet& qryPedidos() { return pedidos_; }

    void FormShow();
    // The manifest whose orders and route are shown; the order whose stop stands out.
    void escolheRomaneio(double romaneio);
    void escolhePedido(double pedido);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void aplicaColunasRavex();

    data::Database& db_;
    data::RowSet romaneios_;
    data::RowSet pedidos_;
    ui::RowSetModel* romaneiosModel_;
    ui::RowSetModel* pedidosModel_;
    double romaneio_ = 0;
    bool mostraIdRavex_ = false;
};

}  // namespace nimbo::returns
