#include "host/server_time_guard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/scripted_dialogs.h"
#include "data/query.h"
#include "data/shared_routines.h"
#include "support/test_database.h"

namespace {

using nimbo::DateTime;
using nimbo::host::serverClockAcceptable;
using nimbo::test::BackendKind;

constexpr double kMinute = 1.0 / 1440.0;
constexpr double kThreeHours = 0.125;

struct ClockCase {
    const char* name;
    double serverMinusLocal;  // days
    bool accepted;
};

class ServerClockGuard : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ServerClockGuard, AcceptsUpToThreeHoursEitherWay) {
    const ClockCase& c = GetParam();
    // Local times with and without a time of day, and one far from the epoch, where the
    // fraction has fewer bits to spare.
    for (double local : {45000.0, 45678.123456789, 2958465.75}) {
        DateTime server(local + c.serverMinusLocal);
        EXPECT_EQ(serverClockAcceptable(server, DateTime(local)), c.accepted)
            << c.name << " at local " << local;
    }
}

INSTANTIATE_TEST_SUITE_P(Bounds, ServerClockGuard,
                         ::testing::Values(ClockCase{"same_time", 0.0, true},
                                           ClockCase{"ahead_2h59", kThreeHours - kMinute, true},
                                           ClockCase{"ahead_exactly_3h", kThreeHours, true},
                                           ClockCase{"ahead_3h01", kThreeHours + kMinute, false},
                                           ClockCase{"behind_2h59", -(kThreeHours - kMinute), true},
                                           ClockCase{"behind_exactly_3h", -kThreeHours, true},
                                           ClockCase{"behind_3h01", -(kThreeHours + kMinute),
                                                     false},
                                           ClockCase{"ahead_one_day", 1.0, false},
                                           ClockCase{"behind_one_day", -1.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The guard against the server's clock as each backend reads it. The reading is cut to
// the second, never rounded up: a server exactly three hours ahead opens the window every
// time, whatever the fraction of the second the clocks are read at.
class ServerClockReading : public nimbo::test::BothBackends {
  protected:
    // The server's clock runs `days` ahead of this machine's.
    void shiftServerClock(double days) {
        if (GetParam() == BackendKind::SQLite) {
            exec("DELETE FROM main.RELOGIO_SERVIDOR");
            exec("INSERT INTO main.RELOGIO_SERVIDOR (DESLOCAMENTO_DIAS) VALUES (:d)",
                 {{"d", days}});
        } else {
            exec("SELECT set_config('nimbo.deslocamento_relogio', :d, false) AS OK",
                 {{"d", std::to_string(static_cast<long long>(days * 86400)) + " seconds"}});
        }
    }
};

TEST_P(ServerClockReading, IsNeverLaterThanTheMomentItWasTaken) {
    for (int i = 0; i < 20; ++i) {
        const DateTime server = nimbo::data::DataHoraServidor(database());
        const DateTime local = DateTime::now();
        EXPECT_LE(server, local) << "reading " << i;
        EXPECT_EQ(server.civil().millisecond, 0) << "reading " << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(23));
    }
}

TEST_P(ServerClockReading, ExactlyThreeHoursAheadIsAcceptedEveryTime) {
    shiftServerClock(kThreeHours);
    for (int i = 0; i < 20; ++i) {
        const DateTime server = nimbo::data::DataHoraServidor(database());
        EXPECT_TRUE(serverClockAcceptable(server, DateTime::now()))
            << "reading " << i << ": server " << server.toIso();
        std::this_thread::sleep_for(std::chrono::milliseconds(23));
    }
    // A minute more is refused.
    shiftServerClock(kThreeHours + kMinute);
    EXPECT_FALSE(serverClockAcceptable(nimbo::data::DataHoraServidor(database()), DateTime::now()));
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(ServerClockReading);

namespace nimbo::test {
namespace {

class ServerClockCheck : public BothBackends {};

TEST_P(ServerClockCheck, ReadsTheServerAndTheLocalClockItIsGiven) {
    ScriptedDialogs dialogs;
    // This machine runs the test server: its own clock agrees with it.
    EXPECT_TRUE(host::checkServerClock(database(), systemClock(), dialogs));
    const DateTime server = database().serverNow();
    FixedClock local(server + 1.0);
    EXPECT_FALSE(host::checkServerClock(database(), local, dialogs));
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Warning),
              std::vector<std::string>{host::kClockMismatchMessage});

    // With the server's reading held still, the three-hour bounds are exact.
    FixedClock frozen(server);
    database().setServerClock(&frozen);
    constexpr double kSecond = 1.0 / 86400.0;
    const std::pair<double, bool> cases[] = {{kThreeHours, true},
                                             {-kThreeHours, true},
                                             {kThreeHours + kSecond, false},
                                             {-(kThreeHours + kSecond), false}};
    for (const auto& [localMinusServer, accepted] : cases) {
        local.set(server + localMinusServer);
        EXPECT_EQ(host::checkServerClock(database(), local, dialogs), accepted) << localMinusServer;
    }
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Warning).size(), 3u);
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(ServerClockCheck);

}  // namespace
}  // namespace nimbo::test
