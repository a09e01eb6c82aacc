/*
 * Checks that LastDays returns consecutive days, oldest first and ending on the given date, and
 * nothing for an unreadable date or a zero count.
 */
#include <gtest/gtest.h>

#include "data/ProgressSummary.h"

namespace {

TEST(ProgressSummary, LastDaysCrossMonthsYearsAndLeapDays) {
    const auto days = ProgressSummary::LastDays("2024-03-02", 30);
    ASSERT_EQ(days.size(), 30u);
    EXPECT_EQ(days.back().date, "2024-03-02");
    // 2024 is a leap year, so 29 February comes just before 1 and 2 March.
    EXPECT_EQ(days[days.size() - 3].date, "2024-02-29");
    EXPECT_EQ(days.front().date, "2024-02-02");
    const auto newYear = ProgressSummary::LastDays("2025-01-01", 2);
    ASSERT_EQ(newYear.size(), 2u);
    EXPECT_EQ(newYear[0].date, "2024-12-31");
    EXPECT_TRUE(ProgressSummary::LastDays("yesterday", 30).empty());
    EXPECT_TRUE(ProgressSummary::LastDays("2025-01-01", 0).empty());
}

}  // namespace
