// "Gerar" and "Processar Retorno" of a Visilog company against the Visilog twin: the
// spreadsheets go to the export folder the twin watches, the twin plans them, and the
// routes it answers become manifests; a period without routes, a second import of the same
// routes, and a service that is down.
#include <gtest/gtest.h>

#include "core/ini_file.h"
#include "data/installation_settings.h"
#include "data/query.h"
#include "export_run_fixture.h"
#include "fake_services.h"
#include "net/http_client.h"
#include "net/query_string.h"
#include "routing/return_import.h"
#include "routing/visilog/visilog_return_import.h"
#include "routing/visilog/visilog_spreadsheets.h"

namespace nimbo::test {
namespace {

using routing::OrderTab;
using Situacao = routing::ResultadoRetorno::Situacao;
using Kind = ScriptedDialogs::Kind;

// Fixture: the installation settings point the Visilog server at the fake services, the session
// gets the Visilog writers and the Visilog return importer, and the twin is given a one-vehicle
// fleet and the session's export folder before each test.
class VisilogRoundTrip : public ExportRunTest {
  protected:
    void SetUp() override {
        ExportRunTest::SetUp();
        if (IsSkipped()) return;
        services_.start();
        // The settings are process-wide, so the previous ones are kept here and put back in
        // TearDown; otherwise later tests would still point at a stopped server.
        anterior_ = data::InstallationSettings::current();
        data::InstallationSettings::setCurrent(data::InstallationSettings::fromIni(
            IniFile::parse("[visilog]\nservidor = " + services_.baseUrl() + "\n")));
        routing::RoutingFeatures features;
        features.escritoresVisilog = {visilog::GeraPlanilhaClientesSessao,
                                      visilog::GeraPlanilhaPedidosSessao};
        // Without this entry processaRetorno would have no importer for the Visilog layout.
        features.importadoresRetorno[routing::PlannerLayout::Visilog] =
            visilog::importaRetornoVisilog;
        assemble(std::move(features));
        // FRETE_PADRAO 'FOB' is what shows up later in the manifests' CODIGO_MODALIDADE_FRETE
        // column.
        exec(
            "UPDATE NIMBO_VEN.PARAMETROS SET USUARIO_WS_VISILOG = 'nimbo',"
            " SENHA_WS_VISILOG = 'segredo-do-teste', FRETE_PADRAO = 'FOB'");
        setLayout(2.0);
        // The database keeps the plate with a dash while the twin's fleet has it without one; the
        // manifests come back as vehicle 1, so the importer matches the two spellings.
        exec(
            "INSERT INTO NIMBO_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO)"
            " VALUES (1, 'ABC-1234', 'A')");
        control("PUT", "/_control/visilog/vehicles", R"([{"placa":"ABC1234","capacidade":0}])");
        control("POST", net::withQuery("/_control/visilog/folder", {{"path", folder_.string()}}));
    }
    // Settings go back and the services stop before the base fixture tears down its own state.
    void TearDown() override {
        data::InstallationSettings::setCurrent(anterior_);
        services_.stop();
        ExportRunTest::TearDown();
    }
    void control(const std::string& method, const std::string& path, const std::string& body = "") {
        net::HttpRequest r{.method = method, .url = services_.baseUrl() + path, .body = body};
        ASSERT_TRUE(net::HttpClient().send(r).success()) << path;
    }
    // Each row becomes one string with its fields joined by "|", e.g. "1|ABC1234|FOB|1|3".
    std::vector<std::string> rows(const std::string& sql) {
        data::Query q(database(), sql);
        q.open();
        std::vector<std::string> out;
        for (; !q.eof(); q.next()) {
            std::string linha;
            for (size_t c = 0; c < q.fieldNames().size(); ++c)
                linha += (c ? "|" : "") + q.field(c).asString();
            out.push_back(linha);
        }
        return out;
    }

    fake::FakeServices services_;
    data::InstallationSettings anterior_;
};

TEST_P(VisilogRoundTrip, ExportedOrdersComeBackAsTheRoutesTheTwinPlanned) {
    for (double p : {1, 2, 3}) fx->addOrder({.sequencial = p});
    openAndTick(OrderTab::Pendentes, {1, 2, 3});
    ASSERT_EQ(routing::gerarPendentes(*session_).situacao,
              routing::ResultadoExportacao::Situacao::Concluida);

    // The import asks the twin for its routes; these are the routes it planned from the workbooks
    // it found in the watched folder.
    const routing::ResultadoRetorno r = routing::processaRetorno(*session_);
    ASSERT_EQ(r.situacao, Situacao::Importado)
        << ::testing::PrintToString(dialogs_.texts(Kind::Error));
    EXPECT_EQ(rows("SELECT NOME_ARQUIVO FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR"),
              std::vector<std::string>{"WSVisilog.txt"});
    // Loading positions run opposite to the stops: stops 1, 2 and 3 load as 3, 2 and 1, so the
    // last stop is loaded first.
    EXPECT_EQ(
        rows("SELECT R.CODIGO_VEICULO, R.PLACA_VEICULO, R.CODIGO_MODALIDADE_FRETE,"
             " P.SEQUENCIAL_PEDIDO, P.ORDEM_CARREGAMENTO FROM NIMBO_VEN.PEDIDO P"
             " JOIN NIMBO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"
             " ORDER BY P.SEQUENCIAL_PEDIDO"),
        (std::vector<std::string>{"1|ABC1234|FOB|1|3", "1|ABC1234|FOB|2|2", "1|ABC1234|FOB|3|1"}));
    // The twin never saw the password in the clear in its log.
    for (const auto& req : services_.control("visilog").requests())
        EXPECT_EQ(req.body.find("segredo-do-teste"), std::string::npos);

    // The same routes again: every order is on a manifest already; the problems are stored,
    // nothing else changes.
    dialogs_.clear();
    // Every order already sits on a manifest, so each of the three comes back as a problem; the
    // manifest count stays at 1.
    const routing::ResultadoRetorno again = routing::processaRetorno(*session_);
    ASSERT_EQ(again.situacao, Situacao::Inconsistente);
    EXPECT_EQ(again.inconsistencias.rows.size(), 3u);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM NIMBO_VEN.ROMANEIO"), std::vector<std::string>{"1"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"),
              std::vector<std::string>{"3"});
}

TEST_P(VisilogRoundTrip, NoRoutesInThePeriodAndAServiceThatIsDown) {
    // Nothing has been exported, so the twin has no routes and the import writes no return row.
    const routing::ResultadoRetorno vazio = routing::processaRetorno(*session_);
    EXPECT_EQ(vazio.situacao, Situacao::NadaImportado);
    EXPECT_EQ(dialogs_.texts(Kind::Warning),
              std::vector<std::string>{"Não foi Encontrada rotas Ativas nesse Período!"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR"),
              std::vector<std::string>{"0"});

    // Answers that name no order, however they are written: the same warning, nothing
    // written. A route whose list of orders is no list is an error.
    struct Caso {
        const char* resposta;
        Situacao situacao;
        const char* mensagem;
    } casos[] = {
        {"[ ]", Situacao::NadaImportado, "Não foi Encontrada rotas Ativas nesse Período!"},
        {"T|[\n]", Situacao::NadaImportado, "Não foi Encontrada rotas Ativas nesse Período!"},
        {R"([{"ROT_PLACA":"ABC-1234","ROT_CODROTA":1,"ROT_LISTPED":[]},{"ROT_PLACA":"ABC-1234",)"
         R"("ROT_CODROTA":2}])",
         Situacao::NadaImportado, "Não foi Encontrada rotas Ativas nesse Período!"},
        {R"([{"ROT_PLACA":"ABC-1234","ROT_CODROTA":1,"ROT_LISTPED":{}}])", Situacao::Falhou,
         "O membro ROT_LISTPED na rota 1 da resposta não é uma lista de pedidos"},
        {R"([{"ROT_PLACA":"ABC-1234","ROT_CODROTA":1,"ROT_LISTPED":"1,2"}])", Situacao::Falhou,
         "O membro ROT_LISTPED na rota 1 da resposta não é uma lista de pedidos"},
    };
    for (const Caso& c : casos) {
        dialogs_.clear();
        // A PUT answer replaces the routes the twin would plan, until the DELETE after the loop
        // removes it.
        control("PUT", "/_control/visilog/answer", c.resposta);
        const routing::ResultadoRetorno r = routing::processaRetorno(*session_);
        // Empty answers, and routes whose order lists are empty or missing, end as NadaImportado
        // with a warning; a ROT_LISTPED that is an object or a text ends as Falhou with an error.
        EXPECT_EQ(r.situacao, c.situacao) << c.resposta;
        const auto textos =
            dialogs_.texts(c.situacao == Situacao::Falhou ? Kind::Error : Kind::Warning);
        ASSERT_EQ(textos.size(), 1u) << c.resposta;
        EXPECT_NE(textos[0].find(c.mensagem), std::string::npos) << textos[0];
        EXPECT_EQ(rows("SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR"),
                  std::vector<std::string>{"0"})
            << c.resposta;
    }
    control("DELETE", "/_control/visilog/answer");

    dialogs_.clear();
    // Once the service is stopped, the request fails and the import reports Falhou with the
    // query-failure prefix, writing nothing.
    services_.stop();
    const routing::ResultadoRetorno falhou = routing::processaRetorno(*session_);
    EXPECT_EQ(falhou.situacao, Situacao::Falhou);
    const auto erros = dialogs_.texts(Kind::Error);
    ASSERT_EQ(erros.size(), 1u);
    EXPECT_TRUE(erros[0].starts_with("Falha na consulta de rotas do Visilog: ")) << erros[0];
    EXPECT_EQ(rows("SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR"),
              std::vector<std::string>{"0"});
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(VisilogRoundTrip);

}  // namespace
}  // namespace nimbo::test
