/*
 * Builds the world shared by the return-import tests and reads back what an import wrote. SetUp
 * gives each test its own temp folder, named by process id and test name, then loads companies,
 * parameters, suppliers, expense types, vehicles and orders through OrderFixture and raw SQL. The
 * PathFind line builders place values at fixed 1-based columns through poe. rows, valor, conta,
 * retrato and listaDe turn query results into "|"-joined text so tests compare plain strings.
 * importacaoMorta forks a child that runs an import on its own connection and kills itself with
 * SIGKILL at a chosen progress position.
 */
#include "return_fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "core/text/fixed_width.h"
#include "data/query.h"

namespace nimbo::test {
namespace {

// Writes valor into the 1-based inclusive columns de..ate, first growing the line with spaces to
// ate chars. Columns never written stay blank. For example, poe(l, 8, 15, placa) left-aligns the
// plate in a field of width 8 starting at index 7.
void poe(std::string& linha, size_t de, size_t ate, const std::string& valor) {
    if (linha.size() < ate) linha.resize(ate, ' ');
    const std::string campo = text::alignLeft(valor, ate - de + 1);
    linha.replace(de - 1, campo.size(), campo);
}

// Right-aligns n in largura chars filled with '0', so 7 in width 3 reads "007".
std::string numero(int n, size_t largura) {
    return text::alignRight(std::to_string(n), largura, '0');
}

// Null is tested first and numbers before the type checks. Numbers use decimalText (12.5, 7),
// date-times are ISO text, and blobs show only their size, so snapshots stay readable.
std::string texto(const Value& v) {
    if (v.isNull()) return "-";
    if (v.isNumber()) return decimalText(v.asDouble());
    if (v.type() == Value::Type::DateTime) return v.asDateTime().toIso();
    if (v.type() == Value::Type::Bytes) return "<" + std::to_string(v.asBytes().size()) + " bytes>";
    return v.asString();
}

}  // namespace

// Columns 16..24 and 27..75 stay blank. Kilometres and toll are right-aligned text placed as
// given, not parsed.
std::string cabecalhoPathFind(const std::string& placa, int entregas, const std::string& km,
                              const std::string& pedagio) {
    std::string l;
    poe(l, 1, 7, "HEADER");
    poe(l, 8, 15, placa);
    poe(l, 25, 26, numero(entregas, 2));
    poe(l, 76, 83, text::alignRight(km, 8));
    poe(l, 84, 90, text::alignRight(pedagio, 7));
    return l;
}

std::string detalhePathFind(const std::string& placa, int ordem, const std::string& pedido) {
    std::string l;
    poe(l, 1, 7, "DETALHE");
    poe(l, 8, 15, placa);
    poe(l, 17, 19, numero(ordem, 3));
    poe(l, 44, 58, text::alignRight(pedido, 15, '0'));
    // Writing an empty field at 59..70 pads the line with spaces to 70 chars.
    poe(l, 59, 70, "");
    return l;
}

std::string detalhePathFind146(const std::string& codigoRota, const std::string& idRoute,
                               const std::string& placa, int ordem, const std::string& pedido,
                               const std::string& poi) {
    std::string l;
    // Columns 43, 47..70 and 86 are left blank. The order number is zero-padded to 15 digits in
    // 71..85.
    poe(l, 1, 9, codigoRota);
    poe(l, 10, 34, idRoute);
    poe(l, 35, 42, placa);
    poe(l, 44, 46, numero(ordem, 3));
    poe(l, 71, 85, text::alignRight(pedido, 15, '0'));
    poe(l, 87, 101, poi);
    return l;
}

// A CR LF follows every line, the last included. An empty list gives "".
std::string linhas(const std::vector<std::string>& l) {
    std::string s;
    for (const std::string& x : l) s += x + "\r\n";
    return s;
}

void ReturnTest::SetUp() {
    BothBackends::SetUp();
    // A skipped test returns here with pasta_ still empty, which TearDown checks before removing
    // anything.
    if (IsSkipped()) return;
    std::string teste = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Parameterized test names contain '/', which would otherwise nest folders.
    for (char& c : teste)
        if (c == '/' || c == ' ') c = '_';
    pasta_ = std::filesystem::temp_directory_path() /
             ("nimbo-retorno-" + std::to_string(getpid()) + "-" + teste);
    // Clears any leftover from an earlier run that had the same pid and test name.
    std::filesystem::remove_all(pasta_);
    std::filesystem::create_directories(pasta_);

    fx = std::make_unique<OrderFixture>(database());
    fx->addBasics();
    fx->addCompany({.codigo = 2, .razaoSocial = "EMPRESA DOIS"});
    // The company's CGC equals the CPF_CNPJ of entity 900, which supplier 77 references. That
    // chain links company 1 to a supplier of its own.
    exec("UPDATE NIMBO_FIS.EMPRESA SET CGC = '11.111.111/0001-11' WHERE CODIGO_EMPRESA = 1");
    exec(
        "UPDATE NIMBO_VEN.PARAMETROS SET ID_CATEGORIA_VIAGEM = 7, FRETE_PADRAO = 'CIF'"
        " WHERE CODIGO_EMPRESA = 1");
    exec(
        "INSERT INTO NIMBO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ)"
        " VALUES (900, 'EMPRESA UM', '11.111.111/0001-11')");
    exec(
        "INSERT INTO NIMBO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE)"
        " VALUES (77, 'EMPRESA UM', 900)");
    // Two toll expense types: 1 needs no approval, 2 does.
    exec(
        "INSERT INTO NIMBO_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, DESCRICAO,"
        " ID_GRUPO_DESPESA, NECESSITA_APROVACAO) VALUES (1, 'PEDAGIO', 3, 0)");
    exec(
        "INSERT INTO NIMBO_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, DESCRICAO,"
        " ID_GRUPO_DESPESA, NECESSITA_APROVACAO) VALUES (2, 'PEDAGIO APROVADO', 4, 1)");
    exec("INSERT INTO NIMBO_FRO.MODELO (CODIGO_MODELO, DESCRICAO) VALUES (1, 'ACCELO 1016')");
    exec(
        "INSERT INTO NIMBO_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO)"
        " VALUES (5, 'FROTA PROPRIA')");
    addVehicle(1, "ABC-1234", "A", 5.0);
    addVehicle(2, "DEF 5678", "A", 5.0);
    addVehicle(3, "GHI9J01", "I", 5.0);
    // An empty Value inserts a null owner.
    addVehicle(4, "JKL-0001", "A", Value());
    exec("UPDATE NIMBO_FIN.CLIENTE SET LATITUDE = '-23.5505', LONGITUDE = '-46.6333'");
    // Orders 1..12 use the fixture's default company. Order 50 belongs to company 2.
    for (int p = 1; p <= 12; ++p) fx->addOrder({.sequencial = static_cast<double>(p)});
    fx->addOrder({.sequencial = 50, .empresa = 2});
}

void ReturnTest::TearDown() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing during teardown.
    if (!pasta_.empty()) std::filesystem::remove_all(pasta_, ec);
    // fx was built on database() and is released before the base class tears down.
    fx.reset();
    BothBackends::TearDown();
}

void ReturnTest::addVehicle(double codigo, const std::string& placa, const std::string& ativo,
                            Value proprietario) {
    exec(
        "INSERT INTO NIMBO_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO,"
        " CODIGO_MODELO, CODIGO_PROPRIETARIO, CAPACIDADE_CARGA)"
        " VALUES (:CODIGO, :PLACA, :ATIVO, 1, :PROPRIETARIO, 1000)",
        {{"CODIGO", codigo}, {"PLACA", placa}, {"ATIVO", ativo}, {"PROPRIETARIO", proprietario}});
}

std::string ReturnTest::arquivo(const std::string& nome, const std::string& conteudo) {
    const auto caminho = pasta_ / nome;
    // Binary mode keeps CR LF bytes exactly as given. The temporary stream is destroyed, flushing
    // the file, before the path is returned.
    std::ofstream(caminho, std::ios::binary) << conteudo;
    return caminho.string();
}

std::vector<std::string> ReturnTest::rows(const std::string& sql) {
    data::Query q(database(), sql);
    q.open();
    std::vector<std::string> out;
    for (; !q.eof(); q.next()) {
        std::string linha;
        for (size_t c = 0; c < q.fieldNames().size(); ++c)
            linha += (c ? "|" : "") + texto(q.field(c));
        out.push_back(linha);
    }
    return out;
}

std::string ReturnTest::valor(const std::string& sql) {
    auto r = rows(sql);
    // A query with no rows yields a marker text instead of throwing.
    return r.empty() ? "<nenhuma linha>" : r[0];
}

long long ReturnTest::conta(const std::string& tabela) {
    // Only the first column of the first row is used.
    return std::stoll(valor("SELECT COUNT(*) FROM " + tabela));
}

std::string ReturnTest::retrato() {
    std::string s;
    // ORDER BY 1 makes each snapshot independent of the order a backend returns rows in.
    const char* consultas[] = {
        "SELECT * FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR ORDER BY 1",
        "SELECT * FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO ORDER BY 1",
        "SELECT * FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS ORDER BY 1",
        "SELECT * FROM NIMBO_VEN.ROMANEIO ORDER BY 1",
        "SELECT * FROM NIMBO_VEN.PEDIDO ORDER BY 1",
        "SELECT * FROM NIMBO_FRO.LANCAMENTO_DESPESA ORDER BY 1",
        "SELECT * FROM NIMBO_FRO.ITEM_LANCAMENTO_DESPESA ORDER BY 1",
    };
    for (const char* c : consultas) {
        // Each query's text heads its rows, which are indented by two spaces.
        s += std::string(c) + "\n";
        for (const std::string& r : rows(c)) s += "  " + r + "\n";
    }
    return s;
}

void ReturnTest::importacaoMorta(
    int posicao, const std::function<void(data::Database&, Dialogs&, Progress&)>& importa) {
    // The child never returns to the test framework. It ends either by the kill or by _exit(3),
    // which skips the framework's exit handlers.
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        // A connection of its own, separate from the parent's database().
        auto db = testDatabase().openDatabase();
        ScriptedDialogs dialogs;
        ProgressoComPasso progresso(posicao, [] { raise(SIGKILL); });
        importa(*db, dialogs, progresso);
        _exit(3);  // the kill did not happen
    }
    int status = 0;
    // A child that finished the import and reached _exit(3) exits normally, so it fails this check
    // with status showing its code.
    ASSERT_EQ(waitpid(filho, &status, 0), filho);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
}

std::vector<std::string> ReturnTest::listaDe(const data::RowSet& l) {
    std::vector<std::string> out;
    // Each entry reads order number in shortest decimal form, plate and message, joined by "|".
    for (size_t i = 0; i < l.rowCount(); ++i)
        out.push_back(decimalText(l.value(i, "SEQUENCIAL_PEDIDO").asDouble()) + "|" +
                      l.value(i, "PLACA").asString() + "|" +
                      l.value(i, "DESCRICAO_INCONSISTENCIA").asString());
    return out;
}

std::vector<std::string> ReturnTest::pedidosComRomaneio() {
    return rows(
        "SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO FROM NIMBO_VEN.PEDIDO"
        " WHERE SEQUENCIAL_ROMANEIO IS NOT NULL ORDER BY SEQUENCIAL_PEDIDO");
}

}  // namespace nimbo::test
