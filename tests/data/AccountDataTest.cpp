/*
 * Checks the account data: its values on a fresh install, what logging out clears, which settings
 * outlive a restart, and where a learner resumes in a unit. Each test first sets up its own data
 * environment and then creates the account in it. Restart is simulated by restarting the settings
 * and building a second account, which can know the earlier choices only from what was stored.
 * Sound switches are checked through a player that records audio events.
 */
#include "data/AccountData.h"

#include <gtest/gtest.h>

#include "engine/io/RecordingAudioPlayer.h"
#include "engine/io/Settings.h"
#include "tests/data/DataEnvironment.h"

namespace {

TEST(AccountData, FreshInstall) {
    // Declared before the account, so it is in place when the account is constructed and is
    // destroyed after it.
    DataEnvironment env;
    AccountData account;
    EXPECT_TRUE(account.musicOn);
    EXPECT_TRUE(account.effectsOn);
    EXPECT_TRUE(account.isUpBook);
    EXPECT_FALSE(account.isLoggedIn);
    EXPECT_EQ(account.userName, "");
    EXPECT_EQ(account.token, "");
    EXPECT_EQ(account.points, 0);
    EXPECT_EQ(account.signInCount, 0);
    EXPECT_EQ(account.level, 0);
    EXPECT_EQ(account.deviceClass, 1);
    EXPECT_EQ(account.resourceWidth, 0);
    EXPECT_EQ(account.resourceHeight, 0);
    EXPECT_EQ(account.upUnitCount, 0);
    EXPECT_EQ(account.bookNumber, 0);
    EXPECT_EQ(account.getBookPageViewPos("up-CheckPointScene"), 0);
    // With no bookmark saved, the unit starts at its first word, index 0.
    EXPECT_EQ(account.getXueUnitWord(1, 0, 12), 0);
}

TEST(AccountData, LogoutForgetsTheAccountOnly) {
    DataEnvironment env;
    AccountData account;
    account.isLoggedIn = true;
    account.userName = "xiaoming";
    account.password = "secret1";
    account.email = "a@b.cn";
    account.mobile = "13800000000";
    account.token = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    account.points = 120;
    account.signInCount = 4;
    account.level = 3;
    account.bookNumber = 3;
    account.setUpDownData(false);
    account.setEffectSound(false);

    // Clears identity, login state, points and sign-ins. Level, book number and the two switches
    // set above have to survive, as the checks below show.
    account.RetAccountData();
    EXPECT_FALSE(account.isLoggedIn);
    EXPECT_EQ(account.userName, "");
    EXPECT_EQ(account.password, "");
    EXPECT_EQ(account.email, "");
    EXPECT_EQ(account.mobile, "");
    EXPECT_EQ(account.token, "");
    EXPECT_EQ(account.points, 0);
    EXPECT_EQ(account.signInCount, 0);
    EXPECT_EQ(account.level, 3);
    EXPECT_EQ(account.bookNumber, 3);
    EXPECT_FALSE(account.isUpBook);
    EXPECT_FALSE(account.effectsOn);
}

TEST(AccountData, SwitchesStopSoundAndSurviveRestart) {
    DataEnvironment env;
    auto* player = engine::recordingAudioPlayer();
    ASSERT_NE(player, nullptr);
    {
        // The inner scope destroys the first account before the settings restart, so nothing held
        // in its memory can reach the second one.
        AccountData account;
        engine::audio().playMusic("music/home.mp3", true);
        account.setBackgroundSound(false);
        EXPECT_FALSE(engine::audio().isMusicPlaying());
        EXPECT_FALSE(account.musicOn);
        // Drops the events of starting and stopping the music, so that the single event expected
        // below can come only from the effects switch.
        player->clear();
        account.setEffectSound(false);
        ASSERT_EQ(player->events().size(), 1u);
        EXPECT_EQ(player->events()[0].kind, engine::AudioEventKind::StopAllEffects);
        account.setUpDownData(false);
        account.setBookPageViewPos(2, "down-TestUnitCheckPointScene");
    }
    env.restartSettings();
    AccountData again;
    EXPECT_FALSE(again.musicOn);
    EXPECT_FALSE(again.effectsOn);
    EXPECT_FALSE(again.isUpBook);
    EXPECT_EQ(again.getBookPageViewPos("down-TestUnitCheckPointScene"), 2);
    again.setBackgroundSound(true);
    again.setUpDownData(true);
    again.LoadXueUpDownData();
    EXPECT_TRUE(again.isUpBook);
    // The fallback is false, so true proves that the value was really stored.
    EXPECT_TRUE(engine::Settings::instance().getBool("BackgroundSound", false));
}

TEST(AccountData, ResumeBookmarks) {
    DataEnvironment env;
    AccountData account;
    struct Case {
        int volume, unit, stored, count, expected;
    } cases[] = {
        {1, 0, 5, 12, 5},  {1, 0, 12, 12, 0}, {0, 3, 0, 8, 0},
        {0, 3, 7, 8, 7},   {1, 9, 13, 12, 0},  // beyond the unit: no resume point
        {1, 2, -3, 12, 0},
    };
    for (const auto& c : cases) {
        account.SaveXueUnitWord(c.volume, c.unit, c.stored);
        // The stored number is kept as given, even when it is out of range; the limit applies only
        // when it is read back. The fallback -99 occurs in no case, so a missing or misspelled key
        // can't pass.
        EXPECT_EQ(
            engine::Settings::instance().getInt(
                "XueUnitWord-" + std::to_string(c.volume) + "-" + std::to_string(c.unit), -99),
            c.stored);
        EXPECT_EQ(account.getXueUnitWord(c.volume, c.unit, c.count), c.expected)
            << c.volume << "/" << c.unit << " stored " << c.stored;
    }
    // The two volumes keep separate bookmarks.
    account.SaveXueUnitWord(1, 4, 2);
    // Same unit, other volume, saved last: with a shared key, both reads below would give 6.
    account.SaveXueUnitWord(0, 4, 6);
    EXPECT_EQ(account.getXueUnitWord(1, 4, 10), 2);
    EXPECT_EQ(account.getXueUnitWord(0, 4, 10), 6);
}

}  // namespace
