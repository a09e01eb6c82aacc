/*
 * Checks the paper list scene without a real service: a scripted server answers the requests, or a
 * closed port lets them fail, or the list comes from files shipped with the program. The scene
 * takes its edition and volume from the shared GetSQLData() object, so tests set these before they
 * create it. Some tests then feed lists straight into the parser to check paging, pictures and
 * stars. Others go through touches, the back key and changes of scene to check requests, messages
 * and the remembered page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExamTestSupport.h"
#include "common/TextUtil.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/PageView.h"
#include "net/ServiceRequest.h"
#include "scenes/exam/NewTestPaperScene.h"
#include "scenes/exam/TestPaperCheckPointScene.h"
#include "scenes/home/LoginScene.h"
#include "support/AccountSteps.h"
#include "support/SceneStage.h"
#include "tests/support/RunningLayer.h"
#include "tests/support/ScriptedServer.h"

namespace {

// An edition that HasLocalList accepts, so the scene reads a packaged file and sends no request.
constexpr char kLocalEdition[] = "北师大版(三年级起)";

// The list of an edition whose lists ship with the program, once its file has been read.
TestPaperCheckPointScene* openLocalList(SceneStage& stage, bool up = true) {
    // Edition and volume must be set before the scene is created, because that is when it picks
    // its list. The stage is then advanced a little over a second for the file to be read and the
    // pages built.
    GetSQLData()->seriesTitle = kLocalEdition;
    GetSQLData()->setUpDownData(up);
    stage.run(TestPaperCheckPointScene::createScene());
    stage.advance(1.1);
    return RunningLayer<TestPaperCheckPointScene>(stage);
}

// The same scene parses every case in turn, so each list must also clear away the pages, buttons
// and points of the one before.
TEST(TestPaperList, LaysOutSixPapersAPage) {
    EndpointsAt endpoints(ScriptedServer::closedPort());
    SceneStage stage;
    TestPaperCheckPointScene* list = openLocalList(stage);
    ASSERT_NE(list, nullptr);
    struct Case {
        // Pages are counted by rounding up: 13 papers make 3 pages with 1 on the last, and 40 make
        // 7.
        int papers, pages, onLastPage;
    } cases[] = {{0, 0, 0}, {6, 1, 6}, {7, 2, 1}, {13, 3, 1}, {40, 7, 6}};
    for (const Case& c : cases) {
        list->ParsingTestPaperList(ListOf(c.papers));
        EXPECT_EQ(list->getPageCount(), c.pages) << c.papers;
        EXPECT_EQ(list->getPointImages().size(), static_cast<std::size_t>(c.pages)) << c.papers;
        const auto pages = list->getPageView()->getPages();
        // Pages start only at papers 0 ... 30: later papers land on the sixth.
        ASSERT_EQ(pages.size(), static_cast<std::size_t>(std::min(c.pages, 6))) << c.papers;
        if (!pages.empty()) {
            int buttons = 0;
            // Pages also hold children that are not buttons, so only names that start with the
            // prefix are counted.
            for (const auto& child : pages.back()->getChildren()) {
                buttons += child->getName().rfind("paper_button_", 0) == 0 ? 1 : 0;
            }
            // With 40 papers the sixth page takes everything from the 31st on, 40 - 30 = 10
            // buttons.
            EXPECT_EQ(buttons, c.papers > 36 ? c.papers - 30 : c.onLastPage) << c.papers;
        }
    }
}

TEST(TestPaperList, PapersTakeTheirPicturesCaptionsAndStars) {
    EndpointsAt endpoints(ScriptedServer::closedPort());
    SceneStage stage;
    TestPaperCheckPointScene* list = openLocalList(stage);
    ASSERT_NE(list, nullptr);
    // The last argument decides the star. "1" and "2" light it, while "0", an empty text and the
    // non-number "x" leave it dark.
    list->ParsingTestPaperList("[" + ListItem(1, "第一单元", "1") + "," + ListItem(2, "B", "x") +
                               "," + ListItem(3, "C", "") + "," + ListItem(4, "D", "0") + "," +
                               ListItem(5, "E", "2") + "]");
    // The four pictures repeat in a cycle that starts at the fourth: papers 1 to 5 take 4, 1, 2,
    // 3, 4. The pressed picture is the normal one's name with _1 added.
    struct Case {
        int paper;
        const char* normal;
        const char* pressed;
        const char* star;
    } cases[] = {
        {1, "TestPaper_select_4.png", "TestPaper_select_4_1.png", "star_true.png"},
        {2, "TestPaper_select_1.png", "TestPaper_select_1_1.png", "star_false.png"},
        {3, "TestPaper_select_2.png", "TestPaper_select_2_1.png", "star_false.png"},
        {4, "TestPaper_select_3.png", "TestPaper_select_3_1.png", "star_false.png"},
        {5, "TestPaper_select_4.png", "TestPaper_select_4_1.png", "star_true.png"},
    };
    for (const Case& c : cases) {
        const std::string n = std::to_string(c.paper);
        auto* button = stage.findAs<engine::Button>("paper_button_" + n);
        ASSERT_NE(button, nullptr) << n;
        EXPECT_EQ(button->getNormalFile(), c.normal) << n;
        EXPECT_EQ(button->getPressedFile(), c.pressed) << n;
        EXPECT_EQ(stage.findAs<engine::ImageView>("paper_star_" + n)->getTextureFile(), c.star);
    }
    EXPECT_EQ(stage.findAs<engine::Button>("paper_button_1")->getTitleText(), "第一单元");
}

// The volume is cut only when the title contains the one asked for. "三年级下册" therefore stays whole
// when the upper volume is wanted, and a title that is nothing but the volume leaves an empty
// grade.
TEST(TestPaperList, GradeNamesLoseTheirVolume) {
    struct Case {
        std::string title;
        bool up;
        std::string grade;
    } cases[] = {
        {"三年级上册", true, "三年级"},
        {"三年级", true, "三年级"},
        {"三年级下册", false, "三年级"},
        {"三年级下册", true, "三年级下册"},
        {"上册", true, ""},
        {"Grade 3上册", true, "Grade 3"},
        {"上册五年级", true, "上册五"},  // the last two characters go, wherever it stood
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TestPaperCheckPointScene::GradeName(c.title, c.up), c.grade) << c.title;
    }
    // An edition with a longer name around a known one still counts as local. The last one has no
    // packaged list, so the scene has to ask the service for it.
    EXPECT_TRUE(TestPaperCheckPointScene::HasLocalList("新概念英语青少版"));
    EXPECT_TRUE(TestPaperCheckPointScene::HasLocalList("小学北师大版(三年级起)"));
    EXPECT_FALSE(TestPaperCheckPointScene::HasLocalList("Veltaro快乐英语"));
}

TEST(TestPaperList, AsksTheServiceWithTheVolumeAndTheToken) {
    ScriptedServer server;
    // The answer is set before the scene exists, so the first request already finds it.
    server.always("/interface/user", "[" + ListItem(7, "Unit 1", "1") + "]");
    EndpointsAt endpoints(server.port());
    SceneStage stage;
    SQLData* data = GetSQLData();
    data->seriesTitle = "Veltaro快乐英语";
    data->upTitle = "三年级上册";
    data->downTitle = "三年级下册";
    SetLoggedIn("lily_3", "secret1", "TOKENTOKEN");
    data->setUpDownData(true);
    // The scene is created but not yet run, so the overlay can be seen before any frame could
    // deliver the answer.
    auto scene = TestPaperCheckPointScene::createScene();
    // The veil is up until the answer, which arrives at a frame at the earliest.
    auto* list = dynamic_cast<TestPaperCheckPointScene*>(scene->getChildren().front().get());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->getLoadingOverlay()->isVisible());
    stage.run(scene);
    ASSERT_TRUE(stage.waitFor([&] { return list->getPapers().size() == 1; }));
    EXPECT_FALSE(stage.isVisible("loading_overlay"));
    const auto urls = server.recorded("/interface/user");
    ASSERT_EQ(urls.size(), 1u);
    const std::string& url = urls[0];
    // The & after a value makes the match cover all of it: a grade sent as "三年级上册" would not pass
    // for "三年级". The Chinese values are compared in their URL-encoded form.
    for (const std::string& part : std::vector<std::string>{
             "username=lily_3&", "action=getTestList", "&grade=" + UrlEncode("三年级") + "&",
             "&book=" + UrlEncode("上册") + "&", "&edition=" + UrlEncode("Veltaro快乐英语") + "&",
             "rowsPerPage=100&curPage=1&totalRows=", "&token=TOKENTOKEN"}) {
        EXPECT_NE(url.find(part), std::string::npos) << part << " in " << url;
    }
    // Stars are numbered by place in the list, so the only paper has star 1 although its item was
    // made with 7.
    EXPECT_EQ(stage.findAs<engine::ImageView>("paper_star_1")->getTextureFile(), "star_true.png");

    // Switching the volume must send a second request, this time for the lower book.
    ASSERT_TRUE(stage.tap("downbook_button"));
    ASSERT_TRUE(stage.waitFor([&] { return server.recorded("/interface/user").size() == 2; }));
    EXPECT_NE(server.recorded("/interface/user")[1].find("&book=" + UrlEncode("下册")),
              std::string::npos);
}

// A refused connection has to end the wait as well: the overlay goes, a message appears and the
// list stays without pages.
TEST(TestPaperList, NoNetworkSaysSoAndListsNothing) {
    EndpointsAt endpoints(ScriptedServer::closedPort());
    SceneStage stage;
    GetSQLData()->seriesTitle = "Veltaro快乐英语";
    stage.run(TestPaperCheckPointScene::createScene());
    ASSERT_TRUE(stage.waitFor([&] { return !MessageText(stage).empty(); }));
    EXPECT_EQ(MessageText(stage), "请检查您的网络是否可用，请稍后重试！");
    EXPECT_FALSE(stage.isVisible("loading_overlay"));
    EXPECT_EQ(RunningLayer<TestPaperCheckPointScene>(stage)->getPageCount(), 0);

    // Back closes the box first, and only then leaves for the home scene.
    stage.pressBack();
    // Each key press is followed by a frame, so that its effect is in place before the checks.
    stage.frame();
    EXPECT_TRUE(MessageText(stage).empty());
    ASSERT_NE(RunningLayer<TestPaperCheckPointScene>(stage), nullptr);
    stage.pressBack();
    stage.frame();
    EXPECT_NE(RunningLayer<LoginScene>(stage), nullptr);
}

// The port is closed, so eight papers and no message can only come from the packaged file. The
// lower volume is chosen, and its button gives way to the selected image.
TEST(TestPaperList, PackagedListsNeedNoService) {
    EndpointsAt endpoints(ScriptedServer::closedPort());
    SceneStage stage;
    TestPaperCheckPointScene* list = openLocalList(stage, false);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->getListRequest()->inFlight());
    EXPECT_EQ(list->getPapers().size(), 8u);
    EXPECT_EQ(list->getPapers()[0].name, "第1套 Unit 1 My family");
    EXPECT_TRUE(stage.isVisible("downbook_select_image"));
    EXPECT_FALSE(stage.isVisible("downbook_button"));
    EXPECT_TRUE(MessageText(stage).empty());
}

TEST(TestPaperList, KeepsThePageOfEachVolume) {
    EndpointsAt endpoints(ScriptedServer::closedPort());
    SceneStage stage;
    TestPaperCheckPointScene* list = openLocalList(stage, false);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getPageCount(), 2);
    // The half second lets the scroll finish; the marked point must then follow the page.
    list->getPageView()->scrollToPage(1);
    stage.advance(0.5);
    EXPECT_EQ(list->getSelectedPoint(), 1);

    // A paper opens over the list and leaves it as it was.
    ASSERT_TRUE(stage.tap("paper_button_7"));
    stage.frame();
    ASSERT_NE(RunningLayer<NewTestPaperScene>(stage), nullptr);
    stage.pressBack();
    stage.advance(1.2);
    // The pointer is fetched again after every change of scene, since the layer on the stage may
    // be another one by then.
    list = RunningLayer<TestPaperCheckPointScene>(stage);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getPageView()->getCurrentPageIndex(), 1u);

    // Home and back: the lower volume opens on its second page again, the upper on its first.
    ASSERT_TRUE(stage.tap("return_home_button"));
    stage.frame();
    ASSERT_NE(RunningLayer<LoginScene>(stage), nullptr);
    // This creates a new scene, so the page number must have been kept somewhere outside the old
    // one. It is kept for each volume apart: the lower returns to index 1, while the upper, never
    // scrolled, opens at 0.
    list = openLocalList(stage, false);
    stage.advance(0.5);
    EXPECT_EQ(list->getPageView()->getCurrentPageIndex(), 1u);
    ASSERT_TRUE(stage.tap("upbook_button"));
    stage.advance(1.6);
    EXPECT_TRUE(list->isShownUpBook());
    EXPECT_EQ(list->getPageView()->getCurrentPageIndex(), 0u);
}

TEST(TestPaperList, AButtonLeftFromAnEarlierListSaysTheDataIsWrong) {
    EndpointsAt endpoints(ScriptedServer::closedPort());
    SceneStage stage;
    TestPaperCheckPointScene* list = openLocalList(stage);
    ASSERT_NE(list, nullptr);
    list->ParsingTestPaperList(ListOf(2));
    // The handler is called directly, with no sender, while the list holds just two papers. It
    // must answer with a message and stay on the list instead of opening a paper.
    list->CheckPointSelectEvent3(nullptr, engine::TouchEventType::Ended);
    stage.frame();
    EXPECT_EQ(MessageText(stage), "数据异常处理，请稍后重试！");
    EXPECT_NE(RunningLayer<TestPaperCheckPointScene>(stage), nullptr);
}

}  // namespace
