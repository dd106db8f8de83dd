#include "routing/order_lists.h"

#include "data/query.h"
#include "routing/remittance/order_quantity_rules.h"
#include "routing/routing_session.h"

namespace nimbo::routing {
namespace {

// The order's date the company's parameter row chooses lies in the period.
const char* const kPeriodCondition =
    "((PA.ROTEIRIZAR_PEDIDOS_FILTRO = 'F'"
    " AND PE.DATA_FATURAMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL)"
    " OR (PA.ROTEIRIZAR_PEDIDOS_FILTRO = 'E'"
    " AND PE.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL)"
    " OR (PA.ROTEIRIZAR_PEDIDOS_FILTRO = 'T'"
    " AND PE.DATA_ENTREGA BETWEEN :DATA_INICIAL AND :DATA_FINAL))";

// Orders offered for routing and not sent yet (pending and inconsistent lists).
const char* const kUnsentCondition =
    " AND PE.FECHADO = 1"
    " AND PE.SITUACAO = PA.ROTEIRIZAR_PEDIDOS"
    " AND PE.SITUACAO NOT IN ('C', 'R')"
    " AND NOT EXISTS (SELECT 1 FROM NIMBO_VEN.PEDIDO_INTEGRACAO PI"
    " WHERE PI.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO)";

std::string candidates(OrderList list) {
    std::string sql =
        "SELECT PE.SEQUENCIAL_PEDIDO,"
        " COALESCE(PE.CODIGO_CLIENTE_REMESSA, PE.CODIGO_CLIENTE) AS CODIGO_CLIENTE"
        " FROM NIMBO_VEN.PEDIDO PE"
        " JOIN NIMBO_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = PE.CODIGO_EMPRESA"
        " WHERE PE.CODIGO_EMPRESA = :CODIGO_EMPRESA AND ";
    sql += kPeriodCondition;
    switch (list) {
        case OrderList::Pendentes:
            sql += kUnsentCondition;
            sql += " AND COALESCE(PE.SITUACAO_SINTEGRA, 'N') <> 'B'";
            break;
        case OrderList::Inconsistentes:
            sql += kUnsentCondition;
            sql += " AND PE.SITUACAO_SINTEGRA = 'B'";
            break;
        case OrderList::Enviados:
            sql +=
                " AND EXISTS (SELECT 1 FROM NIMBO_VEN.PEDIDO_INTEGRACAO PI"
                " WHERE PI.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO"
                " AND PI.SITUACAO_INTEGRACAO = 'E')";
            break;
    }
    return sql;
}

// Quantities over the items not labelled yet; an order without such an item has no row
// here and so is in no list. The items' values already have two decimals: rounding their
// sum only drops the noise of adding binary fractions on SQLite.
std::string itemTotals() {
    return "SELECT I.SEQUENCIAL_PEDIDO, SUM(" + sqlItemBoxCount() + ") AS TOTAL_QTDE, SUM(" +
           sqlItemWeight() + ") AS TOTAL_PESO, ROUND(SUM(" + sqlItemValue() +
           "), 2) AS VALOR_TOTAL"
           " FROM CANDIDATOS K"
           " JOIN NIMBO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = K.SEQUENCIAL_PEDIDO"
           " JOIN NIMBO_VEN.PRODUTO P ON P.CODIGO_PRODUTO = I.CODIGO_PRODUTO"
           " WHERE I.ROTULO IS NULL"
           " GROUP BY I.SEQUENCIAL_PEDIDO";
}

// An address column of the delivery place when the order has one, else of the customer.
std::string address(const std::string& column) {
    return "CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C." + column + " ELSE LE." + column +
           " END";
}

// The address columns: street with ", " and the number when there is one, number (0 when
// null), district, city, state code and name (a blank when null), the postal code's digits.
std::string addressColumns() {
    const std::string street = address("ENDERECO");
    const std::string number = address("NUMERO");
    std::string sql;
    sql += " CASE WHEN " + number + " IS NULL THEN " + street;
    sql += " ELSE " + street + " || ', ' || " + number + " END AS ENDERECO,";
    sql += " COALESCE(" + number + ", '0') AS NUMERO,";
    sql += " ";
    sql += address("BAIRRO") + " AS BAIRRO, ";
    sql += address("CIDADE") + " AS CIDADE,";
    sql += " COALESCE(" + address("UF") + ", ' ') AS UF,";
    sql += " COALESCE(CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN E.NOME";
    sql += " ELSE EL.NOME END, ' ') AS ESTADO,";
    sql += " SUBSTR(so_numero(" + address("CEP") + "), 1, 10) AS CEP,";
    return sql;
}

// The telephone digits of each customer of the candidate orders. Grouped so the host's
// telephone function runs once per customer, not once per order and column: it is by far
// the dearest part of a long list.
const char* const kPhones =
    "SELECT C.CODIGO_CLIENTE,"
    " SUBSTR(so_numero(telefone_entidade(C.ID_ENTIDADE, NULL)), 1, 20) AS TELEFONE"
    " FROM NIMBO_FIN.CLIENTE C"
    " WHERE C.CODIGO_CLIENTE IN (SELECT K.CODIGO_CLIENTE FROM CANDIDATOS K)"
    " GROUP BY C.CODIGO_CLIENTE, C.ID_ENTIDADE";

std::string build(OrderList list) {
    std::string sql = "WITH CANDIDATOS AS (" + candidates(list) + "), ITENS AS (" + itemTotals() +
                      "), FONES AS (" + kPhones + ")";
    sql +=
        " SELECT 0 AS SELECIONADO,"
        " PE.SEQUENCIAL_PEDIDO,"
        " CASE WHEN PE.SITUACAO = 'C' THEN 'S' END AS PEDIDO_INATIVO,"
        " PE.SITUACAO,";
    sql += list == OrderList::Inconsistentes
               ? " CASE WHEN PE.SITUACAO_SINTEGRA = 'B' THEN 'Bloqueado na SEFAZ'"
                 " ELSE PE.SITUACAO_SINTEGRA END AS SITUACAO_SINTEGRA,"
               : " PE.SITUACAO_SINTEGRA,";
    sql +=
        " PE.DATA_EMISSAO, PE.DATA_ENTREGA,"
        " SUBSTR(COALESCE(PE.OBSERVACAO, C.NOME_FANTAZIA), 1, 20) AS OBSERVACAO_PEDIDO,"
        " COALESCE(PE.HORA_FINAL - PE.HORA_INICIAL, 20) AS TEMPO_SERVICO,"
        " Q.TOTAL_QTDE, Q.TOTAL_PESO, Q.VALOR_TOTAL,"
        " C.CODIGO_CLIENTE, C.RAZAO_SOCIAL, C.NOME_FANTAZIA,";
    sql += addressColumns();
    sql += " FO.TELEFONE, FO.TELEFONE AS FAX,";
    sql +=
        " 'A' AS ID_ENTRADA,"
        " RV.SEQUENCIAL_REGIAO_VENDA, RV.NOME,"
        " R.NOME_FANTAZIA AS REPRESENTANTE,";
    if (list == OrderList::Enviados) {
        sql += " PI.NOME_ARQUIVO";
    } else {
        sql += " PE.SEQUENCIAL_ROMANEIO";
    }
    if (list == OrderList::Pendentes) {
        sql +=
            ", C.CGC, PE.CODIGO_EMPRESA, C.TIPO_PESSOA, C.INSCRICAO_ESTADUAL, C.E_MAIL,"
            " C.CONTATO, C.ID_INTEGRACAO_RAVEX, PE.CODIGO_REPRESENTANTE,"
            " COALESCE(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 0) AS CONSULTA_SEFAZ,"
            " TC.DESCRICAO AS DESCRICAO_TIPO_CLIENTE";
    }
    sql +=
        " FROM ITENS Q"
        " JOIN NIMBO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = Q.SEQUENCIAL_PEDIDO"
        " JOIN NIMBO_FIN.CLIENTE C"
        " ON C.CODIGO_CLIENTE = COALESCE(PE.CODIGO_CLIENTE_REMESSA, PE.CODIGO_CLIENTE)"
        " JOIN FONES FO ON FO.CODIGO_CLIENTE = C.CODIGO_CLIENTE"
        " JOIN NIMBO_MAT.ESTADO E ON E.UF = C.UF"
        " LEFT JOIN NIMBO_FIN.LOCAL_ENTREGA LE"
        " ON LE.SEQUENCIAL_LOCAL_ENTREGA = PE.SEQUENCIAL_LOCAL_ENTREGA"
        " LEFT JOIN NIMBO_MAT.ESTADO EL ON EL.UF = LE.UF"
        " LEFT JOIN NIMBO_FIN.REGIAO_VENDA RV"
        " ON RV.SEQUENCIAL_REGIAO_VENDA = C.SEQUENCIAL_REGIAO_VENDA"
        " JOIN NIMBO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = PE.CODIGO_REPRESENTANTE";
    if (list == OrderList::Pendentes) {
        sql +=
            " JOIN NIMBO_VEN.CATEGORIA_PEDIDO CP"
            " ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = PE.SEQUENCIAL_CATEGORIA_PEDIDO"
            " JOIN NIMBO_FIN.TIPO_CLIENTE TC"
            " ON TC.SEQUENCIAL_TIPO_CLIENTE = C.SEQUENCIAL_TIPO_CLIENTE";
    }
    if (list == OrderList::Enviados) {
        sql +=
            " JOIN NIMBO_VEN.PEDIDO_INTEGRACAO PI ON PI.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO"
            " AND PI.SITUACAO_INTEGRACAO = 'E'";
    }
    sql += " ORDER BY PE.SEQUENCIAL_PEDIDO";
    return sql;
}

}  // namespace

const std::string& orderListSql(OrderList list) {
    static const std::string pendentes = build(OrderList::Pendentes);
    static const std::string inconsistentes = build(OrderList::Inconsistentes);
    static const std::string enviados = build(OrderList::Enviados);
    switch (list) {
        case OrderList::Pendentes:
            return pendentes;
        case OrderList::Inconsistentes:
            return inconsistentes;
        case OrderList::Enviados:
            break;
    }
    return enviados;
}

void openOrderList(data::Database& db, OrderList list, double codigoEmpresa, DateTime dataInicial,
                   DateTime dataFinal, data::RowSet& rows) {
    data::Query q(db, orderListSql(list));
    q.bind("CODIGO_EMPRESA", codigoEmpresa);
    q.bind("DATA_INICIAL", dataInicial.date());
    q.bind("DATA_FINAL", dataFinal.date());
    q.open();
    rows.load(q, kTickColumn);
}

}  // namespace nimbo::routing
