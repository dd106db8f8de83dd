// Wrong and hostile input to every command of the batch command, one row each: the exit code,
// the Portuguese message the person reads, and never a crash, a hang (each run is killed after
// a minute) or an internal text (a C++ exception's name, a sanitizer's report, a stack).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "core/datetime.h"
#include "data/backend.h"
#include "demo/cli_run.h"
#include "support/fake_services_instance.h"

namespace {

namespace fs = std::filesystem;

using nimbo::Value;
using nimbo::test::Outcome;

// check() runs each row as its own process and asserts the exit code and the text, and also that
// no entry of kInternals shows in either stream.
struct Row {
    std::string args;  // after the program's name; @DB stands for --db and the demo folder
    int code;
    std::string says;  // a piece of standard error (or output) that must be there
};

// What no message to a person may hold: the program's insides showing through.
const char* const kInternals[] = {
    "std::",        "what()",           "terminate", "exception",    "Exception", "Segmentation",
    "Sanitizer",    "runtime error",    "Aborted",   "core dumped",  "stoll",     "stoi",
    "out_of_range", "invalid_argument", "bad_alloc", "basic_string", "#0 0x",     "nlohmann",
};

// One work folder and one demo database serve the whole suite, both made once in SetUpTestSuite;
// check() is the only path through which rows are asserted.
class BadInputTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The work folder carries the process id so two test runs at once on one machine do not
        // share it. Any folder left by an earlier run with the same id is removed first.
        work_ = fs::temp_directory_path() / ("nimbo-entrada-ruim-" + std::to_string(::getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_);
        db_ = work_ / "demo-db";
        // The demo database is made by the command under test itself, with 30 orders, and every
        // test of the suite reads and writes this one database.
        const Outcome made = nimbo::test::run(work_, "demo-db '" + db_.string() + "' --orders 30");
        ASSERT_EQ(made.code, 0) << made.err;
        // The services of the demo on the test's own instance.
        const int port = nimbo::test::SharedFakeServices::port();
        auto b = nimbo::data::openSqliteFolder(db_.string());
        // The database is opened directly to point the demo's service settings at this process's
        // fake services. The port column is set outright, and the host and port inside the
        // integration URLs are swapped by text replacement.
        b->run("UPDATE NIMBO_NFE.PARAMETROS SET EDOC_PORTA = ?1",
               {Value(static_cast<double>(port))});
        b->run("UPDATE NIMBO_MAT.INTEGRACAO_API SET URL = REPLACE(URL, ?1, ?2)",
               {Value("127.0.0.1:18080"), Value("127.0.0.1:" + std::to_string(port))});

        // Files a person may hand the command by mistake.
        std::ofstream(work_ / "vazio.txt", std::ios::binary);
        // The files made from here on are the ones the rows hand the program by mistake: an empty
        // file, 4096 generated bytes, a short line with stray bytes, one line of two million
        // digits with no line break, an 8-byte file, a folder named like a file, and a plain file
        // where a database folder is expected.
        std::string binary;
        for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 256);
        std::ofstream(work_ / "binario.txt", std::ios::binary) << binary;
        // This line holds three semicolons, so it splits into 4 fields, and it has bytes outside
        // plain ASCII. The import rows expect it to be refused either as invalid or for its field
        // count.
        std::ofstream(work_ / "latin1.txt", std::ios::binary)
            << "ABC-1234\xff\xfe\xc3\x28;1;1;\x80\x81\r\n";
        std::ofstream(work_ / "enorme.txt", std::ios::binary) << std::string(2'000'000, '9');
        // The length 8 is passed because the literal holds zero bytes, and a std::string built
        // from a plain char pointer would stop at the first of them.
        std::ofstream(work_ / "utf16.ini", std::ios::binary) << std::string("\xFF\xFE[\0d\0]\0", 8);
        fs::create_directories(work_ / "pasta.txt");
        std::ofstream(work_ / "arquivo-comum") << "não é um banco\n";
    }
    // The fake services are shared by the suite and stopped once, after its last test. The folder
    // is removed through an error code, so a failed cleanup does not throw during tear-down.
    static void TearDownTestSuite() {
        nimbo::test::SharedFakeServices::stop();
        std::error_code ec;
        fs::remove_all(work_, ec);
    }

    // "@DB" becomes the --db option with the quoted demo folder, and "@W/" becomes the work folder
    // with its slash. Each mark is replaced wherever it occurs, @DB first, so "@DB --config
    // @W/x.ini summary" becomes "--db '<demo>' --config <work>/x.ini summary".
    static std::string expand(std::string args) {
        for (auto [mark, value] :
             {std::pair<std::string, std::string>{"@DB", "--db '" + db_.string() + "'"},
              {"@W/", work_.string() + "/"}})
            for (size_t at = args.find(mark); at != std::string::npos; at = args.find(mark))
                args.replace(at, mark.size(), value);
        return args;
    }
    // The program is started through timeout with the KILL signal after 60 seconds, so a hang ends
    // that run instead of the whole suite.
    static Outcome runRow(const Row& row) {
        // A run that hangs is killed: 137.
        return nimbo::test::runProgram(work_, "timeout",
                                       "-s KILL 60 '" NIMBO_CLI_PATH "' " + expand(row.args));
    }
    static void check(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            const Outcome r = runRow(row);
            // The trace carries the arguments and the first 2000 characters of each stream, so a
            // failing row shows what the program printed.
            SCOPED_TRACE(row.args + "\nstdout: " + r.out.substr(0, 2000) +
                         "\nstderr: " + r.err.substr(0, 2000));
            // 137 is 128 plus the number of SIGKILL, 9. It is checked apart from the expected code
            // so that a hang is reported as a hang.
            EXPECT_NE(r.code, 137) << "hung";
            EXPECT_EQ(r.code, row.code);
            // Both streams are searched together, so the expected message may go to either one.
            EXPECT_NE((r.err + r.out).find(row.says), std::string::npos) << row.says;
            for (const char* internal : kInternals)
                EXPECT_EQ((r.err + r.out).find(internal), std::string::npos) << internal;
        }
    }

    static fs::path work_, db_;
};
// Both paths are set in SetUpTestSuite before any test runs.
fs::path BadInputTest::work_, BadInputTest::db_;

// The leading space lets the period be appended straight after other arguments; several rows use
// this fixed month.
const std::string kPeriod = " --from 01/03/2024 --to 31/03/2024";

TEST_F(BadInputTest, CommonOptionsAndCommandNames) {
    // In these rows 64 marks a wrong command line, and 2 marks a database folder or settings file
    // that cannot be used.
    check({
        {"", 64, "uso: nimbo-roteirizacao"},
        {"voar", 64, "comando desconhecido: voar"},
        {"summary --db", 64, "a opção --db precisa de um valor"},
        {"@DB --db @W/outro summary", 64, "a opção --db foi informada mais de uma vez"},
        {"@DB --pg 'host=/nao/existe' summary", 64, "use --db ou --pg, não os dois"},
        {"@DB summary --voar", 64, "argumento inesperado: --voar"},
        {"@DB summary a-mais", 64, "argumento inesperado: a-mais"},
        {"--db @W/nao-existe summary", 2, "Banco de dados não encontrado na pasta"},
        {"--db @W/arquivo-comum summary", 2, "arquivo-comum"},
        {"--db '' summary", 64, "a opção --db precisa de um valor"},
        {"--db \"$(printf '@W/\\377\\376')\" summary", 2, "Banco de dados não encontrado"},
        {"@DB --config @W/nao-existe.ini summary", 2, "nao-existe.ini"},
        {"@DB --config @W/binario.txt summary", 2, "binario.txt"},
        {"@DB --config @W/utf16.ini summary", 2, "utf16.ini"},
        {"@DB --config @W/pasta.txt summary", 2, "pasta.txt"},
        {"@DB --config '' summary", 64, "a opção --config precisa de um valor"},
        {"--pg '' summary", 64, "a opção --pg precisa de um valor"},
    });
}

TEST_F(BadInputTest, ListsAndReturnsList) {
    // 9223372036854775807 is the largest signed 64-bit integer, so it is read and fails only as an
    // unknown company (2). The 23-digit value cannot be read as an integer at all (64). 29/02/2023
    // is refused because 2023 is not a leap year.
    check({
        {"@DB lists --company x" + kPeriod + " --list pendentes", 64,
         "--company espera um número inteiro: x"},
        {"@DB lists --company 3x" + kPeriod + " --list pendentes", 64,
         "--company espera um número inteiro: 3x"},
        {"@DB lists --company ''" + kPeriod + " --list pendentes", 64,
         "--company espera um número inteiro"},
        {"@DB lists --company 99999999999999999999999" + kPeriod + " --list pendentes", 64,
         "--company espera um número inteiro"},
        {"@DB lists --company 9223372036854775807" + kPeriod + " --list pendentes", 2,
         "A empresa 9223372036854775807 não existe."},
        {"@DB lists --company 77" + kPeriod + " --list pendentes", 2, "A empresa 77 não existe."},
        {"@DB lists --company 3 --company 4" + kPeriod + " --list pendentes", 64,
         "a opção --company foi informada mais de uma vez"},
        {"@DB lists --company 3 --from 32/13/2024 --to 31/03/2024 --list pendentes", 64,
         "--from espera uma data DD/MM/AAAA: 32/13/2024"},
        {"@DB lists --company 3 --from 1/3/2024 --to 31/03/2024 --list pendentes", 64,
         "--from espera uma data DD/MM/AAAA"},
        {"@DB lists --company 3 --from 29/02/2023 --to 31/03/2024 --list pendentes", 64,
         "--from espera uma data DD/MM/AAAA"},
        {"@DB lists --company 3 --from 01/03/2024 --to '' --list pendentes", 64,
         "--to espera uma data DD/MM/AAAA"},
        {"@DB lists --company 3" + kPeriod + " --list todas", 64,
         "--list espera pendentes, inconsistentes ou enviados: todas"},
        {"@DB lists --company 3" + kPeriod + " --list \"$(printf '\\377\\376')\"", 64,
         "--list espera"},
        {"@DB lists --company 3" + kPeriod + " --list pendentes --format xml", 64,
         "--format espera csv ou json: xml"},
        {"@DB lists --company 3" + kPeriod + " --list pendentes --formato json", 64,
         "argumento inesperado: --formato"},
        {"@DB returns list --company 3", 64, "falta a opção --from"},
        {"@DB returns list --company 3" + kPeriod + " --format yaml", 64,
         "--format espera csv ou json: yaml"},
        {"@DB returns list --company 55" + kPeriod, 2, "A empresa 55 não existe."},
    });
}

TEST_F(BadInputTest, ExportAndInitialLoad) {
    // Exit 1 here marks a request the program read but refused, such as an order number that does
    // not exist or a blocked operation. The customers load with --from after --to is expected to
    // succeed and print a name starting with REMESSA_CLIENTE-.
    check({
        {"@DB --yes export --company 3" + kPeriod, 64, "use --orders N,N,... ou --all"},
        {"@DB --yes export --company 3" + kPeriod + " --orders 1 --all", 64,
         "use --orders N,N,... ou --all"},
        {"@DB --yes export --company 3" + kPeriod + " --orders 1,,2", 64,
         "--orders tem um item vazio: 1,,2"},
        {"@DB --yes export --company 3" + kPeriod + " --orders um", 64,
         "--orders espera um número inteiro: um"},
        {"@DB --yes export --company 3" + kPeriod + " --orders ''", 64,
         "--orders tem um item vazio"},
        {"@DB --yes export --company 3" + kPeriod + " --orders 999999999", 1, "999999999"},
        {"@DB --yes export --company 4" + kPeriod + " --all", 1, "Ravex"},
        {"@DB initial-load", 64, "falta a opção --company"},
        {"@DB initial-load planes --company 3", 64, "use initial-load products|vehicles|customers"},
        {"@DB --yes initial-load products --company 3", 64, "--groups FAMILIA:GRUPO,..."},
        {"@DB --yes initial-load products --company 3 --groups 1", 64,
         "--groups espera FAMILIA:GRUPO: 1"},
        {"@DB --yes initial-load products --company 3 --groups a:b", 64, "--groups"},
        {"@DB --yes initial-load products --company 3 --groups 1:1,", 64,
         "--groups tem um item vazio"},
        {"@DB --yes initial-load products --company 3 --groups 98:99", 1,
         "OPERAÇÃO NÃO PERMITIDA!"},
        {"@DB --yes initial-load products --company 2 --groups 1:1", 1, "não"},
        {"@DB --yes initial-load vehicles --company 3 --vehicles x", 64,
         "--vehicles espera um número inteiro: x"},
        {"@DB --yes initial-load vehicles --company 3 --vehicles 123456789", 1,
         "OPERAÇÃO NÃO PERMITIDA!"},
        {"@DB initial-load customers --company 3 --from 01/01/2024", 64,
         "--from e --to vão juntos, e só na carga de clientes"},
        {"@DB initial-load customers --company 3 --from 31/12/2024 --to 01/01/2024", 0,
         "REMESSA_CLIENTE-"},
        {"@DB initial-load customers --company 3 --vehicles 1", 64, "--vehicles N,..."},
    });
}

// The export folder setting, one rule for every planner: unusable (blank, a line break,
// blanks at the end) stops the run with the rule's message and exit 1, nothing written; a
// folder that does not exist yet is created.
TEST_F(BadInputTest, TheExportFolderRuleIsOneForEveryLayout) {
    // The folder setting of companies 1, 2, 3 and 5 is saved here and written back at the end,
    // because the later tests share this database.
    auto banco = nimbo::data::openSqliteFolder(db_.string());
    std::map<int, nimbo::Value> originais;
    for (int empresa : {1, 2, 3, 5}) {
        nimbo::data::Result r = banco->run(
            "SELECT CAMINHO_GRAVACAO_ARQUIVO_EXP FROM NIMBO_VEN.PARAMETROS"
            " WHERE CODIGO_EMPRESA = ?1",
            {Value(empresa)});
        ASSERT_EQ(r.rows.size(), 1u);
        originais[empresa] = r.rows[0][0];
    }
    auto define = [&](int empresa, const std::string& pasta) {
        banco->run(
            "UPDATE NIMBO_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = ?1"
            " WHERE CODIGO_EMPRESA = ?2",
            {Value(pasta), Value(empresa)});
    };
    // This period ends today. Company 2 is also run with the fixed period, so both periods meet
    // the same rule.
    const std::string hoje = nimbo::DateTime::now().toShortDate();
    const std::string periodo =
        " --from " + (nimbo::DateTime::now() - 30).toShortDate() + " --to " + hoje;
    const struct {
        std::string pasta;
        const char* diz;
    } ruins[] = {
        {"", "É necessário configurar o \"Caminho Arquivo Exportação\""},
        {"   ", "É necessário configurar o \"Caminho Arquivo Exportação\""},
        {work_.string() + "/a\n" + work_.string() + "/b", "contém uma quebra de linha"},
        {work_.string() + "/remessas  ", "termina com espaços em branco"},
    };
    // Each bad value is written to all four companies before any run, so every planner meets it.
    for (const auto& ruim : ruins) {
        for (int empresa : {1, 2, 3, 5}) define(empresa, ruim.pasta);
        std::vector<Row> rows;
        // For each bad value, the export of every company, the export of company 2 over the fixed
        // month and the customers load of company 5 must all stop with exit 1 and that rule's
        // message.
        for (int empresa : {1, 2, 3, 5})
            rows.push_back(
                {"@DB --yes export --company " + std::to_string(empresa) + periodo + " --all", 1,
                 ruim.diz});
        rows.push_back({"@DB --yes export --company 2" + kPeriod + " --all", 1, ruim.diz});
        rows.push_back({"@DB initial-load customers --company 5", 1, ruim.diz});
        check(rows);
    }
    // These are the paths the line-break value and the trailing-blank value would have created had
    // a run written anything.
    EXPECT_FALSE(fs::exists(work_ / "a"));
    EXPECT_FALSE(fs::exists(work_ / "remessas  "));

    // A folder that does not exist yet: made, parents included (the generic planner's, of a
    // company this small demo leaves without pending orders, in the export run's tests).
    for (int empresa : {2, 3, 5}) {
        // Each company gets a folder two levels below the work folder that does not exist yet. The
        // export must succeed, name that folder in its output and leave it created.
        const fs::path nova = work_ / ("nova-" + std::to_string(empresa)) / "remessas";
        define(empresa, nova.string());
        check({{"@DB --yes export --company " + std::to_string(empresa) + periodo + " --all", 0,
                nova.string()}});
        EXPECT_TRUE(fs::is_directory(nova)) << empresa;
    }
    // The saved values are written back so later tests see the original folders.
    for (const auto& [empresa, valor] : originais)
        banco->run(
            "UPDATE NIMBO_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = ?1"
            " WHERE CODIGO_EMPRESA = ?2",
            {valor, Value(empresa)});
}

TEST_F(BadInputTest, ImportAndReturns) {
    // An empty file, a folder, generated bytes and a two-million-character line are all refused as
    // an invalid file (2). Company 5 instead splits the stray-byte line into 4 fields where 6 are
    // expected. Without --yes the import stops at its confirmation question with 1. "-1" after
    // "returns show" is read as an unknown option, not as a negative id.
    check({
        {"@DB --yes import --company 3", 64, "import espera um ARQUIVO de retorno"},
        {"@DB --yes import --company 3 @W/vazio.txt @W/latin1.txt", 64,
         "import espera um ARQUIVO de retorno"},
        {"@DB --yes import --company 3 --from 01/03/2024 @W/vazio.txt", 64,
         "--from e --to só servem com --visilog"},
        {"@DB --yes import --company 2 --visilog @W/vazio.txt", 64,
         "import --visilog consulta o serviço: não leva ARQUIVO"},
        {"@DB --yes import --company 3 @W/nao-existe.txt", 2, "nao-existe.txt"},
        {"@DB --yes import --company 3 @W/pasta.txt", 2, "pasta.txt"},
        {"@DB --yes import --company 3 @W/vazio.txt", 2, "O arquivo selecionado não é válido"},
        {"@DB --yes import --company 3 @W/binario.txt", 2, "O arquivo selecionado não é válido"},
        {"@DB --yes import --company 3 @W/latin1.txt", 2, "O arquivo selecionado não é válido"},
        {"@DB --yes import --company 5 @W/latin1.txt", 2,
         "Linha 1: a linha tem 4 campo(s); são esperados 6."},
        {"@DB --yes import --company 3 @W/enorme.txt", 2, "O arquivo selecionado não é válido"},
        {"@DB import --company 3 @W/latin1.txt", 1, "Deseja Confirmar o Processo de Retorno?"},
        {"@DB --yes import --company 2 @W/latin1.txt", 1,
         "não recebe as rotas do roteirizador por arquivo de retorno"},
        {"@DB --yes import --company 3 --visilog", 1, "não recebe as rotas do serviço do Visilog"},
        {"@DB --yes import --company 2 --visilog --from 99/99/9999", 64,
         "--from espera uma data DD/MM/AAAA"},
        {"@DB returns", 64, "returns espera list, show ou undo"},
        {"@DB returns apagar 1", 64, "returns espera list, show ou undo"},
        {"@DB returns show", 64, "use returns show ID ou returns undo ID"},
        {"@DB returns show 1 2", 64, "use returns show ID ou returns undo ID"},
        {"@DB returns show abc", 64, "ID espera um número inteiro: abc"},
        {"@DB returns show 999999", 1, "O retorno 999999 não existe."},
        {"@DB returns show -1", 64, "opção desconhecida: -1"},
        {"@DB --yes returns undo 999999", 1, "O retorno 999999 não existe."},
        {"@DB returns undo 999999", 1, "O retorno 999999 não existe."},
    });
}

TEST_F(BadInputTest, ServiceCommandsAndDatabaseCreation) {
    // A CNPJ of 5000 digits, one of stray bytes and the state ZZ all still end with 0 and print a
    // result, while a missing or malformed option gives 64. Asking for a demo database in the
    // folder that already holds one gives 2.
    check({
        {"@DB ravex", 64, "falta a opção --company"},
        {"@DB ravex --company 4", 64, "use ravex send-order|send-vehicles|routes"},
        {"@DB ravex voar --company 4", 64, "operação ravex desconhecida: voar"},
        {"@DB ravex send-order --company 4", 64, "send-order pede --order N"},
        {"@DB ravex send-order --company 4 --order abc", 64,
         "--order espera um número inteiro: abc"},
        {"@DB ravex send-vehicles --company 4 --vehicles 1,,2", 64, "--vehicles tem um item vazio"},
        {"@DB ravex routes --company 4 --order 1", 64, "routes pede só --company N"},
        {"@DB ravex routes --company 3", 1,
         "não planeja pelo serviço de monitoramento (Ravex 2.0)"},
        {"@DB ravex routes --company 66", 2, "A empresa 66 não existe."},
        {"@DB ravex send-order --company 4 --order 987654321", 1,
         "Pedido 987654321 não encontrado na empresa 4."},
        {"@DB ravex send-vehicles --company 4 --vehicles 987654321", 1,
         "Veículo 987654321 não encontrado."},
        {"@DB sefaz --company 3 --cnpj '' --uf SP", 64, "--cnpj espera o CNPJ do cliente"},
        {"@DB sefaz --company 3 --cnpj 1 --uf SAO", 64, "--uf espera a sigla do estado: SAO"},
        {"@DB sefaz --company 3 --cnpj 1 --uf ''", 64, "--uf espera a sigla do estado"},
        {"@DB sefaz --company 3 --cnpj 1", 64, "falta a opção --uf"},
        {"@DB sefaz --company 3 --cnpj \"$(printf '\\377\\376')\" --uf SP", 0, "Resultado:"},
        {"@DB sefaz --company 3 --cnpj 11222333000181 --uf ZZ", 0, "Resultado: -1"},
        {"@DB sefaz --company 99 --cnpj 11222333000181 --uf SP", 2, "A empresa 99 não existe."},
        {"@DB sefaz --company 3 --cnpj " + std::string(5000, '7') + " --uf SP", 0, "Resultado:"},
        {"demo-db", 64, "informe a pasta do banco de demonstração"},
        {"demo-db @W/novo --orders 0", 64, "--orders espera de 1 a 10000000: 0"},
        {"demo-db @W/novo --orders 99999999999999999999", 64, "--orders espera um número inteiro"},
        {"demo-db @W/novo --orders 1 --orders 2", 64,
         "a opção --orders foi informada mais de uma vez"},
        {"demo-db '" + std::string("@W/") + "demo-db'", 2, "Já existe um banco de dados na pasta"},
        {"demo-db @W/arquivo-comum", 2, "arquivo-comum"},
        {"install-schema", 64, "informe --db PASTA ou --pg CONNINFO"},
        {"@DB install-schema", 2, "Já existe um banco de dados na pasta"},
        {"--db @W/arquivo-comum install-schema", 2, "arquivo-comum"},
    });
    // Every demo-db row naming this folder fails on its --orders value, so none of them may have
    // created it.
    EXPECT_FALSE(fs::exists(work_ / "novo"));
}

}  // namespace
