/*
 * Builds the database and fake-service state every monitoring test starts from, and gives tests
 * ways to inspect what an operation left behind. SetUp runs the backend's own setup, starts the
 * fake services, seeds company 1 with a customer, two products and a valued order, then calls
 * restoreSettings to point the integration registry at the Ravex twin, and last inserts fleet
 * types, owners and vehicles. restoreSettings can be called again mid-test: it rewrites settings,
 * empties the log, resets the twin and clears recorded lines, but leaves orders and vehicles as
 * they are. TearDown stops the services before freeing the order fixture and the backend.
 */
#include "monitoring_fixture.h"

#include <sstream>

#include "monitoring/integration_registry.h"

namespace nimbo::test {

using monitoring::LineColour;

// Texts of the lines shown in colour cor, in the order they were recorded.
std::vector<std::string> RecordedLines::of(LineColour cor) const {
    std::vector<std::string> out;
    for (const auto& [t, c] : lines)
        if (c == cor) out.push_back(t);
    return out;
}

bool RecordedLines::has(const std::string& texto, LineColour cor) const {
    for (const auto& [t, c] : lines)
        if (t == texto && c == cor) return true;
    return false;
}

std::string RecordedLines::all() const {
    std::ostringstream os;
    // Each line becomes its colour word in brackets, a space, then its text.
    for (const auto& [t, c] : lines) os << '[' << monitoring::colourWord(c) << "] " << t << '\n';
    return os.str();
}

void MonitoringTest::SetUp() {
    BothBackends::SetUp();
    // A skipped backend stops setup here, so no services start and nothing is seeded.
    if (IsSkipped()) return;
    // Started before restoreSettings, which needs baseUrl() for the registry URL and the twin to
    // reset.
    services.start();
    orders_ = std::make_unique<OrderFixture>(database());
    OrderFixture& fx = *orders_;
    fx.addCompany({.layout = 4.0});
    fx.addState("SP", "SAO PAULO");
    fx.addRepresentative(1, "REPRESENTANTE UM");
    fx.addCategory(1);
    fx.addCustomerType(1, "SUPERMERCADO");
    fx.addRegion(1, "REGIAO NORTE");
    fx.addCustomer({});
    fx.addProduct({.sequencial = 10, .codigo = "P10"});
    fx.addProduct({.sequencial = 20, .codigo = "P20"});
    // No WHERE clause, so both P10 and P20 get the unit and gross weight.
    exec("UPDATE NIMBO_VEN.PRODUTO SET UNIDADE_MEDIDA_INDEA = 'CX', PESO_BRUTO = 2.5");
    fx.addOrder({.sequencial = 1,
                 .observacao = "ENTREGAR PELA MANHA",
                 .itens = {{.produto = "P20", .quantidade = 3.0, .valorUnitario = 12.5},
                           {.produto = "P10", .quantidade = 4.0, .valorUnitario = 7.25}}});
    // 3 × 12.5 + 4 × 7.25 = 37.5 + 29 = 66.5, the total of the two items.
    exec("UPDATE NIMBO_VEN.PEDIDO SET VALOR = 66.5 WHERE SEQUENCIAL_PEDIDO = 1");
    // Id 1 is the registry that ID_API_RAVEX and every resource row refer to.
    exec("INSERT INTO NIMBO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME) VALUES (1, 'RAVEX 2.0')");
    // Must follow the INTEGRACAO_API insert, since it updates that row.
    restoreSettings();

    // Type 1 has no Ravex id; type 2 carries '31'.
    exec(
        "INSERT INTO NIMBO_FRO.TIPO_FROTA (CODIGO_TIPO_FROTA, DESCRICAO, CAPACIDADE_M3,"
        " CAPACIDADE_KG) VALUES (1, 'TOCO REFRIGERADO', 30.5, 6000)");
    exec(
        "INSERT INTO NIMBO_FRO.TIPO_FROTA (CODIGO_TIPO_FROTA, DESCRICAO, CAPACIDADE_M3,"
        " CAPACIDADE_KG, ID_INTEGRACAO_RAVEX) VALUES (2, 'TRUCK', 45, 12000, '31')");
    exec(
        "INSERT INTO NIMBO_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO, CNPJ_CPF)"
        " VALUES (1, 'TRANSPORTES UM LTDA', '12.345.678/0001-90')");
    // Owner 2's CNPJ digits, 98765432000110, are the carrier the twin is told it knows, with id
    // 7777.
    exec(
        "INSERT INTO NIMBO_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO, CNPJ_CPF,"
        " ID_INTEGRACAO_RAVEX) VALUES (2, 'TRANSPORTES DOIS LTDA', '98.765.432/0001-10', '7777')");
    exec(
        "INSERT INTO NIMBO_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO, CNPJ_CPF)"
        " VALUES (3, 'JOSE DA SILVA', '123.456.789-09')");
    const struct {
        int codigo, tipo, dono;
        const char* placa;
        const char* rodado;
        double tara;
        Value idRavex;
    } veiculos[] = {
        {1, 1, 1, "ABC-1234", "05", 4300.5, Value()},
        {2, 2, 2, "DEF5G67", "01", 6900, Value("8802")},
        {3, 1, 3, "GHI 8901", "02", 4100, Value()},
    };
    // Every vehicle gets the same capacities; the patrimony number is "FR-" plus the code, e.g.
    // "FR-2", and an empty Value binds NULL for vehicles 1 and 3.
    for (const auto& v : veiculos)
        exec(
            "INSERT INTO NIMBO_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO,"
            " NUMERO_PATRIMONIO, CODIGO_PROPRIETARIO, CODIGO_TIPO_FROTA, CAPACIDADE_M3,"
            " CAPACIDADE_KG, TARA_KG, TIPO_RODADO, ID_INTEGRACAO_RAVEX)"
            " VALUES (:C, :PLACA, 'A', :FROTA, :DONO, :TIPO, 28.5, 5800, :TARA, :RODADO, :ID)",
            {{"C", v.codigo},
             {"PLACA", v.placa},
             {"FROTA", "FR-" + std::to_string(v.codigo)},
             {"DONO", v.dono},
             {"TIPO", v.tipo},
             {"TARA", v.tara},
             {"RODADO", v.rodado},
             {"ID", v.idRavex}});
}

void MonitoringTest::restoreSettings() {
    exec(
        "UPDATE NIMBO_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'X', ID_API_RAVEX = 1,"
        " ID_EMPRESA_RAVEX = '101', ID_EMBARCADOR_RAVEX = '55', FRETE_PADRAO = '3',"
        " ID_API_CARGA_PATHFIND = NULL, ID_API_CARGA_TRAFEGUS = NULL, CODIGO_PGR_PADRAO = NULL"
        " WHERE CODIGO_EMPRESA = 1");
    // No WHERE clause: every registry row is rewritten.
    exec(
        "UPDATE NIMBO_MAT.INTEGRACAO_API SET URL = :URL, USUARIO = :USUARIO, SENHA = :SENHA,"
        " DOMINIO = NULL, TOKEN = NULL",
        {{"URL", services.baseUrl() + "/ravex"}, {"USUARIO", kUsuario}, {"SENHA", kSenha}});
    // The log is emptied before the resources its rows join to.
    exec("DELETE FROM NIMBO_MAT.INTEGRACAO_LOG");
    exec("DELETE FROM NIMBO_MAT.INTEGRACAO_RECURSO");
    const std::pair<const char*, const char*> recursos[] = {
        {"Authenticate", "/api/v1/token"},
        {"enviarTipoVeiculo", "/api/v1/tipo-veiculo"},
        {"localizarTransportadora", "/api/v1/transportadora/"},
        {"enviarVeiculo", "/api/v1/veiculo"},
        {"enviarGrupoReferencia", "/api/v1/grupo-referencia"},
        {"enviarPontoReferencia", "/api/v1/ponto-referencia"},
        {"enviarProdutos", "/api/v1/produto"},
        {"enviarPedido", "/api/v1/pedido"},
        {"enviarItensPedido", "/api/v1/pedido/:id_pedido/item"},
        {"obterRotas", "/api/v1/rota?"},
        {"obterItensRota", "/api/v1/rota/:id_rota/itens"},
    };
    // Ids run 1 to 11 in array order, so Authenticate gets 1.
    int id = 0;
    for (const auto& [nome, caminho] : recursos)
        exec(
            "INSERT INTO NIMBO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API,"
            " NOME_RECURSO, STORED_PROCEDURE) VALUES (:ID, 1, :NOME, :CAMINHO)",
            {{"ID", ++id}, {"NOME", nome}, {"CAMINHO", caminho}});
    // Clearing the request log means requests() sees only calls made after this point.
    services.control("ravex").setScenario({});
    services.control("ravex").clearLog();
    twin().reset();
    // Ravex knows the second vehicle's carrier already.
    twin().setCarrier("98765432000110", true, 7777);
    lines.lines.clear();
}

// The order fixture is freed before the backend it was built on is torn down.
void MonitoringTest::TearDown() {
    services.stop();
    orders_.reset();
    BothBackends::TearDown();
}

fake::RavexTwin& MonitoringTest::twin() {
    // A reference dynamic_cast throws std::bad_cast if the "ravex" twin is not a RavexTwin.
    return dynamic_cast<fake::RavexTwin&>(services.twin("ravex"));
}

std::vector<fake::LoggedRequest> MonitoringTest::requests() {
    return services.control("ravex").requests();
}

std::vector<fake::LoggedRequest> MonitoringTest::requestsTo(const std::string& apiPath) {
    std::vector<fake::LoggedRequest> out;
    for (auto& r : requests())
        if (r.path == "/ravex/api/v1" + apiPath) out.push_back(r);
    return out;
}

monitoring::MonitoringOptions MonitoringTest::options() {
    monitoring::MonitoringOptions o;
    o.http.readTimeout = std::chrono::milliseconds(1500);
    // Points at the member clock, so the options are only usable while the fixture lives.
    o.clock = &agora;
    return o;
}

std::vector<LogRow> MonitoringTest::logRows() {
    data::Query q(database(),
                  "SELECT R.NOME_RECURSO, L.IDENTIFICADOR, L.CHAVE, L.SITUACAO, L.JSON_ENVIO,"
                  " L.JSON_RETORNO, L.MENSAGEM_RETORNO, L.RESOLVE_INTEGRACAO"
                  " FROM NIMBO_MAT.INTEGRACAO_LOG L"
                  " JOIN NIMBO_MAT.INTEGRACAO_RECURSO R"
                  " ON R.ID_INTEGRACAO_RECURSO = L.ID_INTEGRACAO_RECURSO"
                  " ORDER BY L.ID_INTEGRACAO_LOG");
    q.open();
    std::vector<LogRow> rows;
    // Fields are read in the SELECT's column order, matching LogRow's member order;
    // RESOLVE_INTEGRACAO is read as a number.
    for (; !q.eof(); q.next())
        rows.push_back({q.field(0).asString(), q.field(1).asString(), q.field(2).asString(),
                        q.field(3).asString(), q.field(4).asString(), q.field(5).asString(),
                        q.field(6).asString(), q.field(7).asDouble()});
    return rows;
}

Value MonitoringTest::value(const std::string& sql,
                            const std::vector<std::pair<std::string, Value>>& p) {
    data::Query q(database(), sql);
    for (const auto& [n, v] : p) q.bind(n, v);
    q.open();
    // Only the first column of the first row; no rows gives an empty Value.
    return q.eof() ? Value() : q.field(0);
}

void MonitoringTest::setPointer(const std::string& recurso, DateTime when) {
    exec(
        "UPDATE NIMBO_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :P"
        " WHERE NOME_RECURSO = :N",
        {{"P", monitoring::textoPonteiro(when)}, {"N", recurso}});
}

void MonitoringTest::setRegistry(const std::string& column, const Value& v) {
    // The column name is spliced into the SQL text, so it must be a plain column name; every
    // registry row is updated.
    exec("UPDATE NIMBO_MAT.INTEGRACAO_API SET " + column + " = :V", {{"V", v}});
}

}  // namespace nimbo::test
