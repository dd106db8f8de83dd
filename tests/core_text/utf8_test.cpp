// Text that leaves the program as UTF-8: damaged bytes become U+FFFD, one per byte, and the
// result is always well formed.
#include <gtest/gtest.h>

#include "core/text/utf8.h"

namespace nimbo::text {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

TEST(RepairUtf8, ReplacesEachDamagedByteAndKeepsTheRest) {
    struct Case {
        std::string in, expected;
    };
    const Case cases[] = {
        {"", ""},
        {"Açougue São João €😀", "Açougue São João €😀"},
        // A lead byte followed by a byte that does not continue it: "(" survives.
        {"JO\xC3\x28O", "JO" + kFffd + "(O"},
        {"\xFF\xFE", kFffd + kFffd},
        // Cut short at the end, an overlong "/", a surrogate half, beyond U+10FFFF.
        {"ab\xE2\x82", "ab" + kFffd + kFffd},
        {"\xC0\xAF", kFffd + kFffd},
        {"\xED\xA0\x80", kFffd + kFffd + kFffd},
        {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
    };
    for (const Case& c : cases) {
        const std::string out = repairUtf8(c.in);
        EXPECT_EQ(out, c.expected) << c.in;
        EXPECT_TRUE(isValidUtf8(out)) << c.in;
    }
}

}  // namespace
}  // namespace nimbo::text
