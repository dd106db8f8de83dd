// Loading and unloading the library inside a host, and what the shipped build shows.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <array>
#include <cstdio>
#include <set>

#include "host_fixture.h"

namespace {

using namespace nimbo;
using namespace nimbo::test;

// Runs first when the whole program runs in one process (tests of other files make the
// host's application); under ctest every test has a process of its own.
TEST(LibraryLifecycle, AHostWithoutQtGetsTheLibrarysOwnApplicationUntilUnload) {
    if (QCoreApplication::instance()) GTEST_SKIP() << "this process already has a host application";
    useEmptySettingsFile();
    HostSession host(BackendKind::SQLite);
    host.storeSessionRow("*BDE*LANGUAGE", "2", 1);
    {
        LibraryUnderTest lib(NIMBO_TEST_LIBRARY);
        ASSERT_TRUE(lib.loaded());
        TestHooks hooks(lib);
        lib.DBSync(nullptr, host.handle(), nullptr);
        EXPECT_NE(QCoreApplication::instance(), nullptr);
        EXPECT_EQ(hooks.language(), 2);
        lib.LibExit();
    }
    EXPECT_EQ(QCoreApplication::instance(), nullptr) << "the library's application goes with it";
}

// A host whose application has no widgets: the library cannot open windows there, and the
// message saying so must not be a message box (building one aborts the process). The host
// runs in a child process, where its application is the only one.
TEST(LibraryLifecycle, AHostWithoutWidgetsGetsTheErrorWithoutABoxAndGoesOn) {
    if (QCoreApplication::instance()) GTEST_SKIP() << "this process already has an application";
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(err[1], STDERR_FILENO);
        close(err[0]);
        useEmptySettingsFile();
        int argc = 1;
        char name[] = "console_host";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        {
            LibraryUnderTest lib(NIMBO_TEST_LIBRARY);
            if (!lib.loaded()) _exit(3);
            lib.DBSync(nullptr, nullptr, nullptr);
            lib.Ex_F_IntegracaoPedidosRoteirizacao(nullptr, 1);
            lib.LibExit();
        }
        std::fflush(stderr);
        _exit(QCoreApplication::instance() == &app ? 0 : 4);
    }
    close(err[1]);
    std::string output;
    char buf[512];
    for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;)
        output.append(buf, static_cast<size_t>(n));
    close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the host died (signal " << WTERMSIG(status) << ")\n"
                                   << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    const std::string message = "aplicação sem suporte a janelas";
    size_t reports = 0;
    for (size_t at = output.find(message); at != std::string::npos;
         at = output.find(message, at + 1))
        ++reports;
    EXPECT_EQ(reports, 2u) << "one report per entry point that needs windows:\n" << output;
}

TEST(LibraryLifecycle, TheHostsConnectionOutlivesTheLibraryAndItLoadsAgain) {
    useEmptySettingsFile();
    hostApplication();
    HostSession host(BackendKind::SQLite);
    host.exec("SELECT set_empresa(:e) AS OK", {{"e", 7}});
    for (int round = 1; round <= 2; ++round) {
        LibraryUnderTest lib(NIMBO_TEST_LIBRARY);
        ASSERT_TRUE(lib.loaded());
        TestHooks hooks(lib);
        ModalRecorder modals;
        hooks.recordModals(&ModalRecorder::record, &modals);
        host.storeSessionRow("*BDE*LANGUAGE", "3", 1);
        lib.DBSync(nullptr, host.handle(), nullptr);
        EXPECT_EQ(hooks.language(), 3) << "round " << round;
        EXPECT_EQ(hooks.company(), 7) << "round " << round;
        // A non-modal window is left for the unloading to free.
        lib.Ex_F_IntegracaoPedidosRoteirizacao(nullptr, 0);
        lib.LibExit();
    }
    // The host's own functions still answer on its connection once the library is gone.
    EXPECT_EQ(host.companyContext(), 7);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->metaObject()->className() << " outlived the library";
}

std::set<std::string> definedDynamicSymbols(const std::string& library) {
    std::string command = "nm -D --defined-only --format=posix '" + library + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::set<std::string> names;
    if (!pipe) return names;
    std::array<char, 1024> line{};
    while (fgets(line.data(), line.size(), pipe)) {
        std::string s(line.data());
        names.insert(s.substr(0, s.find(' ')));
    }
    pclose(pipe);
    return names;
}

TEST(ShippedLibrary, ExportsExactlyTheThreeEntryPoints) {
    EXPECT_EQ(definedDynamicSymbols(NIMBO_PRODUCTION_LIBRARY),
              (std::set<std::string>{"DBSync", "Ex_F_IntegracaoPedidosRoteirizacao", "LibExit"}));
}

TEST(ShippedLibrary, TakesOverTheHostSession) {
    useEmptySettingsFile();
    hostApplication();
    HostSession host(BackendKind::SQLite);
    host.exec("SELECT set_empresa(:e) AS OK", {{"e", 4}});
    host.storeSessionRow("*BDE*LANGUAGE", "3", 1);
    host.storeSessionRow("*BDE*DEFAULT COMPANY", "4", 2);
    {
        LibraryUnderTest lib(NIMBO_PRODUCTION_LIBRARY);
        ASSERT_TRUE(lib.loaded());
        EXPECT_EQ(lib.symbol<void*>("nimbo_test_language"), nullptr);
        lib.DBSync(nullptr, host.handle(), nullptr);
        lib.LibExit();
    }
    EXPECT_EQ(host.scalar("SELECT COUNT(*) AS N FROM NIMBO.NIMBO_SESSION"), 0);
    EXPECT_EQ(host.companyContext(), 4);
}

}  // namespace
