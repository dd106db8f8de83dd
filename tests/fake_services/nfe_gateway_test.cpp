// The NF-e gateway twin: the reply of each fixture tax number, the login it wants, the
// parameters it needs, and replies set through its control endpoint.
#include <gtest/gtest.h>

#include "fake_services.h"
#include "net/http_client.h"
#include "net/query_string.h"

namespace nimbo::fake {
namespace {

using net::HttpAuth;
using net::HttpRequest;

class NfeGatewayTest : public ::testing::Test {
  protected:
    void SetUp() override { services.start(); }

    // Builds the URL through net::withQuery rather than by concatenation. The default login
    // edoc/edoc-demo is accepted until credentials are set through the control endpoint.
    HttpRequest request(const std::string& cnpj, const std::string& uf = "SP") {
        net::QueryString q{
            {"grupo", "g1"}, {"cnpj", "99888777000166"}, {"CNPJConsCad", cnpj}, {"UF", uf}};
        HttpRequest r{.url = net::withQuery(services.baseUrl() + "/ManagerAPIWeb/nfe/conscad", q)};
        r.auth = HttpAuth::Basic;
        r.user = "edoc";
        r.password = "edoc-demo";
        return r;
    }

    FakeServices services;
    net::HttpClient http;
};

TEST_F(NfeGatewayTest, AnswersTheFixtureOfEachTaxNumber) {
    struct {
        const char* cnpj;
        const char* contains;
        const char* charset;
    } cases[] = {
        {"11.222.333/0001-81", "<cStat>111</cStat>", "utf-8"},
        {"11222333000181", "<CNPJ>11222333000181</CNPJ><UF>SP</UF><cSit>1</cSit>", "utf-8"},
        {"66.666.666/0001-91", "<cSit>0</cSit>", "utf-8"},
        {"22222222000191", "<cStat>112</cStat>", "utf-8"},
        {"33333333000191", "<cStat>259</cStat>", "utf-8"},
        {"44444444000191", "EspdManNFeException: EXCEPTION", "utf-8"},
        {"88888888000191", "<cStat>111</cStat>", "iso-8859-1"},
    };
    // The formatted and bare forms of the same number reach the same fixture. 88888888000191
    // answers in iso-8859-1, and bodyText must still yield text for it.
    for (const auto& c : cases) {
        const net::HttpResponse r = http.send(request(c.cnpj));
        EXPECT_EQ(r.status, 200) << c.cnpj;
        EXPECT_NE(r.body.find(c.contains), std::string::npos) << c.cnpj << "\n" << r.body;
        EXPECT_EQ(r.charset(), c.charset) << c.cnpj;
        EXPECT_TRUE(net::bodyText(r)) << c.cnpj;
    }
    // 77777777000191 answers with a body longer than 4000 bytes.
    EXPECT_GT(http.send(request("77777777000191")).body.size(), 4000u);
    // A state that does not exist is rejected.
    EXPECT_NE(http.send(request("11222333000181", "EX")).body.find("<cStat>259</cStat>"),
              std::string::npos);
}

TEST_F(NfeGatewayTest, WantsALoginAndEveryParameter) {
    HttpRequest anonymous = request("11222333000181");
    anonymous.auth = HttpAuth::None;
    EXPECT_EQ(http.send(anonymous).status, 401);

    // Replaces the accepted login, so the default password edoc-demo is refused right after.
    http.send({.method = "POST",
               .url = services.baseUrl() + "/_control/nfe/credentials?user=edoc&password=certa"});
    EXPECT_EQ(http.send(request("11222333000181")).status, 401);
    HttpRequest right = request("11222333000181");
    right.password = "certa";
    EXPECT_EQ(http.send(right).status, 200);

    // UF is left out. The twin answers with its exception text, not an XML reply.
    HttpRequest noState{.url = services.baseUrl() +
                               "/ManagerAPIWeb/nfe/conscad?grupo=g&cnpj=1&CNPJConsCad=1"};
    noState.auth = HttpAuth::Basic;
    noState.user = "edoc";
    noState.password = "certa";
    EXPECT_EQ(http.send(noState).body,
              "EspdManNFeException: EXCEPTION | Parametro UF nao informado;");
}

TEST_F(NfeGatewayTest, RepliesSetThroughTheControlEndpointWinUntilReset) {
    const std::string reply = "<retConsCad><infCons><cStat>999</cStat></infCons></retConsCad>";
    // The reply is keyed by the formatted number, with its slash sent as %2F.
    ASSERT_EQ(http.send({.method = "PUT",
                         .url = services.baseUrl() + "/_control/nfe/replies/12.345.678%2F0001-90",
                         .body = reply,
                         .contentType = "application/xml"})
                  .status,
              200);
    // A request with the bare digits gets the stored reply, so the twin matches the number across
    // its formats.
    EXPECT_EQ(http.send(request("12345678000190")).body, reply);
    // The global reset (not the per-twin one) drops the stored reply, and the fixture's cStat 111
    // answers again.
    http.send({.method = "POST", .url = services.baseUrl() + "/_control/reset"});
    EXPECT_NE(http.send(request("12345678000190")).body.find("<cStat>111</cStat>"),
              std::string::npos);
}

}  // namespace
}  // namespace nimbo::fake
