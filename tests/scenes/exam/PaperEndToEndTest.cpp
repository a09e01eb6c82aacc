/*
 * Plays the exam scenes against a real service process, from the paper list to the finished paper.
 * Both tests keep one order: start the service, register an account on its port, point the
 * endpoints there, open a stage, set book and login, then run a scene. The first answers a whole
 * paper by touch and follows its score and star back to the list. The second starts the service on
 * a copied content folder with one paper more and checks that it is listed, opened and fully
 * fetched.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ServiceProcess.h"
#include "data/SQLData.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/PageView.h"
#include "scenes/exam/NewTestPaperScene.h"
#include "scenes/exam/TestPaperCheckPointScene.h"
#include "scenes/home/LoginScene.h"
#include "support/AccountSteps.h"
#include "support/SceneStage.h"
#include "tests/support/RunningLayer.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr double kNetworkSeconds = 30;

// The series is checked, not set, so callers must still have this series selected; only the volume
// is changed here.
void useOurBook(bool up) {
    SQLData* data = GetSQLData();
    ASSERT_EQ(data->seriesTitle, "Veltaro快乐英语");
    data->setUpDownData(up);
}

// Answers the current page as a child would: the right option tapped, every word dragged
// onto its slot.
void answerPage(SceneStage& stage, NewTestPaperScene& paper, std::size_t page) {
    // Pages follow the scored questions in paper order, so the page index picks from this filtered
    // list. A question that is not scored takes no place in it and shifts no index.
    std::vector<int> numbers;
    for (const TestPaperJsonData& q : paper.getQuestions()) {
        if (q.isScored()) {
            numbers.push_back(q.number);
        }
    }
    ASSERT_LT(page, numbers.size());
    const int number = numbers[page];
    // A choice question is answered through its button's name: question 4 with answer 2 is tapped
    // as "option_4_2".
    for (const SSelectTilteOption& r : paper.getSelectRecords()) {
        if (r.question.number == number) {
            ASSERT_TRUE(stage.tap("option_" + std::to_string(number) + "_" +
                                  std::to_string(r.question.answer)));
            return;
        }
    }
    for (const auto& r : paper.getConnectRecords()) {
        if (r->question.number != number) {
            continue;
        }
        // A sentence with fewer words than kItems has empty entries in expected, and those slots
        // get no word.
        for (int k = 0; k < TestPaperJsonData::kItems; ++k) {
            const std::string& expected = r->expected[static_cast<std::size_t>(k)];
            if (expected.empty()) {
                continue;
            }
            // The word is found by its caption, since the buttons need not stand in the order of
            // the slots. Null entries in words are stepped over.
            engine::Button* word = *std::find_if(
                r->words.begin(), r->words.end(),
                [&](engine::Button* b) { return b && b->getTitleText() == expected; });
            engine::Node* slot = r->slots[static_cast<std::size_t>(k)];
            // The slot's position is relative to its parent, so the parent converts it for the
            // drag. The drop point lies one word height above that: a word 60 high for a slot at y
            // 200 is released at y 260.
            const engine::Vec2 target = slot->getParent()->convertToWorldSpace(slot->getPosition());
            ASSERT_TRUE(stage.dragTo(word->getName(),
                                     target + engine::Vec2(0, word->getContentSize().height)));
        }
        EXPECT_TRUE(r->isRight()) << "question " << number;
        return;
    }
    FAIL() << "no record for question " << number;
}

// Waits until the paper's file and pictures have arrived and its pages are built.
NewTestPaperScene* waitForPaper(SceneStage& stage) {
    // The running layer is looked up again at every poll, because the tap before this call only
    // starts the change of scene. A paper that is running but still has no pages when time runs
    // out is returned as null too.
    NewTestPaperScene* paper = nullptr;
    const bool built = stage.waitFor(
        [&] {
            paper = RunningLayer<NewTestPaperScene>(stage);
            return paper && paper->pageCount() > 0;
        },
        kNetworkSeconds);
    return built ? paper : nullptr;
}

// The whole way of one child: login scene, list, paper, result and list again, each step taken by
// touch. The star is read before and after, so the change can be put down to this paper.
TEST(PaperEndToEnd, AChildAnswersAServicePaperAndEarnsItsStar) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    const std::string token = RegisterAccount(service.port(), "xiaoming", "secret1");
    ASSERT_FALSE(token.empty());
    EndpointsAt endpoints(service.port());
    SceneStage stage;
    useOurBook(true);
    SetLoggedIn("xiaoming", "secret1", token);

    stage.run(LoginScene::createScene());
    ASSERT_TRUE(stage.tap("testpaper_button"));
    TestPaperCheckPointScene* list = nullptr;
    ASSERT_TRUE(stage.waitFor(
        [&] {
            list = RunningLayer<TestPaperCheckPointScene>(stage);
            return list && list->getPapers().size() == 8;
        },
        kNetworkSeconds));
    // Six papers fit a page, so eight need two.
    EXPECT_EQ(list->getPageCount(), 2);
    EXPECT_EQ(stage.findAs<engine::ImageView>("paper_star_1")->getTextureFile(), "star_false.png");

    ASSERT_TRUE(stage.tap("paper_button_1"));
    NewTestPaperScene* paper = waitForPaper(stage);
    ASSERT_NE(paper, nullptr);
    for (const std::string& file : paper->getAwaitedFiles()) {
        EXPECT_TRUE(paper->isDownload(file)) << file;
    }
    EXPECT_TRUE(paper->getRetryRecords().empty());
    // The "loaded" notice takes the touches while it is up.
    stage.advance(2.5);
    const std::size_t pages = static_cast<std::size_t>(paper->pageCount());
    for (std::size_t page = 0; page < pages; ++page) {
        // Nothing in this loop turns the page. The index matches only if the answer before made
        // the paper move on by itself, within the two seconds advanced below.
        ASSERT_EQ(paper->getPageView()->getCurrentPageIndex(), page);
        answerPage(stage, *paper, page);
        stage.advance(2.0);
    }
    // The last answer asked whether to finish.
    ASSERT_TRUE(stage.isVisible("messagebox_view_ok"));
    ASSERT_TRUE(stage.tap("messgaboxok_ok_button"));
    EXPECT_EQ(paper->getScore(), 100);
    // The names carry place and digit, so 100 shows as 1 at place 0 and 0 at places 1 and 2.
    EXPECT_TRUE(stage.isVisible("score_digit_0_1"));
    EXPECT_TRUE(stage.isVisible("score_digit_1_0"));
    EXPECT_TRUE(stage.isVisible("score_digit_2_0"));

    ASSERT_TRUE(stage.tap("return_button"));
    ASSERT_TRUE(stage.waitFor(
        [&] {
            auto* star = stage.findAs<engine::ImageView>("paper_star_1");
            return RunningLayer<TestPaperCheckPointScene>(stage) && star &&
                   star->getTextureFile() == "star_true.png";
        },
        kNetworkSeconds));
    // The second paper was not answered, so its star must stay dark.
    EXPECT_EQ(stage.findAs<engine::ImageView>("paper_star_2")->getTextureFile(), "star_false.png");
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The service's content with one paper more, put in as a teacher would: the paper file,
// its picture and its entry in the list.
void addTeachersPaper(const TempFolder& content) {
    fs::copy(std::string(VELTARO_RESOURCES_DIR) + "/service", content.path(),
             fs::copy_options::recursive);
    const std::string img = content / "ovra/testpaper/img";
    fs::copy_file(img + "/apple.png", img + "/teacherapple.png");
    // The title asks for "teacher apple.png" while the copy above is "teacherapple.png". In the
    // raw string \n stays two characters, which JSON reads as a line break. The stream is a
    // temporary, so the file is closed at the end of the statement.
    std::ofstream(content / "ovra/testpaper/399.json")
        << R"([{"type":2,"title":"看图，选出正确的单词。\n${BASE_URL}/ovra/testpaper/img/teacher apple.png",)"
        << R"("1":"apple","2":"pear","3":"peach","option":1},)"
        << R"({"type":6,"title":"连词成句。","1":"1","2":"2","3":"3","option1":"I",)"
        << R"("option2":"like","option3":"apples"}])";
    rapidjson::Document list;
    list.Parse(readText(content / "testPapers.json").c_str());
    ASSERT_TRUE(list.IsArray());
    rapidjson::Value entry(rapidjson::kObjectType);
    auto& a = list.GetAllocator();
    // rapidjson keeps only references to these literals, which is fine because they outlive the
    // document.
    entry.AddMember("edition", "Veltaro快乐英语", a);
    entry.AddMember("grade", "三年级", a);
    entry.AddMember("book", "上册", a);
    entry.AddMember("id", 399, a);
    entry.AddMember("name", "老师的试卷 Fruit", a);
    entry.AddMember("questionCount", 2, a);
    entry.AddMember("time", 45, a);
    // The entry is moved to the end of the array, so the new paper becomes the last in the list.
    list.PushBack(entry, a);
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    list.Accept(writer);
    std::ofstream(content / "testPapers.json") << out.GetString();
}

TEST(PaperEndToEnd, APaperATeacherAddsAppearsWithoutANewBuild) {
    // The folder is declared before the service, so it is destroyed after it and the process never
    // loses its content while running. The paper must be in place before the service starts.
    TempFolder content("papers");
    addTeachersPaper(content);
    ServiceProcess service({"--content-dir", content.path().string()});
    ASSERT_TRUE(service.running());
    const std::string token = RegisterAccount(service.port(), "xiaohong", "secret1");
    EndpointsAt endpoints(service.port());
    SceneStage stage;
    useOurBook(true);
    SetLoggedIn("xiaohong", "secret1", token);

    stage.run(TestPaperCheckPointScene::createScene());
    TestPaperCheckPointScene* list = RunningLayer<TestPaperCheckPointScene>(stage);
    // Eight papers ship with the service, and the added one makes nine.
    ASSERT_TRUE(stage.waitFor([&] { return list->getPapers().size() == 9; }, kNetworkSeconds));
    EXPECT_EQ(list->getPapers().back().name, "老师的试卷 Fruit");
    // The ninth paper is on the second page, after 1 to 6 on the first, so the list is scrolled
    // before the tap.
    list->getPageView()->scrollToPage(1);
    stage.advance(0.5);
    ASSERT_TRUE(stage.tap("paper_button_9"));
    NewTestPaperScene* paper = waitForPaper(stage);
    ASSERT_NE(paper, nullptr);
    // One page for the choice question and one for the sentence.
    EXPECT_EQ(paper->pageCount(), 2);
    // The picture's address has a space the service's file name does not.
    EXPECT_TRUE(paper->isDownload("teacherapple.png"));
    EXPECT_EQ(paper->isDownloadi("399.json"), SDownloadRes::Done);
    EXPECT_TRUE(paper->getRetryRecords().empty());
}

}  // namespace
