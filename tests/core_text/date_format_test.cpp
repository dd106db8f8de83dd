/*
 * Checks pattern-driven date formatting against one fixed moment, including quoted literal text
 * and a configurable date separator. It also checks the shorter helpers that drop the time.
 */
#include <gtest/gtest.h>

#include "core/text/date_format.h"

namespace nimbo::text {
namespace {

const DateTime kMorning = DateTime::fromYmd(2026, 12, 14, 9, 5, 3);

TEST(FormatDateTime, WritesTheTokensOfThePattern) {
    RegionalSettings s;
    EXPECT_EQ(formatDateTime("dd/mm/yyyy hh:nn:ss", kMorning, s), "14/12/2026 09:05:03");
    EXPECT_EQ(formatDateTime("d/m/yy", DateTime::fromYmd(2026, 3, 4), s), "4/3/26");
    // Quoted text is copied as it stands, so 'm' writes the letter instead of a month.
    EXPECT_EQ(formatDateTime("yyyy'm'mm", kMorning, s), "2026m12");
    // A "/" in the pattern stands for the settings' date separator, not for a literal slash.
    s.dateSeparator = '.';
    EXPECT_EQ(formatDateTime("dd/mm/yyyy", kMorning, s), "14.12.2026");
}

TEST(DateTimeText, LeavesOutTheTimeAtMidnight) {
    EXPECT_EQ(dateTimeText(kMorning), "14/12/2026 09:05:03");
    EXPECT_EQ(dateTimeText(kMorning.date()), "14/12/2026");
    EXPECT_EQ(shortDateText(kMorning), "14/12/2026");
}

}  // namespace
}  // namespace nimbo::text
