// Loading and unloading the library inside a host, and what the shipped build shows.
#include <gtest/gtest.h>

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
    setenv("NIMBO_CONFIG", "/nonexistent/nimbo-host-tests.ini", 1);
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

TEST(LibraryLifecycle, TheHostsConnectionOutlivesTheLibraryAndItLoadsAgain) {
    setenv("NIMBO_CONFIG", "/nonexistent/nimbo-host-tests.ini", 1);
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
    setenv("NIMBO_CONFIG", "/nonexistent/nimbo-host-tests.ini", 1);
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
