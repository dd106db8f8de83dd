#include "host/server_time_guard.h"

#include <gtest/gtest.h>

namespace {

using nimbo::DateTime;
using nimbo::host::serverClockAcceptable;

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
