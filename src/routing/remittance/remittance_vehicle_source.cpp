/*
 * Builds the vehicle source of the remittance files. The SQL picks the active vehicles listed
 * under scratch key 2, and shapeVehicles rewrites each fetched row into the columns the writers
 * read: the plate without spaces, a status code, and both capacities as text. RemittanceQuery is
 * given both the SQL and the shaper.
 */
#include <algorithm>

#include "core/text/number_format.h"
#include "routing/remittance/remittance_sources.h"

namespace nimbo::remittance {
namespace {

// The capacity as the database's mask writes it with the connection's decimal character,
// every comma then taken out (hundredths under Brazilian settings).
Value capacity(const Value& v) {
    // A null capacity becomes an empty text; otherwise, if the mask writes 12.5 as "12,50",
    // removing the comma gives "1250".
    if (v.isNull()) return std::string();
    std::string s = text::formatDatabaseMask(v.asDouble(), 2, text::databaseDecimalCharacter());
    std::erase(s, ',');
    return s;
}

void shapeVehicles(data::Result& r) {
    const RawColumns c(r);
    const size_t placa = c["NUMERO_PLACA"], codigo = c["CODIGO"], ativo = c["ATIVO_INATIVO"],
                 carga = c["CAPACIDADE_CARGA"], m3 = c["CAPACIDADE_M3"];
    data::Result out;
    out.columns = {"NUMERO_PLACA", "CODIGO", "SITUACAO", "CAPACIDADE_CARGA", "CAPACIDADE_M3"};
    out.rows.reserve(r.rows.size());
    for (const auto& row : r.rows) {
        std::string plate = row[placa].asString();
        // Spaces are stripped so the written plate matches the REPLACE that the ORDER BY sorts on.
        std::erase(plate, ' ');
        out.rows.push_back({plate, row[codigo],
                            std::string(row[ativo].asString() == "A" ? "000" : "001"),
                            capacity(row[carga]), capacity(row[m3])});
    }
    r = std::move(out);
}

}  // namespace

RemittanceQuery qryRemessaVeiculo(data::Database& db) {
    const std::string sql =
        "SELECT E.NUMERO_PLACA, E.CODIGO_EQUIPAMENTO AS CODIGO, E.ATIVO_INATIVO,"
        " E.CAPACIDADE_CARGA, E.CAPACIDADE_M3"
        " FROM NIMBO_FRO.EQUIPAMENTO E"
        " WHERE E.ATIVO_INATIVO = 'A'"
        " AND E.CODIGO_EQUIPAMENTO IN (SELECT NUMERO FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 2)"
        " ORDER BY REPLACE(E.NUMERO_PLACA, ' ', '') COLLATE \"C\" NULLS LAST, E.CODIGO_EQUIPAMENTO";
    return RemittanceQuery(db, sql, shapeVehicles);
}

}  // namespace nimbo::remittance
