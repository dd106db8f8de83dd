// The layout table: how a parameter value names a layout, and that each row answers for
// its own layout.
#include <gtest/gtest.h>

#include <cmath>

#include "routing/planner_layout.h"

namespace nimbo::test {
namespace {

using routing::PlannerLayout;

// plannerLayout rounds a number to the nearest whole value and maps 1 to 5 onto the five layouts.
// So 4.6 and 5.4 both give Roadnet, while 5.6 rounds to 6 and gives Nenhum. Null, text, NaN,
// negative and huge values give Nenhum, and the integer 3 acts like 3.0.
TEST(PlannerLayoutTest, ParameterValuesOutsideOneToFiveAreNone) {
    const struct {
        Value value;
        PlannerLayout layout;
    } cases[] = {
        {Value(), PlannerLayout::Nenhum},
        {Value(0.0), PlannerLayout::Nenhum},
        {Value(6.0), PlannerLayout::Nenhum},
        {Value(-4.0), PlannerLayout::Nenhum},
        {Value(1.0), PlannerLayout::Generico},
        {Value(2.0), PlannerLayout::Visilog},
        {Value(3.0), PlannerLayout::PathFind},
        {Value(4.0), PlannerLayout::Ravex},
        {Value(5.0), PlannerLayout::Roadnet},
        {Value(4.6), PlannerLayout::Roadnet},
        {Value(5.4), PlannerLayout::Roadnet},
        {Value(5.6), PlannerLayout::Nenhum},
        {Value(1e300), PlannerLayout::Nenhum},
        {Value(std::nan("")), PlannerLayout::Nenhum},
        {Value("ROADNET"), PlannerLayout::Nenhum},
        {Value(std::int64_t{3}), PlannerLayout::PathFind},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.asString());
        EXPECT_EQ(routing::plannerLayout(c.value), c.layout);
    }
}

// Casts 0 through 5 to the enum and expects descritor to return a row naming that same layout, so
// a table row out of place fails here.
TEST(PlannerLayoutTest, EachRowDescribesItsOwnLayout) {
    for (int n = 0; n <= 5; ++n) {
        const auto layout = static_cast<PlannerLayout>(n);
        EXPECT_EQ(routing::descritor(layout).layout, layout) << n;
    }
}

}  // namespace
}  // namespace nimbo::test
