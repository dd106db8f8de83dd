/*
 * Loads what a manifest's route drawing needs: the planner's stored polyline, and the manifest's
 * orders in loading order with their coordinates. DesenhoRota::vazio tells whether any of it can
 * be drawn.
 */
#include "routing/returns/route_drawing.h"

#include "data/query.h"

namespace nimbo::returns {

// Nothing to draw when the line has at most one point and no stop has coordinates; one point alone
// makes no line.
bool DesenhoRota::vazio() const {
    if (linha.size() > 1) return false;
    for (const ParadaDesenho& p : paradas)
        if (p.ponto) return false;
    return true;
}

DesenhoRota desenhoDoRomaneio(data::Database& db, double romaneio) {
    DesenhoRota d;
    d.romaneio = romaneio;
    data::Query linha(db,
                      "SELECT POLYLINE_ROTEIRIZADOR FROM NIMBO_VEN.ROMANEIO"
                      " WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO");
    linha.bind("ROMANEIO", romaneio);
    linha.open();
    // Without a manifest row the line stays empty.
    if (!linha.isEmpty()) d.linha = lePolyline(linha.field(0).asString());

    // Orders without a loading position come last; ties are ordered by order number.
    data::Query q(db,
                  "SELECT P.SEQUENCIAL_PEDIDO, P.ORDEM_CARREGAMENTO,"
                  " CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.LATITUDE"
                  " ELSE LE.LATITUDE END AS LATITUDE,"
                  " CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.LONGITUDE"
                  " ELSE LE.LONGITUDE END AS LONGITUDE"
                  " FROM NIMBO_VEN.PEDIDO P"
                  " LEFT JOIN NIMBO_FIN.CLIENTE C"
                  " ON C.CODIGO_CLIENTE = COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE)"
                  " LEFT JOIN NIMBO_FIN.LOCAL_ENTREGA LE"
                  " ON LE.SEQUENCIAL_LOCAL_ENTREGA = P.SEQUENCIAL_LOCAL_ENTREGA"
                  " WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO"
                  " ORDER BY CASE WHEN P.ORDEM_CARREGAMENTO IS NULL THEN 1 ELSE 0 END,"
                  " P.ORDEM_CARREGAMENTO, P.SEQUENCIAL_PEDIDO");
    q.bind("ROMANEIO", romaneio);
    q.open();
    for (; !q.eof(); q.next()) {
        ParadaDesenho p;
        p.pedido = q.field(0).asDouble();
        p.ordemCarregamento = q.field(1);
        // Both coordinates must convert for the stop to get a point, with 90 and 180 passed as the
        // bounds; otherwise the stop is still kept, without one.
        auto lat = coordenada(q.field(2).asString(), 90);
        auto lon = coordenada(q.field(3).asString(), 180);
        if (lat && lon) p.ponto = PontoGeo{*lat, *lon};
        d.paradas.push_back(std::move(p));
    }
    return d;
}

}  // namespace nimbo::returns
