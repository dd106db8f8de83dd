// The batch command's initial-load on the demo database: the PathFind and Roadnet companies
// load products, vehicles and customers; questions, rules and wrong use end with their exit
// codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_run.h"

namespace {

namespace fs = std::filesystem;

using nimbo::test::Outcome;
using nimbo::test::run;

// One demo database, built once per suite, serves both tests; only the companies' output folders
// are reset between them.
class InitialLoadCommandTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The process id keeps concurrent runs from sharing the work folder.
        work_ = fs::temp_directory_path() / ("nimbo-carga-cli-" + std::to_string(::getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_);
        db_ = work_ / "demo-db";
        // Builds the demo database through the command itself, with 40 orders; later calls point
        // at it with --db.
        const Outcome made = run(work_, "demo-db '" + db_.string() + "' --orders 40");
        ASSERT_EQ(made.code, 0) << made.err;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(work_, ec);
    }
    void SetUp() override {
        // Removing the output folders of companies 3, 4 and 5 before each test means files found
        // afterwards were written by that test.
        for (const char* company : {"3", "4", "5"}) fs::remove_all(db_ / "remessas" / company);
    }
    static Outcome load(const std::string& args) {
        // The database path is single-quoted so the command line keeps it as one argument.
        return run(work_, "--db '" + db_.string() + "' " + args);
    }
    // Lines of a file the command printed, without their CR LF.
    static std::vector<std::string> linesOf(const std::string& printed) {
        // The command prints the written file's path on the first line of standard output.
        const std::string path = printed.substr(0, printed.find('\n'));
        std::ifstream in(path, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            // getline strips the LF, so every line must still end in CR; the CR is then dropped.
            EXPECT_EQ(line.back(), '\r') << path;
            lines.push_back(line.substr(0, line.size() - 1));
        }
        return lines;
    }
    static size_t filesOf(const char* company) {
        const fs::path folder = db_ / "remessas" / company;
        // A company that wrote nothing has no folder and counts as zero files.
        if (!fs::exists(folder)) return 0;
        // Counts every entry in the folder.
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
    }

    static fs::path work_, db_;
};
// Out-of-class definitions of the static paths shared by the suite.
fs::path InitialLoadCommandTest::work_, InitialLoadCommandTest::db_;

TEST_F(InitialLoadCommandTest, PathFindAndRoadnetCompaniesLoadTheirMasterData) {
    // PathFind: groups 1:1 and 2:2 also bring 1:2 and 2:1 (families and groups apart).
    const Outcome produtos = load("--yes initial-load products --company 3 --groups 1:1,2:2,9:9");
    ASSERT_EQ(produtos.code, 0) << produtos.err;
    EXPECT_NE(produtos.out.find("/remessas/3/REMESSA_PRODUTO-"), std::string::npos);
    EXPECT_NE(produtos.err.find("o grupo 9:9 não está entre os grupos ativos"), std::string::npos)
        << produtos.err;
    EXPECT_NE(produtos.err.find("Informação: Arquivo gerado com sucesso!"), std::string::npos);
    const auto lines = linesOf(produtos.out);
    ASSERT_FALSE(lines.empty());
    bool cortesDianteiro = false;  // family 1, group 2: not asked for, still sent
    for (const auto& l : lines) {
        // Every PathFind product line is fixed-width, 153 characters.
        EXPECT_EQ(l.size(), 153u) << l;
        cortesDianteiro = cortesDianteiro || l.find("COSTELA BOVINA JANELA") != std::string::npos;
    }
    EXPECT_TRUE(cortesDianteiro);

    const Outcome veiculos = load("--yes initial-load vehicles --company 3 --vehicles 1,2");
    ASSERT_EQ(veiculos.code, 0) << veiculos.err;
    const auto placas = linesOf(veiculos.out);
    ASSERT_EQ(placas.size(), 2u);
    // Each vehicle line starts with its plate left-aligned in a 20-character field, in the order
    // the ids were given.
    EXPECT_EQ(placas[0].substr(0, 20), "BRA2E19             ");
    EXPECT_EQ(placas[1].substr(0, 20), "FRG-4521            ");

    // Roadnet: products as "code;description;", customers of the last 360 days by default.
    const Outcome roadnet = load("--yes initial-load products --company 5 --groups 3:1");
    ASSERT_EQ(roadnet.code, 0) << roadnet.err;
    // Each Roadnet product line ends with the field separator.
    for (const auto& l : linesOf(roadnet.out)) EXPECT_EQ(l.back(), ';') << l;
    // Customers run without --yes and still exit 0, while products without --yes stop at the
    // confirmation.
    const Outcome clientes = load("initial-load customers --company 5");
    ASSERT_EQ(clientes.code, 0) << clientes.err;
    EXPECT_NE(clientes.out.find("/remessas/5/REMESSA_CLIENTE-"), std::string::npos);
    EXPECT_FALSE(linesOf(clientes.out).empty());
    EXPECT_NE(clientes.err.find("Informação: Arquivo gerado com sucesso!"), std::string::npos);

    // A period without orders: an empty PathFind file and no message.
    const Outcome vazio =
        load("initial-load customers --company 3 --from 01/01/2020 --to 31/01/2020");
    // An empty period still exits 0 and writes a file, with nothing on standard error.
    ASSERT_EQ(vazio.code, 0) << vazio.err;
    EXPECT_TRUE(linesOf(vazio.out).empty());
    EXPECT_EQ(vazio.err, "");
}

TEST_F(InitialLoadCommandTest, QuestionsRulesAndWrongUse) {
    struct {
        const char* args;
        int code;
        const char* err;
    } cases[] = {
        {"initial-load products --company 3 --groups 1:1", 1,
         "Confirmação: Deseja gerar a carga inicial dos produtos selecionados?"},
        {"--yes initial-load products --company 3 --groups 9:9", 1,
         "Erro: OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um registro."},
        {"--yes initial-load vehicles --company 3 --vehicles 11", 1,
         "Erro: OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um veículo."},
        {"--yes initial-load vehicles --company 5 --vehicles 1", 1,
         "a carga inicial da empresa 5 não oferece veículos"},
        {"--yes initial-load customers --company 1", 1,
         "a carga inicial da empresa 1 não oferece clientes"},
        {"initial-load products --company 3", 64, "--groups"},
        {"initial-load products --company 3 --groups 1", 64, "--groups espera FAMILIA:GRUPO: 1"},
        {"initial-load products --company 3 --groups 1:1,,2:2", 64, "tem um item vazio"},
        {"initial-load vehicles --company 3 --vehicles x", 64, "espera um número inteiro: x"},
        {"initial-load customers --company 3 --from 01/01/2026", 64, "--from e --to"},
        {"initial-load customers --company 3 --groups 1:1", 64, "--groups"},
        {"initial-load orders --company 3", 64, "products|vehicles|customers"},
    };
    // Code 1 marks an unanswered confirmation or a rule refusal, and 64 marks wrong arguments;
    // every case leaves standard output empty.
    for (const auto& c : cases) {
        const Outcome r = load(c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
    // None of the refused or misused calls wrote a file for company 3 or 5.
    EXPECT_EQ(filesOf("3") + filesOf("5"), 0u);
}

}  // namespace
