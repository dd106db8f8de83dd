// The replacement host's own duties: finding the library and its entry points, the
// session rows it leaves for the library, and how it ends when something is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/query.h"
#include "library_loader.h"
#include "session_parameters.h"
#include "support/test_database.h"

namespace {

using namespace nimbo;
using nimbo::hostapp::LoadError;
using nimbo::hostapp::RoutingLibrary;

// Outcome of one run of the host program.
struct HostRun {
    int exitCode;
    std::string output;  // standard output and error together
};

// Builds a shell line: the environment assignments, the program path in single quotes, the
// arguments, then 2>&1 so both streams reach the pipe. For example, runHost("", "--help") runs "
// '<program>' --help 2>&1". A failed popen, or an exit by signal, gives -1.
HostRun runHost(const std::string& environment, const std::string& args) {
    std::string command = environment + " '" NIMBO_HOST_PROGRAM "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "popen failed"};
    std::string out;
    std::array<char, 512> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Three distinct failures are tested. When no candidate exists, the message lists every searched
// path, separated by commas. A real shared object without the entry points names itself and
// DBSync. A file that is not a library is checked only for the message's opening words.
TEST(RoutingLibraryLoader, ExplainsWhatIsMissing) {
    try {
        RoutingLibrary lib({"/nonexistent/a.so", "/nonexistent/b.so"});
        FAIL() << "loaded a library that does not exist";
    } catch (const LoadError& e) {
        EXPECT_STREQ(e.what(),
                     "Biblioteca de roteirização não encontrada (procurada em: "
                     "/nonexistent/a.so, /nonexistent/b.so).");
    }
    // A real shared library that is not ours.
    try {
        RoutingLibrary lib({NIMBO_FOREIGN_LIBRARY});
        FAIL() << "accepted a library without the entry points";
    } catch (const LoadError& e) {
        EXPECT_EQ(std::string(e.what()), std::string("A biblioteca ") + NIMBO_FOREIGN_LIBRARY +
                                             " não exporta a função DBSync.");
    }
    // A file that is not a library at all.
    try {
        RoutingLibrary lib({NIMBO_NOT_A_LIBRARY});
        FAIL() << "loaded a text file";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("Não foi possível carregar a biblioteca"),
                  std::string::npos)
            << e.what();
    }
}

// With NIMBO_LIBRARY unset, the search list ends with the built production library, and that is
// the one loaded with all three entry points. With it set, the list holds only that path. It is
// unset again afterwards so later tests search the default places.
TEST(RoutingLibraryLoader, FindsTheBuiltLibraryAndHonoursNimboLibrary) {
    unsetenv("NIMBO_LIBRARY");
    std::vector<std::string> candidates = hostapp::libraryCandidates();
    ASSERT_FALSE(candidates.empty());
    EXPECT_EQ(candidates.back(), NIMBO_PRODUCTION_LIBRARY);
    RoutingLibrary lib(candidates);
    EXPECT_EQ(lib.path(), NIMBO_PRODUCTION_LIBRARY);
    EXPECT_NE(lib.DBSync, nullptr);
    EXPECT_NE(lib.Ex_F_IntegracaoPedidosRoteirizacao, nullptr);
    EXPECT_NE(lib.LibExit, nullptr);

    setenv("NIMBO_LIBRARY", "/elsewhere/libx.so", 1);
    EXPECT_EQ(hostapp::libraryCandidates(), std::vector<std::string>{"/elsewhere/libx.so"});
    unsetenv("NIMBO_LIBRARY");
}

class SessionRows : public test::BothBackends {};

TEST_P(SessionRows, WritesLanguageCompanyAndConnectionWithoutPassword) {
    // Language 3 and company 5 give four pairs in a fixed order. The server name must not be
    // empty, and no name or value may carry a password.
    data::ParameterList p = hostapp::sessionParameters(database(), 3, 5);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0], (std::pair<std::string, std::string>{"LANGUAGE", "3"}));
    EXPECT_EQ(p[1], (std::pair<std::string, std::string>{"DEFAULT COMPANY", "5"}));
    EXPECT_EQ(p[2].first, "SERVER NAME");
    EXPECT_FALSE(p[2].second.empty());
    EXPECT_EQ(p[3].first, "USER NAME");
    for (const auto& [name, value] : p) {
        EXPECT_EQ(name.find("PASSWORD"), std::string::npos);
        EXPECT_EQ(value.find("password"), std::string::npos);
    }

    // Each pair is stored with NAME prefixed by "*BDE*", C_VALUE the value and N_VALUE its 1-based
    // position. So LANGUAGE gets N_VALUE 1, the order the library reads in.
    hostapp::storeSessionParameters(database(), p);
    data::Query q(database(),
                  "SELECT NAME, C_VALUE, N_VALUE FROM NIMBO.NIMBO_SESSION ORDER BY N_VALUE");
    q.open();
    ASSERT_EQ(q.recordCount(), 4u);
    // The index and q.next() advance together, matching pair i against the row with N_VALUE i + 1.
    for (size_t i = 0; i < p.size(); ++i, q.next()) {
        EXPECT_EQ(q.field("NAME").asString(), "*BDE*" + p[i].first);
        EXPECT_EQ(q.field("C_VALUE").asString(), p[i].second);
        EXPECT_EQ(q.field("N_VALUE").asDouble(), double(i + 1));
    }
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(SessionRows);

// Each failure must end with exit code 2 and a readable message, and --help must end with 0.
TEST(HostProgram, EndsWithCodeTwoAndAClearMessage) {
    HostRun r = runHost("", "");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("uso: nimbo-host"), std::string::npos) << r.output;

    // The folder is missing, so the run stops at opening the database.
    r = runHost("", "--db /nonexistent/nimbo-db");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("Não foi possível abrir o banco de dados: Banco de dados não "
                            "encontrado na pasta /nonexistent/nimbo-db."),
              std::string::npos)
        << r.output;

    // A real SQLite database lets the run get past the database and fail at the library.
    // QT_QPA_PLATFORM=offscreen lets Qt start without a display.
    test::TestDatabase db(data::BackendKind::SQLite);
    r = runHost("NIMBO_LIBRARY=/nonexistent/libnimbo-roteirizacao.so QT_QPA_PLATFORM=offscreen",
                "--db '" + db.location() + "'");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("Biblioteca de roteirização não encontrada (procurada em: "
                            "/nonexistent/libnimbo-roteirizacao.so)."),
              std::string::npos)
        << r.output;

    // The foreign library loads but lacks DBSync, so the run stops with that message.
    r = runHost(
        std::string("NIMBO_LIBRARY=") + NIMBO_FOREIGN_LIBRARY + " QT_QPA_PLATFORM=offscreen",
        "--db '" + db.location() + "'");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("não exporta a função DBSync."), std::string::npos) << r.output;

    r = runHost("", "--help");
    EXPECT_EQ(r.exitCode, 0);
}

}  // namespace
