#include "order_bench_data.h"

#include <filesystem>

#include "data/query.h"

namespace nimbo::bench {
namespace {

// Whole-number sequence 1..n as a recursive common table expression.
std::string upTo(int n) {
    return "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " +
           std::to_string(n) + ") ";
}

}  // namespace

OrderBenchData::OrderBenchData(int orders, int itemsPerOrder) {
    folder_ =
        (std::filesystem::temp_directory_path() /
         ("nimbo-routing-bench-" + std::to_string(orders) + "-" + std::to_string(itemsPerOrder)))
            .string();
    std::filesystem::remove_all(folder_);
    db_.adoptOwn(data::openSqliteFolder(folder_, true));
    const int customers = 2000, products = 200;
    const char* const script[] = {
        "INSERT INTO NIMBO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'EMPRESA')",
        "INSERT INTO NIMBO_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS,"
        " ROTEIRIZAR_PEDIDOS, ROTEIRIZAR_PEDIDOS_FILTRO) VALUES (1, 3, 'L', 'E')",
        "INSERT INTO NIMBO_MAT.ESTADO (UF, NOME) VALUES ('SP', 'SAO PAULO')",
        "INSERT INTO NIMBO_MAT.ESTADO (UF, NOME) VALUES ('PR', 'PARANA')",
        "INSERT INTO NIMBO_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTAZIA)"
        " VALUES (1, 'REPRESENTANTE LTDA', 'REPRESENTANTE')",
        "INSERT INTO NIMBO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO,"
        " CONSULTA_SIT_CLIENTE_SEFAZ) VALUES (1, 'VENDA', 1)",
        "INSERT INTO NIMBO_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, DESCRICAO)"
        " VALUES (1, 'MERCADO')",
        "INSERT INTO NIMBO_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (1, 'NORTE')",
    };
    db_.startTransaction();
    for (const char* sql : script) data::executeSql(db_, sql);
    data::executeSql(db_, upTo(customers) +
                              "INSERT INTO NIMBO_VEN.ENTIDADE (ID_ENTIDADE, NOME)"
                              " SELECT I, 'ENTIDADE ' || I FROM N");
    data::executeSql(db_, upTo(customers) +
                              "INSERT INTO NIMBO_VEN.ENTIDADE_TELEFONE (ID_ENTIDADE_TELEFONE,"
                              " ID_ENTIDADE, DDD, NUMERO, PRINCIPAL)"
                              " SELECT I, I, '19', '3232-' || (1000 + I), 1 FROM N");
    data::executeSql(db_, upTo(customers) +
                              "INSERT INTO NIMBO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL,"
                              " NOME_FANTAZIA, TIPO_PESSOA, CGC, ENDERECO, NUMERO, BAIRRO, CIDADE,"
                              " UF, CEP, SEQUENCIAL_TIPO_CLIENTE, SEQUENCIAL_REGIAO_VENDA,"
                              " ID_ENTIDADE)"
                              " SELECT I, 'CLIENTE ' || I || ' LTDA', 'CLIENTE ' || I, 'J',"
                              " '12.345.678/0001-' || (I % 100), 'RUA ' || I, I % 900, 'CENTRO',"
                              " 'CIDADE ' || (I % 50), CASE WHEN I % 3 = 0 THEN 'PR' ELSE 'SP' END,"
                              " '13.010-' || (100 + I % 800), 1, 1, I FROM N");
    data::executeSql(db_,
                     upTo(products) +
                         "INSERT INTO NIMBO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO,"
                         " DESCRICAO, PESO_LIQUIDO, CODIGO_UNIDADE_MEDIDA, CODIGO_UNIDADE_PESO)"
                         " SELECT I, 'P' || I, 'PRODUTO ' || I, 0.5 + I % 20,"
                         " CASE WHEN I % 4 = 0 THEN 'KG' ELSE 'CX' END, NULL FROM N");
    data::executeSql(
        db_, upTo(orders) +
                 "INSERT INTO NIMBO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, NUMERO_PEDIDO,"
                 " CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SITUACAO,"
                 " SITUACAO_SINTEGRA, FECHADO, DATA_EMISSAO, DATA_ENTREGA, DATA_FATURAMENTO,"
                 " OBSERVACAO)"
                 " SELECT I, 1, I, 1 + I % " +
                 std::to_string(customers) +
                 ", 1, 1, 'L', CASE WHEN I % 50 = 0 THEN 'B' ELSE 'N' END, 1,"
                 " DATETIME('2024-01-01 08:00:00', '+' || (I % 60) || ' days'),"
                 " DATETIME('2024-01-02 00:00:00', '+' || (I % 60) || ' days'), NULL,"
                 " CASE WHEN I % 5 = 0 THEN 'ENTREGAR ATE AS 10H' END FROM N");
    data::executeSql(
        db_, upTo(orders * itemsPerOrder) +
                 "INSERT INTO NIMBO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO,"
                 " CODIGO_PRODUTO, QUANTIDADE, QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO,"
                 " VALOR_UNITARIO, EXPEDIDO, MODO_EMBARQUE, TIPO_UNIDADE_MEDIDA,"
                 " PESO_MEDIO_ESTOQUE, ROTULO)"
                 " SELECT I, 1 + (I - 1) / " +
                 std::to_string(itemsPerOrder) + ", 'P' || (1 + I % " + std::to_string(products) +
                 "), 1 + I % 30, CASE WHEN I % 7 = 0 THEN 1 + I % 25 END,"
                 " CASE WHEN I % 7 = 0 THEN 3.5 * (1 + I % 25) END, 9.9 + I % 40,"
                 " CASE WHEN I % 7 = 0 THEN 1 ELSE 0 END, CASE WHEN I % 11 = 0 THEN 'B' END,"
                 " CASE WHEN I % 3 = 0 THEN 'P' ELSE 'U' END,"
                 " CASE WHEN I % 5 = 0 THEN 2.25 END, NULL FROM N");
    data::executeSql(db_, upTo(orders) +
                              "INSERT INTO NIMBO_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO,"
                              " SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, SITUACAO_INTEGRACAO,"
                              " NOME_ARQUIVO)"
                              " SELECT I, I, 'L', 'E', '/exp/pedidos.txt' FROM N WHERE I % 12 = 0");
    db_.commit();
}

OrderBenchData::~OrderBenchData() {
    db_.close();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

}  // namespace nimbo::bench
