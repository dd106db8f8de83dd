// "nimbo-fake-services plan" as a program: files in, the return file out, the same bytes for
// the same input, and its usage errors.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "routing/returns/pathfind_return.h"

namespace {

namespace fs = std::filesystem;

// Joins a name onto the remittance fixtures folder set at build time.
std::string fixture(const std::string& nome) {
    return std::string(NIMBO_REMITTANCE_FIXTURES) + "/" + nome;
}

// Runs the program through the shell with all of its output discarded. Returns the exit code, or
// -1 when the process did not exit normally, for example when a signal ended it.
int executa(const std::string& argumentos) {
    const int r = std::system(
        (std::string(NIMBO_FAKE_SERVICES_PATH) + " " + argumentos + " >/dev/null 2>&1").c_str());
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string conteudo(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PlanCommandTest, WritesTheReturnFileFromTheRemittanceFiles) {
    // The process id in the folder name keeps test processes that run at the same time apart.
    const fs::path pasta = fs::temp_directory_path() / ("nimbo-plan-" + std::to_string(getpid()));
    fs::create_directories(pasta);
    const std::string base = "plan --orders " + fixture("pathfind_pedidos/REMESSA_PEDIDO.txt") +
                             " --customers " + fixture("pathfind_clientes/REMESSA_CLIENTE.txt") +
                             " --vehicles " + fixture("pathfind_veiculos/REMESSA_VEICULO.txt") +
                             " --date 2026-12-15";
    // The same inputs are planned twice into two files, which must be byte for byte the same.
    ASSERT_EQ(executa(base + " --layout pathfind --out " + (pasta / "a.txt").string()), 0);
    ASSERT_EQ(executa(base + " --layout pathfind --out " + (pasta / "b.txt").string()), 0);
    const std::string a = conteudo(pasta / "a.txt");
    EXPECT_EQ(a, conteudo(pasta / "b.txt"));
    // The output is parsed with the importer's own PathFind reader, and the orders are counted
    // over all of its trips.
    const auto viagens = nimbo::returns::interpretaRetornoPathFind(
        {"a.txt", "a.txt", nimbo::Bytes(a.begin(), a.end())},
        nimbo::returns::LayoutPathFind::Classico);
    size_t pedidos = 0;
    for (const auto& v : viagens) pedidos += v.paradas.size();
    EXPECT_EQ(pedidos, 5u);

    // Usage errors exit with 64: an unknown layout, a command without --vehicles, and --max-stops
    // 0.
    EXPECT_EQ(executa(base + " --layout mapa --out " + (pasta / "c.txt").string()), 64);
    EXPECT_EQ(executa("plan --layout roadnet --orders x --customers y --out z"), 64);
    EXPECT_EQ(executa(base + " --layout roadnet --max-stops 0 --out z"), 64);
    // An input file that does not exist exits with 2, unlike the usage errors.
    EXPECT_EQ(
        executa("plan --layout roadnet --orders /nao/existe --customers y --vehicles v --out " +
                (pasta / "d.txt").string()),
        2);
    // An orders file without orders: nothing to plan, exit 1 and no return file.
    std::ofstream(pasta / "vazio.txt").flush();
    EXPECT_EQ(executa("plan --layout pathfind --orders " + (pasta / "vazio.txt").string() +
                      " --customers " + fixture("pathfind_clientes/REMESSA_CLIENTE.txt") +
                      " --vehicles " + fixture("pathfind_veiculos/REMESSA_VEICULO.txt") +
                      " --out " + (pasta / "e.txt").string()),
              1);
    EXPECT_FALSE(fs::exists(pasta / "e.txt"));
    fs::remove_all(pasta);
}

}  // namespace
