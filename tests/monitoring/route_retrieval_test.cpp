// "Processa Retorno": the routes Ravex planned become return records and manifests with
// their orders, each route whole; the window of the next retrieval moves only when a run
// processed every route.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "monitoring/integration_registry.h"
#include "monitoring/monitoring_operations.h"
#include "monitoring/route_calls.h"
#include "monitoring_fixture.h"

namespace nimbo::test {
namespace {

using monitoring::LineColour;
using Route = fake::RavexTwin::Route;

// Fixture shared by the tests below: each test puts routes on the Ravex twin, runs the retrieval
// for company 1 and reads back the return records, manifests, return-order rows, order links,
// shown lines, log rows and the "obterRotas" pointer. The suite runs on both backends.
class RouteRetrievalTest : public MonitoringTest {
  protected:
    // The last retrieval ran yesterday at 8:00; the routes of the window are dated today.
    const DateTime ponteiro = DateTime::fromYmd(2024, 3, 11, 8, 0, 0);
    // Date of every route meant to fall inside the window: 14:00 on 11 March lies between the
    // pointer (08:00 on the 11th) and a day later (08:00 on the 12th), the bounds the first test
    // checks.
    static constexpr const char* kDia = "2024-03-11T14:00:00.000Z";

    void SetUp() override {
        MonitoringTest::SetUp();
        // A skipped backend gets no orders and no pointer.
        if (IsSkipped()) return;
        // Orders 2 to 4 are added here. Order 1 is not, yet several tests attach it.
        for (double pedido : {2, 3, 4})
            orders().addOrder({.sequencial = pedido, .itens = {{.produto = "P10"}}});
        // Every test starts from this window start. The tests that expect the window to stay put
        // compare the stored pointer against textoPonteiro(ponteiro).
        setPointer("obterRotas", ponteiro);
    }

    // One "Processa Retorno" run on the fixture's own connection for company 1. Its lines land in
    // `lines`, so tests that run twice clear `lines` in between.
    monitoring::ResultadoOperacao retrieve() {
        return monitoring::processaRetorno(database(), 1, lines, options());
    }

    // First column of the query's first row, as an integer; used for the COUNT queries.
    long long count(const std::string& sql) { return value(sql).asInt(); }
    // Stored pointer text of a resource, compared with textoPonteiro of the expected DateTime.
    std::string pointerOf(const std::string& recurso) {
        return value(
                   "SELECT PONTEIRO_INTEGRACAO FROM NIMBO_MAT.INTEGRACAO_RECURSO"
                   " WHERE NOME_RECURSO = :N",
                   {{"N", recurso}})
            .asString();
    }
    // Manifest of each order (0 when it has none).
    double manifestOf(double pedido) {
        // A null SEQUENCIAL_ROMANEIO becomes 0. Manifest numbers are expected to be positive, so 0
        // reads as "on no manifest".
        const Value v =
            value("SELECT SEQUENCIAL_ROMANEIO FROM NIMBO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
                  {{"P", pedido}});
        return v.isNull() ? 0 : v.asDouble();
    }
    // Log rows as "resource: identifier", in logRows order, so a whole run's log can be compared
    // with one vector.
    std::vector<std::string> identifiers() {
        std::vector<std::string> out;
        for (const LogRow& r : logRows()) out.push_back(r.recurso + ": " + r.identificador);
        return out;
    }
    // Nothing of any route was stored.
    void expectNoImport() {
        // Neither return record, manifest, return-order row nor order link may exist. A stopped
        // route must leave none of the four.
        EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.ROMANEIO"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO IS NOT"
                        " NULL"),
                  0);
    }
};

// Trace of the stops of 58100: order 2 at 3, order 1 with no position, order 3 at 5. Order 1 takes
// 3 from the stop before it. 58101's only stop has no earlier stop, so order 4 gets 0. Distances
// become KM_FINAL in kilometres: 12500 gives 12.5 and 8030.5 gives 8.0305. Route 58102, dated 13
// March, lies past the window end of 12 March 08:00.
TEST_P(RouteRetrievalTest, EachRouteBecomesAManifestWithItsOrdersInLoadingOrder) {
    // A hyphen where the vehicle is registered with a blank; a null loading position; a
    // distance in metres.
    twin().addRoute({.id = "58100",
                     .placa = "GHI-8901",
                     .distanciaMetros = 12500,
                     .data = kDia,
                     .paradas = {{"2", 3}, {"1", std::nullopt}, {"3", 5}}});
    twin().addRoute({.id = "58101",
                     .placa = "DEF5G67",
                     .distanciaMetros = 8030.5,
                     .data = kDia,
                     .paradas = {{"4", std::nullopt}}});
    // A route outside the window is not asked for.
    twin().addRoute({.id = "58102",
                     .placa = "DEF5G67",
                     .distanciaMetros = 1000,
                     .data = "2024-03-13T09:00:00.000Z",
                     .paradas = {{"4", 1}}});

    // A complete run, so the window moves.
    const auto r = retrieve();
    ASSERT_TRUE(r.ok()) << lines.all();
    // Each route gives three lines, the last green with its id. Route 58102 gives none, since it
    // was never returned.
    const std::vector<std::pair<std::string, LineColour>> expected = {
        {"Localizando Rotas", LineColour::Black},
        {"Rotas Localizadas", LineColour::Black},
        {"Iniciando Roteirização", LineColour::Black},
        {"Localizando Ítens Rotas...", LineColour::Black},
        {"Roteirização id: 58100 concluída...", LineColour::Green},
        {"Iniciando Roteirização", LineColour::Black},
        {"Localizando Ítens Rotas...", LineColour::Black},
        {"Roteirização id: 58101 concluída...", LineColour::Green},
    };
    EXPECT_EQ(lines.lines, expected) << lines.all();

    // The window: from the pointer to a day later, UTC-marked.
    const auto asked = requestsTo("/rota");
    // One request to /rota covers the whole window.
    ASSERT_EQ(asked.size(), 1u);
    // The window is pointer to pointer plus one day, both ends carrying the ".000Z" suffix.
    const std::vector<std::pair<std::string, std::string>> window = {
        {"pDataFinal", "2024-03-12T08:00:00.000Z"}, {"pDataInicial", "2024-03-11T08:00:00.000Z"}};
    // Parameters are sorted so the check does not depend on the order they were sent in.
    auto params = asked[0].params;
    std::sort(params.begin(), params.end());
    EXPECT_EQ(params, window);
    // The routes request carries a Bearer token, obtained by the "Authenticate" call logged first
    // below.
    EXPECT_EQ(asked[0].authScheme, "Bearer");

    // Ordered by manifest number, so the rows are expected in processing order: 58100 first, then
    // 58101.
    data::Query m(database(),
                  "SELECT R.ID_INTEGRACAO_RAVEX, R.CODIGO_VEICULO, R.KM_FINAL,"
                  " R.CODIGO_MODALIDADE_FRETE, R.TIPO_TRANSPORTE, R.FRETE, R.LIBERADO,"
                  " R.LOCAL_EXPEDICAO, R.VALOR_PEDAGIO, T.NOME_ARQUIVO, T.SITUACAO,"
                  " R.SEQUENCIAL_ROMANEIO"
                  " FROM NIMBO_VEN.ROMANEIO R JOIN NIMBO_VEN.RETORNO_ROTEIRIZADOR T"
                  " ON T.ID_RETORNO_ROTEIRIZADOR = R.ID_RETORNO_ROTEIRIZADOR"
                  " ORDER BY R.SEQUENCIAL_ROMANEIO");
    // Open reads the first row; each m.next() moves on and m.eof() marks the end.
    m.open();
    struct Manifest {
        std::string ravex;
        double veiculo, km;
    };
    // Vehicle codes follow the plate: "GHI-8901" matches the vehicle registered as "GHI 8901"
    // (code 3) and DEF5G67 is code 2. km is metres / 1000.
    const Manifest manifests[] = {{"58100", 3, 12.5}, {"58101", 2, 8.0305}};
    std::vector<double> numbers;
    for (const Manifest& e : manifests) {
        ASSERT_FALSE(m.eof());
        EXPECT_EQ(m.field("ID_INTEGRACAO_RAVEX").asString(), e.ravex);
        EXPECT_EQ(m.field("CODIGO_VEICULO").asDouble(), e.veiculo);
        // DOUBLE_EQ because 8030.5 / 1000 need not be exact in binary.
        EXPECT_DOUBLE_EQ(m.field("KM_FINAL").asDouble(), e.km);
        // Every manifest from a route carries these fixed values, whatever the route.
        EXPECT_EQ(m.field("CODIGO_MODALIDADE_FRETE").asString(), "3");
        EXPECT_EQ(m.field("TIPO_TRANSPORTE").asString(), "PR");
        EXPECT_EQ(m.field("FRETE").asString(), "E");
        EXPECT_EQ(m.field("LIBERADO").asDouble(), 1);
        EXPECT_EQ(m.field("LOCAL_EXPEDICAO").asString(), "L");
        EXPECT_EQ(m.field("VALOR_PEDAGIO").asDouble(), 0);
        EXPECT_EQ(m.field("NOME_ARQUIVO").asString(), "Retorno Integração RAVEX");
        EXPECT_EQ(m.field("SITUACAO").asString(), "F");
        // Manifest numbers kept to check the order links below.
        numbers.push_back(m.field("SEQUENCIAL_ROMANEIO").asDouble());
        m.next();
    }
    // Only two manifests: the route outside the window left none.
    EXPECT_TRUE(m.eof());
    // One return record per stored route.
    EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR"), 2);

    // Orders attached with the plate as Ravex wrote it; the null position took the one
    // before it.
    data::Query p(database(),
                  "SELECT SEQUENCIAL_PEDIDO, PLACA, ORDEM_CARREGAMENTO"
                  " FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO ORDER BY SEQUENCIAL_PEDIDO");
    p.open();
    // Each row keeps the plate exactly as Ravex sent it ("GHI-8901", hyphen included), not as the
    // vehicle is registered.
    const std::tuple<double, std::string, double> attached[] = {
        {1, "GHI-8901", 3}, {2, "GHI-8901", 3}, {3, "GHI-8901", 5}, {4, "DEF5G67", 0}};
    for (const auto& [pedido, placa, ordem] : attached) {
        ASSERT_FALSE(p.eof());
        EXPECT_EQ(p.field(0).asDouble(), pedido);
        EXPECT_EQ(p.field(1).asString(), placa);
        EXPECT_EQ(p.field(2).asDouble(), ordem) << pedido;
        p.next();
    }
    // Orders 1 and 3 sit on 58100's manifest and order 4 on 58101's.
    EXPECT_EQ(manifestOf(1), numbers[0]);
    EXPECT_EQ(manifestOf(3), numbers[0]);
    EXPECT_EQ(manifestOf(4), numbers[1]);

    // One log row per attached order, then the closing row that moves the window.
    const std::vector<std::string> log = {
        "Authenticate: Atualização Token INCLUSÃO",
        "obterItensRota: Atualização de Ítens Rotas Concluído INCLUSÃO",
        "obterItensRota: Atualização de Ítens Rotas Concluído INCLUSÃO",
        "obterItensRota: Atualização de Ítens Rotas Concluído INCLUSÃO",
        "obterItensRota: Atualização de Ítens Rotas Concluído INCLUSÃO",
        "obterRotas: Rotas finalizada e Concluído INCLUSÃO"};
    // Four attached orders give four "obterItensRota" rows, between the token row and the closing
    // row.
    EXPECT_EQ(identifiers(), log);
    // The closing row's key is 58100, the first route of the window.
    EXPECT_EQ(logRows().back().chave, "58100");
    // A complete run moves the pointer to the fixture clock's now, not to the window end.
    EXPECT_EQ(pointerOf("obterRotas"), monitoring::textoPonteiro(agora.now()));
}

// No routes at all: the run still counts as complete.
TEST_P(RouteRetrievalTest, AnEmptyWindowStillMovesForward) {
    const auto r = retrieve();
    ASSERT_TRUE(r.ok()) << lines.all();
    // The only highlighted line is the "nothing available" notice.
    EXPECT_EQ(lines.of(LineColour::Highlight),
              std::vector<std::string>{"Nenhuma Roteirização Disponível..."});
    // No green lines, since no route was concluded.
    EXPECT_TRUE(lines.of(LineColour::Green).empty()) << lines.all();
    // Nothing is stored.
    expectNoImport();
    // The closing row is still written.
    EXPECT_EQ(identifiers().back(), "obterRotas: Rotas finalizada e Concluído INCLUSÃO");
    // The pointer moves just as after a full window.
    EXPECT_EQ(pointerOf("obterRotas"), monitoring::textoPonteiro(agora.now()));
}

// Route 58200 has four stops, and only order 1 passes the checks. The red lines follow the stop
// order: 2 (already on manifest 777), 3 (cancelled) and 99 (unknown). The run stops after this
// route, so 58201 is never asked for.
TEST_P(RouteRetrievalTest, RefusedOrdersAreSkippedAndTheRunStopsAfterTheirRoute) {
    // Order 2 is on a manifest already, 3 is cancelled, 99 is no order of the company.
    exec("INSERT INTO NIMBO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (777, 1)");
    // Links order 2 to manifest 777, the first refusal.
    exec("UPDATE NIMBO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 777 WHERE SEQUENCIAL_PEDIDO = 2");
    // 'C' marks order 3 cancelled, the second refusal.
    exec("UPDATE NIMBO_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 3");
    // Stop 99 names no order of company 1, the third refusal.
    twin().addRoute({.id = "58200",
                     .placa = "DEF5G67",
                     .distanciaMetros = 5000,
                     .data = kDia,
                     .paradas = {{"2", 1}, {"1", 2}, {"3", 3}, {"99", 4}}});
    // Second route, expected untouched because the run stops after 58200.
    twin().addRoute({.id = "58201",
                     .placa = "DEF5G67",
                     .distanciaMetros = 5000,
                     .data = kDia,
                     .paradas = {{"4", 1}}});

    // The result is read through concluida. Whether ok() holds is not checked.
    const auto r = retrieve();
    // A refused order makes the run incomplete even though its route was stored.
    EXPECT_FALSE(r.concluida);
    // The three refusals, in stop order.
    EXPECT_EQ(lines.of(LineColour::Red),
              (std::vector<std::string>{"Pedido já está vinculado a um romaneio",
                                        "Pedido cancelado", "Pedido não é da empresa corrente"}))
        << lines.all();
    // No route was concluded.
    EXPECT_TRUE(lines.of(LineColour::Green).empty()) << lines.all();

    // The route landed whole with the order that passed; the next route was not asked for.
    EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR"), 1);
    // Number of the one manifest stored, that of 58200.
    const double manifesto =
        value(
            "SELECT SEQUENCIAL_ROMANEIO FROM NIMBO_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX ="
            " '58200'")
            .asDouble();
    // Order 1, which passed, is on 58200's manifest.
    EXPECT_EQ(manifestOf(1), manifesto);
    // Order 2 keeps manifest 777: a refusal leaves the earlier link as it was.
    EXPECT_EQ(manifestOf(2), 777);
    // The cancelled order and the last route's order stay unattached.
    EXPECT_EQ(manifestOf(3), 0);
    EXPECT_EQ(manifestOf(4), 0);
    // Only order 1 got a return-order row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"), 1);
    // No items request for 58201.
    EXPECT_TRUE(requestsTo("/rota/58201/itens").empty());
    // Refusals are lines and log rows, not inconsistencies.
    EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"), 0);

    // One obterItensRota row per stop, in stop order. Refused stops log "Pendente". There is no
    // closing "obterRotas" row, so the pointer stays.
    const std::vector<std::string> log = {
        "Authenticate: Atualização Token INCLUSÃO",
        "obterItensRota: Atualização de Ítens Rotas Pendente INCLUSÃO",
        "obterItensRota: Atualização de Ítens Rotas Concluído INCLUSÃO",
        "obterItensRota: Atualização de Ítens Rotas Pendente INCLUSÃO",
        "obterItensRota: Atualização de Ítens Rotas Pendente INCLUSÃO"};
    EXPECT_EQ(identifiers(), log);
    // The same window is asked again next time.
    EXPECT_EQ(pointerOf("obterRotas"), monitoring::textoPonteiro(ponteiro));
}

// First run: 58700 is stored with order 1 only, because order 3 is cancelled, and the run stops.
// Second run, after order 3 is released: the same window returns, 58700's existing manifest and
// return record take order 3, and 58701 is stored.
TEST_P(RouteRetrievalTest, TheNextRunFillsTheManifestOfARouteThatStoppedEarly) {
    // Order 3 cancelled for the first run.
    exec("UPDATE NIMBO_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 3");
    twin().addRoute({.id = "58700",
                     .placa = "DEF5G67",
                     .distanciaMetros = 5000,
                     .data = kDia,
                     .paradas = {{"1", 1}, {"3", 2}}});
    twin().addRoute({.id = "58701",
                     .placa = "DEF5G67",
                     .distanciaMetros = 5000,
                     .data = kDia,
                     .paradas = {{"4", 1}}});
    // First run stops after route 58700.
    EXPECT_FALSE(retrieve().concluida);
    const double manifesto = manifestOf(1);
    // A positive number shows order 1 was attached by the first run.
    ASSERT_GT(manifesto, 0);

    // The order is released; the same window comes again.
    exec("UPDATE NIMBO_VEN.PEDIDO SET SITUACAO = 'L' WHERE SEQUENCIAL_PEDIDO = 3");
    // Cleared so the red-line check sees the second run only.
    lines.lines.clear();
    // Second run over the same window, now expected to complete.
    ASSERT_TRUE(retrieve().ok()) << lines.all();
    EXPECT_TRUE(lines.of(LineColour::Red).empty()) << lines.all();
    // The second run reuses the first manifest: orders 1 and 3 share it and no second manifest for
    // 58700 appears.
    EXPECT_EQ(manifestOf(1), manifesto);
    EXPECT_EQ(manifestOf(3), manifesto);
    // 58701, skipped before, is now stored.
    EXPECT_GT(manifestOf(4), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX = '58700'"),
              1);
    // Two return records: 58700's reused, plus 58701's.
    EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR"), 2);
    // Orders 1 and 3 point at the same return record.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT X.ID_RETORNO_ROTEIRIZADOR) FROM"
                    " NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO X WHERE X.SEQUENCIAL_PEDIDO IN (1, 3)"),
              1);
    // Pointer moves once the second run completes.
    EXPECT_EQ(pointerOf("obterRotas"), monitoring::textoPonteiro(agora.now()));
}

// A plate that matches no vehicle ends the run before anything of the route is stored. The
// inconsistency is kept in its own table.
TEST_P(RouteRetrievalTest, AnUnknownPlateIsStoredAsTheRoutesInconsistencyAndEndsTheRun) {
    twin().addRoute({.id = "58300",
                     .placa = "ZZZ-9999",
                     .distanciaMetros = 5000,
                     .data = kDia,
                     .paradas = {{"1", 1}}});
    const auto r = retrieve();
    // The run does not complete.
    EXPECT_FALSE(r.concluida);
    const auto red = lines.of(LineColour::Red);
    // Two red lines: the short notice, then the routes failure naming the plate.
    ASSERT_EQ(red.size(), 2u) << lines.all();
    EXPECT_EQ(red[0], "Atenção! Veículo não cadastrado, verifique no console de integração");
    EXPECT_EQ(red[1],
              "Atenção! Falha na Atualização de Rotas - Veículo não cadastrado: placa ZZZ-9999, "
              "verifique no console de integração");

    // The stored inconsistency: one row only.
    data::Query i(database(),
                  "SELECT SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, DESCRICAO_INCONSISTENCIA, PLACA,"
                  " CODIGO_EMPRESA FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS");
    i.open();
    ASSERT_FALSE(i.eof());
    // The inconsistency holds a manifest number above zero though no manifest row remains. It
    // holds order 0, the plate as sent and company 1.
    EXPECT_GT(i.field(0).asDouble(), 0);
    EXPECT_EQ(i.field(1).asDouble(), 0);
    EXPECT_EQ(i.field(2).asString(), "Veículo não cadastrado.");
    EXPECT_EQ(i.field(3).asString(), "ZZZ-9999");
    EXPECT_EQ(i.field(4).asDouble(), 1);
    i.next();
    EXPECT_TRUE(i.eof());
    // Nothing of the route was kept.
    expectNoImport();
    // The last log row is "Pendente" under "obterRotas", and no closing row follows.
    EXPECT_EQ(identifiers().back(), "obterRotas: Atualização de Rotas Pendente INCLUSÃO");
    // The window stays for the next run.
    EXPECT_EQ(pointerOf("obterRotas"), monitoring::textoPonteiro(ponteiro));
}

// Five failures of the twin, each run separately. Whether routes or items fail, nothing of the
// route is stored and the pointer stays.
TEST_P(RouteRetrievalTest, ServiceFailuresLeaveNothingOfTheRoute) {
    struct Case {
        const char* name;
        const char* resource;  // the twin's resource that misbehaves
        int status;
        const char* body;
        // Items failures show their own line, with the body verbatim, before the routes line.
        bool itemsLine;  // the items' failure line comes before the routes'
    };
    const Case cases[] = {
        {"routes refused", "rota", 500, R"({"success":false,"message":"indisponivel"})", false},
        {"routes not JSON", "rota", 200, "<html>erro</html>", false},
        {"routes without data", "rota", 200, R"({"success":true})", false},
        {"items not found", "itens", 404, R"({"success":false,"message":"rota"})", true},
        {"items an array", "itens", 200, "[1, 2]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the fixture's settings and the original pointer, so one case's
        // outcome does not reach the next.
        restoreSettings();
        setPointer("obterRotas", ponteiro);
        twin().addRoute({.id = "58400",
                         .placa = "DEF5G67",
                         .distanciaMetros = 5000,
                         .data = kDia,
                         .paradas = {{"1", 1}}});
        // Only the named resource answers with this status and body.
        twin().refuse(c.resource, {.status = c.status, .body = c.body});

        const auto r = retrieve();
        EXPECT_FALSE(r.concluida);
        const auto red = lines.of(LineColour::Red);
        // One red line when the routes call fails, two when the items call fails.
        ASSERT_EQ(red.size(), c.itemsLine ? 2u : 1u) << lines.all();
        if (c.itemsLine) {
            EXPECT_EQ(red[0], std::string("Atenção! Falha na Atualização de Ítens Rotas - ") +
                                  c.body + ", verifique no console de integração");
        }
        // rfind with position 0 tests that the line begins with the prefix. The rest of the line
        // depends on the case.
        EXPECT_EQ(red.back().rfind("Atenção! Falha na Atualização de Rotas - ", 0), 0u)
            << red.back();
        // The failure leaves nothing of the route.
        expectNoImport();
        // Logged against the resource read last, which moves no pointer.
        EXPECT_EQ(identifiers().back(), std::string(c.itemsLine ? "obterItensRota" : "obterRotas") +
                                            ": Atualização de Rotas Pendente INCLUSÃO");
        // The pointer stays after every failure case.
        EXPECT_EQ(pointerOf("obterRotas"), monitoring::textoPonteiro(ponteiro));
    }
}

// Full round trip. The vehicle and order 1 are sent to the twin, which plans a route from them.
// Retrieval must then put order 1 on a manifest with vehicle 1. A second run, after the clock
// moves on, asks a window starting at the new pointer and finds no route.
TEST_P(RouteRetrievalTest, SentOrdersComeBackAsPlannedRoutes) {
    // The vehicle and the order go to Ravex; the twin plans the order on the vehicle.
    ASSERT_TRUE(monitoring::enviaCarga(database(), 1, {1}, lines, options()).ok()) << lines.all();
    // Sends order 1, which the twin plans on that vehicle.
    ASSERT_TRUE(monitoring::enviaPedido(database(), 1, 1, lines, options()).ok()) << lines.all();
    // Cleared so only the retrieval's lines are checked.
    lines.lines.clear();
    // Retrieval of the route planned from the sent order.
    const auto r = retrieve();
    ASSERT_TRUE(r.ok()) << lines.all();
    EXPECT_EQ(value("SELECT CODIGO_VEICULO FROM NIMBO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R",
                    {{"R", manifestOf(1)}})
                  .asDouble(),
              1);
    // Asked again from the new pointer, the route does not come back.
    lines.lines.clear();
    // The clock moves forward before the second run.
    agora.set(agora.now() + 1.0 / 24);
    // Second run, asked from the pointer the first run stored.
    ASSERT_TRUE(retrieve().ok()) << lines.all();
    // The route does not come back.
    EXPECT_TRUE(lines.has("Nenhuma Roteirização Disponível...", LineColour::Highlight))
        << lines.all();
}

// Three threads, each on its own connection and own line recorder, run the same window at once. At
// least one must complete. Those that stop must still leave each of the four orders attached once,
// on the manifest its return-order row names.
TEST_P(RouteRetrievalTest, WorkstationsRetrievingAtOnceNeverAttachAnOrderTwice) {
    // Three workstations fetch the same window: Ravex gives each the same two routes.
    twin().addRoute({.id = "58600",
                     .placa = "DEF5G67",
                     .distanciaMetros = 1000,
                     .data = kDia,
                     .paradas = {{"1", 1}, {"2", 2}}});
    twin().addRoute({.id = "58601",
                     .placa = "GHI 8901",
                     .distanciaMetros = 1000,
                     .data = kDia,
                     .paradas = {{"3", 1}, {"4", 2}}});
    // Three runs at once.
    constexpr int kWorkstations = 3;
    // Counters are atomic because the threads write them concurrently.
    std::atomic<int> whole{0}, stopped{0};
    std::vector<std::thread> workstations;
    for (int w = 0; w < kWorkstations; ++w)
        workstations.emplace_back([&] {
            // A connection of its own per thread, as a separate workstation would have.
            auto db = testDatabase().openDatabase();
            RecordedLines own;
            // Company 1, same window for every thread.
            const auto r = monitoring::processaRetorno(*db, 1, own, options());
            (r.ok() ? whole : stopped)++;
        });
    for (auto& t : workstations) t.join();

    // At least one run completes; the rest may stop.
    EXPECT_GE(whole.load(), 1);
    // Every thread counted once.
    EXPECT_EQ(whole + stopped, kWorkstations);
    // Each order on one manifest, the one its return-order row names.
    EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"), 4);
    // Four rows for four distinct orders: no order attached twice.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT SEQUENCIAL_PEDIDO) FROM"
                    " NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"),
              4);
    // Each order's manifest matches the return record its row names.
    EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.PEDIDO P"
                    " JOIN NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO X"
                    " ON X.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
                    " JOIN NIMBO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"
                    " AND R.ID_RETORNO_ROTEIRIZADOR = X.ID_RETORNO_ROTEIRIZADOR"),
              4);
    // Every manifest stored has its return record.
    EXPECT_EQ(count("SELECT COUNT(*) FROM NIMBO_VEN.ROMANEIO R WHERE NOT EXISTS (SELECT 1 FROM"
                    " NIMBO_VEN.RETORNO_ROTEIRIZADOR T"
                    " WHERE T.ID_RETORNO_ROTEIRIZADOR = R.ID_RETORNO_ROTEIRIZADOR)"),
              0);
}

// Runs the suite on both backends.
NIMBO_INSTANTIATE_BOTH_BACKENDS(RouteRetrievalTest);

}  // namespace
}  // namespace nimbo::test
