// A word answered wrong in learning, the word test, a paper or a game comes into the
// new-word book by itself, once, in the form a hand-added word has.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestSteps.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/gfx/Sprite.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Settings.h"
#include "engine/ui/Button.h"
#include "exam/ExamTestSupport.h"
#include "games/GameSteps.h"
#include "scenes/exam/NewTestPaperScene.h"
#include "scenes/games/CBallonLayer.h"
#include "scenes/games/CBallonSprite.h"
#include "scenes/games/GameScene.h"
#include "scenes/learn/XueScene.h"
#include "support/EndpointsAt.h"
#include "tests/support/ScriptedServer.h"

namespace {

// Counts the entries instead of asking whether the word is there, so a word added twice shows as
// 2.
int timesInBook(const std::string& word) {
    const auto& keys = GetSQLData()->newWords.keys();
    return static_cast<int>(std::count(keys.begin(), keys.end(), word));
}

std::string storedBook() {
    return engine::Settings::instance().getString(GetSQLData()->newWords.saveKey(), "<none>");
}

// The meaning screen of the first word of the first unit, with a wrong option dropped on its
// box `times` times.
std::string wrongInLearning(SceneStage& stage, int times) {
    // The unit is opened before the scene is created, so the scene and getWordData(0) below work
    // on the same unit.
    GetSQLData()->OpenUnitXue(0);
    stage.run(XueScene::createScene());
    XueScene* scene = XueScene::fromScene(*stage.runningScene());
    if (!scene) {
        ADD_FAILURE() << "no learning scene";
        return "";
    }
    const SWord word = GetSQLData()->getWordData(0);
    EXPECT_TRUE(stage.tap("xue_memory_button"));
    if (scene->getTeachSprite() && scene->getTeachSprite()->isVisible()) {
        stage.tapAt(engine::Vec2(100, 100));
    }
    for (int i = 0; i < times; ++i) {
        engine::Button* wrong = nullptr;
        // Searched anew for each drop, so an option that an earlier drop left hidden or disabled
        // is not picked again.
        for (const SSelectKaButtonData& option : scene->getOptions()) {
            if (option.text != word.meaning && option.button->isVisible() &&
                option.button->isEnabled()) {
                wrong = option.button;
                break;
            }
        }
        if (!wrong) {
            ADD_FAILURE() << "no wrong option left";
            break;
        }
        stage.drag(CentreOf(wrong), CentreOf(scene->getDropBox(1)));
        stage.advance(1.3);
    }
    return word.word;
}

// Returns the word being asked, copied before the wrong answers so that it still names that word
// if the test moves on.
std::string wrongInWordTest(SceneStage& stage, int times) {
    GetSQLData()->OpenUnitXue(0);
    stage.run(TestUnitScene::createScene());
    TestUnitScene* test = runningLayer<TestUnitScene>(stage);
    if (!test) {
        ADD_FAILURE() << "no word test";
        return "";
    }
    const std::string word = test->currentWord().word;
    for (int i = 0; i < times; ++i) {
        AnswerWrong(stage, *test);
    }
    return word;
}

// A paper of one choice question on the book's first word, answered with another word.
std::string wrongInPaper(SceneStage& stage, int times) {
    const auto& unit = GetSQLData()->upUnits.at(0);
    const std::string right = unit.at(0).word;
    // The doubled backslash puts a backslash and an n into the JSON, where they are the escape for
    // a line break; a raw line break inside a JSON string is not allowed.
    std::string question =
        "{\"type\":1,\"title\":\"选出正确的单词。\\n" + unit.at(0).meaning + "\"";
    // Options "1" to "4" are the unit's words 0 to 3, so option 1 is the first word, the right
    // one. at() throws if the unit has fewer than four words.
    for (int k = 0; k < 4; ++k) {
        question += ",\"" + std::to_string(k + 1) + "\":\"" +
                    unit.at(static_cast<std::size_t>(k)).word + "\"";
    }
    question += ",\"option\":1}";
    // The paper is written and opened afresh for each round, because a round ends by submitting
    // it.
    for (int i = 0; i < times; ++i) {
        WritePaper(2001, PaperOf({question}));
        stage.run(NewTestPaperScene::createScene("Unit 1", 2001));
        stage.advance(1.1);
        auto* paper = runningLayer<NewTestPaperScene>(stage);
        if (!paper) {
            ADD_FAILURE() << "no paper";
            return "";
        }
        // The paper names option 1 as right, so choosing 2 on question 0 is a mistake.
        paper->chooseForTest(0, 2);
        EXPECT_TRUE(stage.tap("newtest_submit_button"));
        EXPECT_TRUE(stage.tap("messgaboxok_ok_button"));
        stage.frame();
    }
    return right;
}

// A balloon without the asked word popped.
std::string wrongInGame(SceneStage& stage, int times) {
    GetSQLData()->OpenUnitXue(0);
    GameScene* game = StartGame<GameScene>(stage, GameScene::createScene());
    if (!game || !game->askedWord()) {
        ADD_FAILURE() << "no balloon game";
        return "";
    }
    const std::string word = game->askedWord()->word;
    for (int i = 0; i < times; ++i) {
        CBallonLayer* layer = game->getBallonLayer();
        CBallonSprite* wrong = nullptr;
        for (const auto& ballon : layer->ballons) {
            // A tag other than rightIndex marks a wrong balloon. The search is repeated each
            // round, since the layer's balloons may have changed after a pop.
            if (ballon->getTag() != layer->rightIndex) {
                wrong = ballon.get();
                break;
            }
        }
        if (!wrong) {
            ADD_FAILURE() << "no wrong balloon";
            break;
        }
        // The touch goes straight to the dispatcher at the balloon's place; began and ended carry
        // the same id, 7, so that they belong to one touch.
        auto& events = engine::Director::instance().getEventDispatcher();
        events.touchBegan(7, CentreOf(wrong->getBoundingBox()));
        events.touchEnded(7, CentreOf(wrong->getBoundingBox()));
        stage.advance(0.1);
    }
    return word;
}

}  // namespace

// Two mistakes are made in each place, so a book that took the word once per mistake would show a
// count of 2.
TEST(NewWordBookFillsItself, AWrongAnswerInEachPlaceLandsInTheBookOnce) {
    struct Place {
        const char* name;
        std::string (*answerWrong)(SceneStage&, int);
    } places[] = {{"learning", wrongInLearning},
                  {"word test", wrongInWordTest},
                  {"paper", wrongInPaper},
                  {"balloon game", wrongInGame}};
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        // Both objects are made inside the loop: with a stage kept from the place before, the
        // counts below could include that place's word. The endpoints are declared before the
        // stage and so outlive it.
        EndpointsAt endpoints{ScriptedServer::closedPort()};
        SceneStage stage;
        const std::string word = place.answerWrong(stage, 2);
        // An empty word means the helper has already reported why it could not answer.
        ASSERT_FALSE(word.empty());
        EXPECT_EQ(timesInBook(word), 1);
        // For the word cat the saved book must read cat| and nothing more, so a doubled entry or a
        // second word fails here too.
        EXPECT_EQ(storedBook(), word + "|") << "the form a hand-added word has";
        // A word that has just come in is due on the same day.
        EXPECT_EQ(GetSQLData()->review.DueCount(), 1);
    }
}

TEST(NewWordBookFillsItself, NothingComesInWhileTheSwitchIsOff) {
    SceneStage stage;
    NewWordReview::setAutoAdd(false);
    const std::string word = wrongInWordTest(stage, 1);
    // Looks at the keys for this word and at the word list for anything at all, so another word
    // slipping in would fail as well.
    EXPECT_EQ(timesInBook(word), 0);
    EXPECT_TRUE(GetSQLData()->newWords.words().empty());
}
