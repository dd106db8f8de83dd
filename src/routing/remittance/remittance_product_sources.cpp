#include "core/text/fixed_width.h"
#include "core/text/number_format.h"
#include "routing/remittance/remittance_sources.h"

namespace nimbo::remittance {
namespace {

Value maskText(const Value& v) {
    if (v.isNull()) return std::string();
    return text::remittanceDecimalText(v.asDouble(), 2);
}

// The product columns both sources share, after `leading` columns taken as they are.
void shapeProducts(data::Result& r, const std::vector<std::string>& leading) {
    const RawColumns c(r);
    std::vector<size_t> lead;
    for (const auto& name : leading) lead.push_back(c[name]);
    const size_t produto = c["CODIGO_PRODUTO"], linha = c["SEQUENCIAL_LINHA"],
                 descricao = c["DESCRICAO"], caixa = c["QUANTIDADE_CAIXA"], bruto = c["PESO_BRUTO"],
                 liquido = c["PESO_LIQUIDO"], situacao = c["SITUACAO"];
    data::Result out;
    out.columns = leading;
    for (const char* name : {"CODIGO_PRODUTO", "SEQUENCIAL_LINHA", "DESCRICAO", "QUANTIDADE_CAIXA",
                             "PESO_BRUTO", "PESO_LIQUIDO", "SITUACAO"})
        out.columns.emplace_back(name);
    out.rows.reserve(r.rows.size());
    for (const auto& row : r.rows) {
        std::vector<Value> o;
        for (size_t i : lead) o.push_back(row[i]);
        o.push_back(row[produto]);
        o.push_back(row[linha]);
        o.push_back(text::firstChars(row[descricao].asString(), 30));
        o.push_back(maskText(row[caixa]));
        o.push_back(maskText(row[bruto]));
        o.push_back(maskText(row[liquido]));
        o.push_back(std::string(row[situacao].asDouble() == 0 ? "A" : "I"));
        out.rows.push_back(std::move(o));
    }
    r = std::move(out);
}

}  // namespace

RemittanceQuery qryRemessaProduto(data::Database& db) {
    // Items of one order that agree in product, quantities, price and shipping data give
    // one row. The order takes in every column that may tell two rows apart, texts by
    // their bytes and empty values last, so both backends give the same file (the
    // collation goes on the selected columns: a distinct list orders by what it selects).
    const std::string sql =
        "SELECT DISTINCT I.SEQUENCIAL_PEDIDO, I.CODIGO_PRODUTO COLLATE \"C\" AS CODIGO_PRODUTO,"
        " I.QUANTIDADE, I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE_PESO, I.VALOR_UNITARIO, I.EXPEDIDO,"
        " I.MODO_EMBARQUE COLLATE \"C\" AS MODO_EMBARQUE,"
        " I.TIPO_UNIDADE_MEDIDA COLLATE \"C\" AS TIPO_UNIDADE_MEDIDA, I.PESO_MEDIO_ESTOQUE,"
        " P.SEQUENCIAL_LINHA, P.DESCRICAO COLLATE \"C\" AS DESCRICAO, P.QUANTIDADE_CAIXA,"
        " P.PESO_BRUTO, P.PESO_LIQUIDO, P.SITUACAO"
        " FROM NIMBO_VEN.ITEM_PEDIDO I"
        " JOIN NIMBO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO"
        " JOIN NIMBO_VEN.PRODUTO P ON P.CODIGO_PRODUTO = I.CODIGO_PRODUTO"
        " WHERE PE.CODIGO_EMPRESA = :CODIGO_EMPRESA"
        " AND I.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 1)"
        " AND P.SITUACAO = 0"
        // order, description, product, the quantities, price and shipping data
        " ORDER BY 1, 12 NULLS LAST, 2, 3 NULLS LAST, 4 NULLS LAST, 5 NULLS LAST, 6 NULLS LAST,"
        " 7, 8 NULLS LAST, 9 NULLS LAST, 10 NULLS LAST";
    return RemittanceQuery(db, sql,
                           [](data::Result& r) { shapeProducts(r, {"SEQUENCIAL_PEDIDO"}); });
}

RemittanceQuery qryCargaInicialProduto(data::Database& db) {
    const std::string sql =
        "SELECT P.CODIGO_PRODUTO, P.SEQUENCIAL_LINHA, P.DESCRICAO, P.QUANTIDADE_CAIXA,"
        " P.PESO_BRUTO, P.PESO_LIQUIDO, P.SITUACAO"
        " FROM NIMBO_VEN.PRODUTO P"
        " JOIN NIMBO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL"
        " WHERE P.SITUACAO = 0"
        " AND M.CODIGO_FAMILIA IN (SELECT NUMERO FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 3)"
        " AND M.CODIGO_GRUPO IN (SELECT NUMERO FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 4)"
        " ORDER BY P.DESCRICAO COLLATE \"C\" NULLS LAST, P.CODIGO_PRODUTO COLLATE \"C\"";
    return RemittanceQuery(db, sql, [](data::Result& r) { shapeProducts(r, {}); });
}

}  // namespace nimbo::remittance
