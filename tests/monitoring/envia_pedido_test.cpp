// "Envia Pedido": the customer's type, the customer, the products, the order and its items
// sent in that order, each id kept, and the order marked as exported; what is known already
// is skipped; refusals and failures end the operation as the calls say.
#include <gtest/gtest.h>

#include <thread>

#include "monitoring/monitoring_operations.h"
#include "monitoring_fixture.h"
#include "net/json.h"

namespace nimbo::test {
namespace {

using monitoring::LineColour;
using monitoring::MonitoringSession;

class EnviaPedidoTest : public MonitoringTest {
  protected:
    // envia sends an order of company 1. idRavex reads a row's stored Ravex id, body parses the
    // JSON of one request to a path, and exported is true when exactly one export row of the order
    // has situation E.
    monitoring::ResultadoOperacao envia(double pedido = 1) {
        return monitoring::enviaPedido(database(), 1, pedido, lines, options());
    }
    std::string idRavex(const std::string& table, const std::string& key, double value) {
        return this
            ->value("SELECT ID_INTEGRACAO_RAVEX FROM " + table + " WHERE " + key + " = :K",
                    {{"K", value}})
            .asString();
    }
    net::Json body(const std::string& apiPath, size_t index = 0) {
        return net::parseJson(requestsTo(apiPath).at(index).body);
    }
    bool exported(double pedido = 1) {
        return value(
                   "SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO_INTEGRACAO"
                   " WHERE SEQUENCIAL_PEDIDO = :P AND SITUACAO_INTEGRACAO = 'E'",
                   {{"P", pedido}})
                   .asDouble() == 1;
    }
};

TEST_P(EnviaPedidoTest, SendsEverythingTheOrderNeedsAndMarksItExported) {
    // For a fresh order, the customer type, the customer, products 20 and 10, the order and its
    // two items all go, in that order.
    const auto r = envia();
    ASSERT_TRUE(r.ok()) << lines.all();
    const std::vector<std::pair<std::string, LineColour>> expected = {
        {"Enviando Tipo de Cliente...", LineColour::Black},
        {"Tipo de Cliente enviado com sucesso...", LineColour::Green},
        {"Enviando Ponto de Referencia...", LineColour::Black},
        {"Ponto de Referência enviado com sucesso...", LineColour::Green},
        {"Enviando Produto: 20", LineColour::Black},
        {"Produto: 20 enviado com sucesso!", LineColour::Green},
        {"Enviando Produto: 10", LineColour::Black},
        {"Produto: 10 enviado com sucesso!", LineColour::Green},
        {"Enviando Pedido", LineColour::Black},
        {"Enviando Item: 1", LineColour::Black},
        {"Itens do Pedido: 1 enviado com sucesso...", LineColour::Green},
        {"Enviando Item: 2", LineColour::Black},
        {"Itens do Pedido: 2 enviado com sucesso...", LineColour::Green},
        {"Pedido integrado com sucesso...", LineColour::Green},
    };
    EXPECT_EQ(lines.lines, expected) << lines.all();

    // The ids the twin assigned, kept in the ERP rows.
    EXPECT_EQ(idRavex("NIMBO_FIN.TIPO_CLIENTE", "SEQUENCIAL_TIPO_CLIENTE", 1), "1");
    EXPECT_EQ(idRavex("NIMBO_FIN.CLIENTE", "CODIGO_CLIENTE", 100), "1");
    EXPECT_EQ(idRavex("NIMBO_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", 20), "1");
    EXPECT_EQ(idRavex("NIMBO_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", 10), "2");
    EXPECT_EQ(idRavex("NIMBO_VEN.PEDIDO", "SEQUENCIAL_PEDIDO", 1), "400001");
    EXPECT_EQ(idRavex("NIMBO_VEN.ITEM_PEDIDO", "SEQUENCIAL_ITEM_PEDIDO", 1), "900001");
    EXPECT_EQ(idRavex("NIMBO_VEN.ITEM_PEDIDO", "SEQUENCIAL_ITEM_PEDIDO", 2), "900002");
    // The three columns together read F, E and API.
    EXPECT_EQ(value("SELECT SITUACAO_PEDIDO || SITUACAO_INTEGRACAO || NOME_ARQUIVO"
                    " FROM NIMBO_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = 1")
                  .asString(),
              "FEAPI");

    // What the service received.
    EXPECT_EQ(body("/grupo-referencia"), net::Json({{"nome", "SUPERMERCADO"}}));
    const net::Json ponto = body("/ponto-referencia");
    EXPECT_EQ(ponto["codigo"], "100");
    EXPECT_EQ(ponto["tipoPessoa"], "F");
    EXPECT_EQ(ponto["cnPjCpf"], "12.345.678/0001-90");
    EXPECT_EQ(ponto["endereco"], "RUA DAS FLORES, 120");
    EXPECT_EQ(ponto["bairro"], "CENTRO");
    EXPECT_EQ(ponto["cep"], "13010100");
    EXPECT_EQ(ponto["telefone"], "");
    EXPECT_EQ(ponto["latitude"], "0");
    EXPECT_EQ(ponto["grupoReferenciaId"], "1");
    // The first product request is product 20's, with its gross weight written with a comma.
    const net::Json produto = body("/produto");
    EXPECT_EQ(produto, net::Json({{"codigo", "P20"},
                                  {"descricao", "PRODUTO P20"},
                                  {"unidade", "CX"},
                                  {"pesoLiquido", "2"},
                                  {"pesoBruto", "2,5"}}));
    // The order's weight is the sum of its items' (3 and 4 units of 2 kg).
    EXPECT_EQ(body("/pedido"), net::Json({{"numero", "1"},
                                          {"estimativaEntrega", "2024-03-12T00:00:00.000Z"},
                                          {"dataPedido", "2024-03-10T00:00:00.000Z"},
                                          {"pesoBruto", "14.00"},
                                          {"pesoLiquido", "14.00"},
                                          {"valorPedido", "66,5"},
                                          {"observacoes", "ENTREGAR PELA MANHA"},
                                          {"unidadeId", "101"},
                                          {"pontoReferenciaId", "1"}}));
    // Each item carries its quantity and unit price with a point. The order's value above, 3 ×
    // 12.5 + 4 × 7.25 = 66.5, is written with a comma.
    EXPECT_EQ(body("/pedido/400001/item", 0),
              net::Json({{"quantidade", "3"}, {"valorUnitario", "12.5"}, {"produtoId", "1"}}));
    EXPECT_EQ(body("/pedido/400001/item", 1),
              net::Json({{"quantidade", "4"}, {"valorUnitario", "7.25"}, {"produtoId", "2"}}));
    // Every call except the login uses the bearer token.
    for (const auto& req : requests()) {
        if (req.path != "/ravex/api/v1/token") {
            EXPECT_EQ(req.authScheme, "Bearer") << req.path;
        }
    }

    // One row per call, each concluded, none with a secret.
    const std::vector<LogRow> rows = logRows();
    // The log has one concluded row per call, the token's first, and the password appears in
    // neither body.
    std::vector<std::string> identificadores;
    for (const LogRow& row : rows) {
        identificadores.push_back(row.identificador);
        EXPECT_EQ(row.situacao, "Integração Concluida");
        EXPECT_EQ(row.retorno.find(kSenha), std::string::npos);
        EXPECT_EQ(row.envio.find(kSenha), std::string::npos);
    }
    EXPECT_EQ(identificadores,
              (std::vector<std::string>{
                  "Atualização Token INCLUSÃO",
                  "Confirmação de Envio do Grupo de Referência Concluído "
                  "INCLUSÃO",
                  "Envio de Ponto de Referência Concluído INCLUSÃO",
                  "Envio de Produto Concluído INCLUSÃO", "Envio de Produto Concluído INCLUSÃO",
                  "Confirmação de Envio do Pedido Concluído INCLUSÃO",
                  "Confirmação de Envio de Itens do Pedido Concluído INCLUSÃO",
                  "Confirmação de Envio de Itens do Pedido Concluído "
                  "INCLUSÃO"}));
    // Product rows are keyed by the product sequence, the order row by its Ravex id and item rows
    // by the item sequence.
    EXPECT_EQ(rows[3].chave, "20");
    EXPECT_EQ(rows[5].chave, "400001");
    EXPECT_EQ(rows[6].chave, "1");
}

TEST_P(EnviaPedidoTest, WhatRavexKnowsIsSkippedAndAnExportedOrderStaysAsItIs) {
    // After a full run, clearing the item ids and the export row leaves only the items unknown.
    // The second run sends them under the stored order id 400001 and recreates the export row.
    ASSERT_TRUE(envia().ok()) << lines.all();
    // The items lost their ids (and the order its mark): only the items go again, under the
    // order's id.
    exec("UPDATE NIMBO_VEN.ITEM_PEDIDO SET ID_INTEGRACAO_RAVEX = NULL");
    exec("DELETE FROM NIMBO_VEN.PEDIDO_INTEGRACAO");
    services.control("ravex").clearLog();
    lines.lines.clear();
    ASSERT_TRUE(envia().ok()) << lines.all();
    std::vector<std::string> paths;
    for (const auto& req : requests()) paths.push_back(req.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/ravex/api/v1/pedido/400001/item",
                                               "/ravex/api/v1/pedido/400001/item"}));
    EXPECT_TRUE(exported());

    // Everything known and the order exported: no call, the row unchanged, the success line.
    exec("UPDATE NIMBO_VEN.PEDIDO_INTEGRACAO SET NOME_ARQUIVO = 'ANTES'");
    services.control("ravex").clearLog();
    lines.lines.clear();
    ASSERT_TRUE(envia().ok()) << lines.all();
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(lines.lines, (std::vector<std::pair<std::string, LineColour>>{
                               {"Pedido integrado com sucesso...", LineColour::Green}}));
    EXPECT_EQ(value("SELECT NOME_ARQUIVO FROM NIMBO_VEN.PEDIDO_INTEGRACAO").asString(), "ANTES");

    // A row that says otherwise is set to "E".
    exec("UPDATE NIMBO_VEN.PEDIDO_INTEGRACAO SET SITUACAO_INTEGRACAO = 'P'");
    ASSERT_TRUE(envia().ok());
    EXPECT_TRUE(exported());
}

TEST_P(EnviaPedidoTest, ARefusedProductEndsTheOperationWithItsRedLine) {
    // A 422 on product 20 stops the operation without the abort handler, leaving no Operation
    // aborted line and no log row for the refusal. The session keeps the pending identifier, the
    // status and the body it sent.
    twin().refuse("produto",
                  {.status = 422, .body = R"({"success":false,"message":"Unidade inválida"})"});
    MonitoringSession s(database(), lines, options());
    s.FormShow();
    const auto r = monitoring::enviaPedido(s, 1, 1);
    EXPECT_FALSE(r.concluida);
    EXPECT_EQ(lines.of(LineColour::Red),
              std::vector<std::string>{
                  "Atenção! Falha no Envio do Produto - {\"success\":false,\"message\":\"Unidade "
                  "inválida\"}, verifique no console de integração"});
    // No abort: the operation simply stops, leaving the pending record and no log row.
    EXPECT_TRUE(lines.of(LineColour::Black).back() == "Enviando Produto: 20") << lines.all();
    EXPECT_EQ(s.vIdentificador, "Envio de Produto Pendente");
    EXPECT_EQ(s.vStatusCode, 422);
    EXPECT_NE(s.vJsonEnvio.find("\"codigo\":\"P20\""), std::string::npos);
    EXPECT_EQ(logRows().back().identificador, "Envio de Ponto de Referência Concluído INCLUSÃO");
    EXPECT_TRUE(requestsTo("/pedido").empty());
    EXPECT_EQ(idRavex("NIMBO_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", 20), "");
    EXPECT_FALSE(exported());
}

TEST_P(EnviaPedidoTest, ARefusedItemEndsSilentlyAndTheNextRunSendsWhatIsLeft) {
    // The item answer has status 200 but success false, and the operation stops after item 1
    // without a red line.
    twin().refuse("item", {.status = 200, .body = R"({"success":false,"message":"Estoque"})"});
    const auto r = envia();
    EXPECT_FALSE(r.concluida);
    EXPECT_TRUE(lines.of(LineColour::Red).empty()) << lines.all();
    EXPECT_EQ(lines.lines.back(),
              (std::pair<std::string, LineColour>{"Enviando Item: 1", LineColour::Black}));
    EXPECT_EQ(requestsTo("/pedido/400001/item").size(), 1u);
    EXPECT_FALSE(exported());

    lines.lines.clear();
    ASSERT_TRUE(envia().ok()) << lines.all();
    // The second run sends item 1 again and then item 2, three item calls in all, and marks the
    // order exported.
    EXPECT_EQ(requestsTo("/pedido/400001/item").size(), 3u);
    EXPECT_TRUE(exported());
}

// Every form of failure on the order call gives the same red line with the raw answer and the
// status received. This includes a non-JSON body, a JSON array and success given as the string
// false.
TEST_P(EnviaPedidoTest, OrderCallFailuresShowTheServiceAnswer) {
    const struct {
        const char* name;
        fake::RavexTwin::Refusal refusal;
        int status;
        const char* answer;
    } cases[] = {
        {"4xx",
         {.status = 409, .body = R"({"success":false,"message":"Duplicado"})"},
         409,
         R"({"success":false,"message":"Duplicado"})"},
        {"5xx",
         {.status = 502, .body = "Bad Gateway", .contentType = "text/plain"},
         502,
         "Bad Gateway"},
        {"não JSON", {.status = 200, .body = "OK", .contentType = "text/plain"}, 200, "OK"},
        {"JSON que não é objeto", {.status = 200, .body = "[1, 2]"}, 200, "[1, 2]"},
        {"sucesso falso",
         {.status = 200, .body = R"({"success":"false","data":5})"},
         200,
         R"({"success":"false","data":5})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restoreSettings();
        // The three updates make the steps before the order send again in each case.
        exec("UPDATE NIMBO_FIN.TIPO_CLIENTE SET ID_INTEGRACAO_RAVEX = NULL");
        exec("UPDATE NIMBO_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = NULL");
        exec("UPDATE NIMBO_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = NULL");
        twin().refuse("pedido", c.refusal);
        MonitoringSession s(database(), lines, options());
        s.FormShow();
        EXPECT_FALSE(monitoring::enviaPedido(s, 1, 1).concluida);
        EXPECT_EQ(lines.of(LineColour::Red),
                  std::vector<std::string>{std::string("Atenção! Falha no Envio do Pedido - ") +
                                           c.answer + ", verique no console de integração"});
        EXPECT_EQ(s.vStatusCode, c.status);
        EXPECT_EQ(s.vIdentificador, "Envio de Pedido Pendente");
        EXPECT_TRUE(value("SELECT ID_INTEGRACAO_RAVEX FROM NIMBO_VEN.PEDIDO").isNull());
        EXPECT_TRUE(requestsTo("/pedido/400001/item").empty());
        EXPECT_FALSE(exported());
    }
}

TEST_P(EnviaPedidoTest, AStrictCallThatFailsAbortsAndTheHandlerLogsThePendingRecord) {
    // A 500 on the customer type aborts the operation. The handler logs a server-pending row
    // holding what was sent and what was answered, and the customer is never sent.
    twin().refuse("grupo-referencia", {.status = 500, .body = R"({"erro":"falhou"})"});
    MonitoringSession s(database(), lines, options());
    s.FormShow();
    EXPECT_FALSE(monitoring::enviaPedido(s, 1, 1).concluida);
    EXPECT_EQ(lines.of(LineColour::Red),
              std::vector<std::string>{"Atenção! Falha no Envio do Grupo de Referência - "
                                       "{\"erro\":\"falhou\"}, verifique no console de "
                                       "integração"});
    EXPECT_EQ(lines.lines.back(),
              (std::pair<std::string, LineColour>{"Operation aborted", LineColour::Black}));
    const LogRow pending = logRows().back();
    EXPECT_EQ(pending.recurso, "enviarGrupoReferencia");
    EXPECT_EQ(pending.identificador, "Envio de Grupo de Referência Pendente INCLUSÃO");
    EXPECT_EQ(pending.situacao, "Integração Pendente (Servidor)");
    EXPECT_EQ(pending.resolve, 1);
    EXPECT_EQ(pending.retorno, "{\"erro\":\"falhou\"}");
    EXPECT_EQ(pending.envio, "{\"nome\":\"SUPERMERCADO\"}");
    EXPECT_TRUE(requestsTo("/ponto-referencia").empty());

    // A resource missing from the registry: its red line, and the abort.
    restoreSettings();
    // Without the resource in the registry, the operation stops before calling, with status 999
    // and Recurso Pendente.
    exec("DELETE FROM NIMBO_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'enviarGrupoReferencia'");
    MonitoringSession t(database(), lines, options());
    t.FormShow();
    EXPECT_FALSE(monitoring::enviaPedido(t, 1, 1).concluida);
    EXPECT_EQ(lines.of(LineColour::Red),
              std::vector<std::string>{"Atenção, recurso enviarGrupoReferencia não parametrizado "
                                       "na API 1, verifique no console de Integração."});
    EXPECT_EQ(t.vStatusCode, 999);
    EXPECT_EQ(t.vIdentificador, "Recurso Pendente");
}

TEST_P(EnviaPedidoTest, AnOrderOfAnotherCompanyIsNotSent) {
    // Order 1 belongs to company 1, so under company 2 it is not found, after the login.
    const auto r = monitoring::enviaPedido(database(), 2, 1, lines, options());
    EXPECT_FALSE(r.concluida);
    EXPECT_TRUE(lines.has("Pedido 1 não encontrado na empresa 2.", LineColour::Black))
        << lines.all();
    EXPECT_EQ(requests().size(), 1u);  // the login only
}

// Orders go to Ravex only: under the other letters the operation stops, with its reason in the
// lines and the pending record, after the sign-in and before any order call.
TEST_P(EnviaPedidoTest, OtherLettersThanRavexSendNoOrder) {
    // For letters P and T the sign-in runs and then the operation stops; the P login is one
    // request and the T login none.
    const struct {
        const char* letra;
        const char* parametros;
        size_t pedidosAoServico;  // the JSON login asks for a token; Basic asks nothing
    } cases[] = {
        {"P", "LAYOUT_INTEGRACAO = 'P', ID_API_CARGA_PATHFIND = 1", 1},
        {"T", "LAYOUT_INTEGRACAO = 'T', ID_API_CARGA_TRAFEGUS = 1, CODIGO_PGR_PADRAO = 'PGR-1'", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letra);
        restoreSettings();
        exec(std::string("UPDATE NIMBO_VEN.PARAMETROS SET ") + c.parametros);
        // DOMINIO is set as in the P sign-in test.
        setRegistry("DOMINIO", "1001");
        const auto r = envia();
        EXPECT_FALSE(r.concluida);
        EXPECT_TRUE(
            lines.has("O envio de pedidos só está disponível na integração Ravex "
                      "(layout X).",
                      LineColour::Black))
            << lines.all();
        EXPECT_EQ(requests().size(), c.pedidosAoServico);
        EXPECT_TRUE(value("SELECT ID_INTEGRACAO_RAVEX FROM NIMBO_VEN.PEDIDO").isNull());
        EXPECT_FALSE(exported());
    }
}

TEST_P(EnviaPedidoTest, TwoWorkstationsSendingTheSameOrderEndWithOneExportRow) {
    // A batch run and a person at the window send the same order at once, each on its own
    // connection.
    auto other = testDatabase().openDatabase();
    RecordedLines otherLines;
    monitoring::ResultadoOperacao a, b;
    // b runs on its own thread and connection while a runs here, and both results are read only
    // after join.
    std::thread t([&] { b = monitoring::enviaPedido(*other, 1, 1, otherLines, options()); });
    a = envia();
    t.join();
    EXPECT_TRUE(a.ok()) << lines.all();
    EXPECT_TRUE(b.ok()) << otherLines.all();
    // Both runs succeed, yet they leave a single export row, marked E.
    EXPECT_EQ(value("SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO_INTEGRACAO").asDouble(), 1);
    EXPECT_TRUE(exported());
    // The service kept one order (a repeated order number answers with the same id).
    EXPECT_EQ(twin().state()["pedidos"].size(), 1u);
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(EnviaPedidoTest);

}  // namespace
}  // namespace nimbo::test
