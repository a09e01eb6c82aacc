/*
 * Runs an exam paper scene on a simulated stage and checks it from opening to leaving. Paper text
 * is written as a local file, the scene is started with the matching id, time is advanced so its
 * pages get built, and then answers, scoring, review, sharing and the back key are exercised
 * through widget names and the scene's accessors. The fixture carries the stage and endpoints for
 * most tests, while the back key test builds its own stage because it needs the phone size. Steps
 * depend on simulated time: pages, automatic page turns and timed notices come and go only as the
 * stage advances.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ExamTestSupport.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/gfx/Label.h"
#include "engine/gfx/Sprite.h"
#include "engine/io/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "scenes/exam/NewTestPaperScene.h"
#include "share/ShareSdk.h"
#include "support/AccountSteps.h"
#include "support/GateSteps.h"
#include "support/SceneStage.h"
#include "tests/support/RunningLayer.h"
#include "tests/support/ScriptedServer.h"

namespace {

// WritePaper makes the file name 1001.json from this id and createScene gets the same id; the two
// must agree for the scene to find the paper.
constexpr int kPaperId = 1001;

// GoogleTest builds a new fixture for each TEST_F, so the stage is not carried from one test to
// the next, though singletons such as the Director, GetShare() and GetSQLData() are.
class PaperTest : public ::testing::Test {
  protected:
    // Opens a paper of these questions and lets its pages be built.
    NewTestPaperScene* open(const std::vector<std::string>& questions) {
        return openText(PaperOf(questions));
    }
    // Takes raw text so that broken papers can be opened too. The result is null when the running
    // scene is not a paper, so callers assert on it before use.
    NewTestPaperScene* openText(const std::string& text) {
        WritePaper(kPaperId, text);
        stage.run(NewTestPaperScene::createScene("Unit 1", kPaperId));
        // Pages and answer records can be read only after this wait. The countdown still shows
        // 00:45:00 at its end, so tests count their own seconds from here.
        stage.advance(1.1);
        return RunningLayer<NewTestPaperScene>(stage);
    }
    std::string text(const std::string& name) const { return TextOf(stage, name); }
    bool confirmShown() const { return stage.isVisible("messagebox_view_ok"); }
    // Submits and confirms.
    void submit() {
        // A failed ASSERT returns from this helper only: the failure is recorded, but the calling
        // test carries on with its next line.
        ASSERT_TRUE(stage.tap("newtest_submit_button"));
        ASSERT_TRUE(stage.tap("messgaboxok_ok_button"));
        stage.frame();
    }
    // Reads the score back from the digit sprites, a flat list of three places with ten sprites
    // each, where i % 10 is the digit. A score of 100 has sprites 1, 10 and 20 visible and gives
    // {1, 0, 0}; places that show nothing add nothing.
    std::vector<int> shownDigits(NewTestPaperScene* paper) const {
        std::vector<int> shown;
        for (int i = 0; i < 30; ++i) {
            if (paper->getDigits()[static_cast<std::size_t>(i)]->isVisible()) {
                shown.push_back(i % 10);
            }
        }
        return shown;
    }

    // Points the service at a port where nobody listens, so papers come from the written file and
    // picture downloads fail. Members are built in order of declaration, so this is set before the
    // stage exists and outlives it.
    EndpointsAt endpoints{ScriptedServer::closedPort()};
    SceneStage stage;
};

TEST_F(PaperTest, ScoresTruncateTheShareOfRightAnswers) {
    // 2 of 3 is 66.67 and must give 66, not 67. 13 of 22 is 59.09 and stays just under 60. 0 of 0
    // must give 0 instead of dividing by zero.
    struct Case {
        int right, total, score;
    } cases[] = {{2, 3, 66}, {1, 1, 100}, {0, 0, 0}, {3, 5, 60}, {13, 22, 59}, {5, 25, 20}};
    for (const Case& c : cases) {
        EXPECT_EQ(NewTestPaperScene::Score(c.right, c.total), c.score) << c.right << "/" << c.total;
    }
    // The inputs are the time left of 45 minutes and the result is the time used: 34:55 left means
    // 10:05 used, and 44:51 left means 9 seconds.
    struct Time {
        int minutesLeft, secondsLeft;
        const char* used;
    } times[] = {
        {34, 55, "00:10:05"}, {44, 51, "00:00:09"}, {45, 0, "00:00:00"}, {0, 0, "00:45:00"}};
    for (const Time& t : times) {
        EXPECT_EQ(NewTestPaperScene::TimeUsedText(t.minutesLeft, t.secondsLeft), t.used);
    }
}

TEST_F(PaperTest, TwoOfThreeRightScoreSixtySix) {
    NewTestPaperScene* paper = open({Choice(1), Choice(2), Choice(3)});
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(text("newtest_title_num"), "3题");
    EXPECT_EQ(text("newtest_time_text"), "00:45:00");
    EXPECT_TRUE(paper->isAnswering());
    // The first argument is the question's index from 0, the second the option's number from 1.
    paper->chooseForTest(0, 1);
    paper->chooseForTest(1, 2);
    // The right option here is 3, so this is the one wrong answer: 2 of 3 gives 66.
    paper->chooseForTest(2, 4);
    stage.advance(9.0);
    submit();
    EXPECT_FALSE(paper->isAnswering());
    EXPECT_EQ(paper->getScore(), 66);
    // A score of two digits lights two places only; no leading zero is shown.
    EXPECT_EQ(shownDigits(paper), (std::vector<int>{6, 6}));
    EXPECT_EQ(text("newtest_test_all_time"), "00:00:09");
    EXPECT_TRUE(stage.isVisible("newtest_results"));
    EXPECT_FALSE(stage.isVisible("PageView"));
    // 66 passes: the share figure is up (the desktop kit counts as installed).
    EXPECT_TRUE(paper->getShareFigure()->isVisible());
    for (int n = 1; n <= 3; ++n) {
        EXPECT_TRUE(stage.isVisible("title" + std::to_string(n) + "_button"));
    }
    EXPECT_FALSE(stage.isVisible("title4_button"));
    EXPECT_EQ(stage.findAs<engine::ImageView>("title3_answer")->getTextureFile(),
              "newtest_error.png");
    EXPECT_EQ(stage.findAs<engine::ImageView>("title1_answer")->getTextureFile(), "newtest_ok.png");
}

// A score of exactly 60 gets the share figure and 40 does not. The digits cover one, two and three
// places, with 0 shown as a single zero.
TEST_F(PaperTest, ThePassMarkDecidesTheShareFigure) {
    struct Case {
        int right;
        int score;
        std::vector<int> digits;
        bool share;
    } cases[] = {{5, 100, {1, 0, 0}, true},
                 {3, 60, {6, 0}, true},
                 {2, 40, {4, 0}, false},
                 {0, 0, {0}, false}};
    for (const Case& c : cases) {
        NewTestPaperScene* paper = open({Choice(1), Choice(1), Choice(1), Choice(1), Choice(1)});
        ASSERT_NE(paper, nullptr);
        for (int i = 0; i < 5; ++i) {
            // The first c.right questions get the right option 1 and the rest get 2, so right = 3
            // gives 3 of 5, which is 60.
            paper->chooseForTest(static_cast<std::size_t>(i), i < c.right ? 1 : 2);
        }
        submit();
        EXPECT_EQ(paper->getScore(), c.score);
        EXPECT_EQ(shownDigits(paper), c.digits) << c.score;
        EXPECT_EQ(paper->getShareFigure()->isVisible(), c.share) << c.score;
    }
}

TEST_F(PaperTest, SharingAPassingResultTellsTheKit) {
    NewTestPaperScene* paper = open({Choice(1)});
    ASSERT_NE(paper, nullptr);
    paper->chooseForTest(0, 1);
    submit();
    ASSERT_TRUE(paper->getShareFigure()->isVisible());
    // The share state belongs to an object that outlives the scene. Clearing it first means the
    // prompt awaited below comes from this share and not from an earlier outcome.
    GetShare()->setShareState(ShareSdk::kNothing);
    // The notice of the result goes first: the boxes' veil takes every touch while it shows.
    stage.advance(3.0);
    // The figure's position is relative to its parent, while the tap needs world coordinates.
    stage.tapAt(paper->getShareFigure()->getParent()->convertToWorldSpace(
        paper->getShareFigure()->getPosition()));
    // Child-safe mode, as for every new child: sharing asks the gate first.
    ASSERT_NE(GateUp(stage), nullptr);
    ASSERT_TRUE(AnswerGate(stage));
    // The desktop kit answers from its own thread; the scene's poll tells the child.
    ASSERT_TRUE(stage.waitFor([&] { return paper->getPromptImage()->isVisible(); }));
    EXPECT_NE(paper->getPromptLabel()->getString(), "");
    // The scene puts the state back to kNothing once it has told the child, so one outcome is not
    // announced again at the next poll.
    EXPECT_EQ(GetShare()->getShareState(), ShareSdk::kNothing);
    const auto content = GetShare()->examShareContent(GetSQLData()->seriesTitle, "Unit 1", 100);
    EXPECT_NE(content.at("url").find("results=100"), std::string::npos);
    // Lets the first prompt run out, then plays the kit's part by setting the state directly; one
    // second is enough for the poll to pick it up.
    stage.advance(3.0);
    GetShare()->setShareState(ShareSdk::kSucceeded);
    stage.advance(1.0);
    EXPECT_EQ(paper->getPromptLabel()->getString(), "分享成功！");
    EXPECT_EQ(GetShare()->getShareState(), ShareSdk::kNothing);
}

TEST_F(PaperTest, TheCountdownRunningOutScoresWhatWasGiven) {
    NewTestPaperScene* paper =
        open({Choice(1), Choice(2), Ordering({"I", "am", "Tom"}), Ordering({"", "", ""})});
    ASSERT_NE(paper, nullptr);
    paper->chooseForTest(0, 1);
    // A second a frame, so the 45 minutes pass in 2700 frames.
    auto& director = engine::Director::instance();
    const double interval = director.getAnimationInterval();
    // The interval must be changed after open(), which builds the pages at the normal frame rate.
    director.setAnimationInterval(1.0);
    stage.advance(2699);
    EXPECT_TRUE(paper->isAnswering());
    EXPECT_EQ(text("newtest_time_text"), "00:00:01");
    stage.advance(1);
    // The Director is shared by the whole test program, so the interval is put back before the
    // checks.
    director.setAnimationInterval(interval);
    EXPECT_FALSE(paper->isAnswering());
    EXPECT_TRUE(stage.isVisible("newtest_results"));
    // Running out of time scores the paper directly, without the finish question.
    EXPECT_FALSE(confirmShown());
    // The answered choice is right; the empty choice and the empty slots are wrong, but a slot
    // question whose expected words are all empty is right with nothing placed.
    EXPECT_EQ(paper->getScore(), 50);
    EXPECT_EQ(text("newtest_test_all_time"), "00:45:00");
}

// The finish question comes up by itself when the last open question is answered, and only the
// first time: after it is declined, changing an answer does not bring it back.
TEST_F(PaperTest, TheLastAnswerAsksToFinishOnce) {
    NewTestPaperScene* paper = open({Choice(1), Choice(1)});
    ASSERT_NE(paper, nullptr);
    paper->chooseForTest(0, 1);
    stage.advance(2.0);
    // Answering the first question turned the page without a touch.
    EXPECT_EQ(paper->getPageView()->getCurrentPageIndex(), 1u);
    EXPECT_FALSE(confirmShown());
    paper->chooseForTest(1, 1);
    stage.advance(2.0);
    EXPECT_TRUE(confirmShown());
    EXPECT_EQ(text("messgaboxok_label"), "确定结束试卷考试吗？");
    // Declining closes the box and leaves the paper open for answers.
    ASSERT_TRUE(stage.tap("messgaboxok_calloff_button"));
    EXPECT_FALSE(confirmShown());
    paper->chooseForTest(1, 2);
    stage.advance(2.0);
    EXPECT_FALSE(confirmShown());
    // The submit button still asks.
    ASSERT_TRUE(stage.tap("newtest_submit_button"));
    EXPECT_TRUE(confirmShown());
    EXPECT_TRUE(paper->isAnswering());
}

TEST_F(PaperTest, TurningByHandCancelsTheAdvance) {
    NewTestPaperScene* paper = open({Choice(1), Choice(1), Choice(1), Choice(1)});
    ASSERT_NE(paper, nullptr);
    paper->chooseForTest(0, 1);
    // Half a second is too short for the delayed page turn to have happened, so it is still
    // pending when the page is turned by hand.
    stage.advance(0.5);
    paper->getPageView()->scrollToPage(2);
    stage.advance(2.0);
    // The pending turn would have led away from the first page to index 1. Staying on 2 shows that
    // it was dropped.
    EXPECT_EQ(paper->getPageView()->getCurrentPageIndex(), 2u);
}

TEST_F(PaperTest, TwentyFiveQuestionsHaveTwentyCellsAndAllCount) {
    std::vector<std::string> questions(25, Choice(1));
    NewTestPaperScene* paper = open(questions);
    ASSERT_NE(paper, nullptr);
    ASSERT_EQ(paper->pageCount(), 25);
    // Only the last five questions, which have no cell in the result panel, are answered. 5 of 25
    // gives 20; counting just the questions with cells would give 0.
    for (std::size_t i = 20; i < 25; ++i) {
        paper->chooseForTest(i, 1);
    }
    submit();
    EXPECT_EQ(paper->getScore(), 20);
    for (int n = 1; n <= 20; ++n) {
        EXPECT_TRUE(stage.isVisible("title" + std::to_string(n) + "_button")) << n;
    }
    // A cell opens the review on its question's page (once the "loaded" notice has gone).
    stage.advance(2.0);
    ASSERT_TRUE(stage.tap("title7_button"));
    EXPECT_FALSE(stage.isVisible("newtest_results"));
    EXPECT_TRUE(stage.isVisible("newtest_look_button"));
    EXPECT_FALSE(stage.isVisible("newtest_submit_button"));
    // Cells and marks are numbered from 1 and pages from 0, so cell 7 opens page index 6.
    EXPECT_EQ(paper->getPageView()->getCurrentPageIndex(), 6u);
    EXPECT_TRUE(stage.findAs<engine::ImageView>("mark_7")->isVisible());
    // Question 7 was never answered, and an empty answer is marked wrong.
    EXPECT_EQ(stage.findAs<engine::ImageView>("mark_7")->getTextureFile(), "newtest_false.png");
    // In review this button leads back to the results, and the score must not change on the way.
    ASSERT_TRUE(stage.tap("newtest_look_button"));
    EXPECT_TRUE(stage.isVisible("newtest_results"));
    EXPECT_EQ(paper->getScore(), 20);
}

TEST_F(PaperTest, ChoosingAgainMovesTheChoiceAndScoringGreysTheRest) {
    NewTestPaperScene* paper = open({Choice(3)});
    ASSERT_NE(paper, nullptr);
    // Option buttons are named by question and option, both counted from 1.
    auto option = [this](int k) {
        return stage.findAs<engine::Button>("option_1_" + std::to_string(k));
    };
    paper->chooseForTest(0, 2);
    paper->chooseForTest(0, 3);
    // The later choice replaces the earlier one, whose button gets its plain picture back.
    EXPECT_EQ(paper->getSelectRecords()[0].chosen, 3);
    EXPECT_EQ(option(2)->getNormalFile(), "newtest_Select_leng.png");
    EXPECT_EQ(option(3)->getNormalFile(), "newtest_Select_leng_s.png");
    submit();
    EXPECT_EQ(paper->getScore(), 100);
    // Scoring greys and disables the options that were not chosen; the chosen one keeps its
    // selected picture.
    for (int k : {1, 2, 4}) {
        EXPECT_EQ(option(k)->getNormalFile(), "newtest_Select_leng_h.png") << k;
        EXPECT_FALSE(option(k)->isEnabled());
    }
    EXPECT_EQ(option(3)->getNormalFile(), "newtest_Select_leng_s.png");
    EXPECT_EQ(stage.findAs<engine::ImageView>("mark_1")->getTextureFile(), "newtest_true.png");
}

TEST_F(PaperTest, ChoiceBodiesAndOptionsTakeTheirPlaces) {
    NewTestPaperScene* paper = open(
        {"{\"type\":1,\"title\":\"a\\nshort\",\"1\":\"x\",\"2\":\"y\",\"option\":1}",
         "{\"type\":1,\"title\":\"a\\nshort # one\",\"1\":\"x\",\"2\":\"y\",\"option\":1}",
         "{\"type\":2,\"title\":\"look\",\"1\":\"p/cat.png\",\"2\":\"p/dog.png\",\"option\":1}",
         "{\"type\":3,\"title\":\"look\",\"1\":\"p/cat.png\",\"2\":\"p/dog.png\","
         "\"3\":\"p/pig.png\",\"option\":1}"});
    ASSERT_NE(paper, nullptr);
    const auto& records = paper->getSelectRecords();
    ASSERT_EQ(records.size(), 4u);
    // Positions below are multiples of this point, so a factor of 1.0 is the middle. The factors
    // 0.5 and 1.5 put the two text options at x 512 and 1536.
    const engine::Vec2 c = {1024, 768};
    // Two text items side by side in the upper row.
    EXPECT_EQ(records[0].buttons[0]->getPosition(), engine::Vec2(c.x * 0.5f, c.y * 0.5f));
    EXPECT_EQ(records[0].buttons[1]->getPosition(), engine::Vec2(c.x * 1.5f, c.y * 0.5f));
    EXPECT_EQ(stage.findAs<engine::Text>("body_1")->getTextHorizontalAlignment(),
              engine::TextHAlignment::Center);
    EXPECT_EQ(stage.findAs<engine::Text>("body_2")->getTextHorizontalAlignment(),
              engine::TextHAlignment::Left);
    // The # is taken out of the text, but the spaces on both sides of it stay, which leaves two.
    EXPECT_EQ(stage.findAs<engine::Text>("body_2")->getString(), "short  one");
    // Two pictures on the centre line's two middle places, each with its frame; neither could
    // be fetched, so each is a placeholder with a retry button.
    EXPECT_FLOAT_EQ(records[2].buttons[0]->getPositionX(), c.x * 0.766f);
    EXPECT_FLOAT_EQ(records[2].buttons[1]->getPositionX(), c.x * 1.232f);
    EXPECT_NE(records[2].backgrounds[0], nullptr);
    EXPECT_EQ(records[2].buttons[0]->getNormalFile(), "450.png");
    // Two pictures from the third question and three from the fourth; text options add no retry
    // record.
    EXPECT_EQ(paper->getRetryRecords().size(), 5u);
    // Three pictures stand centred at the row's spacing.
    EXPECT_FLOAT_EQ(records[3].buttons[0]->getPositionX(), c.x * 0.534f);
    // Neighbours are 0.466 apart (0.534, 1.0, 1.466), the same step as between 0.766 and 1.232 in
    // the row of two.
    EXPECT_FLOAT_EQ(records[3].buttons[1]->getPositionX(), c.x * 1.0f);
    EXPECT_FLOAT_EQ(records[3].buttons[2]->getPositionX(), c.x * 1.466f);
    // A placeholder can still be chosen.
    paper->chooseForTest(2, 1);
    EXPECT_EQ(records[2].backgrounds[0]->getTextureFile(), "newtest_image_background_s.png");
}

TEST_F(PaperTest, AMissingPictureCanBeFetchedAgain) {
    ScriptedServer server;
    // The request is answered, but the content cannot be used as a picture, so the download still
    // ends as Failed.
    server.always("/p/cat.png", "not a picture");
    // Replaces the fixture's closed port for this test and has to be in place before the paper is
    // opened.
    EndpointsAt at(server.port());
    NewTestPaperScene* paper = open({"{\"type\":2,\"title\":\"look\\n" + server.url("/p/cat.png") +
                                     "\",\"1\":\"cat\",\"2\":\"dog\",\"option\":1}"});
    // The download takes real time, so the page may not be there yet after the wait in open().
    ASSERT_TRUE(stage.waitFor([&] { return paper->pageCount() == 1; }));
    ASSERT_EQ(paper->getRetryRecords().size(), 1u);
    // A reference into the scene's own list, so the checks after the tap see the updated record.
    const RestDownloadButton& retry = paper->getRetryRecords()[0];
    EXPECT_EQ(retry.pictureView->getTextureFile(), "450.png");
    EXPECT_EQ(paper->isDownloadi("cat.png"), SDownloadRes::Failed);
    // The first load may have asked more than once, so the retry is judged by the count growing,
    // not by an exact number.
    const int asked = server.count("/p/cat.png");
    ASSERT_TRUE(stage.tap("retry_cat.png"));
    EXPECT_FALSE(retry.retryButton->isVisible());
    EXPECT_NE(paper->isDownloadi("cat.png"), SDownloadRes::Failed);
    // The retry button is hidden while the fetch runs. Its return signals that the second try has
    // failed as well.
    ASSERT_TRUE(stage.waitFor([&] { return retry.retryButton->isVisible(); }));
    EXPECT_GT(server.count("/p/cat.png"), asked);
}

TEST_F(PaperTest, RetakingBuildsThePagesAnewAndRestartsTheClock) {
    NewTestPaperScene* paper = open({Choice(1), Ordering({"I", "am", "Tom"})});
    ASSERT_NE(paper, nullptr);
    paper->chooseForTest(0, 1);
    stage.advance(5.0);
    submit();
    ASSERT_TRUE(stage.tap("newtest_rettest_button"));
    // Retaking builds the pages again and needs the same wait as opening.
    stage.advance(1.1);
    EXPECT_TRUE(paper->isAnswering());
    EXPECT_EQ(text("newtest_time_text"), "00:45:00");
    EXPECT_FALSE(stage.isVisible("newtest_results"));
    EXPECT_EQ(paper->getQuestions().size(), 2u);
    // Ordering questions are kept among the connect records, so only the choice question appears
    // here. Two records would mean that the old ones were not cleared.
    ASSERT_EQ(paper->getSelectRecords().size(), 1u);
    // -1 stands for a question with nothing chosen.
    EXPECT_EQ(paper->getSelectRecords()[0].chosen, -1);
    EXPECT_EQ(paper->getPageView()->getPages().size(), 2u);
    EXPECT_TRUE(stage.findAs<engine::Button>("option_1_1")->isEnabled());
}

TEST_F(PaperTest, OrderingWordsArriveShuffledAndPlacingAllAdvances) {
    NewTestPaperScene* paper = open({Ordering({"I", "am", "Tom"}), Choice(1)});
    ASSERT_NE(paper, nullptr);
    const SConnectTilte& r = *paper->getConnectRecords()[0];
    std::vector<std::string> titles;
    // The word list has a fixed number of places, and those beyond the question's words are null.
    for (engine::Button* b : r.words) {
        if (b) {
            titles.push_back(b->getTitleText());
        }
    }
    std::vector<std::string> expected = {"I", "am", "Tom"};
    // Only the set of words is compared. A shuffle may happen to leave them in the right order, so
    // the test does not demand a different one.
    EXPECT_TRUE(
        std::is_permutation(titles.begin(), titles.end(), expected.begin(), expected.end()));
    for (int slot = 1; slot <= 3; ++slot) {
        // Finds the button that carries the word for this slot. If the titles are "am", "Tom",
        // "I", slot 1 needs index 2, which is passed as word 3 because words and slots count from
        // 1.
        const auto it = std::find(titles.begin(), titles.end(), expected[slot - 1]);
        paper->dropForTest(0, static_cast<int>(it - titles.begin()) + 1, slot);
    }
    EXPECT_EQ(r.placed[0], "I");
    EXPECT_EQ(r.placed[2], "Tom");
    stage.advance(2.0);
    // Filling the last slot counts as answering, so the page turns by itself.
    EXPECT_EQ(paper->getPageView()->getCurrentPageIndex(), 1u);
    submit();
    EXPECT_EQ(paper->getScore(), 50);
    EXPECT_EQ(stage.findAs<engine::ImageView>("mark_1")->getTextureFile(), "newtest_true.png");
}

TEST_F(PaperTest, DraggedWordsMoveBetweenSlotsAndGoHome) {
    NewTestPaperScene* paper = open({Ordering({"I", "am", "Tom"})});
    ASSERT_NE(paper, nullptr);
    const SConnectTilte& r = *paper->getConnectRecords()[0];
    // Words and slots are numbered from 1 in this test, while the records' arrays start at 0.
    auto word = [&](int k) { return r.words[static_cast<std::size_t>(k - 1)]; };
    auto name = [&](int k) { return word(k)->getName(); };
    // Drag targets are world coordinates, so the slot's position is converted from its parent's
    // space.
    auto slot = [&](int k) {
        engine::Node* s = r.slots[static_cast<std::size_t>(k - 1)];
        return s->getParent()->convertToWorldSpace(s->getPosition());
    };
    // The word follows the finger a button's height below it.
    auto dropOn = [&](int k, engine::Vec2 target) {
        ASSERT_TRUE(
            stage.dragTo(name(k), target + engine::Vec2(0, word(k)->getContentSize().height)));
    };
    // Home is where the word stands before any drag, so it has to be read now.
    const engine::Vec2 home1 = word(1)->getPosition();
    // Waits until the notice shown after loading has gone, since it would take the touches.
    stage.advance(2.5);

    dropOn(1, slot(1));
    EXPECT_EQ(r.placed[0], word(1)->getTitleText());
    EXPECT_EQ(paper->getPageView()->getCurrentPageIndex(), 0u);

    // To another slot: the old one empties.
    dropOn(1, slot(2));
    EXPECT_EQ(r.placed[0], "");
    EXPECT_EQ(r.placed[1], word(1)->getTitleText());

    // Onto an occupied slot: the word there goes home.
    const engine::Vec2 home2 = word(2)->getPosition();
    dropOn(2, slot(3));
    // Word 1 comes from slot 2 and word 2 is in slot 3, so this one drop must empty slot 2, fill
    // slot 3 with word 1 and send word 2 home.
    dropOn(1, slot(3));
    EXPECT_EQ(r.placed[2], word(1)->getTitleText());
    EXPECT_EQ(r.placed[1], "");
    EXPECT_EQ(word(2)->getPosition(), home2);

    // Off every slot: it stays where it was let go, then goes home and its slot empties.
    dropOn(1, {1024, 1150});
    EXPECT_NE(word(1)->getPosition(), home1);
    // The way home is timed; once it is over, the slot is empty and the word is off the returning
    // list.
    stage.advance(1.5);
    EXPECT_EQ(word(1)->getPosition(), home1);
    EXPECT_EQ(r.placed[2], "");
    EXPECT_TRUE(paper->getReturningWords().empty());
}

// Matching questions with words or .png pictures use the same layout; only the .jpg ones get the
// picture layout. The line picture of the first slot tells which was taken.
TEST_F(PaperTest, MatchingTakesThePictureLayoutOnlyForJpegPictures) {
    NewTestPaperScene* paper = open(
        {"{\"type\":4,\"title\":\"m\",\"1\":\"红色\",\"2\":\"蓝色\",\"3\":\"绿色\",\"option1\":"
         "\"red\","
         "\"option2\":\"blue\",\"option3\":\"green\"}",
         "{\"type\":4,\"title\":\"m\",\"1\":\"a/cat.png\",\"2\":\"a/dog.png\",\"3\":\"a/pig.png\","
         "\"option1\":\"cat\",\"option2\":\"dog\",\"option3\":\"pig\"}",
         "{\"type\":4,\"title\":\"m\",\"1\":\"a/cat.jpg\",\"2\":\"a/dog.jpg\",\"3\":\"a/pig.jpg\","
         "\"4\":\"a/duck.jpg\",\"option1\":\"cat\",\"option2\":\"dog\",\"option3\":\"pig\","
         "\"option4\":\"duck\"}"});
    ASSERT_NE(paper, nullptr);
    const auto& records = paper->getConnectRecords();
    ASSERT_EQ(records.size(), 3u);
    auto lineOf = [](const SConnectTilte& r) {
        return dynamic_cast<engine::ImageView*>(r.slots[0])->getTextureFile();
    };
    EXPECT_EQ(lineOf(*records[0]), "newtest_line_2.png");
    EXPECT_EQ(lineOf(*records[1]), "newtest_line_2.png");
    EXPECT_EQ(lineOf(*records[2]), "newtest_line_1.png");
    // Four pictures, four slots.
    EXPECT_NE(records[2]->slots[3], nullptr);
    EXPECT_EQ(std::count_if(records[2]->words.begin(), records[2]->words.end(),
                            [](engine::Button* b) { return b != nullptr; }),
              4);
}

TEST_F(PaperTest, BadPapersShowNoPages) {
    // An object in place of a list and a list that breaks off both report a parsing failure. An
    // empty file gives no pages and no prompt either.
    struct Case {
        std::string text;
        std::string prompt;
    } cases[] = {{"{\"type\":1}", "数据解析失败！"}, {"[{\"type\":1", "数据解析失败！"}, {"", ""}};
    for (const Case& c : cases) {
        NewTestPaperScene* paper = openText(c.text);
        ASSERT_NE(paper, nullptr);
        EXPECT_TRUE(paper->getQuestions().empty());
        EXPECT_EQ(paper->getPageView()->getPages().size(), 0u);
        EXPECT_FALSE(stage.isVisible("newtest_submit_button"));
        // The label's text counts only while the prompt time is running; otherwise the prompt is
        // taken as empty.
        EXPECT_EQ(paper->getPromptTime() > 0 ? paper->getPromptLabel()->getString() : "", c.prompt);
    }
}

TEST_F(PaperTest, UnknownKindsCountButGetNoPage) {
    NewTestPaperScene* paper = open({Choice(1), "{\"type\":9,\"title\":\"x\"}"});
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(text("newtest_title_num"), "2题");
    EXPECT_EQ(paper->pageCount(), 1);
    paper->chooseForTest(0, 1);
    submit();
    // The title counts two questions, yet one right choice gives 100; with the unknown kind in the
    // total as a wrong answer it would be 50.
    EXPECT_EQ(paper->getScore(), 100);
}

TEST_F(PaperTest, BackLeavesThePaper) {
    GetSQLData()->isLoggedIn = false;
    // An empty scene goes underneath, so that leaving the pushed paper has somewhere to return to.
    // The open() helper would run the paper without one.
    stage.run(engine::Scene::create());
    WritePaper(kPaperId, PaperOf({Choice(1)}));
    engine::Director::instance().pushScene(NewTestPaperScene::createScene("Unit 1", kPaperId));
    stage.advance(1.1);
    ASSERT_NE(RunningLayer<NewTestPaperScene>(stage), nullptr);
    stage.pressBack();
    stage.frame();
    EXPECT_EQ(RunningLayer<NewTestPaperScene>(stage), nullptr);

    // The return button works over the result panel too.
    engine::Director::instance().pushScene(NewTestPaperScene::createScene("Unit 1", kPaperId));
    stage.advance(1.1);
    submit();
    stage.advance(2.0);
    ASSERT_TRUE(stage.isVisible("newtest_results"));
    ASSERT_TRUE(stage.tap("return_button"));
    stage.frame();
    EXPECT_EQ(RunningLayer<NewTestPaperScene>(stage), nullptr);
}

TEST(PaperBackKeyTest, BackClosesTheTopmostOpenThingBeforeLeaving) {
    // The phone: only there does a reading passage open the zoom panel.
    SceneStage stage(1920, 1080);
    EndpointsAt endpoints{ScriptedServer::closedPort()};
    GetSQLData()->isLoggedIn = false;
    // Switches on the hint for the reading page, which the steps below expect to see. Settings are
    // shared, so an earlier value must not decide this.
    engine::Settings::instance().setBool("ZoomReadingJc", true);
    stage.run(engine::Scene::create());
    WritePaper(kPaperId,
               PaperOf({Choice(1), R"({"type":5,"title":"读一读。\nWho is she?",)"
                                   R"("reading":"She is Amy.","1":"Amy","2":"Tom","option":1})"}));
    engine::Director::instance().pushScene(NewTestPaperScene::createScene("Unit 1", kPaperId));
    stage.advance(1.1);
    NewTestPaperScene* paper = RunningLayer<NewTestPaperScene>(stage);
    ASSERT_NE(paper, nullptr);
    // Each press is followed by a frame so that its effect can be checked at once.
    auto back = [&stage] {
        stage.pressBack();
        stage.frame();
    };

    // The finish question first.
    ASSERT_TRUE(stage.tap("newtest_submit_button"));
    ASSERT_TRUE(stage.isVisible("messagebox_view_ok"));
    back();
    EXPECT_FALSE(stage.isVisible("messagebox_view_ok"));
    EXPECT_TRUE(paper->isAnswering());

    // On the reading page its hint comes up once; then a touch on the passage opens the zoom
    // panel.
    paper->getPageView()->scrollToPage(1);
    stage.advance(2.0);  // the timed notice "加载成功！" is gone as well
    ASSERT_TRUE(stage.isVisible("zoom_readingjc"));
    back();
    EXPECT_FALSE(stage.isVisible("zoom_readingjc"));
    ASSERT_TRUE(stage.tap("passage_2"));
    ASSERT_TRUE(stage.isVisible("zoom_reading"));
    back();
    EXPECT_FALSE(stage.isVisible("zoom_reading"));
    // The same layer is still running, so the presses so far closed one thing each and did not
    // leave the paper.
    ASSERT_EQ(RunningLayer<NewTestPaperScene>(stage), paper);

    // Nothing open: back leaves the paper.
    back();
    EXPECT_EQ(RunningLayer<NewTestPaperScene>(stage), nullptr);
}

}  // namespace
