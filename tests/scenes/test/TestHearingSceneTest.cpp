/*
 * Opens the listening test on a simulated stage, taps its options and moves the stage's clock past
 * the pauses between questions. The unit has to be loaded into the shared SQLData before the scene
 * is created, because the questions are checked against the currentWords and currentHearingWords
 * held there. Answers go through TapHearingOption, which reports trouble by a fatal assertion
 * inside itself, so callers look at HasFatalFailure before going on. The same steps carry a run to
 * its result, into a retest of the wrong questions, or back to the scene it came from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestSteps.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/gfx/Sprite.h"
#include "engine/io/RecordingAudioPlayer.h"
#include "engine/ui/ImageView.h"
#include "scenes/learn/UnitMap.h"
#include "scenes/learn/XueScene.h"
#include "support/AccountSteps.h"

namespace {

// Loads the unit before the scene is built. The result is null when the running scene holds no
// such layer, so callers assert it before use.
TestHearingScene* openTest(SceneStage& stage, int unit = 0) {
    GetSQLData()->OpenUnitXue(unit);
    stage.run(TestHearingScene::createScene());
    return runningLayer<TestHearingScene>(stage);
}

// The four-iterator form of std::equal also compares the lengths, so a list that is merely the
// start of the other does not pass. The listening flag counts as well as the text: the same word
// asked in the other way is a different question.
bool sameQuestions(const std::vector<TestQuestion>& a, const std::vector<TestQuestion>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const TestQuestion& x, const TestQuestion& y) {
                          return x.listening == y.listening && x.word.word == y.word.word;
                      });
}

}  // namespace

TEST(TestHearingSceneTest, QuestionsMixTheUnitsWordsInOrderWithItsRecordings) {
    SceneStage stage;
    SQLData* data = GetSQLData();
    TestHearingScene* test = openTest(stage);
    ASSERT_NE(test, nullptr);
    ASSERT_FALSE(data->currentHearingWords.empty()) << "the first unit has listening entries";
    // Checks the opening questions and those present after each of the first four InitData calls,
    // so the rules have to hold for more than one mix.
    for (int run = 0; run < 5; ++run) {
        const auto& questions = test->getQuestions();
        ASSERT_EQ(questions.size(), data->currentWords.size());
        // One cursor per source list, moved only by questions of its own kind. For the sequence
        // word, recording, word the expected entries are currentWords[0], currentHearingWords[0]
        // and currentWords[1], so a skipped or swapped entry shows up as a mismatch.
        std::size_t word = 0;
        std::size_t recording = 0;
        for (const TestQuestion& q : questions) {
            if (q.listening) {
                // Fatal, to keep the index in range. The word cursor needs no such check: it moves
                // at most once per question, and there are as many questions as current words.
                ASSERT_LT(recording, data->currentHearingWords.size());
                EXPECT_EQ(q.word.word, data->currentHearingWords[recording++].word);
            } else {
                EXPECT_EQ(q.word.word, data->currentWords[word++].word);
            }
        }
        test->InitData();
    }
}

TEST(TestHearingSceneTest, AUnitWithoutRecordingsAsksOnlyWords) {
    SceneStage stage;
    SQLData* data = GetSQLData();
    data->OpenUnitXue(0);
    // Has to happen between loading the unit and creating the scene, which is why openTest cannot
    // be used here.
    data->currentHearingWords.clear();
    stage.run(TestHearingScene::createScene());
    auto* test = runningLayer<TestHearingScene>(stage);
    ASSERT_NE(test, nullptr);
    ASSERT_EQ(test->getQuestions().size(), data->currentWords.size());
    for (const TestQuestion& q : test->getQuestions()) {
        EXPECT_FALSE(q.listening) << q.word.word;
    }
}

TEST(TestHearingSceneTest, EachQuestionIsHeardAndAWrongThenRightAnswerCountsWrong) {
    SceneStage stage;
    TestHearingScene* test = openTest(stage);
    ASSERT_NE(test, nullptr);
    const TestQuestion first = *test->currentQuestion();
    const std::string expected = first.listening ? SQLData::soundEnglishListenPath(first.word.word)
                                                 : SQLData::soundEnglishPath(first.word.word);
    const auto heard = stage.audio().paths(engine::AudioEventKind::PlayEffect);
    // Searches all the effects played so far, so other sounds before or after the question's own
    // do not matter.
    EXPECT_NE(std::find(heard.begin(), heard.end(), expected), heard.end()) << expected;

    TapHearingOption(stage, *test, false);
    ASSERT_FALSE(HasFatalFailure());
    // The wrong tap leaves the same question open, so the second tap below answers it again
    // instead of the next one.
    EXPECT_TRUE(stage.isVisible("next_button"));
    TapHearingOption(stage, *test, true);
    ASSERT_FALSE(HasFatalFailure());
    // The first answer decides: the later right tap neither enters the right list nor adds a
    // second wrong entry.
    EXPECT_TRUE(test->getRightList().empty());
    ASSERT_EQ(test->getWrongList().size(), 1u);
    EXPECT_EQ(test->getRemainingTime(), TestRunLayer::kPauseSeconds);
    // Just past the pause before the next question. The index counts from 0 while the progress
    // text counts from 1, so index 1 reads "2/".
    stage.advance(2.1);
    EXPECT_EQ(test->getQuestionIndex(), 1);
    EXPECT_EQ(TextOf(stage, "test_progress"), "2/" + std::to_string(test->getQuestions().size()));
}

TEST(TestHearingSceneTest, TheWrongRetestAsksTheWrongQuestionsInOrderAndKeepsTheList) {
    SceneStage stage;
    SQLData* data = GetSQLData();
    TestHearingScene* test = openTest(stage);
    ASSERT_NE(test, nullptr);
    const std::vector<SWord> words = data->currentWords;
    // Every other question skipped (wrong), the rest answered right.
    const std::size_t count = test->getQuestions().size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            // A wrong answer shows the next button, which skips on.
            TapHearingOption(stage, *test, false);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(stage.tap("next_button"));
        } else {
            TapHearingOption(stage, *test, true);
            ASSERT_FALSE(HasFatalFailure());
            // After the last question the run waits longer before it shows the result, hence 4.1
            // seconds instead of 2.1.
            stage.advance(i + 1 < count ? 2.1 : 4.1);
        }
    }
    ASSERT_TRUE(test->isResultShown());
    // Copied, because starting the retest empties the test's own wrong list.
    const std::vector<TestQuestion> wrong = test->getWrongList();
    // The even indices were answered wrong, so their count rounds up: with 5 questions 0, 2 and 4
    // are wrong, (5 + 1) / 2 = 3, and 5 / 2 = 2 are right.
    ASSERT_EQ(wrong.size(), (count + 1) / 2);
    EXPECT_EQ(
        TextOf(stage, "Text_score_2"),
        std::to_string(TestRunLayer::Score(static_cast<int>(count / 2), static_cast<int>(count))));

    ASSERT_TRUE(stage.tap("test_error_button"));
    EXPECT_TRUE(sameQuestions(test->getQuestions(), wrong));
    EXPECT_EQ(test->getQuestionIndex(), 0);
    EXPECT_TRUE(test->getWrongList().empty());
    // The word test's retest replaces currentWords with the wrong words; this one has to leave the
    // unit's list alone.
    ASSERT_EQ(data->currentWords.size(), words.size());
    EXPECT_EQ(data->currentWords.front().word, words.front().word);
    for (std::size_t i = 0; i < wrong.size(); ++i) {
        SCOPED_TRACE("retest question " + std::to_string(i + 1));
        EXPECT_EQ(test->currentQuestion()->word.word, wrong[i].word.word);
        TapHearingOption(stage, *test, true);
        ASSERT_FALSE(HasFatalFailure());
        stage.advance(i + 1 < wrong.size() ? 2.1 : 4.1);
    }
    ASSERT_TRUE(test->isResultShown());
    // The listening test's perfect score shows the top pet even on a retest.
    EXPECT_EQ(stage.findAs<engine::ImageView>("pet_image")->getTextureFile(),
              "TestResult_pet_100.png");
}

TEST(TestHearingSceneTest, APerfectScoreOfALoggedInChildEarnsNoPoints) {
    SceneStage stage;
    SQLData* data = GetSQLData();
    // Set directly, without a login, and before the scene opens.
    data->isLoggedIn = true;
    data->userName = "child";
    TestHearingScene* test = openTest(stage);
    ASSERT_NE(test, nullptr);
    const std::size_t count = test->getQuestions().size();
    for (std::size_t i = 0; i < count; ++i) {
        TapHearingOption(stage, *test, true);
        ASSERT_FALSE(HasFatalFailure());
        stage.advance(i + 1 < count ? 2.1 : 4.1);
    }
    ASSERT_TRUE(test->isResultShown());
    EXPECT_EQ(TextOf(stage, "Text_score_2"), "100");
    // The award reads "0" although the child is logged in and the score is perfect, and the hidden
    // loading sprite shows that the result is not waiting for a reply.
    EXPECT_EQ(TextOf(stage, "Text_Award"), "0");
    EXPECT_FALSE(test->getLoadingSprite()->isVisible());
}

TEST(TestHearingSceneTest, ReturnsToItsMapOrPopsBackToLearning) {
    for (int origin : {TestRunLayer::FromMap, TestRunLayer::FromLearning}) {
        SCOPED_TRACE("origin " + std::to_string(origin));
        SceneStage stage;
        GetSQLData()->OpenUnitXue(0);
        auto& director = engine::Director::instance();
        if (origin == TestRunLayer::FromLearning) {
            stage.run(XueScene::createScene());
            // The learning scene stays underneath the pushed test, so returning pops back to it.
            // Opened from the map, the test is the sole scene and returning has to put a new map
            // in its place.
            director.pushScene(TestHearingScene::createScene(origin));
            stage.frame();
        } else {
            stage.run(TestHearingScene::createScene(origin));
        }
        ASSERT_TRUE(stage.tap("test_return_button"));
        stage.frame();
        // One scene in both cases: two less the popped one, or one replaced by another.
        EXPECT_EQ(director.getSceneCount(), 1u);
        if (origin == TestRunLayer::FromMap) {
            ASSERT_NE(runningLayer<UnitMap>(stage), nullptr);
            EXPECT_EQ(runningLayer<UnitMap>(stage)->family().name, "TestHearingCheckPointScene");
        } else {
            EXPECT_NE(runningLayer<XueScene>(stage), nullptr);
        }
    }
}
