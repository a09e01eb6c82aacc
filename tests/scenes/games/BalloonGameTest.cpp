/*
 * Plays the balloon game on a stage whose clock the tests move by hand, and checks rounds, hearts,
 * scores, stars, sounds and the ways out. A typical test makes a unit current, starts the game
 * past its ready sequence, touches balloons through the event dispatcher and then advances time. A
 * touch only notes what happened; hearts and score change on a following frame, and a new round
 * begins once the remaining balloons have flown out. GetSQLData() and the settings are shared with
 * the game, so tests set them before the step that reads them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "GameSteps.h"
#include "data/FamilySettings.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/io/RecordingAudioPlayer.h"
#include "engine/io/Settings.h"
#include "engine/ui/ToggleButton.h"
#include "scenes/games/CBallonLayer.h"
#include "scenes/games/CBallonSprite.h"
#include "scenes/games/GameResultWindow.h"
#include "scenes/games/GameScene.h"
#include "scenes/games/GameUnitCheckPointScene.h"
#include "support/SceneStage.h"

namespace {

using Title = GameResultWindow::Title;

// The unit has to be current before the game starts, because the round words come from it. The
// result can be null, and callers assert on it before use.
GameScene* startBalloons(SceneStage& stage, int words) {
    MakeCurrentUnit(MadeUpWords(words));
    return StartGame<GameScene>(stage, GameScene::createScene());
}

// A balloon's tag is its index into ballonWords, and rightIndex names the one that carries the
// asked word. Once that balloon has been popped, no tag matches and the result is null. The layer
// owns the balloon, so the pointer is good only while the layer keeps it.
CBallonSprite* rightBallon(GameScene& game) {
    CBallonLayer* layer = game.getBallonLayer();
    for (const auto& ballon : layer->ballons) {
        if (ballon->getTag() == layer->rightIndex) {
            return ballon.get();
        }
    }
    return nullptr;
}

// Returns a separate list, so a test can remove balloons from the layer while it walks through
// this one. The pointers are borrowed, as in rightBallon, and the order is that of the layer.
std::vector<CBallonSprite*> wrongBallons(GameScene& game) {
    std::vector<CBallonSprite*> wrong;
    CBallonLayer* layer = game.getBallonLayer();
    for (const auto& ballon : layer->ballons) {
        if (ballon->getTag() != layer->rightIndex) {
            wrong.push_back(ballon.get());
        }
    }
    return wrong;
}

// A finger down on the balloon, as it stands now.
void touchDown(CBallonSprite* ballon) {
    engine::Director::instance().getEventDispatcher().touchBegan(
        7, CentreOf(ballon->getBoundingBox()));
    engine::Director::instance().getEventDispatcher().touchEnded(
        7, CentreOf(ballon->getBoundingBox()));
}

// Forces an ending without playing to it. Hearts and score must be set before ShowGameEnd, which
// works out stars and best score from them; the result window then appears after the wait, and the
// extra 0.1 seconds carries the clock safely past it.
void endWith(SceneStage& stage, GameScene& game, int hearts, int score) {
    game.hearts = hearts;
    game.score = score;
    game.ShowGameEnd();
    stage.advance(GameScene::kEndWaitSeconds + 0.1);
}

}  // namespace

// Runs the scene directly, because startBalloons returns with the ready sequence already over and
// the hidden pause button could not be seen.
TEST(BalloonGameTest, AGameStartsWithReadyGoAndFiveBalloonsCarryingTheAskedWord) {
    SceneStage stage;
    MakeCurrentUnit(MadeUpWords(8));
    stage.run(GameScene::createScene());
    EXPECT_TRUE(stage.find("game_ready"));
    EXPECT_EQ(PlayedCount("readygo.mp3"), 1);
    EXPECT_FALSE(stage.isVisible("game_pause_toggle"));
    stage.advance(GameStartSequence::kSeconds + 0.1);
    GameScene* game = RunningLayer<GameScene>(stage);
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(stage.isVisible("game_pause_toggle"));
    EXPECT_TRUE(stage.isVisible("game_back_picture"));
    EXPECT_EQ(engine::recordingAudioPlayer()->currentMusic(), game->backgroundMusic);
    // Rounds count down: eight words start at 7, and the tests below see one less after each round
    // that ends.
    EXPECT_EQ(game->round, 7);
    EXPECT_EQ(game->hearts, 5);

    CBallonLayer* layer = game->getBallonLayer();
    ASSERT_EQ(layer->ballons.size(), 5u);
    const SWord* asked = game->askedWord();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->word, game->roundWords.front().word);
    EXPECT_EQ(game->titleText(), asked->meaning);
    // The same word is reached in two ways, by the question the game asks and by the index the
    // layer uses to judge a touch. If they differed, the correct balloon would count as a mistake.
    EXPECT_EQ(layer->ballonWords[static_cast<std::size_t>(layer->rightIndex)].word, asked->word);
    // Equal words fall together in a set, so a size of five proves that no word is carried twice.
    std::set<std::string> shown;
    for (const SWord& word : layer->ballonWords) {
        shown.insert(word.word);
    }
    EXPECT_EQ(shown.size(), 5u) << "the five balloons carry five different words";
    // Each balloon starts in its own fifth of the screen, half below the bottom edge.
    const float column = static_cast<float>(stage.device().designWidth) / 5;
    for (int c = 0; c < 5; ++c) {
        const CBallonSprite* ballon = layer->ballons[static_cast<std::size_t>(c)].get();
        EXPECT_EQ(ballon->getTag(), c);
        const engine::Rect box = ballon->getBoundingBox();
        EXPECT_GE(box.minX(), column * static_cast<float>(c) - 1);
        EXPECT_LE(box.maxX(), column * static_cast<float>(c + 1) + 1);
    }
}

// A long text goes on two lines; the break falls between words where the first twelve bytes
// hold a space, and only a single long word is cut, never inside a character.
TEST(BalloonGameTest, LongTextsBreakBetweenWords) {
    // "Nice to meet" is exactly twelve bytes, so the break takes the place of the space right
    // after it, while "Good afternoon" breaks at its only space. Each Chinese character here takes
    // three bytes, so four of them fill the first line. A leading space does not count as a place
    // to break, since the first line would be empty; that text is cut after twelve bytes.
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Good afternoon", "Good\nafternoon"}, {"Nice to meet you", "Nice to meet\nyou"},
        {"How are you", "How are you"},        {"extraordinarily", "extraordinar\nily"},
        {"你好你好你好", "你好你好\n你好"},    {" afternoonish", " afternoonis\nh"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CBallonLayer::ResetBallonText(c.text), c.shown) << c.text;
    }
}

// Points fall evenly with height, from 1000 at the bottom edge to 0 at the top, so popping early
// pays more. Above the screen the value turns negative: at 1.1 times the height it is -100.
TEST(BalloonGameTest, ARightPopScoresByHeightOnTheNextFrame) {
    SceneStage stage;
    GameScene* game = startBalloons(stage, 8);
    ASSERT_NE(game, nullptr);
    CBallonLayer* layer = game->getBallonLayer();
    const float h = static_cast<float>(stage.device().designHeight);
    struct Case {
        float y;
        int points;
    };
    for (Case c : {Case{0, 1000}, Case{h / 2, 500}, Case{h, 0}, Case{h * 1.1f, -100}}) {
        layer->SetBallonScore(c.y);
        EXPECT_EQ(layer->pendingPoints, c.points) << "at y = " << c.y;
    }

    CBallonSprite* right = rightBallon(*game);
    ASSERT_NE(right, nullptr);
    // At height 0 the pop is worth exactly 1000. The loop above left -100 pending, so the check
    // after the touch also shows that a pop replaces the pending points and does not add to them.
    right->setPosition(right->getPositionX(), 0);
    touchDown(right);
    EXPECT_EQ(layer->pendingPoints, 1000);
    EXPECT_EQ(game->score, 0) << "booked on the next frame, not at the touch";
    EXPECT_EQ(PlayedCount("boom.mp3"), 1);
    stage.frame();
    EXPECT_EQ(game->score, 1000);
    EXPECT_EQ(game->hearts, 5);
}

// Popping the right balloon sends the other four flying out, and touching one of those still
// counts as a mistake. The exception is a balloon that is alone in the layer: its touch ends the
// round, and the hearts stay at five.
TEST(BalloonGameTest, TouchingAFlyingOutBalloonCostsAHeartUnlessItIsTheRoundsLast) {
    for (bool last : {false, true}) {
        SCOPED_TRACE(last ? "the last balloon" : "one of four");
        SceneStage stage;
        GameScene* game = startBalloons(stage, 8);
        ASSERT_NE(game, nullptr);
        const int round = game->round;
        touchDown(rightBallon(*game));
        stage.frame();
        std::vector<CBallonSprite*> flying = wrongBallons(*game);
        ASSERT_EQ(flying.size(), 4u);
        if (last) {
            // Starts at 1 to leave flying[0] as the only balloon in the layer.
            for (std::size_t i = 1; i < flying.size(); ++i) {
                game->getBallonLayer()->removeBallon(flying[i]);
            }
        }
        touchDown(flying[0]);
        EXPECT_EQ(PlayedCount("miss.mp3"), 1);
        stage.advance(0.1);
        // Checked before the fly-out time has passed, so the heart is seen to go within the
        // running round.
        EXPECT_EQ(game->hearts, last ? 5 : 4);
        stage.advance(CBallonLayer::kFlyOutSeconds);
        EXPECT_EQ(game->round, round - 1) << "the next round has begun";
        // The mark of a wrong touch must not carry over, or the new round would begin with a
        // mistake already noted.
        EXPECT_FALSE(game->getBallonLayer()->wrongHit);
    }
}

// The rise is stopped and removeBallon called by hand, which spares the test the wait for the
// balloon to reach the top. Stopping it first keeps the rise from finishing on its own as well.
TEST(BalloonGameTest, AnEscapedRightBalloonCostsAHeartAndTheOthersFlyOut) {
    SceneStage stage;
    GameScene* game = startBalloons(stage, 8);
    ASSERT_NE(game, nullptr);
    const int round = game->round;
    CBallonSprite* right = rightBallon(*game);
    ASSERT_NE(right, nullptr);
    // What the end of its rise does.
    right->stopAllActions();
    game->getBallonLayer()->removeBallon(right);
    EXPECT_TRUE(game->getBallonLayer()->escaped);
    stage.frame();
    EXPECT_EQ(game->hearts, 4);
    EXPECT_TRUE(stage.find("game_miss"));
    // This sound is spelled with a capital M, the one for a wrong pop with a small one.
    EXPECT_EQ(PlayedCount("Miss.mp3"), 1);
    stage.advance(CBallonLayer::kFlyOutSeconds + 0.05);
    EXPECT_EQ(game->round, round - 1) << "the other four flew out within half a second";
    EXPECT_EQ(game->getBallonLayer()->ballons.size(), 5u);
}

// Same escape as in the test above, but with the family setting switched on before the game
// starts. The round still ends and the next one begins; only the heart and the miss picture are
// left out.
TEST(BalloonGameTest, UntimedAnEscapedRightBalloonCostsNoHeart) {
    SceneStage stage;
    FamilySettings().setUntimed(true);
    GameScene* game = startBalloons(stage, 8);
    ASSERT_NE(game, nullptr);
    const int round = game->round;
    CBallonSprite* right = rightBallon(*game);
    ASSERT_NE(right, nullptr);
    right->stopAllActions();
    game->getBallonLayer()->removeBallon(right);
    stage.frame();
    EXPECT_EQ(game->hearts, GameScene::kHearts);
    EXPECT_FALSE(stage.find("game_miss"));
    stage.advance(CBallonLayer::kFlyOutSeconds + 0.05);
    EXPECT_EQ(game->round, round - 1);
}

struct StarCase {
    int hearts;
    int stars;
    Title title;
    const char* sound;
};

// Adds nothing to the base class; it only gives the parameter its type, so that every row runs as
// a test of its own.
class BalloonStarsTest : public ::testing::TestWithParam<StarCase> {};

// The score is 0 in every row, so the stars can come only from the hearts.
TEST_P(BalloonStarsTest, HeartsLeftGiveTheStarsAndTheTitle) {
    const StarCase c = GetParam();
    SceneStage stage;
    GameScene* game = startBalloons(stage, 8);
    ASSERT_NE(game, nullptr);
    endWith(stage, *game, c.hearts, 0);
    EXPECT_TRUE(game->resultWindow().isVisible());
    EXPECT_EQ(game->starLevel, c.stars);
    EXPECT_EQ(game->resultWindow().litStars(), c.stars);
    EXPECT_EQ(game->resultWindow().shownTitle(), c.title);
    EXPECT_EQ(PlayedCount(c.sound), 1);
    EXPECT_FALSE(stage.isVisible("game_pause_toggle"));
    EXPECT_TRUE(game->getBallonLayer()->ballons.empty());
    // These two pictures check the ends of the row: the third star is lit only with three stars,
    // and the first is dark only with none.
    EXPECT_EQ(stage.isVisible("result_star_3_on"), c.stars == 3);
    EXPECT_EQ(stage.isVisible("result_star_1_off"), c.stars == 0);
}

// Five hearts give three stars and four give two; three and one both give a single star. Only zero
// hearts turns the win into a loss, with the other title and sound.
INSTANTIATE_TEST_SUITE_P(Hearts, BalloonStarsTest,
                         ::testing::Values(StarCase{5, 3, Title::Win, "win.mp3"},
                                           StarCase{4, 2, Title::Win, "win.mp3"},
                                           StarCase{3, 1, Title::Win, "win.mp3"},
                                           StarCase{1, 1, Title::Win, "win.mp3"},
                                           StarCase{0, 0, Title::Lose, "lose.mp3"}));

TEST(BalloonGameTest, FiveWrongPopsLoseTheGame) {
    SceneStage stage;
    GameScene* game = startBalloons(stage, 8);
    ASSERT_NE(game, nullptr);
    // Four wrong balloons a round: the fifth mistake comes in the second round.
    for (int pop = 0; pop < 5; ++pop) {
        std::vector<CBallonSprite*> wrong = wrongBallons(*game);
        // After four pops only the right balloon is left. Popping it opens the next round, and the
        // list has to be fetched again because its balloons are new.
        if (wrong.empty()) {
            touchDown(rightBallon(*game));
            stage.advance(CBallonLayer::kFlyOutSeconds + 0.1);
            wrong = wrongBallons(*game);
        }
        ASSERT_FALSE(wrong.empty());
        touchDown(wrong.front());
        stage.frame();
        // Hearts run from 4 after the first pop to 0 after the fifth, which ends the game without
        // a call to ShowGameEnd.
        EXPECT_EQ(game->hearts, 4 - pop);
    }
    stage.advance(GameScene::kEndWaitSeconds + 0.1);
    EXPECT_EQ(game->resultWindow().shownTitle(), Title::Lose);
}

// The key is made of account name, book, volume and unit. The volume is 0 after
// setUpDownData(true) and 1 after false. The argument counts units from 0 and the key from 1, so 2
// gives "-3"; without an argument the current unit is used.
TEST(BalloonGameTest, BestScoresKeepTheHighestPerAccountBookVolumeAndUnit) {
    SceneStage stage;
    auto& settings = engine::Settings::instance();
    GameScene* game = startBalloons(stage, 8);
    ASSERT_NE(game, nullptr);
    const std::string book = GetSQLData()->bookKey;
    // Nobody ever logged in: the key starts with the empty name.
    EXPECT_EQ(game->GetGameScoreUserInfo(), "-" + book + "-0-1");
    settings.setString("UserName", "tom");
    EXPECT_EQ(game->GetGameScoreUserInfo(2), "tom-" + book + "-0-3");
    GetSQLData()->setUpDownData(false);
    EXPECT_EQ(game->GetGameScoreUserInfo(2), "tom-" + book + "-1-3");
    // Back to the first volume, since the scores below are stored and looked up under volume 0.
    GetSQLData()->setUpDownData(true);

    // The total adds up the best scores of the units: 5000 + 1200 = 6200, which the lower 3000
    // does not change. After the replay 7000 takes the place of 5000 and the total is 8200.
    settings.setInt("tom-" + book + "-0-1", 5000);
    settings.setInt("tom-" + book + "-0-2", 1200);
    endWith(stage, *game, 5, 3000);
    EXPECT_EQ(settings.getInt("tom-" + book + "-0-1", 0), 5000) << "a lower score keeps the best";
    EXPECT_EQ(game->GetAllGameScore(), 6200);
    game->OnGameRe();
    // The replay goes through the ready sequence again, and that must be over before the second
    // ending is forced.
    stage.advance(GameStartSequence::kSeconds + 0.1);
    endWith(stage, *game, 5, 7000);
    EXPECT_EQ(settings.getInt("tom-" + book + "-0-1", 0), 7000);
    EXPECT_EQ(game->GetAllGameScore(), 8200);
}

// Three words give three rounds, yet each round needs five different balloons, so at least two
// words must come from outside the unit. The asked word has to be among the five every time, or
// the round could not be won.
TEST(BalloonGameTest, AShortUnitStillShowsFiveDifferentWordsEveryRound) {
    SceneStage stage;
    GameScene* game = startBalloons(stage, 3);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->roundWords.size(), 3u);
    for (int round = 0; round < 3; ++round) {
        CBallonLayer* layer = game->getBallonLayer();
        ASSERT_EQ(layer->ballons.size(), 5u) << "round " << round;
        std::set<std::string> shown;
        for (const SWord& word : layer->ballonWords) {
            shown.insert(word.word);
        }
        EXPECT_EQ(shown.size(), 5u);
        EXPECT_TRUE(shown.count(game->askedWord()->word));
        touchDown(rightBallon(*game));
        stage.advance(CBallonLayer::kFlyOutSeconds + 0.1);
    }
    // The third pop used up the last word, so the game ends by itself, and with no heart lost it
    // is a win.
    stage.advance(GameScene::kEndWaitSeconds + 0.1);
    EXPECT_EQ(game->resultWindow().shownTitle(), Title::Win);
    EXPECT_GT(game->score, 0);
}

// With no words there is no round to play, and the game ends without ShowGameEnd being called
// here. The window still opens, because its back button is the way out, but neither ending sound
// is played.
TEST(BalloonGameTest, AnEmptyUnitEndsAtOnceWithoutTitleOrStars) {
    SceneStage stage;
    GameScene* game = startBalloons(stage, 0);
    ASSERT_NE(game, nullptr);
    stage.advance(GameScene::kEndWaitSeconds + 0.1);
    EXPECT_TRUE(game->resultWindow().isVisible());
    EXPECT_EQ(game->resultWindow().shownTitle(), Title::None);
    EXPECT_EQ(game->resultWindow().litStars(), 0);
    EXPECT_EQ(PlayedCount("win.mp3") + PlayedCount("lose.mp3"), 0);
    EXPECT_TRUE(stage.tap("result_back"));
    EXPECT_NE(RunningLayer<GameUnitCheckPointScene>(stage), nullptr);
}

TEST(BalloonGameTest, PauseFreezesTheBalloonsAndIgnoresTouchesUntilResumed) {
    SceneStage stage;
    GameScene* game = startBalloons(stage, 8);
    ASSERT_NE(game, nullptr);
    stage.advance(0.5);
    ASSERT_TRUE(stage.tap("game_pause_toggle"));
    EXPECT_TRUE(stage.isVisible("pause_panel"));
    CBallonSprite* right = rightBallon(*game);
    // The height is read after the pause, so an unchanged value one second later shows that the
    // balloon stands still. The touch that follows must leave all five balloons in place.
    const float y = right->getPositionY();
    stage.advance(1.0);
    EXPECT_FLOAT_EQ(right->getPositionY(), y);
    touchDown(right);
    stage.frame();
    EXPECT_EQ(game->getBallonLayer()->ballons.size(), 5u);
    ASSERT_TRUE(stage.tap("game_pause_toggle"));
    EXPECT_FALSE(stage.isVisible("pause_panel"));
    stage.advance(0.2);
    EXPECT_GT(right->getPositionY(), y);
}

// Replay overrides the music switch: the music was turned off in the pause panel, but it plays
// again after the start and the toggle is back at index 1. The pause toggle returns to 0, so the
// next tap on it pauses again.
TEST(BalloonGameTest, ReplayAfterMusicOffPlaysTheMusicAgain) {
    SceneStage stage;
    GameScene* game = startBalloons(stage, 8);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(stage.tap("game_pause_toggle"));
    ASSERT_TRUE(stage.tap("pause_music_toggle"));
    EXPECT_FALSE(engine::audio().isMusicPlaying());
    ASSERT_TRUE(stage.tap("pause_replay"));
    EXPECT_EQ(PlayedCount("Button.mp3"), 1);
    EXPECT_FALSE(stage.isVisible("pause_panel"));
    stage.advance(GameStartSequence::kSeconds + 0.1);
    EXPECT_TRUE(engine::audio().isMusicPlaying());
    EXPECT_EQ(game->pauseMenu().musicToggle()->getSelectedIndex(), 1);
    EXPECT_EQ(game->pauseMenu().pauseToggle()->getSelectedIndex(), 0);
    EXPECT_EQ(game->hearts, 5);
    EXPECT_EQ(game->getBallonLayer()->ballons.size(), 5u);
}

// Uses the units of the book instead of made-up words, because a following unit must exist. The
// word count is compared with upUnits[1] to show that the new game drew its words from that unit.
TEST(BalloonGameTest, NextUnitPlaysTheFollowingUnit) {
    SceneStage stage;
    GetSQLData()->setUpDownData(true);
    GetSQLData()->OpenUnitXue(0);
    GameScene* game = StartGame<GameScene>(stage, GameScene::createScene());
    ASSERT_NE(game, nullptr);
    endWith(stage, *game, 5, 100);
    ASSERT_TRUE(stage.isVisible("result_next"));
    ASSERT_TRUE(stage.tap("result_next"));
    EXPECT_EQ(PlayedCount("button.mp3"), 1);
    EXPECT_EQ(GetSQLData()->currentUnitIndex, 1);
    EXPECT_FALSE(game->resultWindow().isVisible());
    stage.advance(GameStartSequence::kSeconds + 0.1);
    EXPECT_EQ(game->roundWords.size(), GetSQLData()->upUnits[1].size());
}

// Origin 2 means that the game was opened from learning, and back then returns to the scene below
// it. With origin 0 the game and the scene below both give way to one new map, so the scene count
// is 1.
TEST(BalloonGameTest, BackPopsToLearningOrOpensANewGameMap) {
    for (int origin : {0, 2}) {
        SCOPED_TRACE("origin " + std::to_string(origin));
        SceneStage stage;
        MakeCurrentUnit(MadeUpWords(8));
        auto below = engine::Scene::create();
        below->setName("scene_below");
        stage.run(below);
        auto scene = GameScene::createScene();
        // The origin is set between creating and pushing the scene, so the game has it before it
        // runs.
        GameScene::fromScene(*scene)->origin = origin;
        engine::Director::instance().pushScene(scene);
        stage.advance(GameStartSequence::kSeconds + 0.1);
        ASSERT_TRUE(stage.tap("game_back_picture"));
        stage.frame();
        if (origin == 2) {
            EXPECT_FALSE(engine::audio().isMusicPlaying());
            EXPECT_EQ(stage.runningScene()->getName(), "scene_below");
        } else {
            EXPECT_NE(RunningLayer<GameUnitCheckPointScene>(stage), nullptr);
            EXPECT_EQ(engine::Director::instance().getSceneCount(), 1u);
            // The game's music gave way to the map's.
            EXPECT_EQ(engine::recordingAudioPlayer()->currentMusic(), "Background.mp3");
        }
    }
}

// No time passes before the key is pressed, so the game is still in its ready sequence and the
// back picture cannot be used yet.
TEST(BalloonGameTest, TheBackKeyLeavesAtAnyTime) {
    SceneStage stage;
    MakeCurrentUnit(MadeUpWords(8));
    stage.run(GameScene::createScene());
    stage.pressBack();
    stage.frame();
    EXPECT_NE(RunningLayer<GameUnitCheckPointScene>(stage), nullptr);
}
