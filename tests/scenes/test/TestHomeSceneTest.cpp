/*
 * Checks the ways into and out of the tests: the test home's buttons, the two test maps, the new
 * word book and the entries in other scenes. Most tests walk a table of cases whose function
 * objects open a scene or judge where the stage has arrived, so one loop body serves scenes of
 * different types. A tap is followed by at least a frame before the arrival is judged. Scenes
 * share the SQLData object, so word lists, the book's half and page positions are set up there
 * before the scene that reads them is created.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "TestSteps.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "scenes/account/UserScene.h"
#include "scenes/home/LoginScene.h"
#include "scenes/learn/CheckPointScene.h"
#include "scenes/learn/UnitMap.h"
#include "scenes/learn/XueScene.h"
#include "scenes/test/TestHearingCheckPointScene.h"
#include "scenes/test/TestHomeScene.h"
#include "scenes/test/TestUnitCheckPointScene.h"
#include "support/AccountSteps.h"

namespace {

// The maps of the different tests share the UnitMap layer type, so the family name is what tells
// them apart. Without a running map the answer is false, not a crash.
bool runningMapIs(const SceneStage& stage, const std::string& family) {
    UnitMap* map = runningLayer<UnitMap>(stage);
    return map && map->family().name == family;
}

}  // namespace

TEST(TestHomeSceneTest, ButtonsAndTheBackKeyLeadWhereTheySay) {
    // One way out of the test home and the check that tells whether it led to the right scene.
    struct Case {
        const char* button;  // nullptr: the back key
        std::function<bool(const SceneStage&)> arrived;
    };
    const Case cases[] = {
        {"unit_test_button",
         [](const SceneStage& s) { return runningMapIs(s, "TestUnitCheckPointScene"); }},
        {"hearing_test_button",
         [](const SceneStage& s) { return runningMapIs(s, "TestHearingCheckPointScene"); }},
        {"return_home_button",
         [](const SceneStage& s) { return runningLayer<LoginScene>(s) != nullptr; }},
        {nullptr, [](const SceneStage& s) { return runningLayer<LoginScene>(s) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button ? c.button : "back key");
        // A new stage for each case, so a scene left over from the previous one cannot make the
        // check pass.
        SceneStage stage;
        stage.run(TestHomeScene::createScene());
        ASSERT_NE(runningLayer<TestHomeScene>(stage), nullptr);
        if (c.button) {
            ASSERT_TRUE(stage.tap(c.button));
        } else {
            stage.pressBack();
        }
        stage.frame();
        EXPECT_TRUE(c.arrived(stage));
    }
}

TEST(TestHomeSceneTest, AnEmptyNewWordBookIsToldAndOpensNothing) {
    SceneStage stage;
    stage.run(TestHomeScene::createScene());
    // Makes sure of the precondition: with a word in the book the button would open the test
    // instead of the message.
    ASSERT_TRUE(GetSQLData()->newWords.words().empty());
    ASSERT_TRUE(stage.tap("newword_test_button"));
    stage.frame();
    EXPECT_TRUE(MessageShown(stage, "您的生词本没有单词！"));
    // Still one scene, so nothing was pushed beneath or above the message.
    EXPECT_EQ(engine::Director::instance().getSceneCount(), 1u);
    EXPECT_NE(runningLayer<TestHomeScene>(stage), nullptr);
}

TEST(TestHomeSceneTest, TheNewWordBookTestIsPushedAndReturnsToANewTestHome) {
    SceneStage stage;
    SQLData* data = GetSQLData();
    // Both words go into the book before its button is tapped; the test must then have exactly
    // these two as its current list.
    ASSERT_TRUE(data->newWords.AddNewWord(data->upUnits.at(0).at(0).word));
    ASSERT_TRUE(data->newWords.AddNewWord(data->upUnits.at(0).at(1).word));
    stage.run(TestHomeScene::createScene());
    ASSERT_TRUE(stage.tap("newword_test_button"));
    stage.frame();
    auto* test = runningLayer<TestUnitScene>(stage);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->getOrigin(), TestUnitScene::FromNewWordBook);
    // The home stays below the test, which makes two scenes; after the return one must be left, or
    // homes would pile up with each visit.
    EXPECT_EQ(engine::Director::instance().getSceneCount(), 2u);
    EXPECT_EQ(data->currentWords.size(), 2u);
    EXPECT_EQ(TextOf(stage, "test_title"), "生词本");

    ASSERT_TRUE(stage.tap("test_return_button"));
    stage.frame();
    EXPECT_NE(runningLayer<TestHomeScene>(stage), nullptr);
    EXPECT_EQ(engine::Director::instance().getSceneCount(), 1u);
}

TEST(TestHomeSceneTest, TheTestMapsReturnHomeAndOpenTheirTestFromTheMap) {
    // A map, its family name and a probe for the test opened from it. The probe turns the type
    // check and the origin into one number, so both test classes fit the same table.
    struct Case {
        std::function<std::shared_ptr<engine::Scene>()> map;
        const char* family;
        std::function<int(const SceneStage&)> openedOrigin;  // -1: no such test runs
    };
    const Case cases[] = {
        {[] { return TestUnitCheckPointScene::createScene(); }, "TestUnitCheckPointScene",
         [](const SceneStage& s) {
             auto* t = runningLayer<TestUnitScene>(s);
             return t ? t->getOrigin() : -1;
         }},
        {[] { return TestHearingCheckPointScene::createScene(); }, "TestHearingCheckPointScene",
         [](const SceneStage& s) {
             auto* t = runningLayer<TestHearingScene>(s);
             return t ? t->getOrigin() : -1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        SceneStage stage;
        GetSQLData()->setUpDownData(true);
        stage.run(c.map());
        stage.advance(1.1);
        auto* back = stage.findAs<engine::Button>("return_home_button");
        ASSERT_NE(back, nullptr);
        // The return button uses the same picture for both states, so pressing it does not change
        // its look.
        EXPECT_EQ(back->getNormalFile(), "return_button.png");
        EXPECT_EQ(back->getPressedFile(), "return_button.png");

        ASSERT_TRUE(stage.tap("unit_button_2"));
        stage.frame();
        EXPECT_EQ(c.openedOrigin(stage), TestRunLayer::FromMap);
        // The button names count units from 1 and currentUnitIndex counts from 0, so
        // "unit_button_2" must give 1.
        EXPECT_EQ(GetSQLData()->currentUnitIndex, 1);
        // Back from the test: a new map of the same kind.
        ASSERT_TRUE(stage.tap("test_return_button"));
        stage.advance(1.1);
        EXPECT_TRUE(runningMapIs(stage, c.family));

        ASSERT_TRUE(stage.tap("return_home_button"));
        stage.frame();
        EXPECT_NE(runningLayer<TestHomeScene>(stage), nullptr);
    }
}

TEST(TestHomeSceneTest, EachTestMapKeepsItsPagesApartFromTheOthers) {
    SceneStage stage;
    SQLData* data = GetSQLData();
    // Set before the maps are created, since they need a second page to be dragged to.
    data->upUnitCount = 12;  // two pages
    data->setUpDownData(true);
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    struct Case {
        std::function<std::shared_ptr<engine::Scene>()> map;
        const char* key;
    };
    // The page position is stored under a key made of the book's half and the map's family name,
    // so each map has its own entry.
    const Case cases[] = {
        {[] { return TestUnitCheckPointScene::createScene(); }, "up-TestUnitCheckPointScene"},
        {[] { return TestHearingCheckPointScene::createScene(); }, "up-TestHearingCheckPointScene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        stage.run(c.map());
        stage.advance(1.1);
        // Drags leftwards at half height from 80% to 20% of the width. That is 60% of the screen,
        // enough to turn from page 0 to page 1.
        stage.drag(engine::Vec2(visible.width * 0.8f, visible.height * 0.5f),
                   engine::Vec2(visible.width * 0.2f, visible.height * 0.5f));
        // Gives the page time to settle before its stored position is read.
        stage.advance(0.5);
        EXPECT_EQ(data->getBookPageViewPos(c.key), 1);
    }
    // The learning map never moved, and a listening-map page does not touch the word map's.
    data->setBookPageViewPos(0, "up-TestUnitCheckPointScene");
    EXPECT_EQ(data->getBookPageViewPos("up-TestHearingCheckPointScene"), 1);
    EXPECT_EQ(data->getBookPageViewPos("up-CheckPointScene"), 0);
    // The stored numbers also have to reach the page view. A newly created learning map opens on
    // page 0, while a new listening map opens on page 1, where the drag had left the previous one.
    stage.run(CheckPointScene::createScene());
    stage.advance(1.1);
    EXPECT_EQ(runningLayer<UnitMap>(stage)->getPageView()->getCurrentPageIndex(), 0u);
    stage.run(TestHearingCheckPointScene::createScene());
    stage.advance(1.1);
    EXPECT_EQ(runningLayer<UnitMap>(stage)->getPageView()->getCurrentPageIndex(), 1u);
}

TEST(TestHomeSceneTest, EveryEntryOpensTheRealTest) {
    // An entry to a test from somewhere in the program: how to reach the place, which button to
    // tap there and what must run afterwards.
    struct Case {
        const char* what;
        std::function<void(SceneStage&)> open;  // ends with the entry's button shown
        const char* button;
        std::function<bool(const SceneStage&)> arrived;
    };
    // Brings up the learning result by calling the scene's methods directly instead of learning
    // the whole unit. Two cases share it, because that result offers a button for the word test
    // and another for the listening test.
    auto learningResult = [](SceneStage& stage) {
        GetSQLData()->OpenUnitXue(0);
        stage.run(XueScene::createScene());
        XueScene* xue = layerOf<XueScene>(stage.runningScene());
        // A failing assertion leaves just this lambda, not the test. The loop therefore checks
        // HasFatalFailure right after open().
        ASSERT_NE(xue, nullptr);
        xue->CloseMessageBoxRetXue();
        xue->HttpAddXueScore();
    };
    // Generic, so it takes either test's layer type. A null layer gives false, so a test that did
    // not open counts as not arrived.
    auto fromLearning = [](auto* test) { return test && test->getOrigin() == 2; };
    const Case cases[] = {
        {"home", [](SceneStage& s) { s.run(LoginScene::createScene()); }, "test_button",
         [](const SceneStage& s) { return runningLayer<TestHomeScene>(s) != nullptr; }},
        {"user centre",
         [](SceneStage& s) {
             // The login has to be in place before the user centre is created. Its test button
             // belongs to the score list, which the tap below opens.
             SetLoggedIn("xiaoming", "secret1", "");
             s.run(UserScene::createScene());
             ASSERT_TRUE(s.tap("get_score_button"));
         },
         "list_test_button",
         [](const SceneStage& s) { return runningLayer<TestHomeScene>(s) != nullptr; }},
        {"learning result, word test", learningResult, "messagebox_test_unit_button",
         [&](const SceneStage& s) { return fromLearning(runningLayer<TestUnitScene>(s)); }},
        {"learning result, listening test", learningResult, "hearing_button",
         [&](const SceneStage& s) { return fromLearning(runningLayer<TestHearingScene>(s)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneStage stage;
        c.open(stage);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(stage.tap(c.button));
        stage.frame();
        EXPECT_TRUE(c.arrived(stage));
    }
}
