// The Visilog route query: the sign-in text and the request as written, and getRotasPer
// against the Visilog twin (in process, on a free port): routes, no routes, faults, a
// service that is down, refused credentials; the password in no message and no log. The
// twin's own planning from the spreadsheets an export wrote.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "core/errors.h"
#include "core/progress.h"
#include "core/scripted_dialogs.h"
#include "fake_services.h"
#include "net/http_client.h"
#include "net/json.h"
#include "net/xml.h"
#include "routing/visilog/visilog_route_service.h"
#include "routing/visilog/visilog_spreadsheets.h"
#include "support/test_database.h"
#include "workbook_reader.h"

namespace nimbo::test {
namespace {

using namespace nimbo::visilog;

const DateTime kInicio = DateTime::fromYmd(2024, 3, 1);
const DateTime kFim = DateTime::fromYmd(2024, 3, 31);

// The sign-in text must stay a one-element JSON array with exactly four members, in alphabetical
// order, whatever the user and password contain.
TEST(SeacAut, KeepsItsShapeWhateverThePasswordHolds) {
    ConfiguracaoVisilog config;
    // A default-constructed configuration gives account 212 and local "001", and the text is
    // compact JSON with no spaces.
    EXPECT_EQ(textoSeacAut(config, {"nimbo", "s3nha"}),
              R"([{"AUT_CONTA":212,"AUT_LOCAL":"001","AUT_SENHA":"s3nha","AUT_USUARIO":"nimbo"}])");

    config.conta = 7;
    config.local = "002";
    // This password holds a quote, a backslash, a piece shaped like extra members ("AUT_CONTA":1
    // and "x") and non-ASCII text. Parsing the text back proves that escaping kept it as one
    // string value.
    const std::string senha = R"(a"b\c","AUT_CONTA":1,"x":"ção)";
    const std::string texto = textoSeacAut(config, {"us\"er", senha});
    const net::Json lido = net::parseJson(texto);
    ASSERT_TRUE(lido.is_array());
    ASSERT_EQ(lido.size(), 1u);
    std::vector<std::string> membros;
    // Collecting the member names shows that no key came from the password, such as a second
    // AUT_CONTA or an "x".
    for (const auto& [k, v] : lido[0].items()) membros.push_back(k);
    EXPECT_EQ(membros,
              (std::vector<std::string>{"AUT_CONTA", "AUT_LOCAL", "AUT_SENHA", "AUT_USUARIO"}));
    EXPECT_EQ(lido[0]["AUT_CONTA"], 7);
    EXPECT_EQ(lido[0]["AUT_LOCAL"], "002");
    EXPECT_EQ(lido[0]["AUT_SENHA"], senha);
    EXPECT_EQ(lido[0]["AUT_USUARIO"], "us\"er");
    // Neither the user nor the password holds a space, so any space found here would have come
    // from the serializer.
    EXPECT_EQ(texto.find(' '), std::string::npos);
}

// The envelope uses the SOAP 1.1 namespace. The operation is in the configured namespace, and its
// six children come in a fixed order.
TEST(GetRotasPerRequest, CarriesTheSignInTheEmptyTextsAndThePeriod) {
    ConfiguracaoVisilog config;
    config.namespaceMensagens = "http://visilog.example/rotas/";
    // The password "<&>" forces XML escaping of the sign-in text inside the envelope. Comparing
    // the parsed SeacAut text with seac shows that it comes back unchanged.
    const std::string seac = textoSeacAut(config, {"nimbo", "<&>"});
    const auto doc = net::parseXml(envelopeGetRotasPer(config, seac, "01/03/2024", "31/03/2024"));

    const pugi::xml_node envelope = doc.document_element();
    EXPECT_STREQ(envelope.name(), "soap:Envelope");
    EXPECT_STREQ(envelope.attribute("xmlns:soap").value(),
                 "http://schemas.xmlsoap.org/soap/envelope/");
    const pugi::xml_node operacao = envelope.child("soap:Body").first_child();
    EXPECT_STREQ(operacao.name(), "getRotasPer");
    EXPECT_STREQ(operacao.attribute("xmlns").value(), "http://visilog.example/rotas/");
    std::vector<std::pair<std::string, std::string>> partes;
    // Name/text pairs in document order check the order of the children. They also check that
    // Lote, status and codRota are present but empty.
    for (pugi::xml_node n : operacao.children()) partes.emplace_back(n.name(), n.text().get());
    EXPECT_EQ(partes, (std::vector<std::pair<std::string, std::string>>{{"SeacAut", seac},
                                                                        {"Lote", ""},
                                                                        {"status", ""},
                                                                        {"codRota", ""},
                                                                        {"dateI", "01/03/2024"},
                                                                        {"dateF", "31/03/2024"}}));
}

// An answer that starts with T loses its first two characters ("T|"), and a lone "T" becomes
// empty. Answers without the leading T pass through unchanged, including the error text "falha".
TEST(ListaDeRotas, DropsTheTwoCharactersAfterALeadingT) {
    EXPECT_EQ(listaDeRotas("T|[{\"ROT_PLACA\":\"A\"}]"), "[{\"ROT_PLACA\":\"A\"}]");
    EXPECT_EQ(listaDeRotas("[]"), "[]");
    EXPECT_EQ(listaDeRotas("T"), "");
    EXPECT_EQ(listaDeRotas("falha"), "falha");
}

TEST(ConfiguracaoVisilog, ReadsTheInstallationSettingsWithTheirDefaults) {
    // An empty ini still yields the defaults 212 and "001". It has no server, so asking for the
    // service address throws.
    const ConfiguracaoVisilog padrao = ConfiguracaoVisilog::daInstalacao(IniFile::parse(""));
    EXPECT_EQ(padrao.conta, 212);
    EXPECT_EQ(padrao.local, "001");
    EXPECT_THROW(padrao.enderecoServico(), Error);

    const ConfiguracaoVisilog c = ConfiguracaoVisilog::daInstalacao(
        IniFile::parse("[visilog]\nservidor = 127.0.0.1:8080/\naut_conta = 300\naut_local = 002\n"
                       "namespace = urn:rotas\nsoap_action = urn:rotas/\n"));
    EXPECT_EQ(c.enderecoServico(),
              "http://127.0.0.1:8080/Visilog_Rotas_PR_G/Service/VisiLog_Rotas_PRO_WS.asmx");
    EXPECT_EQ(c.conta, 300);
    EXPECT_EQ(c.local, "002");
    EXPECT_EQ(c.namespaceMensagens, "urn:rotas");
    // Each bad value must throw: a non-numeric or empty account, a zero read time-out, a zero
    // total, a total of 3601 and a total with a unit suffix. Streaming ruim names the case that
    // did not throw.
    for (const char* ruim : {"aut_conta = 21x", "aut_conta =", "tempo_leitura = 0",
                             "tempo_total = 0", "tempo_total = 3601", "tempo_total = 2m"})
        EXPECT_THROW(
            ConfiguracaoVisilog::daInstalacao(IniFile::parse(std::string("[visilog]\n") + ruim)),
            Error)
            << ruim;
}

// A server that sends a few bytes now and then never trips the read time-out: the whole call
// ends at [visilog] tempo_total.
TEST(VisilogServiceDeadline, AnAnswerThatTricklesInEndsAtTheWholeCallsDeadline) {
    // Each 20-byte chunk arrives within 200 ms, so a per-read time-out never fires. Forty chunks
    // take about 8 s, far beyond the 1 s total set below.
    httplib::Server gotejando;
    // parar lets the handler leave its loop early once the test is done, so stop() and join() do
    // not wait the full 8 s.
    std::atomic<bool> parar{false};
    gotejando.Post(kCaminhoServico, [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "text/xml; charset=utf-8", [&](size_t, httplib::DataSink& sink) {
                const std::string bloco(20, ' ');
                for (int i = 0; i < 40 && !parar; ++i) {
                    sink.write(bloco.data(), bloco.size());
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                }
                // A valid empty-result envelope closes the body, but the query must have given up
                // before it arrives.
                const std::string fim = net::soapEnvelope(
                    "<getRotasPerResponse xmlns=\"http://tempuri.org/\"><getRotasPerResult>[]"
                    "</getRotasPerResult></getRotasPerResponse>");
                sink.write(fim.data(), fim.size());
                sink.done();
                return true;
            });
    });
    const int port = gotejando.bind_to_any_port("127.0.0.1");
    // The server listens on its own thread. Polling is_running keeps the query from being sent
    // before the server accepts connections.
    std::thread serving([&] { gotejando.listen_after_bind(); });
    while (!gotejando.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const ConfiguracaoVisilog config = ConfiguracaoVisilog::daInstalacao(IniFile::parse(
        "[visilog]\nservidor = http://127.0.0.1:" + std::to_string(port) + "\ntempo_total = 1\n"));
    std::string mensagem;
    const auto inicio = std::chrono::steady_clock::now();
    try {
        ServicoRotasVisilog(config).getRotasPer({"nimbo", "segredo-123"}, kInicio, kFim);
        ADD_FAILURE() << "the query did not fail";
    } catch (const Error& e) {
        mensagem = e.what();
    }
    // Finishing in under 5 s, against the server's roughly 8 s, shows that the deadline ended the
    // call, not the complete answer.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(5));
    EXPECT_NE(mensagem.find("não completou a resposta em 1000 ms"), std::string::npos) << mensagem;
    // parar is set first so the handler's loop ends. Then the server is stopped and its thread
    // joined.
    parar = true;
    gotejando.stop();
    serving.join();
}

class VisilogService : public ::testing::Test {
  protected:
    // Each test gets a freshly started twin, and config_.servidor points at its base URL.
    void SetUp() override {
        services_.start();
        config_.servidor = services_.baseUrl();
    }
    // control sends a command to the twin's /_control endpoints and fails the test if the twin
    // answers with an error.
    void control(const std::string& method, const std::string& path, const std::string& body = "") {
        net::HttpRequest r{.method = method, .url = services_.baseUrl() + path, .body = body};
        const net::HttpResponse resposta = net::HttpClient().send(r);
        ASSERT_TRUE(resposta.success()) << path << ": " << resposta.body;
    }
    // Every query asks for March 2024; the default credentials are the ones the twin accepts
    // unless a test changes them.
    std::string consulta(const CredenciaisVisilog& c = {"nimbo.visilog", "segredo-123"}) {
        return ServicoRotasVisilog(config_).getRotasPer(c, kInicio, kFim);
    }
    // The message of the error the query raises.
    std::string falha(const CredenciaisVisilog& c = {"nimbo.visilog", "segredo-123"}) {
        // If no exception comes, the failure is recorded and an empty string is returned, so the
        // caller's find checks fail as well.
        try {
            consulta(c);
        } catch (const Error& e) {
            return e.what();
        }
        ADD_FAILURE() << "the query did not fail";
        return {};
    }

    fake::FakeServices services_;
    ConfiguracaoVisilog config_;
};

TEST_F(VisilogService, AnswersTheScriptedRoutesOrNone) {
    // A scripted answer with the "T|" prefix comes back without it, and "[]" passes unchanged.
    // After DELETE the twin plans from its own data, which is still empty.
    control("PUT", "/_control/visilog/answer", R"(T|[{"ROT_PLACA":"ABC-1234"}])");
    EXPECT_EQ(consulta(), R"([{"ROT_PLACA":"ABC-1234"}])");
    control("PUT", "/_control/visilog/answer", "[]");
    EXPECT_EQ(consulta(), "[]");
    control("DELETE", "/_control/visilog/answer");
    EXPECT_EQ(consulta(), "[]");  // nothing planned yet

    // Three queries leave three logged requests. With the default configuration, the SOAPAction is
    // the quoted tempuri URL.
    const auto pedidos = services_.control("visilog").requests();
    ASSERT_EQ(pedidos.size(), 3u);
    EXPECT_EQ(pedidos[0].header("SOAPAction"), "\"http://tempuri.org/getRotasPer\"");
    EXPECT_EQ(pedidos[0].header("Content-Type"), "text/xml; charset=utf-8");
    // The log keeps the request without the password.
    EXPECT_EQ(pedidos[0].body.find("segredo-123"), std::string::npos);
    EXPECT_NE(pedidos[0].body.find("dateI>01/03/2024<"), std::string::npos) << pedidos[0].body;
}

TEST_F(VisilogService, FailuresBecomeErrorsThatNeverShowThePassword) {
    // The twin now accepts only another password, so the default credentials are refused.
    control("POST", "/_control/visilog/credentials?user=nimbo.visilog&password=outra-senha");
    std::string m = falha();
    EXPECT_NE(m.find("Autenticação recusada"), std::string::npos) << m;
    EXPECT_EQ(m.find("segredo-123"), std::string::npos) << m;
    // reset restores the twin's accepted credentials for the cases that follow.
    control("POST", "/_control/visilog/reset", "");

    // A fault that echoes what it was sent: the password as it is, inside the JSON of the
    // sign-in text, inside the XML of the envelope, or both.
    const CredenciaisVisilog hostil{"nimbo.visilog", R"(a"b\c<&>'ção)"};
    const std::string seac = textoSeacAut(config_, hostil);
    // The four echoes are: the raw password, the sign-in JSON with its JSON escapes, that JSON
    // XML-escaped as it sits in the envelope, and the XML-escaped password. Each must come back
    // masked as ****.
    for (const std::string& eco :
         {"Lote inexistente para " + hostil.senha, "SeacAut recebido: " + seac,
          "Envelope recebido: " + net::xmlEscape(seac), "Senha: " + net::xmlEscape(hostil.senha)}) {
        control("PUT", "/_control/visilog/answer?fault=1", eco);
        m = falha(hostil);
        EXPECT_NE(m.find("****"), std::string::npos) << m;
        // The pieces are the raw, JSON-escaped and XML-escaped forms of parts of the password;
        // none may survive in the message.
        for (const char* pedaco : {"a\"b", "b\\c", "a&quot;b", "&lt;&amp;&gt;", "<&>'ção"})
            EXPECT_EQ(m.find(pedaco), std::string::npos) << pedaco << " em " << m;
    }
    // With a plain password echoed, only the password is masked and the surrounding text stays.
    control("PUT", "/_control/visilog/answer?fault=1", "Lote inexistente para segredo-123");
    m = falha();
    EXPECT_NE(m.find("Lote inexistente para ****"), std::string::npos) << m;
    control("DELETE", "/_control/visilog/answer");

    control("POST", "/_control/visilog/scenario?mode=fail&times=1", "");
    EXPECT_NE(falha().find("500"), std::string::npos);
    control("POST", "/_control/visilog/scenario?mode=garbage&times=1", "");
    EXPECT_NE(falha().find("XML"), std::string::npos);

    config_.conta = 213;  // an account the service does not know
    EXPECT_NE(falha().find("conta"), std::string::npos);

    // Once the twin is stopped nothing listens; the connection failure still comes with the fixed
    // prefix.
    services_.stop();  // the service is down
    m = falha();
    EXPECT_TRUE(m.starts_with("Falha na consulta de rotas do Visilog: ")) << m;
}

// Four 400 kg orders: 1001 and 1002 in CAMPINAS and 1004 in AMPARO, all due 15/03, and 1003 in
// CAMPINAS due 02/04.
TEST_F(VisilogService, PlansTheOrdersOfTheSpreadsheetsItIsGiven) {
    TestDatabase tdb(BackendKind::SQLite);
    auto db = tdb.openDatabase();
    office::testing::ScratchFolder folder;
    ScriptedDialogs dialogs;
    NullProgress progress;
    std::vector<routing::TPedidoRastreador> pedidos;
    for (int i = 1; i <= 4; ++i) {
        routing::TPedidoRastreador p;
        p.FDocumento = std::to_string(1000 + i);
        p.FCNPJCliente = "100";
        p.FPeso = 400;
        p.FCidade = i == 4 ? "AMPARO" : "CAMPINAS";
        p.FEstadoUF = "SP";
        p.FDTPrevistaOperacao =
            i == 3 ? DateTime::fromYmd(2024, 4, 2) : DateTime::fromYmd(2024, 3, 15);
        pedidos.push_back(p);
    }
    // The export writes the orders workbook into the scratch folder and returns its name. Its
    // bytes are what the twin plans from.
    const auto nome =
        GeraPlanilhaPedidos({*db, dialogs, progress, folder.path().string()}, pedidos);
    ASSERT_TRUE(nome);
    std::ifstream in(folder.path() / *nome, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});

    // Two vehicles of 1000 and 800. The expectations show ABC-1234 listed first, carrying two of
    // the 400 kg March orders, and XYZ-9000 carrying the third.
    control("PUT", "/_control/visilog/vehicles",
            R"([{"placa":"XYZ-9000","capacidade":1000},{"placa":"ABC-1234","capacidade":800}])");
    control("PUT", "/_control/visilog/spreadsheet", bytes);

    // March: orders 1004 (AMPARO), 1001 and 1002 (CAMPINAS); ABC-1234 takes two of them.
    const net::Json marco = net::parseJson(consulta());
    ASSERT_EQ(marco.size(), 2u) << marco.dump();
    EXPECT_EQ(marco[0]["ROT_PLACA"], "ABC-1234");
    EXPECT_EQ(marco[0]["ROT_DATA"], "15/03/2024");
    const net::Json& paradas = marco[0]["ROT_LISTPED"];
    ASSERT_EQ(paradas.size(), 2u);
    // On ABC-1234, AMPARO's 1004 is stop 1 and 1001 is stop 2. Each stop's PED_ROTA equals the
    // route's ROT_CODROTA.
    EXPECT_EQ(paradas[0]["PED_DOC"], 1004);
    EXPECT_EQ(paradas[0]["PED_ROTA_SEQ"], 1);
    EXPECT_EQ(paradas[1]["PED_DOC"], 1001);
    EXPECT_EQ(paradas[1]["PED_ROTA_SEQ"], 2);
    EXPECT_EQ(paradas[1]["PED_ROTA"], marco[0]["ROT_CODROTA"]);
    EXPECT_EQ(marco[1]["ROT_PLACA"], "XYZ-9000");
    EXPECT_EQ(marco[1]["ROT_LISTPED"][0]["PED_DOC"], 1002);

    // The same spreadsheet again plans nothing twice; April holds order 1003.
    control("PUT", "/_control/visilog/spreadsheet", bytes);
    EXPECT_EQ(net::parseJson(consulta()).size(), 2u);
    // The April period holds only order 1003, so one route is expected.
    const net::Json abril = net::parseJson(ServicoRotasVisilog(config_).getRotasPer(
        {"u", "senha"}, DateTime::fromYmd(2024, 4, 1), DateTime::fromYmd(2024, 4, 30)));
    ASSERT_EQ(abril.size(), 1u);
    EXPECT_EQ(abril[0]["ROT_LISTPED"][0]["PED_DOC"], 1003);
}

}  // namespace
}  // namespace nimbo::test
