/*
 * Checks number formatting in two families. formatFloat follows a pattern, taking its separators
 * from the regional settings, and each pattern case is checked under both a Brazilian and an
 * American setting. The database mask helpers write plain decimal text with no grouping and no
 * leading integer zero. roundDecimal is checked on its own, as a sign plus integer and fraction
 * digit strings.
 */
#include <gtest/gtest.h>

#include "core/text/number_format.h"

namespace nimbo::text {
namespace {

// Default settings serve as the Brazilian ones: a comma for decimals and a dot for grouping, as
// the expected values show.
RegionalSettings brazilian() {
    return RegionalSettings{};
}
// Only the two separators change, so any difference between the expected columns comes from them
// alone.
RegionalSettings american() {
    RegionalSettings s;
    s.decimalSeparator = '.';
    s.thousandSeparator = ',';
    return s;
}

struct PatternCase {
    const char* pattern;
    double value;
    const char* brazilian;
    const char* american;
};

class FormatFloat : public ::testing::TestWithParam<PatternCase> {};

TEST_P(FormatFloat, FollowsThePatternAndTheSeparators) {
    const PatternCase& c = GetParam();
    EXPECT_EQ(formatFloat(c.pattern, c.value, brazilian()), c.brazilian);
    EXPECT_EQ(formatFloat(c.pattern, c.value, american()), c.american);
}

// At 999.9996 the pattern ",0.000" rounds up to 1000.000, which then gains a thousands separator,
// so grouping follows the rounded value. With "0.00", -0.004 rounds to zero and loses its sign. A
// pattern split by ";" gives separate sections for positive, negative and zero values. Text around
// the digits, such as "R$" and "kg", is copied.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatFloat,
    ::testing::Values(
        PatternCase{"000000000.000000", 1234.5, "000001234,500000", "000001234.500000"},
        PatternCase{"000000000.000000", 0, "000000000,000000", "000000000.000000"},
        // A billion or more gets more integer digits.
        PatternCase{"000000000.000000", 1234567890.25, "1234567890,250000", "1234567890.250000"},
        PatternCase{",0.000", 0.5, "0,500", "0.500"},
        PatternCase{",0.000", 999.9996, "1.000,000", "1,000.000"},
        PatternCase{",0.000", 1234567.891, "1.234.567,891", "1,234,567.891"},
        PatternCase{"##,##0", 0, "0", "0"}, PatternCase{"##,##0", 12345.6, "12.346", "12,346"},
        PatternCase{"##,##0.00", 1234.565, "1.234,57", "1,234.57"},
        PatternCase{"##,##0.00", -1234.5, "-1.234,50", "-1,234.50"},
        PatternCase{"0.00", 2.675, "2,68", "2.68"}, PatternCase{"0.00", -0.004, "0,00", "0.00"},
        PatternCase{"0.##", 1.5, "1,5", "1.5"}, PatternCase{"0.##", 2, "2", "2"},
        PatternCase{"#", 0, "", ""}, PatternCase{"0.00;(0.00);zero", -2, "(2,00)", "(2.00)"},
        PatternCase{"0.00;(0.00);zero", 0, "zero", "zero"},
        PatternCase{"R$ #,##0.00 kg", 1500, "R$ 1.500,00 kg", "R$ 1,500.00 kg"}));

struct MaskCase {
    double value;
    int decimals;
    const char* expected;
};

class DatabaseMask : public ::testing::TestWithParam<MaskCase> {};

// The decimal point is always "." and a zero integer part is dropped: 0.5 at 2 decimals gives
// ".50", and -0.5 gives "-.50". 99.995 must give "100.00", even though its binary value lies
// slightly below 99.995.
TEST_P(DatabaseMask, HasNoLeadingZerosNorGrouping) {
    const MaskCase& c = GetParam();
    EXPECT_EQ(remittanceDecimalText(c.value, c.decimals), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Masks, DatabaseMask,
                         ::testing::Values(MaskCase{0.5, 2, ".50"}, MaskCase{0.5, 3, ".500"},
                                           MaskCase{0, 2, ".00"}, MaskCase{1234.56, 3, "1234.560"},
                                           MaskCase{1234567.891, 2, "1234567.89"},
                                           MaskCase{1234567.895, 2, "1234567.90"},
                                           MaskCase{-0.5, 2, "-.50"}, MaskCase{12, 2, "12.00"},
                                           MaskCase{0.0004, 3, ".000"},
                                           MaskCase{99.995, 2, "100.00"}));

// The third argument is the connection's decimal character; with zero decimals no separator is
// written at all.
TEST(DatabaseMask, WritesTheConnectionsDecimalCharacter) {
    EXPECT_EQ(formatDatabaseMask(12000.5, 2, ','), "12000,50");
    EXPECT_EQ(formatDatabaseMask(12000, 0, ','), "12000");
}

// A zero integer part comes back as an empty string: -0.125 gives "" and "13". A value that rounds
// to zero is not marked negative. At 0 decimals, 9.5 carries to "10" with an empty fraction.
TEST(RoundDecimal, RoundsHalfAwayFromZero) {
    RoundedDecimal r = roundDecimal(-0.125, 2);
    EXPECT_TRUE(r.negative);
    EXPECT_EQ(r.integerDigits, "");
    EXPECT_EQ(r.fractionDigits, "13");
    r = roundDecimal(-1e-20, 2);
    EXPECT_FALSE(r.negative);
    EXPECT_EQ(r.fractionDigits, "00");
    r = roundDecimal(9.5, 0);
    EXPECT_EQ(r.integerDigits, "10");
    EXPECT_EQ(r.fractionDigits, "");
}

}  // namespace
}  // namespace nimbo::text
