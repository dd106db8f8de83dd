#pragma once
// Small sales data for the routing tests: companies with their sales parameters, customers,
// delivery places, products and orders with items. Every field has a default that makes an
// order show up in the pending list of company 1 for March 2024 (issue-date filter), so a
// test states only what it is about:
//
//   OrderFixture fx(db);
//   fx.addBasics();
//   fx.addOrder({.sequencial = 1, .itens = {{.quantidade = 12.0}}});
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/value.h"
#include "data/database.h"

namespace nimbo::test {

// A day inside the default period (March 2024).
inline DateTime dia(int day, int hour = 0, int minute = 0) {
    return DateTime::fromYmd(2024, 3, day, hour, minute);
}

struct CompanySpec {
    double codigo = 1;
    std::string razaoSocial = "EMPRESA UM";
    bool parametros = true;  // false: no NIMBO_VEN.PARAMETROS row
    Value layout = 3.0;
    Value roteirizarPedidos = "L";
    Value filtro = "E";  // "F" invoicing, "E" issue, "T" delivery date
    Value caminho = "/tmp";
};

struct CustomerSpec {
    double codigo = 100;
    std::string razaoSocial = "CLIENTE CEM LTDA";
    Value nomeFantazia = "CLIENTE CEM";
    Value uf = "SP";
    Value endereco = "RUA DAS FLORES";
    Value numero = "120";
    Value bairro = "CENTRO";
    Value cidade = "CAMPINAS";
    Value cep = "13.010-100";
    Value tipoCliente = 1.0;
    Value regiao = 1.0;
    Value idEntidade;
    Value cgc = "12.345.678/0001-90";
    Value tipoPessoa = "J";
};

struct DeliveryPlaceSpec {
    double sequencial = 1;
    double cliente = 100;
    Value endereco = "AVENIDA BRASIL";
    Value numero = "900";
    Value bairro = "JARDIM";
    Value cidade = "CURITIBA";
    Value uf = "PR";
    Value cep = "80000-000";
};

struct ProductSpec {
    double sequencial = 10;
    std::string codigo = "P10";
    Value pesoLiquido = 2.0;
    Value unidadeMedida = "CX";
    Value unidadePeso;
};

struct ItemSpec {
    std::string produto = "P10";  // CODIGO_PRODUTO
    Value quantidade = 1.0;
    Value quantidadeExpedido;
    Value quantidadePeso;
    double expedido = 0;
    Value modoEmbarque;
    Value tipoUnidadeMedida = "U";
    Value pesoMedioEstoque;
    Value valorUnitario = 10.0;
    Value rotulo;
};

struct OrderSpec {
    double sequencial = 1;
    double empresa = 1;
    double cliente = 100;
    Value clienteRemessa;
    Value localEntrega;
    Value representante = 1.0;
    Value categoria = 1.0;
    Value situacao = "L";
    Value situacaoSintegra;
    double fechado = 1;
    Value emissao = dia(10);
    Value entrega = dia(12);
    Value faturamento = dia(11);
    Value observacao;
    Value horaInicial;
    Value horaFinal;
    Value romaneio;
    std::vector<ItemSpec> itens = {ItemSpec{}};
};

class OrderFixture {
  public:
    explicit OrderFixture(data::Database& db) : db_(db) {}

    // Company 1 with parameters, state SP ("SAO PAULO") and PR ("PARANA"), representative 1,
    // order category 1, customer type 1, sales region 1, customer 100 and product 10.
    void addBasics();

    void addCompany(const CompanySpec& c);
    void addState(const std::string& uf, const std::string& nome);
    void addRepresentative(double codigo, const std::string& nomeFantazia);
    void addCategory(double sequencial, Value consultaSefaz = {});
    void addCustomerType(double sequencial, const std::string& descricao);
    void addRegion(double sequencial, const std::string& nome);
    void addCustomer(const CustomerSpec& c);
    void addDeliveryPlace(const DeliveryPlaceSpec& d);
    void addProduct(const ProductSpec& p);
    void addOrder(const OrderSpec& o);
    // The order's integration row, as the export run writes it.
    void markSent(double sequencialPedido, const std::string& nomeArquivo,
                  const std::string& situacaoIntegracao = "E");
    // An entity with one main telephone (for the customers' TELEFONE column).
    void addEntityPhone(double idEntidade, const std::string& ddd, const std::string& numero);

  private:
    data::Database& db_;
    double nextItem_ = 1;
    double nextIntegration_ = 1;
    double nextPhone_ = 1;
};

}  // namespace nimbo::test
