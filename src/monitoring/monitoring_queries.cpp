/*
 * Opens the ERP queries whose rows the monitoring calls turn into request bodies, and turns their
 * columns into the text those bodies carry. Every opener goes through one helper, which closes the
 * query, changes its SQL only when it differs, and binds named parameters before opening, so a
 * caller can reopen one Query for another key. An order's address columns are each chosen between
 * delivery place and customer. The text helpers fix how numbers, weights and dates appear in the
 * JSON.
 */
#include "monitoring/monitoring_queries.h"

#include <cstdio>

#include "core/regional_settings.h"
#include "core/text/date_format.h"
#include "core/text/number_format.h"
#include "monitoring/monitoring_session.h"
#include "routing/remittance/order_quantity_rules.h"

namespace nimbo::monitoring {
namespace {

// Closing first lets the same Query be reopened for a new key, and the SQL is replaced only when
// it changed, so reopening the same statement only rebinds. Parameters bind by name, so each name
// must match a :NAME marker in the SQL.
void aberta(data::Query& q, const std::string& sql,
            std::initializer_list<std::pair<const char*, Value>> params) {
    q.close();
    if (q.sql() != sql) q.setSql(sql);
    for (const auto& [nome, valor] : params) q.bind(nome, valor);
    q.open();
}

// A column of the delivery place when the order has one, else of the customer.
std::string endereco(const std::string& coluna) {
    // The test is on the delivery place's key, not on the column: an order with a delivery place
    // whose column is null gives null, not the customer's value. For "CEP" this yields CASE WHEN
    // LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.CEP ELSE LE.CEP END.
    return "CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C." + coluna + " ELSE LE." + coluna +
           " END";
}

}  // namespace

// One row per vehicle key, or none. The LEFT JOINs keep a vehicle without a type or owner, with
// nulls in those columns. TARA is the largest tare among all vehicles of the same fleet type, not
// this vehicle's own.
void abreTipoVeiculo(data::Query& q, double codigoEquipamento) {
    aberta(q,
           "SELECT P.CNPJ_CPF, P.ID_INTEGRACAO_RAVEX AS TRANSPORTADORID,"
           " T.ID_INTEGRACAO_RAVEX AS TIPOVEICULOID, T.ID_INTEGRACAO_RAVEX,"
           " E.NUMERO_PATRIMONIO AS FROTA, E.NUMERO_PLACA, T.CAPACIDADE_M3 AS PESO,"
           " T.CAPACIDADE_KG AS CUBAGEM,"
           " (SELECT MAX(X.TARA_KG) FROM NIMBO_FRO.EQUIPAMENTO X"
           " WHERE X.CODIGO_TIPO_FROTA = E.CODIGO_TIPO_FROTA) AS TARA,"
           " E.CODIGO_TIPO_FROTA AS CODIGO_TIPO, P.DESCRICAO AS NOME,"
           " E.CODIGO_PROPRIETARIO"
           " FROM NIMBO_FRO.V_EQUIPAMENTO E"
           " LEFT JOIN NIMBO_FRO.TIPO_FROTA T ON T.CODIGO_TIPO_FROTA = E.CODIGO_TIPO_FROTA"
           " LEFT JOIN NIMBO_FRO.PROPRIETARIO P"
           " ON P.CODIGO_PROPRIETARIO = E.CODIGO_PROPRIETARIO"
           " WHERE E.CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO",
           {{"CODIGO_EQUIPAMENTO", codigoEquipamento}});
}

// TIPO_RODADO is mapped in SQL: rodado '02' or '05' gives 2, and any other value, null included,
// falls to the ELSE and gives 3. Unlike the type query, PESO, CUBAGEM and TARA come from the
// vehicle's own columns.
void abreVeiculo(data::Query& q, double codigoEquipamento) {
    aberta(q,
           "SELECT P.ID_INTEGRACAO_RAVEX AS TRANSPORTADORID,"
           " T.ID_INTEGRACAO_RAVEX AS TIPOVEICULOID, E.NUMERO_PATRIMONIO AS FROTA,"
           " E.NUMERO_PLACA AS PLACA, E.CAPACIDADE_M3 AS PESO, E.CAPACIDADE_KG AS CUBAGEM,"
           " E.TARA_KG AS TARA,"
           " CASE WHEN E.TIPO_RODADO IN ('02', '05') THEN 2 ELSE 3 END AS TIPO_RODADO,"
           " P.ID_INTEGRACAO_RAVEX, E.CODIGO_PROPRIETARIO, P.CNPJ_CPF,"
           " E.CODIGO_EQUIPAMENTO, E.ID_INTEGRACAO_RAVEX AS EQUIPAMENTOID"
           " FROM NIMBO_FRO.V_EQUIPAMENTO E"
           " LEFT JOIN NIMBO_FRO.TIPO_FROTA T ON T.CODIGO_TIPO_FROTA = E.CODIGO_TIPO_FROTA"
           " LEFT JOIN NIMBO_FRO.PROPRIETARIO P"
           " ON P.CODIGO_PROPRIETARIO = E.CODIGO_PROPRIETARIO"
           " WHERE E.CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO",
           {{"CODIGO_EQUIPAMENTO", codigoEquipamento}});
}

// The customer is the remittance customer when the order has one, else the order's customer,
// through COALESCE. The inner JOIN means an order whose customer row is missing gives no row.
// ENDERECO adds ", " and the number only when the number is present: "Rua A" with "10" gives "Rua
// A, 10", and "Rua A" with a null number stays "Rua A". A null or empty BAIRRO becomes a single
// space. TELEFONE and CEP pass through so_numero and are cut to 20 and 10 characters.
void abrePedido(data::Query& q, double empresa, double pedido) {
    const std::string rua = endereco("ENDERECO");
    const std::string numero = endereco("NUMERO");
    const std::string bairro = endereco("BAIRRO");
    std::string sql =
        "SELECT PE.SEQUENCIAL_PEDIDO, PE.DATA_ENTREGA, PE.DATA_EMISSAO, PE.VALOR, PE.OBSERVACAO,"
        " C.CODIGO_CLIENTE, C.CGC, C.INSCRICAO_ESTADUAL, C.RAZAO_SOCIAL,"
        " SUBSTR(so_numero(telefone_entidade(C.ID_ENTIDADE, NULL)), 1, 20) AS TELEFONE,"
        " C.E_MAIL, C.CONTATO,";
    sql += " CASE WHEN " + numero + " IS NULL THEN " + rua;
    sql += " ELSE " + rua + " || ', ' || " + numero + " END AS ENDERECO,";
    sql +=
        " CASE WHEN COALESCE(" + bairro + ", '') = '' THEN ' ' ELSE " + bairro + " END AS BAIRRO,";
    sql += " SUBSTR(so_numero(" + endereco("CEP") + "), 1, 10) AS CEP,";
    sql +=
        " TC.ID_INTEGRACAO_RAVEX AS GRUPOREFERENCIAID, C.ID_INTEGRACAO_RAVEX AS PONTOREFERENCIAID,"
        " PE.ID_INTEGRACAO_RAVEX AS PED_INTEGRACAO_RAVEX, TC.DESCRICAO AS DESCRICAO_TIPO_CLIENTE"
        " FROM NIMBO_VEN.PEDIDO PE"
        " JOIN NIMBO_FIN.CLIENTE C"
        " ON C.CODIGO_CLIENTE = COALESCE(PE.CODIGO_CLIENTE_REMESSA, PE.CODIGO_CLIENTE)"
        " LEFT JOIN NIMBO_FIN.LOCAL_ENTREGA LE"
        " ON LE.SEQUENCIAL_LOCAL_ENTREGA = PE.SEQUENCIAL_LOCAL_ENTREGA"
        " LEFT JOIN NIMBO_FIN.TIPO_CLIENTE TC"
        " ON TC.SEQUENCIAL_TIPO_CLIENTE = C.SEQUENCIAL_TIPO_CLIENTE"
        " WHERE PE.CODIGO_EMPRESA = :CODIGO_EMPRESA AND PE.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO";
    aberta(q, sql, {{"CODIGO_EMPRESA", empresa}, {"SEQUENCIAL_PEDIDO", pedido}});
}

// The type is LEFT JOINed, so a customer without a type still gives a row, with a null type id.
void abreClienteRavex(data::Query& q, double codigoCliente) {
    aberta(q,
           "SELECT C.CODIGO_CLIENTE, C.SEQUENCIAL_TIPO_CLIENTE,"
           " C.ID_INTEGRACAO_RAVEX AS CLIENTE_INTEGRACAO_RAVEX,"
           " TC.ID_INTEGRACAO_RAVEX AS TIPO_CLIENTE_INTEGRACAO_RAVEX"
           " FROM NIMBO_FIN.CLIENTE C"
           " LEFT JOIN NIMBO_FIN.TIPO_CLIENTE TC"
           " ON TC.SEQUENCIAL_TIPO_CLIENTE = C.SEQUENCIAL_TIPO_CLIENTE"
           " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE",
           {{"CODIGO_CLIENTE", codigoCliente}});
}

// The rows are sorted by item key, and TOTAL_REGISTRO, a subquery count of the order's ITEM_PEDIDO
// rows, repeats on every row.
void abreItensPedido(data::Query& q, double empresa, double pedido) {
    aberta(q,
           "SELECT I.QUANTIDADE, I.VALOR_UNITARIO, I.SEQUENCIAL_ITEM_PEDIDO,"
           " I.ID_INTEGRACAO_RAVEX AS ITEM_INTEGRACAO_RAVEX,"
           " PE.ID_INTEGRACAO_RAVEX AS PED_INTEGRACAO_RAVEX,"
           " P.ID_INTEGRACAO_RAVEX AS PROD_INTEGRACAO_RAVEX, P.CODIGO_PRODUTO,"
           " P.SEQUENCIAL_PRODUTO, P.DESCRICAO, P.UNIDADE_MEDIDA_INDEA, P.PESO_BRUTO,"
           " P.PESO_LIQUIDO, P.PRECO_VENDA,"
           " (SELECT COUNT(*) FROM NIMBO_VEN.ITEM_PEDIDO X"
           " WHERE X.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO) AS TOTAL_REGISTRO"
           " FROM NIMBO_VEN.PEDIDO PE"
           " JOIN NIMBO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO"
           " JOIN NIMBO_VEN.PRODUTO P ON P.CODIGO_PRODUTO = I.CODIGO_PRODUTO"
           " WHERE PE.CODIGO_EMPRESA = :CODIGO_EMPRESA"
           " AND PE.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"
           " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO",
           {{"CODIGO_EMPRESA", empresa}, {"SEQUENCIAL_PEDIDO", pedido}});
}

// The weight expression is summed over the order's items. The aggregate always returns exactly one
// row, so the field read below has a row to read.
std::string pesoBrutoPedido(data::Database& db, double empresa, double pedido) {
    data::Query q(db);
    aberta(q,
           "SELECT SUM(" + routing::sqlItemWeight() +
               ") AS PESO_BRUTO"
               " FROM NIMBO_VEN.PEDIDO PE"
               " JOIN NIMBO_VEN.ITEM_PEDIDO I"
               " ON I.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO"
               " JOIN NIMBO_VEN.PRODUTO P ON P.CODIGO_PRODUTO = I.CODIGO_PRODUTO"
               " WHERE PE.CODIGO_EMPRESA = :CODIGO_EMPRESA"
               " AND PE.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
           {{"CODIGO_EMPRESA", empresa}, {"SEQUENCIAL_PEDIDO", pedido}});
    // A copy of the current settings with a point and a comma forces the point whatever the
    // workstation uses. For example, 1234.5 becomes "1234.50".
    RegionalSettings ponto = RegionalSettings::current();
    ponto.decimalSeparator = '.';
    ponto.thousandSeparator = ',';
    return text::formatFloat("0.00", q.field("PESO_BRUTO").asDouble(), ponto);
}

// Integers and doubles both go through textoNumero, so 12 prints "12" and 12.5 prints with the
// workstation's separator. Null gives "", and every other type falls to asString.
std::string textoColuna(const Value& valor) {
    switch (valor.type()) {
        case Value::Type::Null:
            return {};
        case Value::Type::Integer:
        case Value::Type::Double:
            return textoNumero(valor.asDouble());
        case Value::Type::DateTime:
            return text::dateTimeText(valor.asDateTime());
        default:
            return valor.asString();
    }
}

std::string textoColuna(const data::Query& q, const std::string& campo) {
    return textoColuna(q.field(campo));
}

// Only the first comma changes. This is used where textoColuna has written the workstation's
// decimal comma, so that the JSON gets a point.
std::string virgulaParaPonto(std::string texto) {
    if (const size_t at = texto.find(','); at != std::string::npos) texto[at] = '.';
    return texto;
}

// The civil fields of the local value are printed as they are, and the Z is appended without any
// shift to UTC. The result has 24 characters, which fits the 40-byte buffer.
std::string dataUtcMarcada(const Value& valor) {
    if (valor.isNull()) return {};
    const CivilDate c = valor.asDateTime().civil();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", c.year, c.month, c.day,
                  c.hour, c.minute, c.second, c.millisecond);
    return buf;
}

}  // namespace nimbo::monitoring
