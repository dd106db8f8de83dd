// The host's control endpoints: scenarios set over HTTP apply to the twin's routes, run out
// after `times` requests, and the request log keeps no password.
#include <gtest/gtest.h>

#include "fake_services.h"
#include "net/http_client.h"
#include "net/json.h"

namespace nimbo::fake {
namespace {

using namespace std::chrono_literals;
using net::HttpAuth;
using net::HttpClient;
using net::HttpRequest;

// Each test gets its own FakeServices, started in SetUp, and a client whose read timeout a test
// may lower through `http.options()`.
class ControlTest : public ::testing::Test {
  protected:
    void SetUp() override { services.start(); }

    // A POST with no body to a control path. A refused call comes back as a response carrying its
    // status (404, 400), so tests can compare statuses.
    net::HttpResponse post(const std::string& path) {
        return http.send({.method = "POST", .url = services.baseUrl() + path});
    }
    // Builds the URL by plain concatenation, so `cnpj` reaches the twin exactly as written. A
    // percent-encoded "%2F" stays encoded in the logged target. "segredo" is the password that the
    // log test then searches for.
    net::HttpResponse consulta(const std::string& cnpj = "11222333000181") {
        HttpRequest r{.url = services.baseUrl() +
                             "/ManagerAPIWeb/nfe/conscad?grupo=g&cnpj=1&CNPJConsCad=" + cnpj +
                             "&UF=SP"};
        r.auth = HttpAuth::Basic;
        r.user = "edoc";
        r.password = "segredo";
        return http.send(r);
    }

    FakeServices services;
    HttpClient http{{.readTimeout = 5s}};
};

TEST_F(ControlTest, ScenariosApplyToTheTwinAndRunOut) {
    struct {
        const char* query;
        long status;
        const char* bodyStart;
    } cases[] = {
        {"mode=fail&times=1", 500, "Erro interno"},
        {"mode=refuse-login&times=1", 401, "Usuário ou senha"},
        {"mode=garbage&times=1", 200, "Servico temporariamente"},
        {"mode=slow&delay_ms=50&times=1", 200, "<?xml"},
    };
    // Every case arms a scenario with times=1, so only the first consulta after it misbehaves.
    for (const auto& c : cases) {
        ASSERT_EQ(post(std::string("/_control/nfe/scenario?") + c.query).status, 200) << c.query;
        const net::HttpResponse r = consulta();
        EXPECT_EQ(r.status, c.status) << c.query;
        // `rfind(prefix, 0) == 0` is a starts-with check on the body.
        EXPECT_EQ(r.body.rfind(c.bodyStart, 0), 0u) << c.query << ": " << r.body;
        // The scenario ran out: the next request is answered normally.
        EXPECT_EQ(consulta().status, 200) << c.query;
    }
    // After all four scenarios ran out, the control listing reports the twin back in "normal"
    // mode.
    const net::Json list =
        net::parseJson(http.send({.url = services.baseUrl() + "/_control"}).body);
    EXPECT_EQ(list["twins"][0]["name"], "nfe");
    EXPECT_EQ(list["twins"][0]["scenario"]["mode"], "normal");
}

TEST_F(ControlTest, ASlowAnswerOutlastsTheClientsPatienceAndTheServerStillStops) {
    services.control("nfe").setScenario(*parseScenario("slow"));
    // At 200ms the client gives up on the slow answer, so consulta throws HttpError instead of
    // returning a status.
    http.options().readTimeout = 200ms;
    EXPECT_THROW(consulta(), net::HttpError);
    services.stop();  // does not wait the 15 seconds out
}

TEST_F(ControlTest, TheLogKeepsTheRequestButNotThePassword) {
    // The slash goes out as %2F. The log keeps the raw target but the decoded parameter.
    consulta("12.345.678%2F0001-90");
    const net::Json log =
        net::parseJson(http.send({.url = services.baseUrl() + "/_control/nfe/requests"}).body);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["params"]["CNPJConsCad"], "12.345.678/0001-90");
    EXPECT_EQ(log[0]["target"],
              "/ManagerAPIWeb/nfe/conscad?grupo=g&cnpj=1&CNPJConsCad=12.345.678%2F0001-90&UF=SP");
    EXPECT_EQ(log[0]["auth"], "Basic");
    EXPECT_EQ(log[0]["user"], "edoc");
    // Only the presence of a password is logged, as `true`, never its value.
    EXPECT_EQ(log[0]["password"], true);
    // Searches the whole serialised log, not just the password field.
    EXPECT_EQ(net::jsonText(log).find("segredo"), std::string::npos);

    // The per-twin reset clears the request log.
    ASSERT_EQ(post("/_control/nfe/reset").status, 200);
    EXPECT_EQ(services.control("nfe").requestCount(), 0u);
}

TEST_F(ControlTest, RefusesUnknownTwinsAndModes) {
    EXPECT_EQ(post("/_control/visilog-x/scenario?mode=fail").status, 404);
    EXPECT_EQ(post("/_control/nfe/scenario?mode=explode").status, 400);
    EXPECT_EQ(post("/_control/nfe/scenario?mode=slow&delay_ms=abc").status, 400);
    // The refused posts left the scenario untouched.
    EXPECT_EQ(services.control("nfe").scenario().mode, Misbehaviour::None);
    // Rejected: an empty text, a missing delay, a non-numeric delay, and a delay given to "fail"
    // or "normal".
    for (const char* bad : {"", "slow:", "slow:x", "fail:10", "normal:1"})
        EXPECT_FALSE(parseScenario(bad)) << bad;
    EXPECT_EQ(parseScenario("slow:2000")->delay, 2000ms);
}

}  // namespace
}  // namespace nimbo::fake
