// The Ravex twin: logins and their tokens, what it does with bad requests, the carrier
// directory, the routes it plans from the orders it received, and its control endpoints.
#include <gtest/gtest.h>

#include "fake_services.h"
#include "net/http_client.h"
#include "net/json.h"
#include "ravex/ravex_twin.h"

namespace nimbo::fake {
namespace {

using net::HttpRequest;
using net::Json;

// `token` stays empty until a test logs in, and call() sends whatever it holds as the Bearer
// token.
class RavexTwinTest : public ::testing::Test {
  protected:
    void SetUp() override { services.start(); }

    // A reference dynamic_cast throws std::bad_cast if the twin named "ravex" is not a RavexTwin.
    RavexTwin& twin() { return dynamic_cast<RavexTwin&>(services.twin("ravex")); }
    std::string api(const std::string& path) { return services.baseUrl() + "/ravex/api/v1" + path; }
    std::string login() {
        const auto r = http.send({.method = "POST",
                                  .url = api("/token"),
                                  .body = "username=u&password=p&grant_type=password",
                                  .contentType = "application/x-www-form-urlencoded"});
        // A refused login yields "" because of the default given to value().
        return net::parseJson(r.body).value("access_token", "");
    }
    net::HttpResponse call(const std::string& method, const std::string& path,
                           const std::string& body = {}) {
        HttpRequest r{
            .method = method, .url = api(path), .body = body, .contentType = "application/json"};
        r.auth = net::HttpAuth::Bearer;
        r.token = token;
        return http.send(r);
    }
    Json created(const std::string& path, const Json& body) {
        return net::parseJson(call("POST", path, body.dump()).body);
    }

    FakeServices services;
    net::HttpClient http;
    std::string token;
};

TEST_F(RavexTwinTest, LoginsGiveTokensThatExpireAndBasicAuthenticationWorksToo) {
    token = login();
    ASSERT_FALSE(token.empty());
    // A 404 rather than a 401 shows the token was accepted.
    EXPECT_EQ(call("GET", "/rota/1/itens").status, 404);  // authorised, but no such route

    // The JSON login of the "P" scheme answers "token".
    const auto p = http.send({.method = "POST",
                              .url = api("/token"),
                              .body = R"({"operationCode":"1","userCode":"u","uuid":"s"})",
                              .contentType = "application/json"});
    EXPECT_FALSE(net::parseJson(p.body).value("token", "").empty()) << p.body;

    twin().expireTokens();
    EXPECT_EQ(call("GET", "/rota/1/itens").status, 401);
    // The tokens handed out stay known to the test after they expire.
    const auto issued = twin().issuedTokens();
    // Both tokens are kept in issue order: the form login's first, then the JSON login's.
    ASSERT_EQ(issued.size(), 2u);
    EXPECT_EQ(issued[0], token);
    EXPECT_EQ(issued[1], net::parseJson(p.body).value("token", ""));

    HttpRequest basic{.url = api("/rota/1/itens")};
    basic.auth = net::HttpAuth::Basic;
    basic.user = "u";
    basic.password = "p";
    // Basic credentials still work after every token expired.
    EXPECT_EQ(http.send(basic).status, 404);

    // Only the credentials set are accepted; a wrong login is a JSON object without token.
    twin().setCredentials("nimbo", "certa");
    // The old u/p pair is now refused, with an empty access_token.
    EXPECT_EQ(login(), "");
    EXPECT_EQ(http.send(basic).status, 401);
    // The password of a login never stays in the request log.
    for (const LoggedRequest& r : services.control("ravex").requests()) {
        EXPECT_EQ(r.body.find("password=p"), std::string::npos);
        EXPECT_NE(r.param("password"), "p");
        EXPECT_EQ(r.body.find("\"uuid\":\"s\""), std::string::npos);
    }
}

TEST_F(RavexTwinTest, CreationsAreIdempotentByNaturalKeyAndBadBodiesAreRefused) {
    token = login();
    const Json first = created("/produto", {{"codigo", "P1"}});
    // The first product gets id 1.
    EXPECT_EQ(first, Json({{"success", true}, {"data", 1}}));
    // The same codigo returns the first creation unchanged, whatever else the body holds.
    EXPECT_EQ(created("/produto", {{"codigo", "P1"}, {"descricao", "de novo"}}), first);
    EXPECT_EQ(created("/produto", {{"codigo", "P2"}})["data"], 2);
    // An array body is a 400, as is an object without codigo. An item for an unknown order is a
    // 404.
    EXPECT_EQ(call("POST", "/produto", "[1]").status, 400);
    EXPECT_EQ(call("POST", "/produto", R"({"descricao":"sem código"})").status, 400);
    EXPECT_EQ(call("POST", "/pedido/999/item", R"({"produtoId":"1"})").status, 404);

    // Scripted refusals answer instead of the resource, then run out.
    twin().refuse("produto", {.status = 503, .body = "fora do ar", .contentType = "text/plain"});
    const auto refused = call("POST", "/produto", R"({"codigo":"P3"})");
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.body, "fora do ar");
    // P3 gets id 3, so the refused call created nothing.
    EXPECT_EQ(created("/produto", {{"codigo", "P3"}})["data"], 3);
}

TEST_F(RavexTwinTest, CarriersAreKnownByTaxNumber) {
    token = login();
    // A formatted number with its slash as %2F finds carrier 7001.
    const auto company = call("GET", "/transportadora/12.345.678%2F0001-90");
    EXPECT_EQ(company.status, 200);
    EXPECT_EQ(net::parseJson(company.body)["data"]["id"], 7001);
    // A number in the individual format is unknown.
    EXPECT_EQ(call("GET", "/transportadora/123.456.789-09").status, 404);
    // With `false` the carrier is no longer found.
    twin().setCarrier("12345678000190", false);
    EXPECT_EQ(call("GET", "/transportadora/12345678000190").status, 404);
}

TEST_F(RavexTwinTest, ReceivedOrdersComeBackAsRoutesOfTheWindowAskedOnTheVehiclesReceived) {
    token = login();
    EXPECT_EQ(created("/veiculo", {{"placa", "ABC-1234"}})["data"], 1);
    // Twelve orders, each with one item.
    for (int n = 1; n <= 12; ++n) {
        const long id = created("/pedido", {{"numero", std::to_string(n)}})["data"];
        created("/pedido/" + std::to_string(id) + "/item", {{"produtoId", "9"}});
    }
    // An order without items is not planned.
    created("/pedido", {{"numero", "99"}});

    const std::string window =
        "/rota?pDataInicial=2024-03-10T08:00:00.000Z"
        "&pDataFinal=2024-03-11T08:00:00.000Z";
    const Json routes = net::parseJson(call("GET", window).body);
    // The twelve itemised orders give two routes. The first holds kOrdersPerRoute orders and the
    // second 2.
    ASSERT_EQ(routes["data"].size(), 2u);
    // "success" must come before "data" in the object's key order.
    EXPECT_EQ(routes.begin().key(), "success");
    EXPECT_EQ(routes["data"][0]["veiculo"]["Placa"], "ABC-1234");
    // 12500 + 9 * 4250 = 50750 metres for the first route.
    EXPECT_EQ(routes["data"][0]["distanciaAjustadaemMetros"], 12500.0 + 9 * 4250.0);
    EXPECT_EQ(routes["data"][1]["quantidadePedidos"], 2);
    const std::string first = routes["data"][0]["id"].dump();
    const Json items = net::parseJson(call("GET", "/rota/" + first + "/itens").body);
    ASSERT_EQ(items["data"].size(), RavexTwin::kOrdersPerRoute);
    // Items follow order number, with the loading position starting at 1.
    EXPECT_EQ(items["data"][0], Json({{"pedido", {{"numero", 1}, {"ordemCarregamento", 1}}}}));

    // The same window gives the same routes; another window none of them.
    EXPECT_EQ(net::parseJson(call("GET", window).body)["data"].size(), 2u);
    EXPECT_TRUE(net::parseJson(call("GET",
                                    "/rota?pDataInicial=2024-03-12T08:00:00.000Z"
                                    "&pDataFinal=2024-03-13T08:00:00.000Z")
                                   .body)["data"]
                    .empty());
    // A date that cannot be parsed gives a 400.
    EXPECT_EQ(call("GET", "/rota?pDataInicial=ontem").status, 400);

    // Routes given through the control endpoint, with a null loading position.
    const auto posted =
        http.send({.method = "POST",
                   .url = services.baseUrl() + "/_control/ravex/routes",
                   .body = R"([{"id":"R-9","placa":"XYZ 9876","distanciaAjustadaemMetros":800,
                    "data":"2024-03-12T10:00:00.000Z",
                    "pedidos":[{"numero":"5","ordemCarregamento":null}]}])"});
    ASSERT_EQ(posted.status, 200) << posted.body;
    const Json stops = net::parseJson(call("GET", "/rota/R-9/itens").body);
    EXPECT_TRUE(stops["data"][0]["pedido"]["ordemCarregamento"].is_null());
    const Json state = twin().state();
    // 12 itemised orders plus order 99 make 13. The two planned routes plus R-9 make 3.
    EXPECT_EQ(state["pedidos"].size(), 13u);
    EXPECT_EQ(state["rotas"].size(), 3u);
}

}  // namespace
}  // namespace nimbo::fake
