/*
 * Reads the monitoring columns from company 1's PARAMETROS row and picks the API id column that
 * the layout letter names.
 */
#include "monitoring/monitoring_settings.h"

#include "data/query.h"

namespace nimbo::monitoring {

ParametrosMonitoramento leParametrosMonitoramento(data::Database& db) {
    data::Query q(db,
                  "SELECT LAYOUT_INTEGRACAO, ID_API_CARGA_PATHFIND, ID_API_CARGA_TRAFEGUS,"
                  " CODIGO_PGR_PADRAO, ID_API_RAVEX, ID_EMPRESA_RAVEX, ID_EMBARCADOR_RAVEX"
                  " FROM NIMBO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1");
    q.open();
    ParametrosMonitoramento p;
    // When there is no row, every field keeps its default, including an empty letter, so
    // idApiDoLayout then gives 0.
    if (q.eof()) return p;
    p.layoutIntegracao = q.field("LAYOUT_INTEGRACAO").asString();
    p.idApiCargaPathfind = q.field("ID_API_CARGA_PATHFIND");
    p.idApiCargaTrafegus = q.field("ID_API_CARGA_TRAFEGUS");
    p.codigoPgrPadrao = q.field("CODIGO_PGR_PADRAO");
    p.idApiRavex = q.field("ID_API_RAVEX");
    p.idEmpresaRavex = q.field("ID_EMPRESA_RAVEX");
    p.idEmbarcadorRavex = q.field("ID_EMBARCADOR_RAVEX");
    return p;
}

int idApiDoLayout(const ParametrosMonitoramento& p) {
    const Value* coluna = nullptr;
    // The letters compare exactly, so "p" or "P " select no column and give 0.
    if (p.layoutIntegracao == "P") coluna = &p.idApiCargaPathfind;
    if (p.layoutIntegracao == "T") coluna = &p.idApiCargaTrafegus;
    if (p.layoutIntegracao == "X") coluna = &p.idApiRavex;
    return coluna ? static_cast<int>(coluna->asInt()) : 0;
}

}  // namespace nimbo::monitoring
