#pragma once
// A database with company 1 whose NF-e gateway is an in-process nimbo-fake-services on a free
// port, on both backends:
//
//   class MyTest : public nimbo::test::SefazFixture {};
//   TEST_P(MyTest, Works) { registration::TF_SEFAZ s(database()); ... nfe().requestCount(); }
#include "data/query.h"
#include "data/row_set.h"
#include "data/shared_routines.h"
#include "fake_services.h"
#include "net/http_client.h"
#include "net/query_string.h"
#include "order_fixture.h"
#include "support/test_database.h"

namespace nimbo::test {

// The gateway password of the fixture: it must never show up anywhere but the request.
inline constexpr const char* kSenhaGateway = "s3nha-do-gateway-XYZ";
inline constexpr const char* kCnpjEmpresa = "99.888.777/0001-66";

// Company 1 (tax number kCnpjEmpresa) with its sales basics, its NF-e gateway on
// 127.0.0.1:`port` (group "g1", user "edoc", password kSenhaGateway), and the city of São
// Paulo with its IBGE code.
inline void prepareSefazDatabase(data::Database& db, OrderFixture& fx, int port) {
    fx.addBasics();
    data::executeSql(db, "UPDATE NIMBO_FIS.EMPRESA SET CGC = :CGC WHERE CODIGO_EMPRESA = 1",
                     {{"CGC", kCnpjEmpresa}});
    data::executeSql(db,
                     "INSERT INTO NIMBO_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA,"
                     " EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA) VALUES (1, '127.0.0.1', :PORTA,"
                     " 'g1', 'edoc', :SENHA)",
                     {{"PORTA", static_cast<double>(port)}, {"SENHA", kSenhaGateway}});
    data::executeSql(db,
                     "INSERT INTO NIMBO_FIN.CIDADE (SEQUENCIAL_CIDADE, DESCRICAO,"
                     " CODIGO_MUNICIPIO_IBGE, UF) VALUES (1, 'São Paulo', 3550308, 'SP')");
}

// A pending-order line as the check reads it.
struct Linha {
    double pedido;
    double cliente = 100;
    double consulta = 1;
    bool selecionado = true;
    std::string tipoPessoa = "J";
    std::string cgc = "11.222.333/0001-81";
    std::string uf = "SP";
    std::string representante = "ABC";
};

inline data::RowSet pendentes(const std::vector<Linha>& linhas) {
    data::Result r;
    r.columns = {"SELECIONADO",
                 "CONSULTA_SEFAZ",
                 "SEQUENCIAL_PEDIDO",
                 "CODIGO_CLIENTE",
                 "CGC",
                 "TIPO_PESSOA",
                 "UF",
                 "CODIGO_EMPRESA",
                 "REPRESENTANTE"};
    for (const Linha& l : linhas)
        r.rows.push_back({Value(l.selecionado ? 1.0 : 0.0), Value(l.consulta), Value(l.pedido),
                          Value(l.cliente), Value(l.cgc), Value(l.tipoPessoa), Value(l.uf),
                          Value(1.0), Value(l.representante)});
    data::RowSet rows;
    rows.load(std::move(r), "SELECIONADO");
    return rows;
}

class SefazFixture : public BothBackends {
  protected:
    void SetUp() override {
        BothBackends::SetUp();
        if (::testing::Test::IsSkipped()) return;
        services.start();
        fx = std::make_unique<OrderFixture>(database());
        prepareSefazDatabase(database(), *fx, services.port());
    }
    void TearDown() override {
        services.stop();
        BothBackends::TearDown();
    }

    fake::TwinControl& nfe() { return services.control("nfe"); }
    // A reply the gateway gives for a tax number from now on.
    void reply(const std::string& cnpj, const std::string& body,
               const std::string& contentType = "application/xml; charset=utf-8") {
        net::HttpClient http;
        http.send({.method = "PUT",
                   .url = services.baseUrl() + "/_control/nfe/replies/" + cnpj +
                          "?content_type=" + net::percentEncode(contentType),
                   .body = body});
    }
    // Count of rows of a statement's result.
    long long count(const std::string& sql, const data::NamedValues& params = {}) {
        data::Query q(database(), sql);
        for (const auto& [k, v] : params) q.bind(k, v);
        q.open();
        return q.field(0).asInt();
    }

    fake::FakeServices services;
    std::unique_ptr<OrderFixture> fx;
};

}  // namespace nimbo::test
