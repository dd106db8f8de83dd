#include "routing/initial_load_lists.h"

#include <algorithm>

#include "core/text/collation.h"
#include "data/query.h"
#include "routing/remittance/remittance_sources.h"

namespace nimbo::routing {
namespace {

// The statement's columns under the names the grids and the runs use, whatever case the
// backend gives them.
void nameColumns(data::Result& r, std::vector<std::string> names) {
    r.columns = std::move(names);
}

}  // namespace

void ListasCargaInicial::abreProdutos() {
    data::Query q(session_.db(),
                  "SELECT F.CODIGO_FAMILIA, F.NOME, G.CODIGO_GRUPO, G.NOME"
                  " FROM NIMBO_MAT.FAMILIA F"
                  " JOIN NIMBO_MAT.GRUPO G ON G.CODIGO_FAMILIA = F.CODIGO_FAMILIA"
                  " WHERE G.ATIVO = 1");
    q.open();
    data::Result r = std::move(q.result());
    q.close();
    nameColumns(r, {"CODIGO_FAMILIA", "FAMILIA", "CODIGO_GRUPO", "GRUPO"});
    // By family and group as a Brazilian user reads them, the same on every backend.
    std::sort(r.rows.begin(), r.rows.end(), [](const auto& a, const auto& b) {
        if (int c = text::compareText(a[1].asString(), b[1].asString())) return c < 0;
        if (int c = text::compareText(a[3].asString(), b[3].asString())) return c < 0;
        if (a[0].asDouble() != b[0].asDouble()) return a[0].asDouble() < b[0].asDouble();
        return a[2].asDouble() < b[2].asDouble();
    });
    produtos_.load(std::move(r), kTickColumn);
    produtosAbertos_ = true;
}

void ListasCargaInicial::abreVeiculos() {
    data::Query q(session_.db(),
                  "SELECT E.CODIGO_EQUIPAMENTO, E.NUMERO_PLACA, E.UF_PLACA, M.DESCRICAO,"
                  " P.DESCRICAO, D.DESCRICAO, E.ID_INTEGRACAO_RAVEX"
                  " FROM NIMBO_FRO.EQUIPAMENTO E"
                  " LEFT JOIN NIMBO_FRO.MODELO M ON M.CODIGO_MODELO = E.CODIGO_MODELO"
                  " LEFT JOIN NIMBO_FRO.PROPRIETARIO P"
                  " ON P.CODIGO_PROPRIETARIO = E.CODIGO_PROPRIETARIO"
                  " LEFT JOIN NIMBO_FRO.DENOMINACAO D"
                  " ON D.CODIGO_DENOMINACAO = E.CODIGO_DENOMINACAO"
                  " WHERE E.ATIVO_INATIVO = 'A' AND E.CODIGO_EQUIPAMENTO IS NOT NULL"
                  " ORDER BY E.CODIGO_EQUIPAMENTO");
    q.open();
    data::Result r = std::move(q.result());
    q.close();
    nameColumns(r, {"CODIGO", "NUMERO_PLACA", "UF_PLACA", "MODELO", "PROPRIETARIO", "DENOMINACAO",
                    "ID_INTEGRACAO_RAVEX"});
    veiculos_.load(std::move(r), kTickColumn);
    veiculosAbertos_ = true;
}

remittance::RemittanceQuery ListasCargaInicial::fonteClientes() {
    remittance::RemittanceQuery q = remittance::qryCargaInicialCliente(session_.db());
    // Whole days: from the first day's midnight to the last second of the last day, so the
    // orders of the period's last day are in.
    q.bind("DATA_FATURAMENTO_INICIAL", clientesDe_.date());
    const CivilDate ultimo = clientesAte_.civil();
    q.bind("DATA_FATURAMENTO_FINAL",
           DateTime::fromYmd(ultimo.year, ultimo.month, ultimo.day, 23, 59, 59));
    return q;
}

void ListasCargaInicial::localizaClientes() {
    remittance::RemittanceQuery q = fonteClientes();
    q.bind("CODIGO_EMPRESA", session_.company());
    q.open();
    clientes_.load(q.takeResult());
}

}  // namespace nimbo::routing
