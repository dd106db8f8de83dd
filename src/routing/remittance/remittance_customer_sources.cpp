/*
 * Builds the two customer sources for remittance files. One covers the orders chosen for this
 * export (NIMBO.CLAUSULA_IN, key 1); the other is the initial load over a billing or emission date
 * range. Both select the same columns through customerColumns, collated by bytes and sorted by
 * position. Both hand their rows to shapeCustomers, which renames, cleans and cuts them into the
 * columns the customer line reads. enderecoRemessa fits street and number into 50 characters.
 */
#include <algorithm>

#include "core/text/fixed_width.h"
#include "core/text/text_cleaning.h"
#include "core/text/utf8.h"
#include "routing/remittance/remittance_sources.h"

namespace nimbo::remittance {
namespace {

// The largest size_t, passed as the CEP width where no cut is wanted.
constexpr size_t kWholeText = static_cast<size_t>(-1);

// The company name as the files show it, cleaned and cut, for the statement's ordering.
const char* const kNameOrder =
    "SUBSTR(REPLACE(REPLACE(REPLACE(C.RAZAO_SOCIAL, 'Ç', 'C'), 'Ã', 'A'), 'Õ', 'O'), 1, 30)";

std::string placeOr(const std::string& column) {
    // The delivery place's column wins whenever a place row joined, even when that column is null
    // there; e.g. a place without a CEP gives a null CEP, not the customer's.
    return "CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C." + column + " ELSE LE." + column +
           " END";
}

// A text column that the order takes in, compared by its bytes on both backends (a
// distinct list orders by what it selects, so the collation goes here).
std::string byBytes(const std::string& expression, const char* name) {
    return expression + " COLLATE \"C\" AS " + name;
}

// Columns common to both customer sources; the address comes from the delivery place when
// there is one.
std::string customerColumns(const std::string& latitude, const std::string& longitude) {
    // kCustomerOrder sorts by position, so moving a column here changes what positions 1–14 mean.
    // Position 3, the raw company name, is the one left out of the ordering. ORDEM replaces only
    // Ç, Ã and Õ, then keeps 30 characters. Names equal in those 30 therefore sort by the later
    // columns.
    return "SELECT DISTINCT " + byBytes(kNameOrder, "ORDEM") + ", C.CODIGO_CLIENTE, C.RAZAO_SOCIAL, " +
           byBytes(placeOr("ENDERECO"), "RUA") + ", " + byBytes(placeOr("NUMERO"), "NUMERO_ENDERECO") +
           ", " + byBytes(placeOr("CIDADE"), "CIDADE") + ", " + byBytes(placeOr("BAIRRO"), "BAIRRO") +
           ", " + byBytes(placeOr("UF"), "UF") + ", " + byBytes("so_numero(" + placeOr("CEP") + ")", "CEP") +
           ", " + byBytes("TC.CODIGO", "CODIGO_TIPO_CADASTRO") + ", " +
           byBytes("C.SITUACAO", "SITUACAO_CLIENTE") + ", " + byBytes(latitude, "LATITUDE") + ", " +
           byBytes(longitude, "LONGITUDE") + ", " + byBytes("C.CGC", "CGC");
}

// By the name the file shows, then by every other column so that equal names come out
// the same way on every backend, empty values last (positions: the names are ambiguous
// across the joins).
const char* const kCustomerOrder =
    " ORDER BY 1 NULLS LAST, 2, 4 NULLS LAST, 5 NULLS LAST, 6 NULLS LAST, 7 NULLS LAST,"
    " 8 NULLS LAST, 9 NULLS LAST, 10 NULLS LAST, 11 NULLS LAST, 12 NULLS LAST, 13 NULLS LAST,"
    " 14 NULLS LAST";

std::string withoutTaxIdPunctuation(std::string cgc) {
    // E.g. "12.345.678/0001-90" becomes "12345678000190"; anything past 14 characters is cut.
    std::erase_if(cgc, [](char c) { return c == '.' || c == '/' || c == '-'; });
    return text::firstChars(cgc, 14);
}

void shapeCustomers(data::Result& r, size_t cepWidth) {
    const RawColumns c(r);
    // Positions are looked up by name once, before the loop.
    const size_t codigo = c["CODIGO_CLIENTE"], razao = c["RAZAO_SOCIAL"], rua = c["RUA"],
                 numero = c["NUMERO_ENDERECO"], cidade = c["CIDADE"], bairro = c["BAIRRO"],
                 uf = c["UF"], cep = c["CEP"], canal = c["CODIGO_TIPO_CADASTRO"],
                 situacao = c["SITUACAO_CLIENTE"], lat = c["LATITUDE"], lon = c["LONGITUDE"],
                 cgc = c["CGC"];
    data::Result out;
    out.columns = {"CODIGO_CLIENTE", "RAZAO_SOCIAL", "ENDERECO",   "MUNICIPIO", "BAIRRO",
                   "ESTADO",         "CEP",          "CANAL",      "SITUACAO",  "LATITUDE",
                   "LONGITUDE",      "HORA_INICIAL", "HORA_FINAL", "CNPJ"};
    out.rows.reserve(r.rows.size());
    for (const auto& row : r.rows) {
        auto t = [&row](size_t i) { return row[i].asString(); };
        // The order must match out.columns. SITUACAO becomes "0" only for "A" and "1" for any
        // other text. Both hours are always "0000".
        out.rows.push_back({
            row[codigo],
            text::firstChars(text::cleanedText(t(razao)), 30),
            enderecoRemessa(text::cleanedText(t(rua)), t(numero)),
            text::firstChars(t(cidade), 30),
            text::firstChars(t(bairro), 30),
            t(uf),
            text::firstChars(t(cep), cepWidth),
            text::firstChars(t(canal), 5),
            std::string(t(situacao) == "A" ? "0" : "1"),
            text::firstChars(t(lat), 10),
            text::firstChars(t(lon), 10),
            std::string("0000"),
            std::string("0000"),
            withoutTaxIdPunctuation(t(cgc)),
        });
    }
    // The statement's DISTINCT compares rows before cleaning and cutting, so rows that only
    // differed in what was cut away can be equal here.
    dropRepeatedRows(out);
    r = std::move(out);
}

}  // namespace

std::string enderecoRemessa(const std::string& rua, const std::string& numero) {
    std::string street = text::trimText(rua);
    const std::string number = text::trimText(numero);
    const size_t streetLength = text::characterCount(street);
    const size_t numberLength = text::characterCount(number);
    // Lengths count characters, not bytes. Street 60 with number 3: room 49, street cut to 46,
    // total 50. Street 48 with number 5: room 48, cut to 43, total 49.
    if (streetLength + 1 + numberLength > 50) {
        const size_t room = std::min<size_t>(streetLength, 49);
        // When the number is as long as the room or longer, the street is dropped and the result
        // is "," plus the number.
        street = room > numberLength ? text::firstChars(street, room - numberLength) : "";
    }
    return street + "," + number;
}

RemittanceQuery qryRemessaCliente(data::Database& db) {
    const std::string sql =
        customerColumns(placeOr("LATITUDE"), placeOr("LONGITUDE")) +
        " FROM NIMBO_VEN.PEDIDO PE"
        " JOIN NIMBO_FIN.CLIENTE C"
        " ON C.CODIGO_CLIENTE = COALESCE(PE.CODIGO_CLIENTE_REMESSA, PE.CODIGO_CLIENTE)"
        " LEFT JOIN NIMBO_FIN.LOCAL_ENTREGA LE"
        " ON LE.SEQUENCIAL_LOCAL_ENTREGA = PE.SEQUENCIAL_LOCAL_ENTREGA"
        " LEFT JOIN NIMBO_FIN.TIPO_CADASTRO TC ON TC.ID_TIPO_CADASTRO = C.ID_TIPO_CADASTRO"
        " WHERE PE.CODIGO_EMPRESA = :CODIGO_EMPRESA"
        " AND PE.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 1)"
        " AND " +
        placeOr("UF") + " IS NOT NULL AND UPPER(" + placeOr("UF") + ") <> 'EX'" + kCustomerOrder;
    // Chosen orders keep their whole CEP.
    return RemittanceQuery(db, sql, [](data::Result& r) { shapeCustomers(r, kWholeText); });
}

// Here the delivery place joins by customer, not by the order's place. So any place of the
// customer supplies the address, and the customer's own coordinates come before the place's.
// Parameter 'F' filters on the billing date, and anything else on the emission date, with the same
// two bounds.
RemittanceQuery qryCargaInicialCliente(data::Database& db) {
    const std::string sql =
        customerColumns("COALESCE(C.LATITUDE, LE.LATITUDE)",
                        "COALESCE(C.LONGITUDE, LE.LONGITUDE)") +
        " FROM NIMBO_VEN.PEDIDO PE"
        " LEFT JOIN NIMBO_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = PE.CODIGO_EMPRESA"
        " JOIN NIMBO_FIN.CLIENTE C"
        " ON C.CODIGO_CLIENTE = COALESCE(PE.CODIGO_CLIENTE_REMESSA, PE.CODIGO_CLIENTE)"
        " LEFT JOIN NIMBO_FIN.LOCAL_ENTREGA LE ON LE.CODIGO_CLIENTE = C.CODIGO_CLIENTE"
        " LEFT JOIN NIMBO_FIN.TIPO_CADASTRO TC ON TC.ID_TIPO_CADASTRO = C.ID_TIPO_CADASTRO"
        " WHERE PE.CODIGO_EMPRESA = :CODIGO_EMPRESA"
        " AND COALESCE(PE.SITUACAO, ' ') <> 'C'"
        " AND ((PA.ROTEIRIZAR_PEDIDOS_FILTRO = 'F' AND PE.DATA_FATURAMENTO"
        " BETWEEN :DATA_FATURAMENTO_INICIAL AND :DATA_FATURAMENTO_FINAL)"
        " OR (COALESCE(PA.ROTEIRIZAR_PEDIDOS_FILTRO, ' ') <> 'F' AND PE.DATA_EMISSAO"
        " BETWEEN :DATA_FATURAMENTO_INICIAL AND :DATA_FATURAMENTO_FINAL))"
        " AND " +
        placeOr("UF") + " IS NOT NULL AND UPPER(" + placeOr("UF") + ") <> 'EX'" + kCustomerOrder;
    // The initial load cuts the CEP to 10 characters.
    return RemittanceQuery(db, sql, [](data::Result& r) { shapeCustomers(r, 10); });
}

}  // namespace nimbo::remittance
