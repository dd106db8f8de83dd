/*
 * Holds the routing window's state without widgets. Selecting a company stores its code, reloads
 * its parameter row from NIMBO_VEN.PARAMETROS and then runs the window's callback. The period is
 * cut to whole days. Each order tab maps to one of three row sets, which openList refills for the
 * current company and period. localizar reopens a tab's list, then the returned routes list
 * through a hook its owner sets, and hides the progress; refreshLists repeats this on the tab last
 * given to setActiveTab.
 */
#include "routing/routing_session.h"

#include "data/query.h"
#include "routing/company_list.h"
#include "routing/order_lists.h"

namespace nimbo::routing {

RoutingSession::RoutingSession(data::Database& db, Dialogs& dialogs, Progress& progress,
                               RoutingFeatures features)
    : db_(db), dialogs_(dialogs), progress_(progress), features_(std::move(features)) {}

void RoutingSession::openCompanies() {
    openCompanyList(db_, empresas_);
}

void RoutingSession::selectCompany(double codigoEmpresa) {
    // Stored first because reopenParametros binds company_ in its query; the order lists keep
    // their old rows.
    company_ = codigoEmpresa;
    reopenParametros();
}

void RoutingSession::reopenParametros() {
    data::Query q(db_, "SELECT * FROM NIMBO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.bind("CODIGO_EMPRESA", company_);
    q.open();
    parametros_.load(q);
    // Runs only after the rows are loaded, so the callback reads the new company's parameters.
    if (onParametrosOpened_) onParametrosOpened_();
}

Value RoutingSession::parametro(const std::string& column) const {
    if (parametros_.rowCount() == 0) return {};
    return parametros_.value(0, column);
}

PlannerLayout RoutingSession::layout() const {
    return plannerLayout(parametro("LAYOUT_EXPORTACAO_DADOS"));
}

void RoutingSession::setPeriod(DateTime from, DateTime to) {
    // Only the dates are kept, so a time of day in either bound does not narrow the search.
    dataInicial_ = from.date();
    dataFinal_ = to.date();
}

data::RowSet* RoutingSession::list(OrderTab tab) {
    switch (tab) {
        case OrderTab::Pendentes:
            return &pedidos_;
        case OrderTab::Inconsistentes:
            return &inconsistentes_;
        case OrderTab::Enviados:
            return &enviados_;
        case OrderTab::Roteirizados:
            break;
    }
    return nullptr;
}

void RoutingSession::openList(OrderTab tab) {
    switch (tab) {
        case OrderTab::Pendentes:
            openOrderList(db_, OrderList::Pendentes, company_, dataInicial_, dataFinal_, pedidos_);
            break;
        case OrderTab::Inconsistentes:
            openOrderList(db_, OrderList::Inconsistentes, company_, dataInicial_, dataFinal_,
                          inconsistentes_);
            break;
        case OrderTab::Enviados:
            openOrderList(db_, OrderList::Enviados, company_, dataInicial_, dataFinal_, enviados_);
            break;
        case OrderTab::Roteirizados:
            break;
    }
}

void RoutingSession::localizar(OrderTab activeTab) {
    openList(activeTab);
    if (refreshReturns_) refreshReturns_();
    progress_.hide();
    progress_.repaint();
}

void RoutingSession::refreshLists() {
    localizar(activeTab_);
}

}  // namespace nimbo::routing
