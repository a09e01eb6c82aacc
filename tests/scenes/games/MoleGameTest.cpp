/*
 * Plays the mole game by touches and by passing time on a SceneStage, and checks its rounds,
 * scores, timing and stored results. A made-up unit becomes the current one before the scene is
 * created; the start sequence then passes, the first word's moles rise, and a whack can count once
 * they are up. The scene holds the words, the score and the clock, while its layer holds the moles
 * of the word in play, the letters on them and the points a whack earned. Waits are built from the
 * game's own constants plus a small margin, so a changed constant moves the tests along with it.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "GameSteps.h"
#include "data/FamilySettings.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Random.h"
#include "engine/io/Settings.h"
#include "scenes/games/CDsLayer.h"
#include "scenes/games/CDsSprite.h"
#include "scenes/games/DadsGameScene.h"
#include "scenes/games/GameUnitCheckPointScene.h"
#include "support/SceneStage.h"

namespace {

// The moles are up and whackable half a second after they were made.
constexpr double kUp = CDsLayer::kRiseSeconds + 0.05;

// StartGame already ends 0.1 s into the first round, so after the extra kUp the moles are about
// kUp + 0.1 s old. The result is null when the running scene has no DadsGameScene layer, which is
// why callers assert on it first.
DadsGameScene* startMoles(SceneStage& stage, const std::vector<SWord>& words) {
    MakeCurrentUnit(words);
    DadsGameScene* game = StartGame<DadsGameScene>(stage, DadsGameScene::createScene());
    stage.advance(kUp);
    return game;
}

// Sends the touch straight to the dispatcher at the centre of the mole's present box. No time
// passes between the two calls, and both carry the id 11, so they make up one tap. The verdict
// comes later, so the caller has to advance the stage to see it. The mole must not be null.
void whack(CDsSprite* mole) {
    auto& events = engine::Director::instance().getEventDispatcher();
    const engine::Vec2 at = CentreOf(mole->getBoundingBox());
    events.touchBegan(11, at);
    events.touchEnded(11, at);
}

// Gives null for an index past the last mole; a negative index is not caught and must not be
// passed. The pointer is borrowed from the layer's own, so fetch it anew for each word rather than
// keep it.
CDsSprite* moleAt(DadsGameScene& game, int index) {
    auto& moles = game.getDsLayer()->moles;
    return index < static_cast<int>(moles.size()) ? moles[static_cast<std::size_t>(index)].get()
                                                  : nullptr;
}

CDsSprite* rightMole(DadsGameScene& game) {
    return moleAt(game, game.getDsLayer()->rightIndex);
}

// Takes mole 0 unless that is the right one, then mole 1: a rightIndex of 2 gives 0, a rightIndex
// of 0 gives 1. Two moles are enough for this to find one.
CDsSprite* wrongMole(DadsGameScene& game) {
    return moleAt(game, game.getDsLayer()->rightIndex == 0 ? 1 : 0);
}

}  // namespace

// Starts the game by hand instead of through startMoles, because "game_ready" has to be looked for
// before the start sequence has passed.
TEST(MoleGameTest, AWordRisesOnThreeOrFourMolesWithTheHiddenLettersOnOne) {
    SceneStage stage;
    MakeCurrentUnit(MadeUpWords(6, "word"));
    stage.run(DadsGameScene::createScene());
    EXPECT_TRUE(stage.find("game_ready"));
    stage.advance(GameStartSequence::kSeconds + 0.1);
    DadsGameScene* game = RunningLayer<DadsGameScene>(stage);
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->isClockRunning());
    EXPECT_TRUE(stage.isVisible("game_pause_toggle"));
    EXPECT_EQ(engine::recordingAudioPlayer()->currentMusic(), "ddsgamebg.mp3");
    // The word is spoken.
    auto played = engine::recordingAudioPlayer()->paths(engine::AudioEventKind::PlayEffect);
    // The sound may stand anywhere in the list, so other effects played before or after it do not
    // matter.
    EXPECT_NE(std::find(played.begin(), played.end(),
                        SQLData::soundEnglishPath(game->spokenWords.front().word)),
              played.end());
    CDsLayer* layer = game->getDsLayer();
    EXPECT_GE(layer->moles.size(), 3u);
    EXPECT_LE(layer->moles.size(), 4u);
    // The answers run parallel to the moles: the entry at rightIndex is the text on the right
    // mole.
    EXPECT_EQ(layer->answers[static_cast<std::size_t>(layer->rightIndex)], game->hiddenLetters);
    EXPECT_EQ(game->meaningText(), game->roundWords.front().meaning);
    EXPECT_NE(game->titleText().find('_'), std::string::npos);
    // The holes are distinct and the moles sit in them in ascending order.
    EXPECT_TRUE(std::is_sorted(layer->upIds.begin(), layer->upIds.end()));
    // A set drops duplicates, so equal sizes mean no hole is used twice; holes 1, 3, 3 would give
    // 2 against 3.
    EXPECT_EQ(std::set<int>(layer->upIds.begin(), layer->upIds.end()).size(), layer->upIds.size());
    // Every mole is wholly on the screen once up.
    stage.advance(kUp);
    for (const auto& mole : layer->moles) {
        const engine::Rect box = mole->getBoundingBox();
        EXPECT_GE(box.minX(), 0);
        EXPECT_LE(box.maxX(), static_cast<float>(stage.device().designWidth));
        EXPECT_LE(box.maxY(), static_cast<float>(stage.device().designHeight));
    }
}

// How many letters are hidden is drawn at random, so one game proves little. Twelve seeds are
// played for each word and the counts gathered in a set: a short word must give 1 every time,
// while a longer one must show both 1 and 2 somewhere among the twelve.
TEST(MoleGameTest, ShortWordsHideOneLetterLongerOnesOneOrTwo) {
    struct Case {
        const char* word;
        bool oneOnly;
    };
    for (Case c :
         {Case{"cat", true}, Case{"ox", true}, Case{"bird", false}, Case{"elephant", false}}) {
        SCOPED_TRACE(c.word);
        std::set<int> counts;
        for (std::uint32_t seed = 1; seed <= 12; ++seed) {
            SceneStage stage;
            // Seeded before the game is made, so that a pass draws the same letters on every run
            // of the test.
            engine::seedRandom(seed);
            DadsGameScene* game = startMoles(stage, {{c.word, "m", "", "e", "t"}});
            ASSERT_NE(game, nullptr);
            counts.insert(game->letterCount);
            // Two hidden letters leave a gap of three characters, "_ _". With "ir" hidden, "bird"
            // reads "b_ _d"; the gap is found at 1 and its three characters are replaced by "ir",
            // which must give "bird" again.
            const std::string gap = game->letterCount == 1 ? "_" : "_ _";
            const std::string title = game->titleText();
            const std::size_t at = title.find(gap);
            ASSERT_NE(at, std::string::npos) << title;
            std::string back = title;
            back.replace(at, gap.size(), game->hiddenLetters);
            EXPECT_EQ(back, c.word);
        }
        const std::set<int> expected = c.oneOnly ? std::set<int>{1} : std::set<int>{1, 2};
        EXPECT_EQ(counts, expected);
    }
}

// Calls the layer's answer maker directly on a running game, so that the test picks the hidden
// letters and the right mole instead of the random draw.
TEST(MoleGameTest, WrongSingleLettersAreDistinctAndOfTheHiddenLettersCase) {
    SceneStage stage;
    CDsLayer* layer = nullptr;
    DadsGameScene* game = startMoles(stage, MadeUpWords(3));
    ASSERT_NE(game, nullptr);
    layer = game->getDsLayer();
    for (const std::string hidden : {"e", "Q"}) {
        // The right mole's index, the number of moles, the number of letters and the hidden text:
        // mole 2 of four gets the hidden letter and the other three get wrong ones.
        layer->SetDsAnsewr(2, 4, 1, hidden);
        std::set<std::string> wrong;
        for (int k = 0; k < 4; ++k) {
            const std::string& answer = layer->answers[static_cast<std::size_t>(k)];
            if (k == 2) {
                EXPECT_EQ(answer, hidden);
                continue;
            }
            ASSERT_EQ(answer.size(), 1u);
            EXPECT_NE(answer, hidden);
            // isupper promises no more than a nonzero value for yes, so both sides are turned into
            // true or false before they are compared.
            EXPECT_EQ(std::isupper(static_cast<unsigned char>(answer[0])) != 0,
                      std::isupper(static_cast<unsigned char>(hidden[0])) != 0);
            wrong.insert(answer);
        }
        // Three wrong moles and three different entries in the set: no wrong letter came up twice.
        EXPECT_EQ(wrong.size(), 3u);
    }
    // Two letters: each of the case of the letter it stands for, neither equal to it.
    layer->SetDsAnsewr(0, 4, 2, "aB");
    // Mole 0 is the right one here, so the check starts at 1. For "aB" the answer "cD" passes,
    // while "aD" fails because its first letter is the hidden one. Two wrong pairs may still be
    // alike; that is not checked.
    for (int k = 1; k < 4; ++k) {
        const std::string& answer = layer->answers[static_cast<std::size_t>(k)];
        ASSERT_EQ(answer.size(), 2u);
        EXPECT_TRUE(std::islower(static_cast<unsigned char>(answer[0])) && answer[0] != 'a');
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(answer[1])) && answer[1] != 'B');
    }
}

// Both helpers are static, so most of this needs no scene. The places are indices into the title,
// not into the word: "Mr. Li" loses its full stop and its space and is searched as "MrLi".
TEST(MoleGameTest, OnlyLettersAreHiddenAndTheTitleDropsTheFirstSpaceAndFullStop) {
    struct Case {
        const char* word;
        const char* title;
    };
    for (Case c : {Case{"ice-cream", "ice-cream"}, Case{"don't", "don't"},
                   Case{"good morning", "goodmorning"}, Case{"Mr. Li", "MrLi"},
                   Case{"T_shirt", "T_shirt"}}) {
        EXPECT_EQ(DadsGameScene::TitleWord(c.word), c.title);
        const std::string title = DadsGameScene::TitleWord(c.word);
        for (int count : {1, 2}) {
            // A place is where a run of `count` letters starts, so the whole run is checked. In
            // "ice-cream" with a count of 2, place 2 would cover the "e" and the hyphen and must
            // not be offered.
            for (std::size_t p : DadsGameScene::HidingPlaces(title, count)) {
                for (std::size_t k = p; k < p + static_cast<std::size_t>(count); ++k) {
                    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(title[k])))
                        << title << " at " << k;
                }
            }
        }
    }
    // No two letters of "a-b" stand side by side, so there is no place for a pair, but there are
    // two places, 0 and 2, for a single letter.
    EXPECT_TRUE(DadsGameScene::HidingPlaces("a-b", 2).empty());
    EXPECT_EQ(DadsGameScene::HidingPlaces("a-b", 1).size(), 2u);
    // A word with nothing to hide is passed over: the next word is played.
    SceneStage stage;
    DadsGameScene* game =
        startMoles(stage, {{"123", "m1", "", "e", "t1"}, {"4-5", "m2", "", "e", "t2"}});
    ASSERT_NE(game, nullptr);
    // Neither "123" nor "4-5" has a letter, so both are passed over, the unit runs out without a
    // whack and the result opens with no points.
    stage.advance(DadsGameScene::kEndWaitSeconds + 0.1);
    EXPECT_TRUE(game->resultWindow().isVisible());
    EXPECT_EQ(game->score, 0);
}

// Follows one whack through its stages: the hit sound, the hammer and the closed round come at
// once, the verdict with its sound and points after kVerdictSeconds, and the next word once the
// moles have sunk.
TEST(MoleGameTest, ARightWhackScoresTenAndTheNextWordFollows) {
    SceneStage stage;
    DadsGameScene* game = startMoles(stage, MadeUpWords(6));
    ASSERT_NE(game, nullptr);
    whack(rightMole(*game));
    EXPECT_EQ(PlayedCount("ddshit.mp3"), 1);
    EXPECT_TRUE(stage.isVisible("mole_hammer"));
    EXPECT_FALSE(game->getDsLayer()->molesUp) << "one whack a word";
    stage.advance(CDsLayer::kVerdictSeconds + 0.05);
    EXPECT_EQ(PlayedCount("ddsright.mp3"), 1);
    EXPECT_EQ(game->getDsLayer()->points, 10);
    EXPECT_TRUE(stage.find("mole_points"));
    // The points appear on the layer first; one more frame lets the scene take them into its
    // score.
    stage.frame();
    EXPECT_EQ(game->score, 10);
    stage.advance(CDsLayer::kAfterVerdictSeconds + CDsLayer::kRiseSeconds + 0.1);
    EXPECT_EQ(game->wordIndex, 1);
}

// The height is noted right after the whack. The next two waits end 0.5 s and 0.65 s after the
// verdict, so the sinking has to begin between those two moments. Heights grow upward, so a
// sinking mole has a smaller y.
TEST(MoleGameTest, AWrongWhackScoresNothingAndTheWordIsOverASecondLater) {
    SceneStage stage;
    DadsGameScene* game = startMoles(stage, MadeUpWords(6));
    ASSERT_NE(game, nullptr);
    CDsSprite* wrong = wrongMole(*game);
    whack(wrong);
    const float up = wrong->getPositionY();
    stage.advance(CDsLayer::kVerdictSeconds + 0.05);
    EXPECT_EQ(PlayedCount("ddswrong.mp3"), 1);
    EXPECT_EQ(game->getDsLayer()->points, 0);
    stage.advance(0.45);
    EXPECT_FLOAT_EQ(wrong->getPositionY(), up) << "the moles stand until a second has passed";
    stage.advance(0.15);
    EXPECT_LT(wrong->getPositionY(), up) << "and then sink";
    stage.advance(CDsLayer::kRiseSeconds);
    EXPECT_EQ(game->wordIndex, 1);
    EXPECT_EQ(game->score, 0);
}

TEST(MoleGameTest, MolesLeftStandingSinkAfterThreeAndAHalfSeconds) {
    SceneStage stage;
    DadsGameScene* game = startMoles(stage, MadeUpWords(6));
    ASSERT_NE(game, nullptr);
    // The moles came 0.1 s before the start above ended.
    stage.advance(CDsLayer::kStandSeconds - kUp - 0.25);
    EXPECT_EQ(game->wordIndex, 0);
    EXPECT_TRUE(game->getDsLayer()->molesUp);
    stage.advance(0.3 + CDsLayer::kRiseSeconds);
    EXPECT_EQ(game->wordIndex, 1);
    EXPECT_EQ(game->score, 0);
}

TEST(MoleGameTest, TwelveQuickWordsEndBeforeTheClockWithTheirPoints) {
    struct Case {
        int right;
        int stars;
    };
    // These cases pin the edges of the star table: 80 points still give three stars and 70 give
    // two, 40 give one and 30 none. Where one star turns into two lies between 40 and 70 and is
    // not pinned.
    for (Case c : {Case{12, 3}, Case{8, 3}, Case{7, 2}, Case{4, 1}, Case{3, 0}}) {
        SCOPED_TRACE(std::to_string(c.right) + " right");
        SceneStage stage;
        DadsGameScene* game = startMoles(stage, MadeUpWords(12));
        ASSERT_NE(game, nullptr);
        for (int word = 0; word < 12; ++word) {
            // Stops at the first word that is out of step, since a later whack would then hit
            // moles of another word or none at all.
            ASSERT_EQ(game->wordIndex, word);
            // The right whacks come first: with 8 right, words 0 to 7 are hit rightly and 8 to 11
            // wrongly. Both kinds share one wait, so a wrong whack must not hold the round up
            // longer than a right one.
            whack(word < c.right ? rightMole(*game) : wrongMole(*game));
            // Verdict, the wait after it, the sinking, and the next moles up.
            stage.advance(CDsLayer::kVerdictSeconds + CDsLayer::kAfterVerdictSeconds +
                          CDsLayer::kRiseSeconds + kUp + 0.05);
        }
        EXPECT_GT(game->timeLeft, 0) << "the words ran out before the clock";
        stage.advance(DadsGameScene::kEndWaitSeconds);
        ASSERT_TRUE(game->resultWindow().isVisible());
        EXPECT_EQ(game->score, c.right * 10);
        EXPECT_LE(game->score, 120);
        EXPECT_EQ(game->resultWindow().litStars(), c.stars);
        EXPECT_EQ(PlayedCount("ddsend.mp3"), 1);
    }
}

// Forty words are far more than untouched moles can use up, so the clock has to be what ends the
// game. The first wait ends 0.1 s before the clock runs out and the second 0.2 s after.
TEST(MoleGameTest, TheClockEndsTheGameAfterThirtySeconds) {
    SceneStage stage;
    DadsGameScene* game = startMoles(stage, MadeUpWords(40));
    ASSERT_NE(game, nullptr);
    stage.advance(DadsGameScene::kSeconds - kUp - 0.2);
    EXPECT_FALSE(game->resultWindow().isVisible());
    stage.advance(0.3);
    EXPECT_EQ(game->timeLeft, 0);
    // The moles are gone as soon as the time is up, but the result window waits kEndWaitSeconds
    // more.
    EXPECT_TRUE(game->getDsLayer()->moles.empty());
    stage.advance(DadsGameScene::kEndWaitSeconds);
    EXPECT_TRUE(game->resultWindow().isVisible());
    EXPECT_EQ(game->resultWindow().litStars(), 0);
}

// Uses StartGame alone, because startMoles would wait until the moles are up and leave no rise to
// interrupt.
TEST(MoleGameTest, ResumingMakesTheMolesWhackableAtOnce) {
    SceneStage stage;
    MakeCurrentUnit(MadeUpWords(6));
    DadsGameScene* game = StartGame<DadsGameScene>(stage, DadsGameScene::createScene());
    ASSERT_NE(game, nullptr);
    // Paused while the moles are still rising.
    ASSERT_TRUE(stage.tap("game_pause_toggle"));
    EXPECT_TRUE(stage.isVisible("pause_panel"));
    const int time = game->timeLeft;
    stage.advance(2.0);
    EXPECT_EQ(game->timeLeft, time) << "the clock stands still";
    whack(rightMole(*game));
    stage.advance(CDsLayer::kVerdictSeconds + 0.05);
    EXPECT_EQ(game->getDsLayer()->points, 0) << "no whacks while paused";
    ASSERT_TRUE(stage.tap("game_pause_toggle"));
    // Checked straight after the tap, without waiting out the rest of the rise: resuming itself
    // has to open the round for whacks.
    EXPECT_TRUE(game->getDsLayer()->molesUp);
    whack(rightMole(*game));
    stage.advance(CDsLayer::kVerdictSeconds + 0.05);
    EXPECT_EQ(game->getDsLayer()->points, 10);
}

TEST(MoleGameTest, BestScoresAreKeptUnderTheMoleGamesOwnKeys) {
    SceneStage stage;
    auto& settings = engine::Settings::instance();
    const std::string book = GetSQLData()->bookKey;
    // Plants a high score under the same key without the "-Dads-" part. Had the mole game read or
    // added it, the total at the end could not be 10.
    settings.setInt("-" + book + "-0-1", 999);
    DadsGameScene* game = startMoles(stage, MadeUpWords(12));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetGameScoreUserInfo(), "-Dads-" + book + "-0-1");
    whack(rightMole(*game));
    stage.advance(CDsLayer::kVerdictSeconds + 0.1);
    // Ends the game directly instead of playing out twelve words. The wait before it leaves time
    // for the points to reach the score, which is what gets stored.
    game->ShowGameEnd();
    stage.advance(DadsGameScene::kEndWaitSeconds + 0.1);
    EXPECT_EQ(settings.getInt("-Dads-" + book + "-0-1", 0), 10);
    EXPECT_EQ(game->GetAllGameScore(), 10) << "the balloon game's scores are its own";
}

TEST(MoleGameTest, AnEmptyUnitEndsCleanlyAndReplayStartsOver) {
    SceneStage stage;
    DadsGameScene* game = startMoles(stage, {});
    ASSERT_NE(game, nullptr);
    stage.advance(DadsGameScene::kEndWaitSeconds);
    EXPECT_TRUE(game->resultWindow().isVisible());
    EXPECT_EQ(game->resultWindow().litStars(), 0);
    // The unit is changed before the replay is tapped, so the moles that follow can only come from
    // a fresh reading of the current unit; the old one was empty. The scene object stays the same.
    MakeCurrentUnit(MadeUpWords(4));
    ASSERT_TRUE(stage.tap("result_replay"));
    EXPECT_FALSE(game->resultWindow().isVisible());
    stage.advance(GameStartSequence::kSeconds + 0.1);
    EXPECT_FALSE(game->getDsLayer()->moles.empty());
    EXPECT_EQ(game->timeLeft, DadsGameScene::kSeconds);
}

TEST(MoleGameTest, BackLeadsToANewGameMap) {
    SceneStage stage;
    DadsGameScene* game = startMoles(stage, MadeUpWords(6));
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(stage.tap("game_back_picture"));
    stage.frame();
    EXPECT_NE(RunningLayer<GameUnitCheckPointScene>(stage), nullptr);
    // One scene left means the game was replaced by the map, not covered by it.
    EXPECT_EQ(engine::Director::instance().getSceneCount(), 1u);
}

TEST(MoleGameTest, UntimedTheClockCountsUpAndTheMolesWaitForTheirWhack) {
    SceneStage stage;
    // Set before the game is made, so that the scene finds it when it starts.
    FamilySettings().setUntimed(true);
    DadsGameScene* game = startMoles(stage, MadeUpWords(3));
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->untimed);
    // Far past the thirty seconds and the moles' three and a half: nothing sinks or ends.
    stage.advance(60.0);
    EXPECT_FALSE(game->resultWindow().isVisible());
    EXPECT_EQ(game->wordIndex, 0);
    EXPECT_TRUE(game->getDsLayer()->molesUp);
    // The seconds count whole. The time before this wait, 0.1 s and the rise, is less than one
    // second, so 60 s more still read 60.
    EXPECT_EQ(game->secondsPlayed, 60);
    EXPECT_EQ(game->timeLeft, DadsGameScene::kSeconds);
    // The words running out end the game.
    for (int word = 0; word < 3; ++word) {
        whack(rightMole(*game));
        // The rise time counts twice, once for the old moles sinking and once for the next ones
        // coming up.
        stage.advance(CDsLayer::kVerdictSeconds + CDsLayer::kAfterVerdictSeconds +
                      CDsLayer::kRiseSeconds * 2 + 0.2);
    }
    stage.advance(DadsGameScene::kEndWaitSeconds + 0.1);
    EXPECT_TRUE(game->resultWindow().isVisible());
    EXPECT_EQ(game->score, 30);
}
