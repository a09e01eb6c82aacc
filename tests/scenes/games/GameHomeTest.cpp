/*
 * Walks from the game home over the unit map into both games and back, and also into the games
 * from the learning result panel. After a tap or a back press the tests run a frame before they
 * ask which layer is running, because the scene changes only then. GetSQLData() carries the chosen
 * game and unit from one scene to the next, and the scene count shows whether scenes are stacked
 * or replaced.
 */
#include <gtest/gtest.h>

#include "GameSteps.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/PageView.h"
#include "scenes/games/DadsGameScene.h"
#include "scenes/games/GameHome.h"
#include "scenes/games/GameScene.h"
#include "scenes/games/GameUnitCheckPointScene.h"
#include "scenes/home/LoginScene.h"
#include "scenes/learn/XueScene.h"
#include "support/SceneStage.h"
#include "tests/support/RunningLayer.h"

namespace {

// The 1.1 seconds pass before the first tap, and the map gets the same wait; a back press is sent
// without it. The result is null if some other layer is running.
GameHome* openGameHome(SceneStage& stage) {
    stage.run(GameHome::createScene());
    stage.advance(1.1);
    return RunningLayer<GameHome>(stage);
}

// Chooses a game on the game home and the first unit on the map it opens.
void chooseGameAndUnit(SceneStage& stage, const std::string& gameButton) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after
    // the call still run and may fail as well.
    ASSERT_TRUE(stage.tap(gameButton));
    stage.frame();
    ASSERT_NE(RunningLayer<GameUnitCheckPointScene>(stage), nullptr);
    stage.advance(1.1);
    ASSERT_TRUE(stage.tap("unit_button_1"));
    stage.frame();
}

}  // namespace

// Runs at 4:3 and at 16:9, because the tiles are placed by the design width. With a width of 2048,
// cx is 1024, which puts the balloon tile at 512 and the mole tile at 1433.6.
TEST(GameHomeTest, TwoGamesOnOnePageBalloonsLeftMolesRight) {
    for (auto size : {std::pair{2048, 1536}, std::pair{1920, 1080}}) {
        SceneStage stage(size.first, size.second);
        GameHome* home = openGameHome(stage);
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->getPageView()->getPages().size(), 1u);
        ASSERT_EQ(home->getPointImages().size(), 1u);
        EXPECT_EQ(home->getSelectedPoint(), 0);
        EXPECT_FALSE(stage.isVisible("upbook_button"));
        EXPECT_FALSE(stage.isVisible("downbook_select_image"));

        const float cx = static_cast<float>(stage.device().designWidth) * 0.5f;
        auto* balloon = stage.findAs<engine::Button>("game_button_1");
        auto* mole = stage.findAs<engine::Button>("game_button_2");
        ASSERT_NE(balloon, nullptr);
        ASSERT_NE(mole, nullptr);
        EXPECT_EQ(balloon->getNormalFile(), "dqq_game.png");
        EXPECT_EQ(mole->getNormalFile(), "dds_game.png");
        EXPECT_FLOAT_EQ(balloon->getPositionX(), cx * 0.5f);
        EXPECT_FLOAT_EQ(mole->getPositionX(), cx * 1.4f);
        // Both tiles lie wholly on the screen.
        for (auto* tile : {balloon, mole}) {
            // World coordinates are needed here, since a tile's own position is relative to its
            // parent and would not show whether it leaves the screen.
            const engine::Rect box = tile->getWorldBoundingBox();
            EXPECT_GE(box.minX(), 0);
            EXPECT_LE(box.maxX(), cx * 2);
        }
    }
}

// Button names count from 1 and the stored values from 0, so "game_button_2" gives game 1 and
// "unit_button_1" gives unit 0. The mole game goes first so that the later 0 must come from a real
// second choice and not from a leftover.
TEST(GameHomeTest, TheChosenGameOpensOnTheChosenUnit) {
    SceneStage stage;
    openGameHome(stage);
    chooseGameAndUnit(stage, "game_button_2");
    EXPECT_EQ(GetSQLData()->selectedGame, 1);
    EXPECT_EQ(GetSQLData()->currentUnitIndex, 0);
    EXPECT_NE(RunningLayer<DadsGameScene>(stage), nullptr);
    // Back from the game to a new map, back again to a new game home, then the balloon game.
    stage.pressBack();
    stage.frame();
    ASSERT_NE(RunningLayer<GameUnitCheckPointScene>(stage), nullptr);
    stage.pressBack();
    stage.frame();
    ASSERT_NE(RunningLayer<GameHome>(stage), nullptr);
    stage.advance(1.1);
    chooseGameAndUnit(stage, "game_button_1");
    EXPECT_EQ(GetSQLData()->selectedGame, 0);
    EXPECT_NE(RunningLayer<GameScene>(stage), nullptr);
}

TEST(GameHomeTest, BackLeadsToNewScenesWithoutPilingThemUp) {
    SceneStage stage;
    // This pointer is only compared later and must not be followed, because the scene it belongs
    // to is replaced.
    GameHome* first = openGameHome(stage);
    ASSERT_TRUE(stage.tap("game_button_1"));
    stage.frame();
    // The map lies on top of the game home. Going back replaces both with one new scene, so
    // repeated visits do not make the stack grow.
    ASSERT_EQ(engine::Director::instance().getSceneCount(), 2u);
    // Back on the game map: a new game home, not the one under the map.
    stage.pressBack();
    stage.frame();
    GameHome* second = RunningLayer<GameHome>(stage);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(engine::Director::instance().getSceneCount(), 1u);
    // Back on the game home: the home scene.
    stage.pressBack();
    stage.frame();
    EXPECT_NE(RunningLayer<LoginScene>(stage), nullptr);
}

TEST(GameHomeTest, TheLearningResultPanelOpensBothGamesWhichPopBackToIt) {
    struct Case {
        const char* button;
        bool mole;
    };
    for (Case c : {Case{"dqq_button", false}, Case{"dds_button", true}}) {
        SCOPED_TRACE(c.button);
        SceneStage stage;
        // Unit 1 is opened before the learning scene is created, and the game must later find the
        // same index.
        GetSQLData()->OpenUnitXue(1);
        stage.run(XueScene::createScene());
        XueScene* xue = RunningLayer<XueScene>(stage);
        ASSERT_NE(xue, nullptr);
        // Called directly to bring up the result panel without working through a unit.
        xue->HttpAddXueScore();
        stage.frame();
        ASSERT_TRUE(stage.tap(c.button));
        stage.frame();
        ASSERT_EQ(engine::Director::instance().getSceneCount(), 2u);
        if (c.mole) {
            DadsGameScene* game = RunningLayer<DadsGameScene>(stage);
            ASSERT_NE(game, nullptr);
            EXPECT_EQ(game->origin, 2);
        } else {
            GameScene* game = RunningLayer<GameScene>(stage);
            ASSERT_NE(game, nullptr);
            EXPECT_EQ(game->origin, 2);
        }
        EXPECT_EQ(GetSQLData()->currentUnitIndex, 1);
        // The back picture can be tapped only once the start sequence is over.
        stage.advance(GameStartSequence::kSeconds + 0.1);
        ASSERT_TRUE(stage.tap("game_back_picture"));
        stage.frame();
        // The same pointer as before shows that the learning scene was kept under the game and not
        // built anew.
        EXPECT_EQ(RunningLayer<XueScene>(stage), xue);
    }
}
