/*
 * Tests the word test from its single rules, such as scoring, text shortening and the result
 * panel, up to whole runs against a local service. Most cases open it through openTest, which
 * shortens the first unit, then answer with the shared steps and advance the stage's clock past
 * each pause. The current word list and index, the login and the points live in the shared
 * SQLData, so they are prepared before the scene is created and read back from there. Some tests
 * also change the service addresses, which they put back at the end because these outlast the
 * stage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "ServiceProcess.h"
#include "TestSteps.h"
#include "common/TextUtil.h"
#include "data/FamilySettings.h"
#include "data/SQLData.h"
#include "data/StudyEvents.h"
#include "engine/core/Director.h"
#include "engine/gfx/Sprite.h"
#include "engine/io/RecordingAudioPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "net/ServiceEndpoints.h"
#include "net/ServiceRequest.h"
#include "scenes/home/LoginScene.h"
#include "scenes/learn/UnitMap.h"
#include "scenes/learn/XueScene.h"
#include "scenes/test/TestHomeScene.h"
#include "scenes/test/TestUnitCheckPointScene.h"
#include "support/AccountSteps.h"
#include "support/TouchTargetSteps.h"

namespace {

// The first `count` words of the first unit as the current list.
TestUnitScene* openTest(SceneStage& stage, int count, int origin = TestRunLayer::FromMap) {
    // Opens the unit twice: by its index, which makes it the current unit, and then with the
    // shortened copy of its words under the title "UNIT1".
    SQLData* data = GetSQLData();
    data->OpenUnitXue(0);
    std::vector<SWord> words = data->currentWords;
    // The minimum keeps resize from growing a short list with empty words.
    words.resize(std::min<std::size_t>(words.size(), static_cast<std::size_t>(count)));
    data->OpenUnitXue(words, "UNIT1");
    stage.run(TestUnitScene::createScene(origin));
    return runningLayer<TestUnitScene>(stage);
}

// A missing picture gives a readable text instead of null, so the comparison fails with a message
// that says what was wrong.
std::string petShown(const SceneStage& stage) {
    auto* pet = stage.findAs<engine::ImageView>("pet_image");
    return pet ? pet->getTextureFile() : "<no pet>";
}

// Counts over the whole recording, so the numbers add up during a test and are not reset by a new
// word.
int played(SceneStage& stage, const std::string& path) {
    const auto paths = stage.audio().paths(engine::AudioEventKind::PlayEffect);
    return static_cast<int>(std::count(paths.begin(), paths.end(), path));
}

}  // namespace

TEST(TestUnitSceneTest, ScoresAreCutOffPercentages) {
    struct Case {
        int right, count, score;
    };
    // The fraction is cut off, not rounded: 2 of 3 is 66.67 and gives 66, 7 of 9 is 77.8 and gives
    // 77. An empty run of 0 words gives 0 instead of dividing by zero.
    for (const Case& c : {Case{2, 3, 66}, Case{0, 3, 0}, Case{3, 3, 100}, Case{1, 3, 33},
                          Case{7, 9, 77}, Case{0, 0, 0}}) {
        EXPECT_EQ(TestRunLayer::Score(c.right, c.count), c.score) << c.right << "/" << c.count;
    }
}

TEST(TestUnitSceneTest, TheResultPanelShowsCountTimePetAndAward) {
    // The first fields are what ShowTestResult is given, the later ones what the panel must show.
    // A null award means that its line is hidden, as it is for scores below 100. The caption
    // belongs to an award that is a number of points; messages appear without it.
    struct Case {
        const char* what;
        int count, score, seconds, points;
        bool loggedIn, retest;
        const char *num, *minute, *second, *pet, *award;
        bool caption;  // "Text_4" shown
    };
    // Numbers are padded to two digits and the time is split into minutes and seconds: 75 s gives
    // "01" and "15", 600 s gives "10" and "00". Points of -1 stand for an award given before. The
    // last row differs from the perfect ones in being a retest, which lowers the pet from 100 to
    // 80.
    const Case cases[] = {
        {"nine words, 75 s, 66", 9, 66, 75, 0, false, false, "09", "01", "15",
         "TestResult_pet_80.png", nullptr, false},
        {"nothing right", 12, 0, 600, 0, false, false, "12", "10", "00", "TestResult_pet_50.png",
         nullptr, false},
        {"perfect, no login", 3, 100, 9, 0, false, false, "03", "00", "09",
         "TestResult_pet_100.png", "您未登录帐号无法获得奖励积分！", false},
        {"perfect, points", 3, 100, 9, 5, true, false, "03", "00", "09", "TestResult_pet_100.png",
         "5", true},
        {"perfect, given before", 3, 100, 9, -1, true, false, "03", "00", "09",
         "TestResult_pet_100.png", "已获得积分奖励！", false},
        {"perfect wrong-word retest", 1, 100, 4, 0, false, true, "01", "00", "04",
         "TestResult_pet_80.png", "您未登录帐号无法获得奖励积分！", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneStage stage;
        SQLData* data = GetSQLData();
        data->isLoggedIn = c.loggedIn;
        data->userName = c.loggedIn ? "child" : "";
        TestUnitScene* test = openTest(stage, 3);
        ASSERT_NE(test, nullptr);
        // Reaches the retest by the real way: one wrong word, a finished run and the button for
        // the wrong words. The panel is then filled with the case's own numbers, not with those of
        // this run.
        if (c.retest) {
            test->AddAnswerError(TestQuestion{data->getWordData(0), false});
            test->FinishAnswer();
            ASSERT_TRUE(stage.tap("test_error_button"));
            ASSERT_TRUE(test->isWrongRetest());
        }
        test->ShowTestResult(c.count, c.score, c.seconds, c.points);
        EXPECT_TRUE(stage.isVisible("ListView"));
        EXPECT_FALSE(stage.isVisible("test_progress"));
        EXPECT_EQ(TextOf(stage, "test_title"), "测试结果");
        EXPECT_EQ(TextOf(stage, "Text_Test_Num"), c.num);
        EXPECT_EQ(TextOf(stage, "Test_minute"), c.minute);
        EXPECT_EQ(TextOf(stage, "Text_second"), c.second);
        EXPECT_EQ(TextOf(stage, "Text_score"), std::to_string(c.score) + "分");
        EXPECT_EQ(TextOf(stage, "Text_score_2"), std::to_string(c.score));
        EXPECT_EQ(petShown(stage), c.pet);
        EXPECT_EQ(stage.isVisible("Text_Award"), c.award != nullptr);
        if (c.award) {
            EXPECT_EQ(TextOf(stage, "Text_Award"), c.award);
        }
        EXPECT_EQ(stage.isVisible("Text_4"), c.caption);
    }
}

TEST(TestUnitSceneTest, WrongWordsListFirstAndGoIntoTheBookFromTheirRow) {
    SceneStage stage;
    // The rows' add buttons are the way by hand, for a child whose wrong words do not come in
    // by themselves.
    NewWordReview::setAutoAdd(false);
    SQLData* data = GetSQLData();
    TestUnitScene* test = openTest(stage, 3);
    ASSERT_NE(test, nullptr);
    const SWord first = data->getWordData(0);
    const SWord second = data->getWordData(1);
    // Already in the book, so its row must come without an add button although the word was wrong.
    ASSERT_TRUE(data->newWords.AddNewWord(data->getWordData(2).word));
    // The right word is added first on purpose for the check of the order: the panel has to put
    // the wrong ones before it, so the rows read second, third, first.
    test->AddAnswerTrue(TestQuestion{first, false});
    test->AddAnswerError(TestQuestion{second, false});
    test->AddAnswerError(TestQuestion{data->getWordData(2), false});
    test->AddAnswerError(TestQuestion{second, false});  // listed once
    test->ShowTestResult(3, 33, 20, 0);

    EXPECT_EQ(TextOf(stage, "test_result_word_1"), second.word);
    EXPECT_EQ(TextOf(stage, "test_result_meaning_1"), TestRunLayer::setTextSize(second.meaning));
    EXPECT_EQ(TextOf(stage, "test_result_word_3"), first.word);
    EXPECT_EQ(stage.findAs<engine::Text>("test_result_word_1")->getTextColor(),
              (engine::Color4B{204, 0, 0, 255}));
    EXPECT_EQ(stage.findAs<engine::Text>("test_result_word_3")->getTextColor(),
              (engine::Color4B{56, 117, 0, 255}));
    // Only the wrong word that is not in the book yet has an add button.
    ASSERT_EQ(test->getAddButtons().size(), 1u);
    EXPECT_NE(stage.find("test_result_add_1"), nullptr);
    EXPECT_EQ(stage.find("test_result_add_2"), nullptr);
    EXPECT_TRUE(stage.isVisible("test_error_button"));

    // The tap has to do both: store the word and take the button away, so that it cannot be added
    // again from this row.
    ASSERT_TRUE(stage.tap("test_result_add_1"));
    EXPECT_TRUE(data->newWords.CheckNewWord(second.word));
    EXPECT_FALSE(stage.isVisible("test_result_add_1"));

    // No wrong words: no wrong-word retest.
    test->InitData();
    // The score passed is still 33, so it is the empty wrong list and not the score that hides the
    // retest button.
    test->AddAnswerTrue(TestQuestion{first, false});
    test->ShowTestResult(3, 33, 20, 0);
    EXPECT_FALSE(stage.isVisible("test_error_button"));
}

TEST(TestUnitSceneTest, TheRowsAddButtonIsFingerSizedInsideItsRow) {
    // Two screen shapes, each with the finger size that the button must reach there. The stage is
    // created at that size, because the layout depends on it.
    for (const auto& [width, height, finger] :
         {std::tuple{2048, 1536, 94.0f}, std::tuple{1920, 1080, 128.0f}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        SceneStage stage(width, height);
        // The add button shows only while wrong words stay out of the book by themselves.
        NewWordReview::setAutoAdd(false);
        TestUnitScene* test = openTest(stage, 3);
        ASSERT_NE(test, nullptr);
        test->AddAnswerError(TestQuestion{GetSQLData()->getWordData(1), false});
        test->ShowTestResult(3, 0, 20, 0);
        engine::Node* add = stage.find("test_result_add_1");
        engine::Node* row = stage.find("test_result_row_1");
        ASSERT_NE(add, nullptr);
        ASSERT_NE(row, nullptr);
        ExpectFingerSizedInRow(*add, *row, finger);
        // The button may be large, but it must not stick out of the list on the right, where part
        // of it would be cut off.
        EXPECT_LE(add->getWorldBoundingBox().maxX(),
                  stage.find("ListView")->getWorldBoundingBox().maxX());
    }
}

TEST(TestUnitSceneTest, LongTextsAreShortenedAfterTheirTwentyFifthByte) {
    const std::string thirty(30, 'a');
    // Up to 30 bytes a text stays whole. At 31 bytes 27 are kept and three dots follow, which
    // makes 30 again.
    EXPECT_EQ(TestRunLayer::setTextSize(thirty), thirty);
    EXPECT_EQ(TestRunLayer::setTextSize(std::string(31, 'a')), std::string(27, 'a') + "...");
    // Three-byte characters are never cut in two: the ninth ends at byte 26.
    const std::string chinese = "一二三四五六七八九十一";  // 33 bytes
    // The lengths are bytes, not characters: eleven characters of three bytes are 33, too long,
    // and nine of them fill exactly the 27 bytes kept.
    EXPECT_EQ(TestRunLayer::setTextSize(chinese), "一二三四五六七八九...");
}

TEST(TestUnitSceneTest, AWordWrongThenRightCountsWrongInBothExercises) {
    for (int exercise : {1, 2}) {
        SCOPED_TRACE(exercise == 1 ? "meaning choice" : "spelling");
        SceneStage stage;
        TestUnitScene* test = openTest(stage, 2);
        ASSERT_NE(test, nullptr);
        // Calls the exercise directly, so both are tested whichever one the opened test would show
        // for this word.
        if (exercise == 1) {
            test->UpdateAnswer1();
        } else {
            test->UpdateAnswer2();
        }
        AnswerWrong(stage, *test);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(test->getNextButton()->isVisible());
        EXPECT_EQ(TextOf(stage, "test_wrong_count"), "1");
        AnswerRight(stage, *test);
        ASSERT_FALSE(HasFatalFailure());
        // The right answer takes the next button away, since the run now moves on by itself.
        EXPECT_FALSE(test->getNextButton()->isVisible());
        // The word was judged at its first answer. Getting it right afterwards leads on but moves
        // nothing from the wrong list to the right one.
        EXPECT_TRUE(test->getRightList().empty());
        ASSERT_EQ(test->getWrongList().size(), 1u);
        EXPECT_EQ(test->getRemainingTime(), TestRunLayer::kPauseSeconds);
        // The next word 2 s later.
        stage.advance(2.1);
        EXPECT_EQ(GetSQLData()->currentWordIndex, 1);
        EXPECT_EQ(TextOf(stage, "test_progress"), "2/2");
        // One second of tolerance, as the new word's clock may already have ticked once.
        EXPECT_GE(test->getRemainingTime(), TestRunLayer::kQuestionSeconds - 1);
    }
}

TEST(TestUnitSceneTest, TheStudyHubHearsEachAnswerWithItsTimeAndTheResult) {
    SceneStage stage;
    std::vector<StudyEvent> heard;
    // Collects every event that the hub sends while subscribed, in the order of arrival.
    const int id = GetStudyEvents().subscribe([&](const StudyEvent& e) { heard.push_back(e); });
    TestUnitScene* test = openTest(stage, 2);
    ASSERT_NE(test, nullptr);
    // Copied before the run, to compare with the events after it.
    const std::string first = GetSQLData()->currentWords[0].word;
    const std::string second = GetSQLData()->currentWords[1].word;
    test->UpdateAnswer1();
    // The time before the first answer, which the event must report as about 1500 ms.
    stage.advance(1.5);
    AnswerWrong(stage, *test);
    AnswerRight(stage, *test);  // wrong before: it stays wrong
    stage.advance(2.1);
    AnswerRight(stage, *test);
    stage.advance(4.5);
    // The callback writes into the local vector, so the subscription must end before that vector
    // is gone.
    GetStudyEvents().unsubscribe(id);
    ASSERT_TRUE(test->isResultShown());

    // Three answers were given but two are reported, followed by the finished test: the right
    // answer after the wrong one sends nothing. One of two words right makes the score 50.
    ASSERT_EQ(heard.size(), 3u);
    const StudyUnit unit{GetSQLData()->bookKey, true, 0};
    EXPECT_EQ(heard[0].kind, StudyKind::AnswerGiven);
    EXPECT_EQ(heard[0].place, StudyPlace::WordTest);
    EXPECT_EQ(heard[0].unit, unit);
    EXPECT_EQ(heard[0].item, first);
    EXPECT_FALSE(heard[0].right);
    EXPECT_NEAR(heard[0].millis, 1500, 150);
    EXPECT_EQ(heard[1].item, second);
    EXPECT_TRUE(heard[1].right);
    EXPECT_EQ(heard[2].kind, StudyKind::TestFinished);
    EXPECT_EQ(heard[2].unit, unit);
    EXPECT_EQ(heard[2].score, 50);
}

TEST(TestUnitSceneTest, TheLastSecondsCountDownAndRunningOutCountsTheWordWrong) {
    SceneStage stage;
    TestUnitScene* test = openTest(stage, 2);
    ASSERT_NE(test, nullptr);
    test->UpdateAnswer1();
    // With 20 seconds per word more than five are left here, so neither digit nor ticking has
    // begun. A shown digit of -1 means that none is on the screen.
    stage.advance(14.5);
    EXPECT_EQ(test->shownDigit(), -1);
    EXPECT_EQ(played(stage, "time.mp3"), 0);
    // Now 15.5 seconds are gone: the clock reads 5 and the first tick has sounded.
    stage.advance(1.0);
    EXPECT_EQ(TextOf(stage, "test_time"), "5");
    EXPECT_EQ(test->shownDigit(), 5);
    EXPECT_EQ(played(stage, "time.mp3"), 1);
    // The digits 4, 3, 2, 1 and 0 follow, each with its tick, which makes 1 + 5 = 6 in all.
    stage.advance(5.0);
    EXPECT_EQ(played(stage, "time.mp3"), 6);
    EXPECT_EQ(test->shownDigit(), 0);
    // Reaching 0 does not count as wrong yet; the word is lost one second later.
    EXPECT_TRUE(test->getWrongList().empty());
    stage.advance(1.0);  // the time is up
    EXPECT_EQ(played(stage, "select_false.mp3"), 1);
    ASSERT_EQ(test->getWrongList().size(), 1u);
    // A word that runs out adds its 20 seconds and not the extra one after 0. The next word
    // follows at once, with a full clock and without the pause that a right answer gets.
    EXPECT_EQ(test->getTotalTime(), 20);
    EXPECT_EQ(GetSQLData()->currentWordIndex, 1);
    EXPECT_EQ(test->shownDigit(), -1);
    EXPECT_EQ(TextOf(stage, "test_time"), "20");
}

TEST(TestUnitSceneTest, APerfectRunWithoutLoginSendsNothingAndCountsEachWordsTimeOnce) {
    SceneStage stage;
    TestUnitScene* test = openTest(stage, 3);
    ASSERT_NE(test, nullptr);
    // Waits before the first answer, so the total has a known lower bound.
    stage.advance(3.0);  // three seconds on the first word
    AnswerAllRight(stage, *test);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(test->isResultShown());
    EXPECT_EQ(test->getRightList().size(), 3u);
    // Without a login there is nobody to give points to, so the result appears without a request.
    EXPECT_FALSE(test->getScoreRequest()->inFlight());
    EXPECT_EQ(TextOf(stage, "Text_score_2"), "100");
    EXPECT_EQ(TextOf(stage, "Text_Award"), "您未登录帐号无法获得奖励积分！");
    EXPECT_FALSE(stage.isVisible("Text_4"));
    // Three seconds, then a moment for each of the other two: the pause after the last
    // word adds nothing.
    EXPECT_GE(test->getTotalTime(), 3);
    // Counting the pauses as well would give about 11 seconds: 3 + 2.1 + 2.1 + 4.1.
    EXPECT_LE(test->getTotalTime(), 6);
    EXPECT_EQ(petShown(stage), "TestResult_pet_100.png");
}

TEST(TestUnitSceneTest, RepeatWrongWordRetestAndNextUnit) {
    SceneStage stage;
    SQLData* data = GetSQLData();
    TestUnitScene* test = openTest(stage, 3);
    ASSERT_NE(test, nullptr);
    // Copied now, because the retest replaces the current list.
    const SWord second = data->getWordData(1);
    AnswerRight(stage, *test);
    stage.advance(2.1);
    AnswerWrong(stage, *test);
    ASSERT_FALSE(HasFatalFailure());
    // The next button leads on without a pause, so the third word can be answered right away.
    ASSERT_TRUE(stage.tap("test_next_button"));
    AnswerRight(stage, *test);
    stage.advance(4.1);
    ASSERT_TRUE(test->isResultShown());
    // Right, wrong, right: 2 of 3 gives 66.
    EXPECT_EQ(TextOf(stage, "Text_score_2"), "66");
    ASSERT_EQ(test->getWrongList().size(), 1u);
    EXPECT_EQ(test->getWrongList()[0].word.word, second.word);

    // The wrong words again: one word, under its own name, scored as a retest.
    ASSERT_TRUE(stage.tap("test_error_button"));
    EXPECT_TRUE(test->isWrongRetest());
    EXPECT_FALSE(test->isResultShown());
    // The retest runs on currentWords itself, so from here until a reload the list holds just the
    // wrong word.
    ASSERT_EQ(data->currentWords.size(), 1u);
    EXPECT_EQ(data->currentWords[0].word, second.word);
    EXPECT_EQ(TextOf(stage, "test_title"), "测试错误");
    EXPECT_EQ(TextOf(stage, "test_progress"), "1/1");
    AnswerRight(stage, *test);
    stage.advance(4.1);
    ASSERT_TRUE(test->isResultShown());
    // The retest was perfect too, yet it shows the lower pet.
    EXPECT_EQ(petShown(stage), "TestResult_pet_80.png");

    // The whole unit again, then the next unit.
    ASSERT_TRUE(stage.tap("res_test_button"));
    EXPECT_FALSE(test->isWrongRetest());
    // The repeat loads the unit from the book. It therefore has all of the unit's words, not the
    // three that openTest had kept and not the retest's single one.
    EXPECT_EQ(data->currentWords.size(), data->upUnits.at(0).size());
    EXPECT_EQ(TextOf(stage, "test_progress"), "1/" + std::to_string(data->upUnits.at(0).size()));
    // Ends the run without answering, as only the button on the result panel matters here.
    test->FinishAnswer();
    ASSERT_TRUE(stage.tap("test_new_unit_button"));
    EXPECT_EQ(data->currentUnitIndex, 1);
    EXPECT_EQ(TextOf(stage, "test_title"), data->currentUnitName);

    // After the last unit there is none to test.
    data->OpenUnitXue(static_cast<int>(data->upUnits.size()) - 1);
    test->FinishAnswer();
    ASSERT_TRUE(stage.tap("test_new_unit_button"));
    EXPECT_TRUE(MessageShown(stage, "恭喜您，已经测试完所有单元！"));
}

TEST(TestUnitSceneTest, EachOriginReturnsWhereItCameFrom) {
    struct Case {
        int origin;
        bool backKey;
    };
    for (const Case& c :
         {Case{TestRunLayer::FromMap, false}, Case{TestRunLayer::FromNewWordBook, false},
          Case{TestRunLayer::FromLearning, true}, Case{TestRunLayer::FromMap, true}}) {
        SCOPED_TRACE("origin " + std::to_string(c.origin) + (c.backKey ? ", back key" : ""));
        SceneStage stage;
        GetSQLData()->OpenUnitXue(0);
        auto& director = engine::Director::instance();
        // Puts the scene to return to underneath first. The map origin needs none, because that
        // test replaces the map and creates a new one on return.
        if (c.origin == TestRunLayer::FromNewWordBook) {
            stage.run(TestHomeScene::createScene());
        } else if (c.origin == TestRunLayer::FromLearning) {
            stage.run(XueScene::createScene());
        }
        if (c.origin == TestRunLayer::FromMap) {
            stage.run(TestUnitScene::createScene(c.origin));
        } else {
            // A frame after the push lets the test become the running scene before it is looked
            // up.
            director.pushScene(TestUnitScene::createScene(c.origin));
            stage.frame();
        }
        ASSERT_NE(runningLayer<TestUnitScene>(stage), nullptr);
        if (c.backKey) {
            stage.pressBack();
        } else {
            ASSERT_TRUE(stage.tap("test_return_button"));
        }
        stage.frame();
        // Returning must leave one scene whichever way it goes: the pushed test is popped, the
        // other one is replaced.
        EXPECT_EQ(director.getSceneCount(), 1u);
        switch (c.origin) {
            case TestRunLayer::FromMap:
                ASSERT_NE(runningLayer<UnitMap>(stage), nullptr);
                EXPECT_EQ(runningLayer<UnitMap>(stage)->family().name, "TestUnitCheckPointScene");
                break;
            case TestRunLayer::FromNewWordBook:
                EXPECT_NE(runningLayer<TestHomeScene>(stage), nullptr);
                break;
            // The origin left over is FromLearning.
            default:
                EXPECT_NE(runningLayer<XueScene>(stage), nullptr);
        }
    }
}

TEST(TestUnitSceneTest, ThePointsRequestFailingStillShowsTheResult) {
    // Nothing listens on this port: the transfer fails.
    SetServiceEndpoints(ServiceEndpoints::withBase("http://127.0.0.1:9"));
    SceneStage stage;
    SQLData* data = GetSQLData();
    // A login is needed here, since a perfect run asks for points only with one.
    data->isLoggedIn = true;
    data->userName = "offline";
    // With a single word one right answer makes the run perfect.
    TestUnitScene* test = openTest(stage, 1);
    ASSERT_NE(test, nullptr);
    AnswerRight(stage, *test);
    stage.advance(4.1);
    // The transfer runs in real time and not on the stage's clock, so the test waits for the
    // message, with 15 as the limit, instead of advancing.
    ASSERT_TRUE(stage.waitFor([&] { return stage.isVisible("messagebox_view"); }, 15));
    EXPECT_TRUE(MessageShown(stage, "请检查您的网络是否可用，请稍后重试！"));
    EXPECT_TRUE(test->isResultShown());
    EXPECT_EQ(TextOf(stage, "Text_Award"), "网络连接错误，获取积分失败！");
    // The failure costs the points but not the result, and nothing is credited locally.
    EXPECT_EQ(data->points, 0);
    // The addresses are shared by the whole process; left as they are, later tests would talk to
    // the dead port.
    SetServiceEndpoints(ServiceEndpoints::defaults());
}

// Home, the test home, the word test map, unit 1 answered right word by word, and the points
// the service awards for rule "test"; a second perfect run is told they were given before.
TEST(TestUnitSceneEndToEndTest, APerfectUnitTestEarnsItsPointsOnce) {
    // Declared first, so it is destroyed last and still runs while the stage is torn down.
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    // The port is asked from the service and not fixed, so the addresses can be set only after it
    // has started.
    SetServiceEndpoints(
        ServiceEndpoints::withBase("http://127.0.0.1:" + std::to_string(service.port())));
    const std::string name = "testchild";
    const std::string password = "secret123";
    const HttpResult registered =
        Get(service.port(), "/interface/user?" + SignedNow() + "&action=register&username=" + name +
                                "&password=" + Coded(password) +
                                "&mobile=&from=OvraAndroid&photo=&qqOpenId=");
    // Searching backwards from position 0 can match just at the start, so this checks that the
    // reply begins with "1".
    ASSERT_EQ(registered.body.rfind("1", 0), 0u) << registered.body;

    SceneStage stage;
    SQLData* data = GetSQLData();
    data->setUpDownData(true);
    stage.run(LoginScene::createScene());
    ASSERT_TRUE(stage.tap("test_button"));
    stage.frame();
    ASSERT_TRUE(stage.tap("unit_test_button"));
    stage.advance(1.1);
    ASSERT_TRUE(stage.tap("unit_button_1"));
    stage.frame();
    TestUnitScene* test = runningLayer<TestUnitScene>(stage);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(data->currentUnitIndex, 0);

    test->Login(name, password);
    // Waits for the token as well as the login flag, and for the loading sprite to go, so that the
    // login is complete before the run begins.
    ASSERT_TRUE(stage.waitFor(
        [&] {
            return data->isLoggedIn && !data->token.empty() &&
                   !test->getLoadingSprite()->isVisible();
        },
        15));
    // The login took real time; the unit starts afresh.
    data->OpenUnitXue(0);
    test->InitData();
    // Taken after the login, so that points the account brings along are not counted as awarded.
    const int before = data->points;

    AnswerAllRight(stage, *test);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(stage.waitFor([&] { return test->isResultShown(); }, 15));
    EXPECT_FALSE(test->getLoadingSprite()->isVisible());
    // The service decides how many points there are, so the test expects more than none and
    // compares the panel with the difference instead of a fixed number.
    const int awarded = data->points - before;
    EXPECT_GT(awarded, 0);
    EXPECT_TRUE(stage.isVisible("Text_4"));
    EXPECT_EQ(TextOf(stage, "Text_Award"), std::to_string(awarded));

    // A second apart, so the request is not the identical address of the first.
    StepTime(1);
    ASSERT_TRUE(stage.tap("res_test_button"));
    AnswerAllRight(stage, *test);
    ASSERT_FALSE(HasFatalFailure());
    // The result alone is not enough: the award text is final once the loading sprite is gone too.
    ASSERT_TRUE(stage.waitFor(
        [&] { return test->isResultShown() && !test->getLoadingSprite()->isVisible(); }, 15));
    EXPECT_EQ(TextOf(stage, "Text_Award"), "已获得积分奖励！");
    EXPECT_FALSE(stage.isVisible("Text_4"));
    // The message must not hide a second credit, so the total is compared again.
    EXPECT_EQ(data->points - before, awarded);
    SetServiceEndpoints(ServiceEndpoints::defaults());
}

namespace {

// The stars of a unit's card on a fresh word test map: "on" or "off" for each, left to right.
std::string starsOnMap(SceneStage& stage, int unitNumber) {
    // Creates a new map on each call, so the stars come from what is stored and not from an older
    // map. This replaces the running scene, so a test layer obtained earlier must not be used
    // afterwards.
    stage.run(TestUnitCheckPointScene::createScene());
    stage.advance(1.1);
    std::string stars;
    for (int k = 1; k <= 3; ++k) {
        auto* star = stage.findAs<engine::ImageView>("unit_star_" + std::to_string(unitNumber) +
                                                     "_" + std::to_string(k));
        if (!star) {
            return "<no star " + std::to_string(k) + ">";
        }
        // Each star adds a trailing space, so one star reads "on off off ", with the space at the
        // end as the callers expect.
        stars += star->getTextureFile() == "unit_star_on.png" ? "on " : "off ";
    }
    return stars;
}

// A run over the first three words of unit 1 with `right` of them answered right.
void RunFirstUnit(SceneStage& stage, int right) {
    TestUnitScene* test = openTest(stage, 3);
    ASSERT_NE(test, nullptr);
    // The first `right` words are answered right and the rest wrong: 2 gives right, right, wrong.
    // A wrong word is left by the next button, which needs no pause.
    for (int i = 0; i < 3; ++i) {
        if (i < right) {
            AnswerRight(stage, *test);
            stage.advance(2.1);
        } else {
            AnswerWrong(stage, *test);
            ASSERT_TRUE(stage.tap("test_next_button"));
        }
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
    }
    // Together with the 2.1 seconds of the loop this makes 4.2, enough for the longer pause after
    // the last word. After a wrong last word the result is already there and the time does no
    // harm.
    stage.advance(2.1);  // a right last answer ends the run with its pause
    ASSERT_TRUE(test->isResultShown());
}

}  // namespace

TEST(TestUnitSceneTest, TheUnitCardsStarsFollowTheBestWholeUnitTest) {
    SceneStage stage;
    // The starting point: without a stored score no star is lit.
    EXPECT_EQ(starsOnMap(stage, 1), "off off off ");

    RunFirstUnit(stage, 2);  // 66: one star
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(starsOnMap(stage, 1), "on off off ");
    // The score belongs to its own unit; the neighbour's card stays dark.
    EXPECT_EQ(starsOnMap(stage, 2), "off off off ");

    RunFirstUnit(stage, 3);  // 100: all three
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(starsOnMap(stage, 1), "on on on ");

    // A worse run later keeps them.
    RunFirstUnit(stage, 0);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(starsOnMap(stage, 1), "on on on ");
    // The map shows stars only, so the stored best is checked as well: the run with 0 must not
    // have replaced the 100.
    EXPECT_EQ(FamilySettings().bestTestScore(GetSQLData()->bookKey, true, 0), 100);
}

TEST(TestUnitSceneTest, TheNewWordBookAndTheWrongWordRetestEarnNoStars) {
    SceneStage stage;
    SQLData* data = GetSQLData();
    data->OpenUnitXue(0);
    // openTest leaves unit 1 as the current unit, so this perfect run would light its stars if the
    // origin were not taken into account.
    TestUnitScene* test = openTest(stage, 1, TestRunLayer::FromNewWordBook);
    ASSERT_NE(test, nullptr);
    AnswerAllRight(stage, *test);
    ASSERT_TRUE(test->isResultShown());
    EXPECT_EQ(FamilySettings().bestTestScore(data->bookKey, true, 0), 0);

    // The whole-unit run scores 0 and its retest 100. The best score has to stay 0, which proves
    // that the retest was not stored.
    test = openTest(stage, 1);
    ASSERT_NE(test, nullptr);
    AnswerWrong(stage, *test);
    ASSERT_TRUE(stage.tap("test_next_button"));
    ASSERT_TRUE(test->isResultShown());
    ASSERT_TRUE(stage.tap("test_error_button"));
    AnswerAllRight(stage, *test);
    ASSERT_TRUE(test->isResultShown());
    EXPECT_EQ(FamilySettings().bestTestScore(data->bookKey, true, 0), 0);
}

TEST(TestUnitSceneTest, UntimedTheClockCountsUpAndNoAnswerTimesOut) {
    SceneStage stage;
    // Set before the test opens, so the run is untimed from its first word.
    FamilySettings().setUntimed(true);
    TestUnitScene* test = openTest(stage, 2);
    ASSERT_NE(test, nullptr);
    ASSERT_TRUE(test->isUntimed());
    test->UpdateAnswer1();
    // The odd half second keeps the check away from the moment the clock ticks; whole seconds are
    // shown, so 95.5 reads "95".
    stage.advance(95.5);
    // Far past the twenty seconds: no countdown, no time-out, the same word still asked.
    EXPECT_EQ(TextOf(stage, "test_time"), "95");
    EXPECT_EQ(test->shownDigit(), -1);
    EXPECT_EQ(played(stage, "time.mp3"), 0);
    EXPECT_EQ(played(stage, "select_false.mp3"), 0);
    EXPECT_TRUE(test->getWrongList().empty());
    EXPECT_EQ(GetSQLData()->currentWordIndex, 0);

    AnswerRight(stage, *test);
    ASSERT_EQ(test->getRightList().size(), 1u);
    EXPECT_EQ(test->getTotalTime(), 95);
    stage.advance(2.1);
    // The next word's clock starts from nothing.
    EXPECT_EQ(GetSQLData()->currentWordIndex, 1);
    // The pause took 2 of the 2.1 seconds, so the new word has had 0.1 and still shows 0.
    EXPECT_EQ(TextOf(stage, "test_time"), "0");
    stage.advance(7.0);
    EXPECT_EQ(TextOf(stage, "test_time"), "7");
    AnswerRight(stage, *test);
    stage.advance(4.1);
    ASSERT_TRUE(test->isResultShown());
    // 95 seconds for the first word and 7 for the second make 102; neither pause is counted, just
    // as in a timed run.
    EXPECT_EQ(test->getTotalTime(), 102);
    EXPECT_EQ(TextOf(stage, "Text_score_2"), "100");
}
