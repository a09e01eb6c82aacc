#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSteps.h"
#include "data/FamilySettings.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "scenes/SessionTime.h"
#include "scenes/home/TimeUpScene.h"
#include "scenes/test/TestUnitScene.h"
#include "support/AccountSteps.h"

namespace {

// The session on a day of the test's choosing, counting on the stage's clock.
class SessionTimeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        session.setToday([this] { return day; });
        session.start();
    }
    void TearDown() override {
        session.stop();
        session.setToday(nullptr);
    }

    TestUnitScene* openTest(int count) {
        SQLData* data = GetSQLData();
        data->OpenUnitXue(0);
        std::vector<SWord> words = data->currentWords;
        words.resize(static_cast<std::size_t>(count));
        data->OpenUnitXue(words, "UNIT1");
        stage.run(TestUnitScene::createScene());
        return runningLayer<TestUnitScene>(stage);
    }

    SceneStage stage;
    SessionTime& session = SessionTime::instance();
    FamilySettings family;
    std::string day = "2026-12-25";
};

TEST_F(SessionTimeTest, TheDailyLimitEndsTheSessionAtTheNextBreakNotMidAnswer) {
    family.setDailyLimitMinutes(1);
    family.setSecondsUsed(day, 50);
    TestUnitScene* test = openTest(3);
    ASSERT_NE(test, nullptr);

    // The minute runs out in the middle of the first word: the child may still answer.
    stage.advance(15.0);
    EXPECT_GE(session.secondsToday(), 60);
    EXPECT_FALSE(session.isNoticeUp());
    EXPECT_EQ(runningLayer<TestUnitScene>(stage), test);
    AnswerRight(stage, *test);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(test->getRightList().size(), 1u);

    // The next word is the break: the notice comes over the test.
    stage.advance(2.1);
    ASSERT_TRUE(session.isNoticeUp());
    ASSERT_NE(runningLayer<TimeUpScene>(stage), nullptr);
    EXPECT_EQ(engine::Director::instance().getSceneCount(), 2u);
    EXPECT_EQ(TextOf(stage, "time_up_title"), "今天的学习时间到啦！");
    // What was used is kept.
    EXPECT_GE(family.secondsUsed(day), 65);

    // Under it the test stands still, and nothing behind it can be reached.
    const int remaining = test->getRemainingTime();
    const int used = session.secondsToday();
    stage.advance(40.0);
    stage.tapAt({1024, 768});
    stage.pressBack();
    stage.frame();
    EXPECT_NE(runningLayer<TimeUpScene>(stage), nullptr);
    EXPECT_EQ(test->getRemainingTime(), remaining);
    EXPECT_TRUE(test->getWrongList().empty());
    EXPECT_EQ(session.secondsToday(), used) << "the notice's time is not the child's";

    // A new day: the notice goes and the test goes on where it stood.
    day = "2026-12-26";
    stage.advance(1.1);
    EXPECT_FALSE(session.isNoticeUp());
    EXPECT_EQ(runningLayer<TestUnitScene>(stage), test);
    EXPECT_EQ(engine::Director::instance().getSceneCount(), 1u);
    stage.advance(3.0);
    EXPECT_LT(test->getRemainingTime(), remaining) << "its clock runs again";
    // The notice goes at the session's next tick, somewhere in the 1.1 s above, so the
    // test's clock may have run for up to 4.1 s.
    EXPECT_GE(test->getRemainingTime(), remaining - 4);
}

TEST_F(SessionTimeTest, AChangeOfSceneIsABreakAndNoLimitMeansNoEnd) {
    family.setSecondsUsed(day, 10 * 3600);
    stage.run(TestUnitScene::createScene());
    stage.advance(1.0);
    EXPECT_FALSE(session.isNoticeUp()) << "no limit set";

    family.setDailyLimitMinutes(30);
    stage.run(TestUnitScene::createScene());
    stage.advance(0.1);
    EXPECT_TRUE(session.isNoticeUp());
    EXPECT_NE(runningLayer<TimeUpScene>(stage), nullptr);
}

}  // namespace
