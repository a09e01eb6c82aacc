#include <gtest/gtest.h>

#include <string>

#include "data/FamilySettings.h"
#include "data/ProfileStore.h"
#include "engine/core/Director.h"
#include "scenes/SessionTime.h"
#include "scenes/home/AboutScene.h"
#include "scenes/home/LoginScene.h"
#include "scenes/home/TimeUpScene.h"
#include "scenes/parents/ParentsScene.h"
#include "scenes/profile/ProfileScene.h"
#include "support/GateSteps.h"
#include "support/SceneStage.h"
#include "tests/support/RunningLayer.h"
#include "tests/support/TempFolder.h"

namespace {

// The session on a day of the test's choosing, counting on the stage's clock, over a device
// of two children.
class FamilyTimeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(store.open(device.path().string()));
        second = store.add("小明", 3);
        ASSERT_GT(second, 0);
        ASSERT_TRUE(store.use(1));
        session.setToday([this] { return day; });
        session.start();
    }
    void TearDown() override {
        session.stop();
        session.setToday(nullptr);
        store.close();
    }

    SceneStage stage;
    TempFolder device{"family_time"};
    ProfileStore& store = GetProfileStore();
    SessionTime& session = SessionTime::instance();
    std::string day = "2026-12-25";
    int second = 0;
};

// The half minute not yet kept when the children change belongs to the child who was studying.
TEST_F(FamilyTimeTest, TimeCountedBeforeASwitchIsTheLeavingChilds) {
    stage.run(AboutScene::createScene());
    stage.advance(20.5);
    const int first = session.secondsToday();
    ASSERT_GE(first, 19);
    ASSERT_LT(first, 30) << "still unsaved at the switch";

    ASSERT_TRUE(store.use(second));
    EXPECT_EQ(session.secondsToday(), 0) << "none of it is the next child's";
    stage.advance(7.5);
    const int next = session.secondsToday();
    EXPECT_GE(next, 6);

    ASSERT_TRUE(store.use(1));
    EXPECT_EQ(FamilySettings().secondsUsed(day), first);
    ASSERT_TRUE(store.use(second));
    EXPECT_EQ(FamilySettings().secondsUsed(day), next);
}

// The chooser of children is never covered by the notice: a child whose day is used up meets
// it on the scene after, and another child with time left just goes on.
TEST_F(FamilyTimeTest, TheChooserLetsAnotherChildOnWhenOnesTimeIsUp) {
    FamilySettings().setDailyLimitMinutes(15);
    FamilySettings().setSecondsUsed(day, 15 * 60);
    for (const bool usedUp : {false, true}) {
        SCOPED_TRACE(usedUp ? "the child whose time is up" : "another child");
        stage.run(ProfileScene::createScene());
        stage.advance(1.1);
        ASSERT_NE(RunningLayer<ProfileScene>(stage), nullptr);
        EXPECT_FALSE(session.isNoticeUp());
        ASSERT_TRUE(stage.tap("profile_card_" + std::to_string(usedUp ? 1 : second)));
        stage.advance(0.2);
        EXPECT_EQ(session.isNoticeUp(), usedUp);
        if (usedUp) {
            EXPECT_NE(RunningLayer<TimeUpScene>(stage), nullptr);
            EXPECT_EQ(engine::Director::instance().getSceneCount(), 2u) << "over the home scene";
        } else {
            EXPECT_NE(RunningLayer<LoginScene>(stage), nullptr);
        }
    }
}

// At the end of today's time a parent goes from the notice through the gate to the limit, and
// a longer limit lets the child go on where they stopped; leaving without one keeps the notice.
TEST_F(FamilyTimeTest, AParentGivesMoreTimeFromTheTimeUpNotice) {
    FamilySettings family;
    family.setDailyLimitMinutes(15);
    family.setSecondsUsed(day, 15 * 60);
    stage.run(AboutScene::createScene());
    stage.advance(0.1);
    ASSERT_NE(RunningLayer<TimeUpScene>(stage), nullptr);
    const int used = session.secondsToday();

    // A wrong answer, and back on the gate, keep the child on the notice.
    ASSERT_TRUE(stage.tap("time_up_parents_button"));
    ASSERT_TRUE(AnswerGate(stage, false));
    stage.advance(0.1);
    EXPECT_NE(RunningLayer<TimeUpScene>(stage), nullptr);
    ASSERT_TRUE(stage.tap("time_up_parents_button"));
    ASSERT_NE(GateUp(stage), nullptr);
    stage.pressBack();
    stage.frame();
    EXPECT_EQ(GateUp(stage), nullptr);
    EXPECT_NE(RunningLayer<TimeUpScene>(stage), nullptr);

    // Leaving the area with the limit as it was: the notice stays.
    ASSERT_TRUE(stage.tap("time_up_parents_button"));
    ASSERT_TRUE(AnswerGate(stage));
    stage.advance(0.1);
    ParentsScene* area = RunningLayer<ParentsScene>(stage);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->page(), ParentsScene::Page::Settings);
    ASSERT_TRUE(stage.tap("return_home_button"));
    stage.advance(2.1);
    EXPECT_NE(RunningLayer<TimeUpScene>(stage), nullptr);
    EXPECT_TRUE(session.isNoticeUp());

    // A longer limit: back on the notice, the child goes on in the scene under it.
    ASSERT_TRUE(stage.tap("time_up_parents_button"));
    ASSERT_TRUE(AnswerGate(stage));
    stage.advance(0.1);
    ASSERT_NE(RunningLayer<ParentsScene>(stage), nullptr);
    stage.advance(30.0);
    ASSERT_TRUE(stage.tap("parents_limit_more"));
    EXPECT_EQ(family.dailyLimitMinutes(), 20);
    ASSERT_TRUE(stage.tap("return_home_button"));
    stage.advance(1.1);
    EXPECT_FALSE(session.isNoticeUp());
    EXPECT_NE(RunningLayer<AboutScene>(stage), nullptr);
    EXPECT_EQ(engine::Director::instance().getSceneCount(), 1u);
    EXPECT_LE(session.secondsToday(), used + 1) << "the parent's time was not the child's";
    EXPECT_EQ(store.current(), 1);
}

}  // namespace
