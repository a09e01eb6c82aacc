// The new-word book's review: the due count on the home tile and on the book's review
// button, the word test on the due words, and what its answers do to the schedules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSteps.h"
#include "data/ReviewClock.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "scenes/home/LoginScene.h"
#include "scenes/learn/DueBadge.h"
#include "scenes/learn/NewWordScene.h"
#include "support/AccountSteps.h"

namespace {

// A fixed day number, so that the expected due days are plain sums such as kDay0 + 1 and do not
// depend on the day the tests run.
constexpr int kDay0 = 19800;

// Pins the review clock for the length of one test. TearDown() must give the system day back, or
// later tests in the same process would go on living on the pinned day.
class NewWordReviewRun : public ::testing::Test {
  protected:
    void SetUp() override { ReviewClock::setToday(kDay0); }
    void TearDown() override { ReviewClock::useSystemDay(); }

    // The first `count` words of the first unit answered wrong somewhere: in the book, due.
    static std::vector<std::string> wrongWords(int count) {
        // Call it with a stage already up, as it writes to the process-wide data. Words for which
        // WrongAnswer() returns false are passed over, so the result may be shorter than count
        // when the unit runs out; the tests check its size before using it.
        SQLData* data = GetSQLData();
        std::vector<std::string> words;
        for (const SWord& word : data->upUnits.at(0)) {
            if (static_cast<int>(words.size()) == count) {
                break;
            }
            if (data->review.WrongAnswer(word.word)) {
                words.push_back(word.word);
            }
        }
        return words;
    }
    // A missing host gives a text that matches no expected badge, so it cannot pass for a host
    // without a badge.
    static std::string badgeOn(SceneStage& stage, const std::string& host) {
        engine::Node* node = stage.find(host);
        return node ? DueBadge::shownText(*node) : "<no " + host + ">";
    }
    // A run of three words: the first answered wrong and skipped, the others right.
    static void firstWrongThenRight(SceneStage& stage, TestUnitScene& test) {
        // The wrong answer needs the next button to go on, while a right one moves on by itself:
        // 2.1 s reaches the next word, and 4.1 s after the last one the result is up. A failed
        // ASSERT leaves just this helper, so callers check isResultShown() afterwards.
        AnswerWrong(stage, test);
        ASSERT_TRUE(stage.tap("test_next_button"));
        stage.frame();
        AnswerRight(stage, test);
        stage.advance(2.1);
        AnswerRight(stage, test);
        stage.advance(4.1);
    }
    // The book scene with the review run pushed over it by its button.
    TestUnitScene* startReview(SceneStage& stage) {
        stage.run(NewWordScene::createScene());
        EXPECT_TRUE(stage.tap("review_button"));
        // One frame is run so that the pushed scene is the running one when it is looked up. The
        // result is null if the button did not open a word test.
        stage.frame();
        return runningLayer<TestUnitScene>(stage);
    }
};

}  // namespace

TEST_F(NewWordReviewRun, TheHomeTileAndTheReviewButtonShowWhatIsDueToday) {
    SceneStage stage;
    stage.run(LoginScene::createScene());
    EXPECT_EQ(badgeOn(stage, "notebook_button"), "") << "nothing due: no badge";
    stage.run(NewWordScene::createScene());
    EXPECT_EQ(badgeOn(stage, "review_button"), "");
    ASSERT_NE(runningLayer<NewWordScene>(stage), nullptr);
    EXPECT_EQ(runningLayer<NewWordScene>(stage)->getReviewButton()->getNormalFile(),
              "review_button_alone.png")
        << "no badge: the caption in the middle";

    // The scenes are created anew after the mistakes, so the 3 is what a freshly opened screen
    // shows.
    ASSERT_EQ(wrongWords(3).size(), 3u);
    stage.run(LoginScene::createScene());
    EXPECT_EQ(badgeOn(stage, "notebook_button"), "3");
    stage.run(NewWordScene::createScene());
    EXPECT_EQ(badgeOn(stage, "review_button"), "3");
    ASSERT_NE(runningLayer<NewWordScene>(stage), nullptr);
    EXPECT_EQ(runningLayer<NewWordScene>(stage)->getReviewButton()->getNormalFile(),
              "review_button.png")
        << "the caption makes room for the badge";

    // Deleting a word counts it out at once.
    ASSERT_TRUE(stage.tap("newword_delete_button_0"));
    // No new scene is run here: the badge of the open one must go from 3 to 2.
    stage.frame();
    EXPECT_EQ(badgeOn(stage, "review_button"), "2");
    // 120 is past two digits, so the text stops at 99+.
    EXPECT_EQ(DueBadge::countText(120), "99+");
}

TEST_F(NewWordReviewRun, ReviewTestsTheDueWordsAndMovesTheirSchedules) {
    SceneStage stage;
    const std::vector<std::string> words = wrongWords(3);
    ASSERT_EQ(words.size(), 3u);
    SQLData* data = GetSQLData();
    TestUnitScene* test = startReview(stage);
    ASSERT_NE(test, nullptr);
    EXPECT_TRUE(test->isReview());
    EXPECT_EQ(test->getOrigin(), TestRunLayer::FromNewWordBook);
    EXPECT_EQ(engine::Director::instance().getSceneCount(), 2u) << "pushed over the book";
    ASSERT_EQ(data->currentWords.size(), 3u);
    EXPECT_EQ(data->currentUnitName, "复习");

    firstWrongThenRight(stage, *test);
    ASSERT_TRUE(test->isResultShown());
    EXPECT_FALSE(stage.isVisible("test_new_unit_button")) << "a review stays with the book";
    // The two right answers advance. The first word was already marked wrong today by
    // wrongWords(), so this second mistake counts neither as an advance nor as a lapse.
    EXPECT_EQ(test->getReviewTally().advanced, 2);
    EXPECT_EQ(test->getReviewTally().lapsed, 0) << "its mistake today was already its lapse";

    // With kDay0 at 19800, the word answered wrong stays due on 19800 with interval 0, and the two
    // others move to 19801 with interval 1. That leaves one word due today.
    for (std::size_t i = 0; i < words.size(); ++i) {
        const SReviewState state = data->review.StateOf(words[i]);
        EXPECT_EQ(state.dueDay, kDay0 + (i == 0 ? 0 : 1)) << words[i];
        EXPECT_EQ(state.intervalDays, i == 0 ? 0 : 1) << words[i];
    }
    EXPECT_EQ(data->review.DueCount(), 1);

    // Back to a new book, which shows what is left.
    ASSERT_TRUE(stage.tap("test_return_button"));
    stage.frame();
    EXPECT_EQ(engine::Director::instance().getSceneCount(), 1u);
    ASSERT_NE(runningLayer<NewWordScene>(stage), nullptr);
    EXPECT_EQ(badgeOn(stage, "review_button"), "1");

    // Tomorrow all three are due; the one wrong again today starts over.
    ReviewClock::setToday(kDay0 + 1);
    // The first run's scene has been left by now, so the pointer is taken anew from the second
    // run.
    test = startReview(stage);
    ASSERT_NE(test, nullptr);
    ASSERT_EQ(data->currentWords.size(), 3u);
    // On 19801 the first word has been due since 19800 and the others just since today, so it
    // leads the list.
    EXPECT_EQ(data->currentWords[0].word, words[0]) << "the longest overdue first";
    firstWrongThenRight(stage, *test);
    ASSERT_TRUE(test->isResultShown());
    EXPECT_EQ(test->getReviewTally().advanced, 2);
    // The first word is put off to 19802, the day after this mistake, and has its first lapse: the
    // mistakes of the day before added none. A word right for the second time goes from an
    // interval of 1 day to 6.
    EXPECT_EQ(data->review.StateOf(words[0]).dueDay, kDay0 + 2);
    EXPECT_EQ(data->review.StateOf(words[0]).lapses, 1);
    EXPECT_EQ(data->review.StateOf(words[1]).intervalDays, 6);

    // Testing again: nothing is due any more, so the same words once more, and right answers
    // before their day move nothing.
    ASSERT_TRUE(stage.tap("res_test_button"));
    // The same scene starts over, so test stays in use without a new lookup.
    stage.frame();
    EXPECT_EQ(data->currentWords.size(), 3u);
    AnswerAllRight(stage, *test);
    ASSERT_TRUE(test->isResultShown());
    // The run before ended with 2 advanced, so this 0 also shows that the tally starts afresh with
    // each run.
    EXPECT_EQ(test->getReviewTally().advanced, 0);
    EXPECT_EQ(data->review.StateOf(words[1]).intervalDays, 6);
}

TEST_F(NewWordReviewRun, TheReviewButtonExplainsAnEmptyBookAndADayWithNothingDue) {
    SceneStage stage;
    stage.run(NewWordScene::createScene());
    ASSERT_TRUE(stage.tap("review_button"));
    stage.frame();
    EXPECT_TRUE(MessageShown(stage, "您的生词本没有单词！"));
    EXPECT_EQ(engine::Director::instance().getSceneCount(), 1u);

    const std::vector<std::string> words = wrongWords(1);
    ASSERT_EQ(words.size(), 1u);
    // One right answer moves the single word off today. The book then has a word but none due,
    // which brings the second message and not the one for an empty book.
    GetSQLData()->review.ReviewAnswers({{words[0], true}});
    stage.run(NewWordScene::createScene());
    ASSERT_TRUE(stage.tap("review_button"));
    stage.frame();
    EXPECT_TRUE(MessageShown(stage, "今天的单词都复习完了，明天再来吧！"));
    EXPECT_EQ(engine::Director::instance().getSceneCount(), 1u);
}

TEST_F(NewWordReviewRun, ATestOfTheWholeBookFromTheTestHomeMovesOnlyWhatIsDue) {
    SceneStage stage;
    const std::vector<std::string> words = wrongWords(2);
    ASSERT_EQ(words.size(), 2u);
    SQLData* data = GetSQLData();
    // The first word is done for today, so of the two words in the book just the second is still
    // due when the test starts.
    data->review.ReviewAnswers({{words[0], true}});
    data->OpenUnitXue(data->newWords.words(), "生词本");
    stage.run(TestUnitScene::createScene(TestRunLayer::FromNewWordBook));
    TestUnitScene* test = runningLayer<TestUnitScene>(stage);
    ASSERT_NE(test, nullptr);
    AnswerAllRight(stage, *test);
    ASSERT_TRUE(test->isResultShown());
    EXPECT_EQ(test->getReviewTally().advanced, 1);
    // A second advance would have made this 6, as in the run over two days above.
    EXPECT_EQ(data->review.StateOf(words[0]).intervalDays, 1) << "not due, unchanged";
    EXPECT_EQ(data->review.StateOf(words[1]).intervalDays, 1);
    // The review run has the FromNewWordBook origin as well but hides this button, so the origin
    // alone does not decide it.
    EXPECT_TRUE(stage.isVisible("test_new_unit_button"));
}
