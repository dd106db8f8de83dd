#pragma once
// The lists of the "Carga Inicial" tab, without widgets: the product families and groups,
// the vehicles, and the customers invoiced in the tab's own period. The window, the batch
// command and the initial-load runs all work on one of these, beside the RoutingSession
// that holds the company and its parameter row.
#include "core/datetime.h"
#include "data/row_set.h"
#include "routing/remittance/remittance_query.h"
#include "routing/routing_session.h"

namespace nimbo::routing {

class ListasCargaInicial {
  public:
    explicit ListasCargaInicial(RoutingSession& session) : session_(session) {}

    RoutingSession& session() { return session_; }

    // qryProdutos: one row per active group with its family (CODIGO_FAMILIA, FAMILIA,
    // CODIGO_GRUPO, GRUPO, tick SELECIONADO), by family and group name in Portuguese order.
    data::RowSet& produtos() { return produtos_; }
    // qryVeiculos: the active vehicles (CODIGO, NUMERO_PLACA, UF_PLACA, MODELO, PROPRIETARIO,
    // DENOMINACAO, ID_INTEGRACAO_RAVEX, tick SELECIONADO), by code.
    data::RowSet& veiculos() { return veiculos_; }
    // Q_CargaIinicialCliente: the customers of the company's orders of the tab's period,
    // one row per delivery place, as the customers file gets them.
    data::RowSet& clientes() { return clientes_; }

    // (Re)reads a list; its ticks start cleared. Neither depends on the company.
    void abreProdutos();
    void abreVeiculos();
    bool produtosAbertos() const { return produtosAbertos_; }
    bool veiculosAbertos() const { return veiculosAbertos_; }

    // The customers' invoicing period, as the tab shows it; taken as whole days.
    void setPeriodoClientes(DateTime de, DateTime ate) {
        clientesDe_ = de;
        clientesAte_ = ate;
    }
    DateTime clientesDe() const { return clientesDe_; }
    DateTime clientesAte() const { return clientesAte_; }

    // "Localizar" on this tab: the customers list for the company and the tab's period.
    void localizaClientes();
    // The customers source bound to the tab's period; the writer binds the company.
    remittance::RemittanceQuery fonteClientes();

  private:
    RoutingSession& session_;
    data::RowSet produtos_;
    data::RowSet veiculos_;
    data::RowSet clientes_;
    bool produtosAbertos_ = false;
    bool veiculosAbertos_ = false;
    DateTime clientesDe_;
    DateTime clientesAte_;
};

}  // namespace nimbo::routing
