/*
 * Checks the daily time limit, the untimed switch, the time used and the test stars, all kept in
 * the settings store. FamilySettings objects are used across a restart of the store, so the values
 * must come from there. Some tests write straight to the store to see how out-of-range values are
 * read.
 */
#include "data/FamilySettings.h"

#include <gtest/gtest.h>

#include "engine/io/Settings.h"
#include "tests/data/DataEnvironment.h"

namespace {

TEST(FamilySettings, OffByDefaultAndKeptAcrossARestart) {
    DataEnvironment env;
    FamilySettings family;
    EXPECT_EQ(family.dailyLimitMinutes(), 0);
    EXPECT_FALSE(family.untimed());
    // A limit of 0 means no limit, so it is never reached on zero seconds used.
    EXPECT_FALSE(family.limitReached("2026-12-25"));

    EXPECT_TRUE(family.setDailyLimitMinutes(30));
    EXPECT_TRUE(family.setUntimed(true));
    EXPECT_TRUE(family.setSecondsUsed("2026-12-25", 600));
    env.restartSettings();
    EXPECT_EQ(family.dailyLimitMinutes(), 30);
    EXPECT_TRUE(family.untimed());
    EXPECT_EQ(family.secondsUsed("2026-12-25"), 600);
}

TEST(FamilySettings, LimitsOutsideADayAreRefusedAndStrayValuesMeanNoLimit) {
    DataEnvironment env;
    FamilySettings family;
    EXPECT_TRUE(family.setDailyLimitMinutes(45));
    EXPECT_FALSE(family.setDailyLimitMinutes(-5));
    // One past the maximum is the smallest value to be refused; a refusal leaves the 45 in place.
    EXPECT_FALSE(family.setDailyLimitMinutes(FamilySettings::kMaxDailyLimitMinutes + 1));
    EXPECT_EQ(family.dailyLimitMinutes(), 45);
    EXPECT_TRUE(family.setDailyLimitMinutes(0));
    EXPECT_EQ(family.dailyLimitMinutes(), 0);

    // Written past the setter, which would refuse it, to test the range check on reading.
    engine::Settings::instance().setInt(FamilySettings::kDailyLimitKey, -20);
    EXPECT_EQ(family.dailyLimitMinutes(), 0);
    engine::Settings::instance().setInt(FamilySettings::kDailyLimitKey, 99999);
    EXPECT_EQ(family.dailyLimitMinutes(), 0);
}

TEST(FamilySettings, TheUsedTimeBelongsToItsDay) {
    DataEnvironment env;
    FamilySettings family;
    // Ten minutes are 600 seconds: 599 is still under the limit, and 600 reaches it.
    family.setDailyLimitMinutes(10);
    family.setSecondsUsed("2026-12-25", 599);
    EXPECT_FALSE(family.limitReached("2026-12-25"));
    family.setSecondsUsed("2026-12-25", 600);
    EXPECT_TRUE(family.limitReached("2026-12-25"));
    // A new day starts from nothing.
    EXPECT_EQ(family.secondsUsed("2026-12-26"), 0);
    EXPECT_FALSE(family.limitReached("2026-12-26"));
    // Storing time for a new day replaces the record, so the day before reads 0 again.
    family.setSecondsUsed("2026-12-26", 5);
    EXPECT_EQ(family.secondsUsed("2026-12-25"), 0);
    EXPECT_EQ(family.secondsUsed("2026-12-26"), 5);
    // Ten characters, the length of a date such as 2026-12-25.
    EXPECT_EQ(FamilySettings::Today().size(), 10u);
}

TEST(FamilySettings, StarsFollowTheBestTestResult) {
    struct Case {
        int score;
        int stars;
    };
    // The pairs sit on both sides of each step: stars begin at 60, 80 and 100.
    for (Case c : {Case{0, 0}, Case{59, 0}, Case{60, 1}, Case{79, 1}, Case{80, 2}, Case{99, 2},
                   Case{100, 3}}) {
        EXPECT_EQ(FamilySettings::StarsFor(c.score), c.stars) << c.score;
    }

    DataEnvironment env;
    FamilySettings family;
    EXPECT_EQ(family.unitStars("3-6", true, 2), 0);
    EXPECT_TRUE(family.keepTestScore("3-6", true, 2, 80));
    EXPECT_EQ(family.unitStars("3-6", true, 2), 2);
    // A lower later result keeps the stars; a better one raises them.
    EXPECT_FALSE(family.keepTestScore("3-6", true, 2, 33));
    EXPECT_EQ(family.bestTestScore("3-6", true, 2), 80);
    EXPECT_TRUE(family.keepTestScore("3-6", true, 2, 100));
    EXPECT_EQ(family.unitStars("3-6", true, 2), 3);
    // Each volume, unit and book has its own.
    EXPECT_EQ(family.unitStars("3-6", false, 2), 0);
    EXPECT_EQ(family.unitStars("3-6", true, 3), 0);
    EXPECT_EQ(family.unitStars("4-7", true, 2), 0);
    // The false volume flag becomes 1, and unit index 2 is written as 3, counting from one.
    EXPECT_EQ(FamilySettings::BestTestKey("3-6", false, 2), "WordTestBest-3-6-1-3");
    // Nonsense is refused, and a damaged stored value gives no stars.
    EXPECT_FALSE(family.keepTestScore("3-6", false, 0, 101));
    EXPECT_FALSE(family.keepTestScore("3-6", false, 0, -1));
    // A stored 500 lies outside 0 to 100 and so earns nothing.
    engine::Settings::instance().setInt(FamilySettings::BestTestKey("3-6", false, 0), 500);
    EXPECT_EQ(family.unitStars("3-6", false, 0), 0);
}

}  // namespace
