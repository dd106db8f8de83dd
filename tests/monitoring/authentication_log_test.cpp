// The integration log (situations, kinds, the pointer it moves) and the authentication
// schemes with the token kept for 120 minutes after the last "Authenticate" row.
#include <gtest/gtest.h>

#include "monitoring/integration_registry.h"
#include "monitoring/monitoring_operations.h"
#include "monitoring/service_call.h"
#include "monitoring_fixture.h"

namespace nimbo::test {
namespace {

using monitoring::LineColour;
using monitoring::MonitoringSession;

// Each test opens the window with FormShow before signing in, as the operations here are always
// called; authenticate then signs in with the session's API id and the Authenticate resource and
// returns whether it got through.
class AuthenticationLogTest : public MonitoringTest {
  protected:
    bool authenticate(MonitoringSession& s) {
        s.FormShow();
        return monitoring::Autenticacao(s, s.vIdApi, "Authenticate");
    }
};

// Each status is logged as one row for the same resource. Only 200 is concluded, with resolve 0;
// 404 and 999 are client-pending, 503 is server-pending, and 450, 520 and 0 fall to the
// unknown-error situation, all with resolve 1.
TEST_P(AuthenticationLogTest, LogSituationFollowsTheStatusAndTheRowMovesThePointer) {
    const struct {
        int status;
        const char* situacao;
        double resolve;
    } cases[] = {
        {200, "Integração Concluida", 0},
        {404, "Integração Pendente (Cliente)", 1},
        {450, "ERRO DESCONHECIDO", 1},
        {520, "ERRO DESCONHECIDO", 1},
        {999, "Integração Pendente (Cliente)", 1},
        {503, "Integração Pendente (Servidor)", 1},
        {0, "ERRO DESCONHECIDO", 1},
    };
    MonitoringSession s(database(), lines, options());
    for (const auto& c : cases)
        s.gravarLogIntegracao("enviarPedido", 0, "Envio", "{}", "{\"a\":1}", "42", c.status, 1);
    const std::vector<LogRow> rows = logRows();
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].situacao, cases[i].situacao) << cases[i].status;
        EXPECT_EQ(rows[i].resolve, cases[i].resolve) << cases[i].status;
        EXPECT_EQ(rows[i].recurso, "enviarPedido");
        EXPECT_EQ(rows[i].identificador, "Envio INCLUSÃO");
        EXPECT_EQ(rows[i].chave, "42");
    }
    // Writing a row moves the resource's pointer to the fixture clock's time, which is also the
    // timestamp the row carries.
    EXPECT_EQ(value("SELECT PONTEIRO_INTEGRACAO FROM NIMBO_MAT.INTEGRACAO_RECURSO"
                    " WHERE NOME_RECURSO = 'enviarPedido'")
                  .asString(),
              "12/03/2024 09:30:00");
    EXPECT_EQ(value("SELECT TIMESTAMP_LOG FROM NIMBO_MAT.INTEGRACAO_LOG").asString(),
              "12/03/2024 09:30:00");

    // The kind word alone when there is no identifier; a resource nobody registered gets
    // nothing, and no error either.
    s.gravarLogIntegracao("enviarPedido", 2, "", "", "", "", 200, 1);
    EXPECT_EQ(logRows().back().identificador, "CONSULTA");
    // An unregistered resource neither throws nor adds a row, so the count is the cases plus the
    // CONSULTA row.
    EXPECT_NO_THROW(s.gravarLogIntegracao("semRegistro", 0, "x", "", "", "", 200, 1));
    EXPECT_EQ(logRows().size(), std::size(cases) + 1);
}

TEST_P(AuthenticationLogTest, TokenIsReusedAt119MinutesAndRenewedAt121) {
    // Times are counted in days, so 119.0 / 1440 below is 119 minutes, one short of the 120-minute
    // window.
    const DateTime inicio = agora.now();
    MonitoringSession primeira(database(), lines, options());
    ASSERT_TRUE(authenticate(primeira)) << lines.all();
    const std::string token = primeira.accessToken;
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(value("SELECT TOKEN FROM NIMBO_MAT.INTEGRACAO_API").asString(), token);
    // The first sign-in asks the service once and stores the token in the registry, where later
    // sessions read it.
    ASSERT_EQ(requestsTo("/token").size(), 1u);
    // The login went as a form, password grant.
    EXPECT_EQ(requestsTo("/token")[0].header("Content-Type"), "application/x-www-form-urlencoded");
    // The form login uses the password grant with the registry user.
    EXPECT_EQ(requestsTo("/token")[0].param("grant_type"), "password");
    EXPECT_EQ(requestsTo("/token")[0].param("username"), kUsuario);

    agora.set(inicio + 119.0 / 1440);
    MonitoringSession segunda(database(), lines, options());
    ASSERT_TRUE(authenticate(segunda));
    // A new session at 119 minutes takes the stored token without asking the service.
    EXPECT_EQ(segunda.accessToken, token);
    EXPECT_EQ(requestsTo("/token").size(), 1u);

    agora.set(inicio + 121.0 / 1440);
    MonitoringSession terceira(database(), lines, options());
    ASSERT_TRUE(authenticate(terceira));
    // At 121 minutes the stored token is past its window, so a second login is made and its token
    // replaces the stored one.
    EXPECT_NE(terceira.accessToken, token);
    EXPECT_EQ(requestsTo("/token").size(), 2u);
    EXPECT_EQ(value("SELECT TOKEN FROM NIMBO_MAT.INTEGRACAO_API").asString(), terceira.accessToken);

    // Each renewal left one "Atualização Token" row, with the token masked.
    const std::vector<LogRow> rows = logRows();
    // There are two rows, one per login; reusing the token at 119 minutes wrote none. Each answer
    // is kept with access_token masked, so neither token appears in it.
    ASSERT_EQ(rows.size(), 2u);
    for (const LogRow& r : rows) {
        EXPECT_EQ(r.recurso, "Authenticate");
        EXPECT_EQ(r.identificador, "Atualização Token INCLUSÃO");
        EXPECT_EQ(r.chave, "0");
        EXPECT_NE(r.retorno.find("\"access_token\":\"***\""), std::string::npos) << r.retorno;
        EXPECT_EQ(r.retorno.find(token), std::string::npos);
        EXPECT_EQ(r.retorno.find(terceira.accessToken), std::string::npos);
    }
    // Neither the reuse nor the renewal produced a red line.
    EXPECT_TRUE(lines.of(LineColour::Red).empty()) << lines.all();
}

// A window keeps the token it holds without reading the registry for each operation, and
// reads the registry again once that token expired or the service refused it: a token another
// workstation obtained meanwhile is then the one used, without a login of its own.
TEST_P(AuthenticationLogTest, ASessionReadsTheRegistryAgainOnceItsTokenExpiredOrWasRefused) {
    const DateTime inicio = agora.now();
    MonitoringSession s(database(), lines, options());
    s.FormShow();
    // Company 1 with vehicle 2 gives a run whose only service call after the login is the carrier
    // lookup, so the token is what varies between sessions.
    ASSERT_TRUE(monitoring::enviaCarga(s, 1, {2}).ok()) << lines.all();
    const std::string primeiro = s.accessToken;
    ASSERT_EQ(requestsTo("/token").size(), 1u);

    // Expired: another workstation logged in after it; this window takes that token.
    agora.set(inicio + 121.0 / 1440);
    MonitoringSession outra(database(), lines, options());
    outra.FormShow();
    ASSERT_TRUE(monitoring::enviaCarga(outra, 1, {2}).ok()) << lines.all();
    ASSERT_NE(outra.accessToken, primeiro);
    ASSERT_EQ(requestsTo("/token").size(), 2u);
    // s still holds its first token, now past 120 minutes, so it reads the registry, finds the
    // token outra stored and makes no login.
    EXPECT_TRUE(monitoring::enviaCarga(s, 1, {2}).ok()) << lines.all();
    EXPECT_EQ(s.accessToken, outra.accessToken);
    EXPECT_EQ(requestsTo("/token").size(), 2u);

    // Refused while still valid by its date: the service forgot it, and a third workstation
    // (whose registry said the token was old) logged in again.
    twin().expireTokens();
    // Setting the pointer a day back makes the stored token look old to terceira, which logs in a
    // third time while s still holds the token the service forgot.
    setPointer("Authenticate", agora.now() - 1);
    MonitoringSession terceira(database(), lines, options());
    terceira.FormShow();
    ASSERT_TRUE(monitoring::enviaCarga(terceira, 1, {2}).ok()) << lines.all();
    ASSERT_EQ(requestsTo("/token").size(), 3u);
    // This call meets the refusal, and its result and lines are dropped; only the call after it
    // must succeed, using the token terceira stored, with no red line and no new login.
    monitoring::enviaCarga(s, 1, {2});
    lines.lines.clear();
    EXPECT_TRUE(monitoring::enviaCarga(s, 1, {2}).concluida) << lines.all();
    EXPECT_TRUE(lines.of(LineColour::Red).empty()) << lines.all();
    EXPECT_EQ(s.accessToken, terceira.accessToken);
    EXPECT_EQ(requestsTo("/token").size(), 3u);
}

// Letter P signs in with a JSON request and uses a bearer token. Letter T sends basic credentials
// with every call and never asks for a token, so the token count stays at P's one.
TEST_P(AuthenticationLogTest, EachLetterSignsInItsOwnWay) {
    // "P": JSON login with the operation code, token in "token".
    exec("UPDATE NIMBO_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'P', ID_API_CARGA_PATHFIND = 1");
    // DOMINIO is set for the P login, whose JSON carries the operation code.
    setRegistry("DOMINIO", "1001");
    MonitoringSession p(database(), lines, options());
    ASSERT_TRUE(authenticate(p)) << lines.all();
    ASSERT_EQ(requestsTo("/token").size(), 1u);
    EXPECT_EQ(requestsTo("/token")[0].header("Content-Type"), "application/json");
    EXPECT_EQ(p.autenticacao, net::HttpAuth::Bearer);
    EXPECT_FALSE(p.accessToken.empty());

    // "T": basic authentication on every call, no token request.
    exec(
        "UPDATE NIMBO_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'T', ID_API_CARGA_TRAFEGUS = 1,"
        " CODIGO_PGR_PADRAO = 'PGR-1'");
    MonitoringSession t(database(), lines, options());
    t.FormShow();
    const auto r = monitoring::enviaCarga(t, 1, {2});
    EXPECT_TRUE(r.ok()) << lines.all();
    EXPECT_EQ(requestsTo("/token").size(), 1u);
    // The carrier lookup is the T run's call used to check which credentials it carried.
    const auto lookups = requestsTo("/transportadora/98.765.432/0001-10");
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].authScheme, "Basic");
    EXPECT_EQ(lookups[0].user, kUsuario);
}

// Each case starts from restored settings, breaks one thing and runs enviaPedido. Validation
// faults report status 999 and make no call, while login refusals carry the service's status and
// answer; in every case the single red line, the identifier and vErro tell the failure.
TEST_P(AuthenticationLogTest, ValidationAndLoginFailuresStopBeforeAnyCall) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* identificador;
        int status;
        std::string red;
    };
    const std::string semApi =
        "Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique "
        "nos Parâmetros Comerciais, aba Sistema Monitoramento";
    const Case cases[] = {
        {"sem API Ravex", [&] { exec("UPDATE NIMBO_VEN.PARAMETROS SET ID_API_RAVEX = NULL"); },
         "API não encontrada", 999, semApi},
        {"Trafegus sem PGR",
         [&] {
             exec(
                 "UPDATE NIMBO_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'T',"
                 " ID_API_CARGA_TRAFEGUS = 1");
         },
         "Código PGR Padrão não encontrada", 999,
         "Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não "
         "parametrizada. Verifique nos Parâmetros Comerciais, aba Sistema Monitoramento"},
        {"sem senha", [&] { setRegistry("SENHA", Value()); }, "Autenticação Pendente", 999,
         "Atenção, recurso login não parametrizado no Console de Integração"},
        {"usuário em branco", [&] { setRegistry("USUARIO", "   "); }, "Autenticação Pendente", 999,
         "Atenção, recurso login não parametrizado no Console de Integração"},
        {"sem recurso de login",
         [&] {
             exec("DELETE FROM NIMBO_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'Authenticate'");
         },
         "Recurso Pendente", 999,
         "Atenção, recurso Authenticate não parametrizado na API 1, verifique no console de "
         "Integração."},
        {"login recusado", [&] { twin().setCredentials("outro", "outra"); },
         "Validação Token Pendente", 400,
         "Erro ao executar {\"error\":\"invalid_grant\",\"error_description\":\"Usuário ou "
         "senha inválidos\"}"},
        {"login com falha do servidor",
         [&] { twin().refuse("token", {.status = 503, .body = "indisponível"}); },
         "Validação Token Pendente", 503, "Erro ao executar indisponível"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restoreSettings();
        c.arrange();
        MonitoringSession s(database(), lines, options());
        s.FormShow();
        const auto r = monitoring::enviaPedido(s, 1, 1);
        EXPECT_FALSE(r.concluida);
        EXPECT_EQ(lines.of(LineColour::Red), std::vector<std::string>{c.red}) << lines.all();
        EXPECT_EQ(s.vIdentificador, c.identificador);
        EXPECT_EQ(s.vStatusCode, c.status);
        EXPECT_TRUE(s.vErro);
        // Nothing beyond the login was asked, nothing was kept.
        for (const auto& req : requests()) EXPECT_EQ(req.path, "/ravex/api/v1/token");
        EXPECT_TRUE(value("SELECT ID_INTEGRACAO_RAVEX FROM NIMBO_VEN.PEDIDO").isNull());
        // No token is stored when the login did not succeed.
        EXPECT_TRUE(value("SELECT TOKEN FROM NIMBO_MAT.INTEGRACAO_API").isNull());
    }
}

TEST_P(AuthenticationLogTest, TransportFailuresAndTimeOutsOfTheLoginAreReported) {
    // Nobody listens there any more.
    fake::FakeServices closed;
    // start gives a free port and stop closes it, so the connection is refused and the status
    // stays 0.
    const std::string url = "http://127.0.0.1:" + std::to_string(closed.start()) + "/ravex";
    closed.stop();
    setRegistry("URL", url);
    MonitoringSession s(database(), lines, options());
    EXPECT_FALSE(authenticate(s));
    ASSERT_EQ(lines.of(LineColour::Red).size(), 1u);
    EXPECT_EQ(lines.of(LineColour::Red)[0].rfind("Erro ao executar Não foi possível conectar", 0),
              0u)
        << lines.all();
    EXPECT_EQ(s.vStatusCode, 0);

    setRegistry("URL", services.baseUrl() + "/ravex");
    // One answer delayed by 4000 ms is longer than the login waits, which gives the Tempo esgotado
    // line.
    services.control("ravex").setScenario(
        {.mode = fake::Misbehaviour::Slow, .delay = std::chrono::milliseconds(4000), .times = 1});
    // The lines are cleared so that the count of red lines is the slow login's alone.
    lines.lines.clear();
    MonitoringSession lenta(database(), lines, options());
    EXPECT_FALSE(authenticate(lenta));
    ASSERT_EQ(lines.of(LineColour::Red).size(), 1u);
    EXPECT_EQ(lines.of(LineColour::Red)[0].rfind("Erro ao executar Tempo esgotado", 0), 0u)
        << lines.all();
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(AuthenticationLogTest);

}  // namespace
}  // namespace nimbo::test
