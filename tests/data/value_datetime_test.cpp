/*
 * Tests DateTime serial day numbers, their civil fields, text formats and parsing, and how Value
 * converts between null, numbers, text, dates and booleans.
 */
#include <gtest/gtest.h>

#include "core/datetime.h"
#include "core/value.h"

using nimbo::DateTime;
using nimbo::Value;

// Serials count days from 1899-12-30 as 0, with the time as a fraction, so 1900-01-01 is 2 and
// 03:00 adds 0.125. Below zero the fraction moves away from zero: 1899-12-29 is -1 and its 06:00
// is -1.25, not -0.75.
TEST(DateTimeTest, SerialDaysCountFromTheEpochWithTimeAsFraction) {
    struct Case {
        int y, m, d, hh, mm, ss;
        double serial;
    } cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},    {1900, 1, 1, 0, 0, 0, 2.0},
        {2000, 2, 29, 0, 0, 0, 36585.0}, {2026, 12, 14, 3, 0, 0, 46370.125},
        {1899, 12, 29, 6, 0, 0, -1.25},  {2024, 3, 1, 12, 0, 0, 45352.5},
    };
    for (const auto& c : cases) {
        DateTime d = DateTime::fromYmd(c.y, c.m, c.d, c.hh, c.mm, c.ss);
        EXPECT_DOUBLE_EQ(d.serial(), c.serial) << c.y << '-' << c.m << '-' << c.d;
        auto civ = d.civil();
        EXPECT_EQ(civ.year, c.y);
        EXPECT_EQ(civ.month, c.m);
        EXPECT_EQ(civ.day, c.d);
        EXPECT_EQ(civ.hour, c.hh);
    }
}

TEST(DateTimeTest, TextFormsRoundTripAndRejectNonsense) {
    DateTime d = DateTime::fromYmd(2026, 12, 14, 17, 5, 9);
    EXPECT_EQ(d.toIso(), "2026-12-14 17:05:09");
    EXPECT_EQ(d.toShortDate(), "14/12/2026");
    EXPECT_EQ(d.toShortDateTime(), "14/12/2026 17:05:09");
    EXPECT_EQ(d.date().toShortDateTime(), "14/12/2026");
    EXPECT_EQ(DateTime::fromIso("2026-12-14 17:05:09")->serial(), d.serial());
    EXPECT_EQ(DateTime::fromIso("2026-12-14T17:05:09")->serial(), d.serial());
    EXPECT_EQ(DateTime::fromShortDate("14/12/2026 17:05:09")->serial(), d.serial());
    EXPECT_EQ(DateTime::fromShortDate("01/02/2026")->toIso(), "2026-02-01 00:00:00");
    // Rejected: February 31, dashes instead of slashes, empty text, out-of-range fields and hour
    // 25.
    for (const char* bad : {"31/02/2026", "14-12-2026", "", "99/99/9999", "14/12/2026 25:00"})
        EXPECT_FALSE(DateTime::fromShortDate(bad)) << bad;
    // Rejected: month 13, a separator other than space or "T", trailing junk and February 29 of a
    // non-leap year.
    for (const char* bad : {"2026-13-01", "2026-12-14X10:00:00", "abc", "2023-02-29"})
        EXPECT_FALSE(DateTime::fromIso(bad)) << bad;
}

TEST(DateTimeTest, MillisecondRoundingNeverGivesSecondSixty) {
    // 86399.9996 seconds is just short of midnight. After millisecond rounding it is either
    // 23:59:59 on day 14 or midnight on day 15, never second 60.
    DateTime d(46370.0 + 86399.9996 / 86400.0);
    auto c = d.civil();
    EXPECT_LT(c.second, 60);
    EXPECT_TRUE(c.day == 14 || c.day == 15);
}

TEST(ValueTest, ConversionsBetweenKinds) {
    EXPECT_TRUE(Value().isNull());
    EXPECT_EQ(Value().asString(), "");
    EXPECT_EQ(Value(12.0).asString(), "12");
    EXPECT_EQ(Value(0.5).asString(), "0.5");
    EXPECT_EQ(Value(1234.56).asString(), "1234.56");
    EXPECT_EQ(Value(-3).asString(), "-3");
    EXPECT_DOUBLE_EQ(Value(" 42.5 ").asDouble(), 42.5);
    double d = 0;
    EXPECT_FALSE(Value("abc").tryDouble(d));
    EXPECT_FALSE(Value("").tryDouble(d));
    EXPECT_EQ(Value(2.6).asInt(), 3);
    EXPECT_EQ(Value("2026-12-14 00:00:00").asDateTime().toShortDate(), "14/12/2026");
    EXPECT_EQ(Value(DateTime::fromYmd(2026, 1, 2)).asString(), "02/01/2026");
    EXPECT_EQ(Value::boolean(true).type(), Value::Type::Boolean);
}
