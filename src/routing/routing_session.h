#pragma once
// The routing integration window's state and rules without widgets: the selected company
// and its sales parameter row, the period, and the three order lists. The window, the
// batch command, the export run and the other features all work on one of these.
#include <functional>
#include <optional>
#include <string>

#include "core/datetime.h"
#include "core/dialogs.h"
#include "core/progress.h"
#include "core/value.h"
#include "data/database.h"
#include "data/row_set.h"
#include "routing/planner_layout.h"
#include "routing/routing_features.h"

namespace nimbo::routing {

enum class OrderTab { Pendentes, Inconsistentes, Enviados, Roteirizados };

// Name of the tick column of the order lists.
inline constexpr const char* kTickColumn = "SELECIONADO";

class RoutingSession {
  public:
    // `features`: what the library was assembled with (none in tests that do not need any).
    RoutingSession(data::Database& db, Dialogs& dialogs, Progress& progress,
                   RoutingFeatures features = {});

    data::Database& db() { return db_; }
    Dialogs& dialogs() { return dialogs_; }
    Progress& progress() { return progress_; }
    const RoutingFeatures& features() const { return features_; }

    // Q_Empresa: the companies the user may see, CODIGO_EMPRESA and RAZAO_SOCIAL as
    // "09 - NAME", ordered by that text.
    data::RowSet& empresas() { return empresas_; }
    const data::RowSet& empresas() const { return empresas_; }
    void openCompanies();

    // Selects the company and reopens its parameter row (Q_Parametros). The order lists
    // keep their rows until the next search.
    void selectCompany(double codigoEmpresa);
    double company() const { return company_; }

    // Q_Parametros: every column of NIMBO_VEN.PARAMETROS for the company (0 or 1 row).
    const data::RowSet& parametros() const { return parametros_; }
    void reopenParametros();
    // A column of the parameter row; Null when the company has no row.
    Value parametro(const std::string& column) const;
    // LAYOUT_EXPORTACAO_DADOS; Nenhum when null, outside 1 to 5 or when there is no row.
    PlannerLayout layout() const;
    // What that layout decides.
    const PlannerLayoutDescriptor& descritor() const { return routing::descritor(layout()); }
    // Called after every opening of the parameter row (the window applies its
    // visibility rules there).
    void setOnParametrosOpened(std::function<void()> callback) {
        onParametrosOpened_ = std::move(callback);
    }

    // Period; both bounds are kept as whole days.
    void setPeriod(DateTime from, DateTime to);
    DateTime dataInicial() const { return dataInicial_; }
    DateTime dataFinal() const { return dataFinal_; }

    // The order lists, each with its own tick column SELECIONADO (the inconsistent list
    // carries one too, though its grid does not show it).
    data::RowSet& pedidos() { return pedidos_; }                       // Q_Pedidos
    data::RowSet& pedidosInconsistentes() { return inconsistentes_; }  // Q_PedidosInconsistente
    data::RowSet& pedidosEnviados() { return enviados_; }              // Q_PedidosEnviados
    const data::RowSet& pedidos() const { return pedidos_; }
    const data::RowSet& pedidosInconsistentes() const { return inconsistentes_; }
    const data::RowSet& pedidosEnviados() const { return enviados_; }
    // The list an order tab shows; nullptr for "Roteirizados".
    data::RowSet* list(OrderTab tab);

    // Reopens one list for the company and the period; its ticks start cleared.
    // "Roteirizados" has no order list: nothing happens.
    void openList(OrderTab tab);

    // What "Localizar" does on an order tab: reopens the tab's list, then the returned
    // routes list through its hook.
    void localizar(OrderTab activeTab);
    // The returned routes list (qryRetorno) is reopened through this hook, so its owner
    // can live in another unit.
    void setReturnsRefresh(std::function<void()> refresh) { refreshReturns_ = std::move(refresh); }
    // Reopens the returned routes list alone (after an import).
    void reopenReturns() {
        if (refreshReturns_) refreshReturns_();
    }

    // The export run calls this after each status write: the active tab's search again.
    void refreshLists();
    void setActiveTab(OrderTab tab) { activeTab_ = tab; }
    OrderTab activeTab() const { return activeTab_; }

    // Called at each step of an export run's files (remittance_files.h), and with "bloqueado"
    // once the run holds the company's export lock: tests stop a run there.
    using StepHook = std::function<void(const char* step)>;
    void setStepHook(StepHook hook) { stepHook_ = std::move(hook); }
    const StepHook& stepHook() const { return stepHook_; }

  private:
    data::Database& db_;
    Dialogs& dialogs_;
    Progress& progress_;
    RoutingFeatures features_;

    data::RowSet empresas_;
    data::RowSet parametros_;
    data::RowSet pedidos_;
    data::RowSet inconsistentes_;
    data::RowSet enviados_;

    double company_ = 0;
    DateTime dataInicial_;
    DateTime dataFinal_;
    OrderTab activeTab_ = OrderTab::Pendentes;
    std::function<void()> onParametrosOpened_;
    std::function<void()> refreshReturns_;
    StepHook stepHook_;
};

}  // namespace nimbo::routing
