// Ex_F_IntegracaoPedidosRoteirizacao: the server-time guard of the modal call and the
// non-modal call, on the embedded database whose server clock the test can shift.
#include <gtest/gtest.h>

#include "host/server_time_guard.h"
#include "host_fixture.h"

namespace {

using namespace nimbo;
using namespace nimbo::test;

constexpr double kMinute = 1.0 / 1440.0;
const char* const kRoutingWindow = "TF_IntegracaoPedidosRoteirizacao";

class RoutingWindowCall : public LibraryTest<::testing::Test> {
  protected:
    void SetUp() override {
        startHost(BackendKind::SQLite);
        dbSync();
        ASSERT_TRUE(modals_.seen.empty());
    }
    void shiftServerClock(double days) {
        host_->exec("INSERT INTO main.RELOGIO_SERVIDOR (DESLOCAMENTO_DIAS) VALUES (:d)",
                    {{"d", days}});
    }
    int warnings() {
        int n = 0;
        for (const ModalRecord& r : modals_.seen)
            if (r.text == host::kClockMismatchMessage) ++n;
        return n;
    }
};

TEST_F(RoutingWindowCall, ModalCallOpensOnlyWithinThreeHoursOfTheServer) {
    struct Case {
        const char* name;
        double serverMinusLocal;
        bool opens;
    };
    const Case cases[] = {
        {"ahead_2h59", 0.125 - kMinute, true},
        {"ahead_exactly_3h", 0.125, true},
        {"behind_3h01", -(0.125 + kMinute), false},
    };
    const int before = hooks_->routingWindows(false);
    double shifted = 0;
    for (const Case& c : cases) {
        modals_.seen.clear();
        shiftServerClock(c.serverMinusLocal - shifted);
        shifted = c.serverMinusLocal;

        openWindow(true);

        EXPECT_EQ(modals_.count(kRoutingWindow), c.opens ? 1 : 0) << c.name;
        EXPECT_EQ(warnings(), c.opens ? 0 : 1) << c.name;
        EXPECT_EQ(modals_.seen.size(), 1u) << c.name << ": nothing else may show";
        // Freed before the call returns, seen or not.
        EXPECT_EQ(hooks_->routingWindows(false), before) << c.name;
        EXPECT_EQ(hooks_->routingVariable(), 0) << c.name;
    }
}

TEST_F(RoutingWindowCall, NonModalCallShowsTheWindowWhateverTheClock) {
    shiftServerClock(-1.0);
    const int before = hooks_->routingWindows(false);

    openWindow(false);
    openWindow(false);

    EXPECT_EQ(warnings(), 0);
    EXPECT_EQ(modals_.count(kRoutingWindow), 0);
    EXPECT_EQ(hooks_->routingWindows(true) - before, 2) << "each call shows a further window";
    EXPECT_EQ(hooks_->routingVariable(), 1);

    // LibExit takes them with it: a window left behind would read the freed data module at
    // its next click.
    library_->LibExit();
    EXPECT_EQ(hooks_->routingWindows(false), before);
    EXPECT_EQ(hooks_->routingVariable(), 0);
    QApplication::processEvents();
}

TEST_F(RoutingWindowCall, LostConnectionInTheModalCallIsReportedAndShowsNoWindow) {
    // The server time cannot be read: the session table of the clock is gone.
    host_->exec("DROP TABLE main.RELOGIO_SERVIDOR");
    const int before = hooks_->routingWindows(false);

    openWindow(true);

    EXPECT_EQ(modals_.count(kRoutingWindow), 0);
    EXPECT_EQ(modals_.seen.size(), 1u) << "the error is shown";
    EXPECT_EQ(hooks_->routingWindows(false), before);
}

}  // namespace
