/*
 * Seeds the test database through the fixture's connection. Each add method binds one spec's
 * fields into INSERTs on one or two tables. addBasics lays down a company, two states, a
 * representative, a category, a customer type, a region, a customer and a product from default
 * specs. addOrder writes an order and then its items, markSent adds an integration row copied from
 * an order already stored, and addEntityPhone writes an entity with one main phone. Item,
 * integration and phone ids come from fixture counters that each insert advances, so ids keep
 * growing across calls.
 */
#include "order_fixture.h"

#include "data/query.h"

namespace nimbo::test {

using data::executeSql;

// Default specs throughout, so codes and names are whatever the spec structs default to.
void OrderFixture::addBasics() {
    addCompany({});
    addState("SP", "SAO PAULO");
    addState("PR", "PARANA");
    addRepresentative(1, "REPRESENTANTE UM");
    addCategory(1);
    addCustomerType(1, "SUPERMERCADO");
    addRegion(1, "REGIAO NORTE");
    addCustomer({});
    addProduct({});
}

void OrderFixture::addCompany(const CompanySpec& c) {
    executeSql(db_,
               "INSERT INTO NIMBO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL)"
               " VALUES (:CODIGO, :RAZAO)",
               {{"CODIGO", c.codigo}, {"RAZAO", c.razaoSocial}});
    // Without parametros, only the EMPRESA row is written, and the company has no PARAMETROS row.
    if (!c.parametros) return;
    executeSql(db_,
               "INSERT INTO NIMBO_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS,"
               " ROTEIRIZAR_PEDIDOS, ROTEIRIZAR_PEDIDOS_FILTRO, CAMINHO_GRAVACAO_ARQUIVO_EXP)"
               " VALUES (:CODIGO, :LAYOUT, :SITUACAO, :FILTRO, :CAMINHO)",
               {{"CODIGO", c.codigo},
                {"LAYOUT", c.layout},
                {"SITUACAO", c.roteirizarPedidos},
                {"FILTRO", c.filtro},
                {"CAMINHO", c.caminho}});
}

void OrderFixture::addState(const std::string& uf, const std::string& nome) {
    executeSql(db_, "INSERT INTO NIMBO_MAT.ESTADO (UF, NOME) VALUES (:UF, :NOME)",
               {{"UF", uf}, {"NOME", nome}});
}

// RAZAO_SOCIAL is the nome fantasia plus " LTDA", so "REPRESENTANTE UM" gives "REPRESENTANTE UM
// LTDA".
void OrderFixture::addRepresentative(double codigo, const std::string& nomeFantazia) {
    executeSql(db_,
               "INSERT INTO NIMBO_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL,"
               " NOME_FANTAZIA) VALUES (:CODIGO, :RAZAO, :FANTASIA)",
               {{"CODIGO", codigo}, {"RAZAO", nomeFantazia + " LTDA"}, {"FANTASIA", nomeFantazia}});
}

// The description is always 'VENDA'; consultaSefaz is bound exactly as passed.
void OrderFixture::addCategory(double sequencial, Value consultaSefaz) {
    executeSql(db_,
               "INSERT INTO NIMBO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO,"
               " CONSULTA_SIT_CLIENTE_SEFAZ) VALUES (:SEQ, 'VENDA', :CONSULTA)",
               {{"SEQ", sequencial}, {"CONSULTA", consultaSefaz}});
}

// Writes a TIPO_CLIENTE row with the given sequence number and description.
void OrderFixture::addCustomerType(double sequencial, const std::string& descricao) {
    executeSql(db_,
               "INSERT INTO NIMBO_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, DESCRICAO)"
               " VALUES (:SEQ, :DESCRICAO)",
               {{"SEQ", sequencial}, {"DESCRICAO", descricao}});
}

// Writes a REGIAO_VENDA row with the given sequence number and name.
void OrderFixture::addRegion(double sequencial, const std::string& nome) {
    executeSql(db_,
               "INSERT INTO NIMBO_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME)"
               " VALUES (:SEQ, :NOME)",
               {{"SEQ", sequencial}, {"NOME", nome}});
}

// Every address and classification field comes from the spec, including ID_ENTIDADE, which
// addEntityPhone can give a phone.
void OrderFixture::addCustomer(const CustomerSpec& c) {
    executeSql(db_,
               "INSERT INTO NIMBO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA,"
               " TIPO_PESSOA, CGC, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP,"
               " SEQUENCIAL_TIPO_CLIENTE, SEQUENCIAL_REGIAO_VENDA, ID_ENTIDADE)"
               " VALUES (:CODIGO, :RAZAO, :FANTASIA, :PESSOA, :CGC, :ENDERECO, :NUMERO,"
               " :BAIRRO, :CIDADE, :UF, :CEP, :TIPO, :REGIAO, :ENTIDADE)",
               {{"CODIGO", c.codigo},
                {"RAZAO", c.razaoSocial},
                {"FANTASIA", c.nomeFantazia},
                {"PESSOA", c.tipoPessoa},
                {"CGC", c.cgc},
                {"ENDERECO", c.endereco},
                {"NUMERO", c.numero},
                {"BAIRRO", c.bairro},
                {"CIDADE", c.cidade},
                {"UF", c.uf},
                {"CEP", c.cep},
                {"TIPO", c.tipoCliente},
                {"REGIAO", c.regiao},
                {"ENTIDADE", c.idEntidade}});
}

// Writes a delivery place for the customer named in d.cliente, under the sequence number that
// orders bind as SEQUENCIAL_LOCAL_ENTREGA.
void OrderFixture::addDeliveryPlace(const DeliveryPlaceSpec& d) {
    executeSql(db_,
               "INSERT INTO NIMBO_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE,"
               " ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP)"
               " VALUES (:SEQ, :CLIENTE, :ENDERECO, :NUMERO, :BAIRRO, :CIDADE, :UF, :CEP)",
               {{"SEQ", d.sequencial},
                {"CLIENTE", d.cliente},
                {"ENDERECO", d.endereco},
                {"NUMERO", d.numero},
                {"BAIRRO", d.bairro},
                {"CIDADE", d.cidade},
                {"UF", d.uf},
                {"CEP", d.cep}});
}

// DESCRICAO is derived from the code: code "X" gives "PRODUTO X".
void OrderFixture::addProduct(const ProductSpec& p) {
    executeSql(db_,
               "INSERT INTO NIMBO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO,"
               " PESO_LIQUIDO, CODIGO_UNIDADE_MEDIDA, CODIGO_UNIDADE_PESO)"
               " VALUES (:SEQ, :CODIGO, :DESCRICAO, :PESO, :UNIDADE, :UNIDADE_PESO)",
               {{"SEQ", p.sequencial},
                {"CODIGO", p.codigo},
                {"DESCRICAO", "PRODUTO " + p.codigo},
                {"PESO", p.pesoLiquido},
                {"UNIDADE", p.unidadeMedida},
                {"UNIDADE_PESO", p.unidadePeso}});
}

// :SEQ is bound twice, so NUMERO_PEDIDO equals SEQUENCIAL_PEDIDO; order 2 gets number 2.
void OrderFixture::addOrder(const OrderSpec& o) {
    executeSql(db_,
               "INSERT INTO NIMBO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, NUMERO_PEDIDO,"
               " CODIGO_CLIENTE, CODIGO_CLIENTE_REMESSA, SEQUENCIAL_LOCAL_ENTREGA,"
               " CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SITUACAO, SITUACAO_SINTEGRA,"
               " FECHADO, DATA_EMISSAO, DATA_ENTREGA, DATA_FATURAMENTO, HORA_INICIAL,"
               " HORA_FINAL, OBSERVACAO, SEQUENCIAL_ROMANEIO)"
               " VALUES (:SEQ, :EMPRESA, :SEQ, :CLIENTE, :REMESSA, :LOCAL, :REPRESENTANTE,"
               " :CATEGORIA, :SITUACAO, :SINTEGRA, :FECHADO, :EMISSAO, :ENTREGA, :FATURAMENTO,"
               " :HORA_INICIAL, :HORA_FINAL, :OBSERVACAO, :ROMANEIO)",
               {{"SEQ", o.sequencial},
                {"EMPRESA", o.empresa},
                {"CLIENTE", o.cliente},
                {"REMESSA", o.clienteRemessa},
                {"LOCAL", o.localEntrega},
                {"REPRESENTANTE", o.representante},
                {"CATEGORIA", o.categoria},
                {"SITUACAO", o.situacao},
                {"SINTEGRA", o.situacaoSintegra},
                {"FECHADO", o.fechado},
                {"EMISSAO", o.emissao},
                {"ENTREGA", o.entrega},
                {"FATURAMENTO", o.faturamento},
                {"HORA_INICIAL", o.horaInicial},
                {"HORA_FINAL", o.horaFinal},
                {"OBSERVACAO", o.observacao},
                {"ROMANEIO", o.romaneio}});
    // Items are written after their order, each taking the next nextItem_, so item ids continue
    // from one order to the next.
    for (const ItemSpec& i : o.itens) {
        executeSql(db_,
                   "INSERT INTO NIMBO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO,"
                   " CODIGO_PRODUTO, QUANTIDADE, QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO,"
                   " VALOR_UNITARIO, EXPEDIDO, MODO_EMBARQUE, TIPO_UNIDADE_MEDIDA,"
                   " PESO_MEDIO_ESTOQUE, ROTULO)"
                   " VALUES (:ITEM, :PEDIDO, :PRODUTO, :QTDE, :QTDE_EXP, :QTDE_PESO, :VALOR,"
                   " :EXPEDIDO, :MODO, :TIPO, :PESO_MEDIO, :ROTULO)",
                   {{"ITEM", nextItem_++},
                    {"PEDIDO", o.sequencial},
                    {"PRODUTO", i.produto},
                    {"QTDE", i.quantidade},
                    {"QTDE_EXP", i.quantidadeExpedido},
                    {"QTDE_PESO", i.quantidadePeso},
                    {"VALOR", i.valorUnitario},
                    {"EXPEDIDO", i.expedido},
                    {"MODO", i.modoEmbarque},
                    {"TIPO", i.tipoUnidadeMedida},
                    {"PESO_MEDIO", i.pesoMedioEstoque},
                    {"ROTULO", i.rotulo}});
    }
}

// SITUACAO_PEDIDO copies the order's SITUACAO as it stands at the call. If no order has that
// number, the SELECT inserts nothing, but nextIntegration_ still advances.
void OrderFixture::markSent(double sequencialPedido, const std::string& nomeArquivo,
                            const std::string& situacaoIntegracao) {
    executeSql(db_,
               "INSERT INTO NIMBO_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO,"
               " SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO)"
               " SELECT :ID, SEQUENCIAL_PEDIDO, SITUACAO, :SITUACAO, :ARQUIVO"
               " FROM NIMBO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
               {{"ID", nextIntegration_++},
                {"SITUACAO", situacaoIntegracao},
                {"ARQUIVO", nomeArquivo},
                {"PEDIDO", sequencialPedido}});
}

// Writes the ENTIDADE row as well as the phone, with PRINCIPAL set to 1 and the phone id taken
// from nextPhone_.
void OrderFixture::addEntityPhone(double idEntidade, const std::string& ddd,
                                  const std::string& numero) {
    executeSql(db_, "INSERT INTO NIMBO_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (:ID, 'ENTIDADE')",
               {{"ID", idEntidade}});
    executeSql(db_,
               "INSERT INTO NIMBO_VEN.ENTIDADE_TELEFONE (ID_ENTIDADE_TELEFONE, ID_ENTIDADE,"
               " DDD, NUMERO, PRINCIPAL) VALUES (:ID, :ENTIDADE, :DDD, :NUMERO, 1)",
               {{"ID", nextPhone_++}, {"ENTIDADE", idEntidade}, {"DDD", ddd}, {"NUMERO", numero}});
}

}  // namespace nimbo::test
