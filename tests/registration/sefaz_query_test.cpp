// The registration query against the fake NF-e gateway on 127.0.0.1: results 0, 1 and -1,
// the record, the request, the one-day cache, HTTPS, and secrets that stay in the request.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <latch>
#include <thread>

#include "core/errors.h"
#include "data/installation_settings.h"
#include "registration/U_SEFAZ.h"
#include "sefaz_fixture.h"

namespace nimbo::test {
namespace {

using namespace std::chrono_literals;
using registration::TF_SEFAZ;
using registration::TXMLCadastro;

// Every text of the record, for the places a secret must not reach.
std::vector<std::string> textos(const TXMLCadastro& r) {
    // Each string field of the record, the raw XML included, so a leaked value is found wherever
    // it lands.
    return {r.XML,
            r.SituacaoRetorno,
            r.MotivoRetorno,
            r.SituacaoCadastro,
            r.Nome,
            r.Fantasia,
            r.CNPJ,
            r.IE,
            r.Endereco,
            r.Numero,
            r.Bairro,
            r.Cidade,
            r.CEP,
            r.UF,
            r.RegimeApuracao,
            r.CNAE};
}

// One TF_SEFAZ is kept for the whole test, so later calls see the cache and time-out of earlier
// ones. Its progress texts gather in progresso.
class SefazQuery : public SefazFixture {
  protected:
    TF_SEFAZ& sefaz() {
        // It is built on first use, after whatever the test changed in the database before its
        // first query.
        if (!sefaz_) {
            sefaz_ = std::make_unique<TF_SEFAZ>(database());
            sefaz_->onProgresso = [this](const std::string& t) { progresso.push_back(t); };
        }
        return *sefaz_;
    }
    // Nothing the query left behind holds the gateway's password.
    void expectPasswordNowhere() {
        for (const std::string& t : textos(sefaz().XMLCadastro))
            EXPECT_EQ(t.find(kSenhaGateway), std::string::npos) << t;
        for (const std::string& t : progresso)
            EXPECT_EQ(t.find(kSenhaGateway), std::string::npos) << t;
        // The cache's stored XML is searched with LIKE, so a password anywhere inside it counts.
        EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO.CACHE_CADASTRO WHERE XML LIKE :S",
                        {{"S", std::string("%") + kSenhaGateway + "%"}}),
                  0);
    }
    long long cacheRows(const std::string& cnpj) {
        return count("SELECT COUNT(*) FROM NIMBO.CACHE_CADASTRO WHERE CNPJ = :C", {{"C", cnpj}});
    }

    void TearDown() override {
        sefaz_.reset();  // its kept-alive connection would hold the server's stop up
        SefazFixture::TearDown();
    }

    std::vector<std::string> progresso;

  private:
    std::unique_ptr<TF_SEFAZ> sefaz_;
};

// The fixture's default tax number is answered with cSit 1, so the result is 0.
TEST_P(SefazQuery, AnEnabledRegistrationGivesZeroAFilledRecordAndOneWellFormedRequest) {
    EXPECT_EQ(sefaz().ConsultaCNPJ("11.222.333/0001-81", "SP", 7), 0);
    const TXMLCadastro& r = sefaz().XMLCadastro;
    EXPECT_EQ(r.SituacaoRetorno, "111");
    EXPECT_EQ(r.MotivoRetorno, "Consulta cadastro com uma ocorrência");
    EXPECT_EQ(r.SituacaoCadastro, "1");
    EXPECT_EQ(r.Nome, "CONTRIBUINTE 11222333000181 LTDA");
    EXPECT_EQ(r.CNPJ, "11222333000181");
    EXPECT_EQ(r.IE, "112223330001");
    EXPECT_EQ(r.Endereco, "AVENIDA PAULISTA");
    EXPECT_EQ(r.Numero, "1000");
    EXPECT_EQ(r.Bairro, "BELA VISTA");
    EXPECT_EQ(r.Cidade, "SAO PAULO");
    EXPECT_EQ(r.CEP, "01310-100");
    EXPECT_EQ(r.UF, "SP");
    EXPECT_EQ(r.RegimeApuracao, "NORMAL - REGIME PERIÓDICO DE APURAÇÃO");
    EXPECT_EQ(r.CNAE, "4634601");
    EXPECT_NE(r.XML.find("<retConsCad"), std::string::npos);
    EXPECT_EQ(sefaz().Resultado, 0);
    // The company number is only recorded. The gateway settings used are company 1's, as
    // WithoutGatewaySettingsTheGatewayIsNotAsked shows.
    EXPECT_EQ(sefaz().CodigoEmpresa, 7);
    EXPECT_EQ(sefaz().Documento, "11.222.333/0001-81");
    // The four progress steps in the order reported, the last joining cStat and xMotivo.
    EXPECT_EQ(progresso,
              (std::vector<std::string>{"Incializando variáveis de ambiente",
                                        "Manager eDoc Consultando Sefaz", "Analisando retorno",
                                        "Retorno: 111 - Consulta cadastro com uma ocorrência"}));

    const auto requests = nfe().requests();
    ASSERT_EQ(requests.size(), 1u);
    const fake::LoggedRequest& q = requests[0];
    EXPECT_EQ(q.method, "GET");
    // Every value percent-encoded; digits and letters as they are.
    EXPECT_EQ(q.target,
              "/ManagerAPIWeb/nfe/conscad?grupo=g1&cnpj=99.888.777%2F0001-66"
              "&CNPJConsCad=11.222.333%2F0001-81&UF=SP");
    // The grupo and the company's tax number are sent as headers as well as in the query string.
    EXPECT_EQ(q.header("encode"), "true");
    EXPECT_EQ(q.header("cnpj"), kCnpjEmpresa);
    EXPECT_EQ(q.header("grupo"), "g1");
    EXPECT_EQ(q.authScheme, "Basic");
    EXPECT_EQ(q.user, "edoc");
    // Only the presence of a password is checked, so its value appears in no expectation.
    EXPECT_TRUE(q.password);
    expectPasswordNowhere();
}

// cSit 0 gives result 1. xMun is "-", so the city name comes from the row of NIMBO_FIN.CIDADE with
// the reply's cMun and state.
TEST_P(SefazQuery, ARegistrationNotEnabledGivesOneWithNamesDecodedAndTheCityFromItsCode) {
    EXPECT_EQ(sefaz().ConsultaCNPJ("66.666.666/0001-91", "SP", 1), 1);
    const TXMLCadastro& r = sefaz().XMLCadastro;
    EXPECT_EQ(r.SituacaoCadastro, "0");
    EXPECT_EQ(r.Nome, "AÇOUGUE E MERCEARIA VALE DO SÃO FRANCISCO LTDA");
    EXPECT_EQ(r.Fantasia, "VALE DO SÃO FRANCISCO");
    EXPECT_EQ(r.Endereco, "RUA DOS ANDRADAS, LOJA 2");
    EXPECT_EQ(r.Cidade, "São Paulo");  // xMun "-", cMun 3550308 in NIMBO_FIN.CIDADE for SP
    EXPECT_EQ(r.CEP, "01208-000");

    // The same code in another state is not that city.
    reply("12345678000190",
          "<retConsCad><infCons><cStat>111</cStat><infCad><UF>RJ</UF><cSit>1</cSit><ender>"
          "<cMun>3550308</cMun><xMun>-</xMun></ender></infCad></infCons></retConsCad>");
    EXPECT_EQ(sefaz().ConsultaCNPJ("12345678000190", "RJ", 1), 0);
    EXPECT_EQ(sefaz().XMLCadastro.Cidade, "");
}

// Customer 200's stored state registration picks among the three listed, with punctuation ignored
// ("244.198.370-116" matches 244198370116), even when the one picked is not enabled (result 1).
// With no match ("999") or no value, the enabled one is taken, giving 0.
TEST_P(SefazQuery, SeveralRegistrationsWalkToTheCustomersOwnOrAnEnabledOne) {
    // The reply lists IE 110042490114 (cSit 0), 244198370116 (cSit 0), 535066283114 (cSit 1).
    fx->addCustomer({.codigo = 200, .cgc = "22.222.222/0001-91"});
    struct {
        Value inscricao;
        int resultado;
        const char* ie;
        const char* fantasia;
        const char* cep;
    } cases[] = {
        {"244.198.370-116", 1, "244198370116", "UNIDADE DEPOSITO", "13069-000"},
        {"110042490114", 1, "110042490114", "UNIDADE ANTIGA", "13100-000"},
        {"999", 0, "535066283114", "UNIDADE MATRIZ", "13060-803"},
        {Value(), 0, "535066283114", "UNIDADE MATRIZ", "13060-803"},
    };
    for (const auto& c : cases) {
        // Only the customer's registration changes between iterations; the tax number and reply
        // stay the same.
        exec("UPDATE NIMBO_FIN.CLIENTE SET INSCRICAO_ESTADUAL = :IE WHERE CODIGO_CLIENTE = 200",
             {{"IE", c.inscricao}});
        EXPECT_EQ(sefaz().ConsultaCNPJ("22.222.222/0001-91", "SP", 1), c.resultado)
            << c.inscricao.asString();
        const TXMLCadastro& r = sefaz().XMLCadastro;
        EXPECT_EQ(r.SituacaoRetorno, "112");
        EXPECT_EQ(r.IE, c.ie);
        EXPECT_EQ(r.Fantasia, c.fantasia);
        EXPECT_EQ(r.CEP, c.cep);
        EXPECT_EQ(r.Cidade, "CAMPINAS");
    }
}

// Each failure gives -1, an empty SituacaoCadastro and a reason containing the given fragment.
TEST_P(SefazQuery, EveryOtherOutcomeGivesMinusOneWithItsReason) {
    // cStat 111 with no infCad is a failure, not a result.
    reply("10000000000101",
          "<retConsCad><infCons><cStat>111</cStat><xMotivo>Sem cadastro"
          "</xMotivo></infCons></retConsCad>");
    // The body interleaves NUL bytes with its letters and declares no charset, so it cannot be
    // read as the expected text.
    reply("10000000000102", std::string("<\0c\0S\0t\0a\0t\0>\0", 14), "application/xml");
    struct Case {
        const char* what;
        std::string cnpj;
        std::function<void()> before;
        const char* situacao;
        const char* motivo;  // part of MotivoRetorno
    };
    // The cases run in order on one TF_SEFAZ. Each scenario with times 1 affects only the next
    // request. The last case stops the services, so it must stay last. Reusing 10000000000100
    // works because failures are never cached.
    const Case cases[] = {
        {"rejeição", "33333333000191", {}, "259", "Rejeição: CNPJ da consulta"},
        {"texto de erro",
         "44444444000191",
         {},
         "",
         ":   Falha de comunicação com o WebService da SEFAZ-SP tempo de resposta esgotado"},
        {"status 500", "10000000000100",
         [&] { nfe().setScenario({.mode = fake::Misbehaviour::Fail, .times = 1}); }, "",
         "status HTTP 500"},
        {"login recusado", "10000000000100",
         [&] { nfe().setScenario({.mode = fake::Misbehaviour::RefuseLogin, .times = 1}); }, "",
         "status HTTP 401"},
        {"resposta que não é XML", "10000000000100",
         [&] { nfe().setScenario({.mode = fake::Misbehaviour::Garbage, .times = 1}); }, "", ""},
        {"tempo esgotado", "10000000000100",
         [&] {
             // The read time-out set here stays on the shared query object for the remaining case.
             // The 10 s delay is far above 300 ms, so the case ends at the time-out.
             sefaz().setTempoLeitura(300ms);
             nfe().setScenario({.mode = fake::Misbehaviour::Slow, .delay = 10s, .times = 1});
         },
         "", "não respondeu em 300 ms"},
        {"sem infCad", "10000000000101", {}, "111", "Sem cadastro"},
        {"outra codificação", "10000000000102", {}, "", "codificação"},
        {"gateway fora do ar", "10000000000100", [&] { services.stop(); }, "",
         "Não foi possível conectar ao serviço em 127.0.0.1:"},
    };
    for (const Case& c : cases) {
        if (c.before) c.before();
        EXPECT_EQ(sefaz().ConsultaCNPJ(c.cnpj, "SP", 1), -1) << c.what;
        const TXMLCadastro& r = sefaz().XMLCadastro;
        EXPECT_EQ(r.SituacaoRetorno, c.situacao) << c.what;
        EXPECT_NE(r.MotivoRetorno.find(c.motivo), std::string::npos)
            << c.what << ": " << r.MotivoRetorno;
        EXPECT_EQ(r.SituacaoCadastro, "") << c.what;
        expectPasswordNowhere();
    }
}

TEST_P(SefazQuery, WithoutGatewaySettingsTheGatewayIsNotAsked) {
    // Without gateway settings no request is made; the reason names the missing settings.
    exec("DELETE FROM NIMBO_NFE.PARAMETROS");
    EXPECT_EQ(sefaz().ConsultaCNPJ("11222333000181", "SP", 1), -1);
    EXPECT_EQ(sefaz().XMLCadastro.MotivoRetorno, "Parametros NFE não configurado para a empresa");
    EXPECT_EQ(nfe().requestCount(), 0u);
    // The settings are the session's company's, not those of the company named.
    exec(
        "INSERT INTO NIMBO_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA)"
        " VALUES (2, '127.0.0.1', :P)",
        {{"P", static_cast<double>(services.port())}});
    EXPECT_EQ(sefaz().ConsultaCNPJ("11222333000181", "SP", 2), -1);
    EXPECT_EQ(nfe().requestCount(), 0u);
}

// The cache is keyed by tax number and state, and a row serves repeat queries until it is a day
// old.
TEST_P(SefazQuery, RepliesAreCachedForOneDay) {
    EXPECT_EQ(sefaz().ConsultaCNPJ("66666666000191", "SP", 1), 1);
    EXPECT_EQ(sefaz().ConsultaCNPJ("66666666000191", "SP", 1), 1);
    EXPECT_EQ(sefaz().XMLCadastro.Nome, "AÇOUGUE E MERCEARIA VALE DO SÃO FRANCISCO LTDA");
    EXPECT_EQ(nfe().requestCount(), 1u);
    EXPECT_EQ(cacheRows("66666666000191"), 1);

    // Another state is another question.
    EXPECT_EQ(sefaz().ConsultaCNPJ("66666666000191", "PR", 1), 1);
    EXPECT_EQ(nfe().requestCount(), 2u);

    // A reply older than a day is asked again and replaced.
    exec("UPDATE NIMBO.CACHE_CADASTRO SET DATA = :D",
         {{"D", data::DataHoraServidor(database()) - 1.01}});
    EXPECT_EQ(sefaz().ConsultaCNPJ("66666666000191", "SP", 1), 1);
    EXPECT_EQ(nfe().requestCount(), 3u);
    // 2 rows are the replaced SP row plus the PR row; the stale SP row was replaced, not kept
    // beside the new one.
    EXPECT_EQ(cacheRows("66666666000191"), 2);
    // The fresh row now serves the query, so the request count stays at 3.
    EXPECT_EQ(sefaz().ConsultaCNPJ("66666666000191", "SP", 1), 1);
    EXPECT_EQ(nfe().requestCount(), 3u);
}

// The twelve-registration reply and the error text are each asked twice. That makes 4 requests,
// and no cache row is written.
TEST_P(SefazQuery, LongRepliesAndErrorTextsAreNeverCached) {
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(sefaz().ConsultaCNPJ("77777777000191", "SP", 1), 0);  // 12 registrations
        EXPECT_EQ(sefaz().XMLCadastro.Fantasia, "LOJA 09");             // the first enabled one
        EXPECT_EQ(sefaz().ConsultaCNPJ("44444444000191", "SP", 1), -1);
    }
    // After a failure the record still holds the raw text of the reply.
    EXPECT_GT(sefaz().XMLCadastro.XML.size(), 0u);
    EXPECT_EQ(nfe().requestCount(), 4u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO.CACHE_CADASTRO"), 0);
}

TEST_P(SefazQuery, StoringAReplyPurgesRowsUpToTheStartOfTheDayBeforeYesterday) {
    // inicio is midnight of the server date minus two days. minute is one minute in days, 1/1440.
    // The rows one minute either side show that only rows older than inicio are purged.
    const DateTime inicio = data::DataHoraServidor(database()).date() - 2.0;
    const double minuto = 1.0 / 1440;
    exec(
        "INSERT INTO NIMBO.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES"
        " ('1', 'SP', '<cStat>111</cStat>', :VELHA), ('2', 'SP', '<cStat>111</cStat>', :NOVA)",
        {{"VELHA", inicio - minuto}, {"NOVA", inicio + minuto}});
    EXPECT_EQ(sefaz().ConsultaCNPJ("11222333000181", "SP", 1), 0);
    EXPECT_EQ(cacheRows("1"), 0);
    EXPECT_EQ(cacheRows("2"), 1);
    EXPECT_EQ(cacheRows("11222333000181"), 1);
}

TEST_P(SefazQuery, AReplyInADeclaredLatin1CharsetIsReadAsTheSameText) {
    EXPECT_EQ(sefaz().ConsultaCNPJ("88888888000191", "SP", 1), 0);
    EXPECT_EQ(sefaz().XMLCadastro.RegimeApuracao, "NORMAL - REGIME PERIÓDICO DE APURAÇÃO");
    EXPECT_EQ(sefaz().XMLCadastro.MotivoRetorno, "Consulta cadastro com uma ocorrência");
}

// A not-enabled customer's reply in Latin-1, declared in each of the ways gateways declare it
// (or not at all): read as the same text, stored as UTF-8 that says so.
TEST_P(SefazQuery, AReplyIsReadInTheEncodingItDeclaresAndKeptAsUtf8) {
    // The body holds single-byte Latin-1 letters, not UTF-8. Each case declares the encoding
    // differently, or not at all.
    const std::string prologo = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
    const std::string corpo =
        "<retConsCad><infCons><cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorr\xEAncia"
        "</xMotivo><infCad><cSit>0</cSit><xNome>A\xC7OUGUE S\xC3O JO\xC3O</xNome><UF>SP</UF>"
        "</infCad></infCons></retConsCad>";
    struct Case {
        const char* what;
        std::string cnpj, contentType, body;
        // prologoGuardado is the prefix the kept XML must start with. rfind(prefix, 0) == 0 tests
        // "starts with", which always holds for an empty prefix.
        const char* prologoGuardado;  // empty: none
    };
    // Whichever declaration is used, or with none (text/plain and no prolog), the text must come
    // out the same. A kept prolog is rewritten to name UTF-8, in the quote style it had.
    const Case cases[] = {
        {"text/xml sem charset, prólogo ISO-8859-1", "21000000000101", "text/xml", prologo + corpo,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
        {"application/xml sem charset, prólogo ISO-8859-1", "21000000000102", "application/xml",
         prologo + corpo, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
        {"charset no cabeçalho, prólogo que o repete", "21000000000103",
         "text/xml; charset=iso-8859-1", prologo + corpo,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
        {"prólogo windows-1252", "21000000000104", "text/xml",
         "<?xml version='1.0' encoding='windows-1252'?>" + corpo,
         "<?xml version='1.0' encoding='UTF-8'?>"},
        {"texto sem charset nem prólogo", "21000000000105", "text/plain", corpo, ""},
    };
    for (const Case& c : cases) {
        reply(c.cnpj, c.body, c.contentType);
        const size_t pedidos = nfe().requestCount();
        for (int vez = 0; vez < 2; ++vez) {  // from the gateway, then from the cache
            EXPECT_EQ(sefaz().ConsultaCNPJ(c.cnpj, "SP", 1), 1) << c.what << " " << vez;
            const TXMLCadastro& r = sefaz().XMLCadastro;
            EXPECT_EQ(r.Nome, "AÇOUGUE SÃO JOÃO") << c.what;
            EXPECT_EQ(r.MotivoRetorno, "Consulta cadastro com uma ocorrência") << c.what;
            EXPECT_NE(r.XML.find("<xNome>AÇOUGUE SÃO JOÃO</xNome>"), std::string::npos) << c.what;
            EXPECT_EQ(r.XML.rfind(c.prologoGuardado, 0), 0u) << c.what << ": " << r.XML;
            // No trace of the original charset names is left in the kept XML.
            EXPECT_EQ(r.XML.find("8859"), std::string::npos) << c.what;
            EXPECT_EQ(r.XML.find("1252"), std::string::npos) << c.what;
        }
        // One request per case: the second read came from the cache.
        EXPECT_EQ(nfe().requestCount(), pedidos + 1) << c.what;
        data::Query q(database(), "SELECT XML FROM NIMBO.CACHE_CADASTRO WHERE CNPJ = :C");
        q.bind("C", c.cnpj);
        q.open();
        ASSERT_FALSE(q.isEmpty()) << c.what;
        // The cached XML is byte for byte what the record holds.
        EXPECT_EQ(q.field(0).asString(), sefaz().XMLCadastro.XML) << c.what;
    }
}

// The host setting carries spaces and a scheme. It is trimmed, and the scheme selects TLS on the
// given port.
TEST_P(SefazQuery, HttpsIsUsedWhenTheHostSaysSoAndItsCertificateIsVerified) {
    httplib::SSLServer tls(NIMBO_TEST_CERT, NIMBO_TEST_KEY);
    tls.set_keep_alive_max_count(1);  // one request per connection: stop() waits for none
    tls.Get("/ManagerAPIWeb/nfe/conscad", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<infCons><cStat>111</cStat><infCad><cSit>1</cSit></infCad></infCons>",
                        "application/xml");
    });
    const int port = tls.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { tls.listen_after_bind(); });
    while (!tls.is_running()) std::this_thread::sleep_for(1ms);
    exec("UPDATE NIMBO_NFE.PARAMETROS SET EDOC_HOST = ' https://127.0.0.1 ', EDOC_PORTA = :P",
         {{"P", static_cast<double>(port)}});

    // Without the test CA the certificate is not accepted, and the reason mentions a secure
    // connection.
    TF_SEFAZ untrusting(database());
    EXPECT_EQ(untrusting.ConsultaCNPJ("11222333000181", "SP", 1), -1);
    EXPECT_NE(untrusting.XMLCadastro.MotivoRetorno.find("conexão segura"), std::string::npos)
        << untrusting.XMLCadastro.MotivoRetorno;

    const data::InstallationSettings saved = data::InstallationSettings::current();
    data::InstallationSettings withCa = saved;
    withCa.ini.set("nfe", "ca_file", NIMBO_TEST_CERT);
    data::InstallationSettings::setCurrent(withCa);
    TF_SEFAZ trusting(database());
    // The settings are restored right after construction, yet the query below still trusts the CA,
    // so the CA file is read when TF_SEFAZ is built.
    data::InstallationSettings::setCurrent(saved);
    EXPECT_EQ(trusting.ConsultaCNPJ("11222333000181", "SP", 1), 0);
    tls.stop();
    serving.join();
}

// A gateway that sends a few bytes now and then never trips the read time-out: the whole
// query ends at [nfe] tempo_total.
TEST_P(SefazQuery, AGatewayThatTricklesItsAnswerIsGivenUpAtTheWholeQuerysDeadline) {
    // 40 blocks at 200 ms take 8 s, then an enabled reply follows. Bytes keep arriving, so only a
    // whole-query deadline can end the query.
    httplib::Server gotejando;
    std::atomic<bool> parar{false};
    gotejando.Get("/ManagerAPIWeb/nfe/conscad", [&](const httplib::Request&,
                                                    httplib::Response& res) {
        res.set_chunked_content_provider("application/xml", [&](size_t, httplib::DataSink& sink) {
            // 20 bytes every 200 ms for 8 s, then a reply that would read as enabled.
            const std::string bloco(20, ' ');
            for (int i = 0; i < 40 && !parar; ++i) {
                sink.write(bloco.data(), bloco.size());
                std::this_thread::sleep_for(200ms);
            }
            const std::string fim = "<cStat>111</cStat><infCad><cSit>1</cSit></infCad>";
            sink.write(fim.data(), fim.size());
            sink.done();
            return true;
        });
    });
    const int port = gotejando.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { gotejando.listen_after_bind(); });
    while (!gotejando.is_running()) std::this_thread::sleep_for(1ms);
    exec("UPDATE NIMBO_NFE.PARAMETROS SET EDOC_PORTA = :P", {{"P", static_cast<double>(port)}});

    const data::InstallationSettings saved = data::InstallationSettings::current();
    data::InstallationSettings ajustada = saved;
    // These values make the constructor throw, while "1" below is accepted.
    for (const char* ruim : {"0", "601", "dez", "1.5"}) {
        ajustada.ini.set("nfe", "tempo_total", ruim);
        data::InstallationSettings::setCurrent(ajustada);
        EXPECT_THROW(TF_SEFAZ{database()}, Error) << ruim;
    }
    // A tempo_total of 1 second shows up in the reason as 1000 ms.
    ajustada.ini.set("nfe", "tempo_total", "1");
    data::InstallationSettings::setCurrent(ajustada);
    TF_SEFAZ s(database());
    data::InstallationSettings::setCurrent(saved);
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_EQ(s.ConsultaCNPJ("11222333000181", "SP", 1), -1);
    // 5 s is well under the 8 s the server would take, so the query ended at the deadline.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, 5s);
    EXPECT_NE(s.XMLCadastro.MotivoRetorno.find("não completou a resposta em 1000 ms"),
              std::string::npos)
        << s.XMLCadastro.MotivoRetorno;
    // parar ends the provider's loop, so stopping the server and joining the thread do not wait
    // out the remaining blocks.
    parar = true;
    gotejando.stop();
    serving.join();
}

// Four threads each open their own connection and TF_SEFAZ. The latch releases their queries for
// the same tax number together.
TEST_P(SefazQuery, WorkstationsAskingForTheSameCustomerAtOnceAllGetTheirAnswer) {
    data::InstallationSettings::current();  // loaded once, before the threads
    constexpr int kSessions = 4;
    std::vector<int> results(kSessions, 99);
    std::vector<std::string> motivos(kSessions);
    std::latch start(kSessions);
    std::vector<std::thread> threads;
    for (int i = 0; i < kSessions; ++i) {
        threads.emplace_back([&, i] {
            auto db = testDatabase().openDatabase();
            TF_SEFAZ s(*db);
            start.arrive_and_wait();
            results[i] = s.ConsultaCNPJ("55.555.555/0001-55", "SP", 1);
            motivos[i] = s.XMLCadastro.MotivoRetorno;
        });
    }
    for (auto& t : threads) t.join();
    for (int i = 0; i < kSessions; ++i) EXPECT_EQ(results[i], 0) << motivos[i];
    // Concurrent queries for one key leave a single cache row, stored under the number as passed.
    EXPECT_EQ(cacheRows("55.555.555/0001-55"), 1);
}

// Every SefazQuery test runs once per database backend.
NIMBO_INSTANTIATE_BOTH_BACKENDS(SefazQuery);

}  // namespace
}  // namespace nimbo::test
