// "Envia Carga": per vehicle, its type when Ravex does not know it, the carrier looked up by
// the owner's tax number, and the vehicle when it has no Ravex id.
#include <gtest/gtest.h>

#include "monitoring/monitoring_operations.h"
#include "monitoring_fixture.h"
#include "net/json.h"

namespace nimbo::test {
namespace {

using monitoring::LineColour;
using monitoring::MonitoringSession;
using Lines = std::vector<std::pair<std::string, LineColour>>;

class EnviaCargaTest : public MonitoringTest {
  protected:
    std::string id(const std::string& table, const std::string& key, double v) {
        // Reads one row's Ravex id as text, which is empty for a NULL, as owner 3 shows.
        return value("SELECT ID_INTEGRACAO_RAVEX FROM " + table + " WHERE " + key + " = :K",
                     {{"K", v}})
            .asString();
    }
};

TEST_P(EnviaCargaTest, ThreeVehiclesWithKnownAndUnknownIds) {
    // Company 1 with vehicles 1, 2 and 3, sent in that order, with one login for the whole run.
    const auto r = monitoring::enviaCarga(database(), 1, {1, 2, 3}, lines, options());
    ASSERT_TRUE(r.ok()) << lines.all();
    const Lines expected = {
        // 1: type, carrier and vehicle all new to Ravex.
        {"Enviando Tipo Veículo...", LineColour::Black},
        {"Tipo Veículo enviado com sucesso...", LineColour::Green},
        {"Localizando Transportadora...", LineColour::Black},
        {"Atualização Transportadora enviado com sucesso...", LineColour::Green},
        {"Enviando Veículo", LineColour::Black},
        {"Veículo enviado com sucesso...", LineColour::Green},
        // 2: everything known: the carrier lookup only.
        {"Localizando Transportadora...", LineColour::Black},
        {"Atualização Transportadora enviado com sucesso...", LineColour::Green},
        // 3: its type went with 1; its owner is a person Ravex does not know.
        {"Localizando Transportadora...", LineColour::Black},
        {"Transportadora não localizada", LineColour::Highlight},
        {"Enviando Veículo", LineColour::Black},
        {"Veículo enviado com sucesso...", LineColour::Green},
    };
    EXPECT_EQ(lines.lines, expected) << lines.all();
    EXPECT_EQ(requestsTo("/token").size(), 1u);

    // Type 1 got Ravex id 1. Owners 1 and 2 took the carrier ids their lookups found and owner 3
    // none; vehicle 2 kept its id 8802, while vehicles 1 and 3 got ids 1 and 2 in sending order.
    EXPECT_EQ(id("NIMBO_FRO.TIPO_FROTA", "CODIGO_TIPO_FROTA", 1), "1");
    EXPECT_EQ(id("NIMBO_FRO.PROPRIETARIO", "CODIGO_PROPRIETARIO", 1), "7001");
    EXPECT_EQ(id("NIMBO_FRO.PROPRIETARIO", "CODIGO_PROPRIETARIO", 2), "7777");
    EXPECT_EQ(id("NIMBO_FRO.PROPRIETARIO", "CODIGO_PROPRIETARIO", 3), "");
    EXPECT_EQ(id("NIMBO_FRO.EQUIPAMENTO", "CODIGO_EQUIPAMENTO", 1), "1");
    EXPECT_EQ(id("NIMBO_FRO.EQUIPAMENTO", "CODIGO_EQUIPAMENTO", 2), "8802");
    EXPECT_EQ(id("NIMBO_FRO.EQUIPAMENTO", "CODIGO_EQUIPAMENTO", 3), "2");

    // The tax number travels as one path segment.
    const auto lookups = requestsTo("/transportadora/12.345.678/0001-90");
    ASSERT_EQ(lookups.size(), 1u);
    // The slash of the tax number is sent as %2F in the target, so the request has a single
    // segment where the decoded path shows the slash.
    EXPECT_EQ(lookups[0].target, "/ravex/api/v1/transportadora/12.345.678%2F0001-90");

    // The type body writes decimals with a comma, while the vehicle body below uses a point; both
    // forms are pinned.
    EXPECT_EQ(net::parseJson(requestsTo("/tipo-veiculo").at(0).body),
              net::Json({{"nome", "TRANSPORTES UM LTDA"},
                         {"peso", "30,5"},
                         {"cubagem", "6000"},
                         {"tara", "4300,5"},
                         {"descricao", ""},
                         {"ehCavalo", false}}));
    const auto vehicles = requestsTo("/veiculo");
    ASSERT_EQ(vehicles.size(), 2u);
    // The vehicle goes with the carrier id the lookup just stored.
    EXPECT_EQ(net::parseJson(vehicles[0].body), net::Json({{"transportadoraId", "7001"},
                                                           {"tipoVeiculoId", "1"},
                                                           {"frota", "FR-1"},
                                                           {"placa", "ABC-1234"},
                                                           {"peso", "28.5"},
                                                           {"cubagem", "5800"},
                                                           {"tara", "4300.5"},
                                                           {"eixos", "2"},
                                                           {"spot", false},
                                                           {"estrangeiro", false}}));
    // Vehicle 3 went with an empty carrier id because its lookup found nothing.
    EXPECT_EQ(net::parseJson(vehicles[1].body)["transportadoraId"], "");
    EXPECT_EQ(net::parseJson(vehicles[1].body)["placa"], "GHI 8901");

    const std::vector<LogRow> rows = logRows();
    // The lookup for owner 3 found nothing and left no row, so vehicle 3 adds only its vehicle
    // row. The type and vehicle rows are keyed by their ERP codes (type 1, vehicle 3), and the
    // carrier row names the carrier id.
    ASSERT_EQ(rows.size(), 6u);  // token, type, carrier, vehicle, carrier, vehicle
    EXPECT_EQ(rows[1].chave, "1");
    EXPECT_EQ(rows[2].identificador, "7001 INCLUSÃO");
    EXPECT_EQ(rows[2].chave, "1");
    EXPECT_EQ(rows[3].identificador, "1 INCLUSÃO");
    EXPECT_EQ(rows[5].chave, "3");
}

TEST_P(EnviaCargaTest, AnOwnerWithoutTaxNumberIsNotLookedUp) {
    // With no tax number there is nothing to look up: no carrier request and no carrier lines.
    exec("UPDATE NIMBO_FRO.PROPRIETARIO SET CNPJ_CPF = NULL WHERE CODIGO_PROPRIETARIO = 3");
    const auto r = monitoring::enviaCarga(database(), 1, {3}, lines, options());
    ASSERT_TRUE(r.ok()) << lines.all();
    for (const auto& req : requests())
        EXPECT_EQ(req.path.find("transportadora"), std::string::npos);
    EXPECT_EQ(lines.lines, (Lines{{"Enviando Tipo Veículo...", LineColour::Black},
                                  {"Tipo Veículo enviado com sucesso...", LineColour::Green},
                                  {"Enviando Veículo", LineColour::Black},
                                  {"Veículo enviado com sucesso...", LineColour::Green}}));
}

// Each case refuses one resource. The type and vehicle 1 lose their ids, so vehicle 1 runs all
// three steps and the refusal ends it there; vehicle 2, already fully known, still does its
// lookup.
TEST_P(EnviaCargaTest, EachStepRefusedEndsTheVehicleWithItsLineAndTheNextOneStillRuns) {
    const struct {
        const char* resource;
        int status;
        const char* red;
        const char* pendente;
    } cases[] = {
        {"tipo-veiculo", 400, "Atenção! Falha no Envio do Tipo Veículo - ",
         "Envio de Tipo Veículo Pendente"},
        // A lookup the service could not answer is no "not found".
        {"transportadora", 500, "Atenção! Falha na Consulta da Transportadora - ",
         "Consulta de Transportadora Pendente"},
        {"veiculo", 400, "Atenção! Falha no Envio do Veículo - ", "Envio de Veículo Pendente"},
    };
    const std::string answer = R"({"success":false,"message":"recusado"})";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resource);
        restoreSettings();
        exec(
            "UPDATE NIMBO_FRO.TIPO_FROTA SET ID_INTEGRACAO_RAVEX = NULL WHERE"
            " CODIGO_TIPO_FROTA = 1");
        exec(
            "UPDATE NIMBO_FRO.EQUIPAMENTO SET ID_INTEGRACAO_RAVEX = NULL WHERE"
            " CODIGO_EQUIPAMENTO = 1");
        // The answer body is echoed both into the red line and into the pending log row.
        twin().refuse(c.resource, {.status = c.status, .body = answer});
        MonitoringSession s(database(), lines, options());
        s.FormShow();
        const auto r = monitoring::enviaCarga(s, 1, {1, 2});
        EXPECT_FALSE(r.concluida);
        EXPECT_EQ(lines.of(LineColour::Red),
                  std::vector<std::string>{std::string(c.red) + answer +
                                           ", verifique no console de integração"});
        // The abort ends vehicle 1 through the handler, which logs the pending record.
        EXPECT_TRUE(lines.has("Operation aborted", LineColour::Black)) << lines.all();
        bool logged = false;
        for (const LogRow& row : logRows())
            logged |=
                row.identificador == std::string(c.pendente) + " INCLUSÃO" && row.retorno == answer;
        EXPECT_TRUE(logged);
        // Vehicle 1 was never stored, whichever step was refused.
        EXPECT_EQ(id("NIMBO_FRO.EQUIPAMENTO", "CODIGO_EQUIPAMENTO", 1), "");
        // Vehicle 2 still ran: its carrier was looked up.
        EXPECT_EQ(lines.lines.back(),
                  (std::pair<std::string, LineColour>{
                      "Atualização Transportadora enviado com sucesso...", LineColour::Green}));
    }
}

TEST_P(EnviaCargaTest, AVehicleThatDoesNotExistIsReported) {
    // An unknown vehicle code ends the run unconcluded, with a black line naming it.
    const auto r = monitoring::enviaCarga(database(), 1, {99}, lines, options());
    EXPECT_FALSE(r.concluida);
    EXPECT_TRUE(lines.has("Veículo 99 não encontrado.", LineColour::Black)) << lines.all();
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(EnviaCargaTest);

}  // namespace
}  // namespace nimbo::test
