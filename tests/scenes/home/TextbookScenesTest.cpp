/*
 * Drives the textbook pages end to end: the edition list, then the applications of one edition.
 * Most tests point the program's endpoints at a scripted server and two of them at a real service
 * process, then run the scene on a SceneStage and wait until it is laid out or its loading sprite
 * has closed. What they check is read from the scene's records, from named nodes, and from the
 * requests the server counted. The platform's launcher and clipboard are global, so fakes are
 * swapped in for a test and the previous objects put back. The order of setup matters: answers and
 * endpoints have to be in place before the scene runs, because it starts asking on its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ServiceProcess.h"
#include "data/ChildSafeMode.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/gfx/Label.h"
#include "engine/gfx/Sprite.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/AppLauncher.h"
#include "engine/platform/DesktopClipboard.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "scenes/home/BookManageScene.h"
#include "scenes/home/GradeManageScene.h"
#include "support/AccountSteps.h"
#include "support/GateSteps.h"
#include "support/SceneStage.h"
#include "tests/support/ScriptedServer.h"

namespace {

// Binary mode keeps image bytes unchanged on every platform. A path that cannot be opened is not
// reported: nothing is inserted into the stream and the result is an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A picture the server hands out under any name.
std::string samplePicture() {
    // The same bytes serve for every name, so the tests tell pictures apart by file name and not
    // by content.
    return readFile(std::string(VELTARO_RESOURCES_DIR) +
                    "/service/ovra/editions/edition_veltaro.png");
}

// The picture is read once, when the path is registered. The handler keeps its own copy, since it
// runs long after this function has returned.
void servePicture(ScriptedServer& server, const std::string& path) {
    const std::string bytes = samplePicture();
    server.on(path, [bytes](const ScriptedServer::Request&) {
        return ScriptedServer::Reply{200, bytes, "image/png"};
    });
}

// Stands in for the platform's other applications and records what was asked of it.
class FakeLauncher : public engine::AppLauncher {
  public:
    // Names that isAppInstalled answers true for; empty by default, so nothing counts as
    // installed.
    std::set<std::string> installed;
    // The answers the next openApp and downloadApp calls give. A test may change them between two
    // presses, because it shares this object with the platform.
    bool opens = true;
    bool downloads = true;
    // Both lists grow on each call, also when the answer is a refusal, so they count attempts and
    // not successes.
    std::vector<std::string> opened;
    std::vector<std::string> downloaded;

    bool isAppInstalled(const std::string& name) override { return installed.count(name) > 0; }
    bool openApp(const std::string& name) override {
        opened.push_back(name);
        return opens;
    }
    bool downloadApp(const std::string& url) override {
        downloaded.push_back(url);
        return downloads;
    }
};

// Installs a fake launcher for one scope. setAppLauncher hands back the launcher it replaces,
// which is kept here and reinstalled by the destructor, so a test that leaves early through a
// failed ASSERT still restores it.
class LauncherScope {
  public:
    explicit LauncherScope(std::shared_ptr<FakeLauncher> fake)
        : previous_(engine::Platform::setAppLauncher(std::move(fake))) {}
    ~LauncherScope() { engine::Platform::setAppLauncher(previous_); }

  private:
    std::shared_ptr<engine::AppLauncher> previous_;
};

// Half the visible size, read anew on each call, so it follows the stage that is running at that
// moment. UnitPoint gives factors of this point: 1.0 is the middle of the screen, and 0.33 in x
// lies at 0.33 of the way from the left edge to the middle.
engine::Vec2 centre() {
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    return {visible.width * 0.5f, visible.height * 0.5f};
}

struct Window {
    int width;
    int height;
};
// The loops over these sizes do not assume which one counts as a phone; they ask the stage for its
// display class and choose the expected numbers from that.
constexpr Window kWindows[] = {{2048, 1536}, {1920, 1080}};

}  // namespace

// --- the edition list ------------------------------------------------------------------------

TEST(BookManageScene, SevenEditionsGiveTwoPagesWithTwoDots) {
    // Server, stage and endpoints are rebuilt for each window, so request counts and scene counts
    // start afresh. They are destroyed in reverse order, which keeps the server alive until the
    // scene's stage is gone.
    for (const Window& window : kWindows) {
        SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
        ScriptedServer server;
        // The seven good elements each end in a comma and rely on the rejected ones after them to
        // finish the array. Taking those out would leave a dangling comma and change what is being
        // tested.
        std::string list = "[";
        for (int i = 0; i < 7; ++i) {
            servePicture(server, "/pics/e" + std::to_string(i) + ".png");
            list += "{\"img\":\"" + server.base() + "/pics/e" + std::to_string(i) +
                    ".png\",\"name\":\"版本" + std::to_string(i) + "\"},";
        }
        // Elements that take no place: no picture, an empty name, no name.
        list += "{\"name\":\"无图\"},{\"img\":\"" + server.base() +
                "/pics/x1.png\",\"name\":\"\"},{\"img\":\"" + server.base() + "/pics/x2.png\"}]";
        server.always("/ovra/getEditions.html", list);
        // Needed only near the end, when tapping an edition opens the application page and that
        // page sends its own request.
        server.always("/interface/user", "[]");
        // Held until the loading sprite has been seen: a quick answer could else be handled
        // within the first frame.
        server.hold("/ovra/getEditions.html");

        SceneStage stage(window.width, window.height);
        EndpointsAt endpoints(server.base());
        stage.run(BookManageScene::createScene());
        auto* scene = RunningLayer<BookManageScene>(stage);
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(scene->getLoadingSprite()->isVisible());
        server.release("/ovra/getEditions.html");
        ASSERT_TRUE(stage.waitFor([&] { return scene->isLaidOut(); }, 20));

        // Ten elements were sent and seven are kept. The stored picture name is the last part of
        // the address: ".../pics/e6.png" becomes "e6.png".
        ASSERT_EQ(scene->records().size(), 7u);
        EXPECT_EQ(scene->records()[6].name, "版本6");
        EXPECT_EQ(scene->records()[6].picture, "e6.png");
        EXPECT_EQ(scene->getPageCount(), 2);
        engine::PageView* pages = scene->getPageView();
        // Six editions fill a page, so seven need two. With a card and a button for each, the
        // pages hold 6 * 2 = 12 and 1 * 2 = 2 children.
        ASSERT_EQ(pages->getPages().size(), 2u);
        // Each edition is its button on its card.
        EXPECT_EQ(pages->getPage(0)->getChildrenCount(), 12u);
        ASSERT_EQ(pages->getPage(1)->getChildrenCount(), 2u);
        // The first page is two rows of three; the seventh edition stands alone on its page,
        // in the middle of the screen, larger.
        float fx = 0;
        float fy = 0;
        // The arguments are the index on the page and the number of editions on that page. The
        // count chooses the arrangement, so index 0 gets a different place among six than it does
        // alone.
        BookManageScene::UnitPoint(0, 6, fx, fy);
        const bool phone = stage.device().displayClass == E_Display_Phone;
        EXPECT_FLOAT_EQ(fx, phone ? 0.43f : 0.33f);
        EXPECT_FLOAT_EQ(fy, phone ? 1.39f : 1.37f);
        EXPECT_FLOAT_EQ(stage.find("edition_button_0")->getScale(), phone ? 0.79f : 1.0f);
        // Overwrites fx and fy, which the checks on the seventh button below use. Both are 1.0, so
        // its expected position is exactly the centre.
        BookManageScene::UnitPoint(0, 1, fx, fy);
        EXPECT_FLOAT_EQ(fx, 1.0f);
        EXPECT_FLOAT_EQ(fy, 1.0f);
        auto* seventh = stage.findAs<engine::Button>("edition_button_6");
        ASSERT_NE(seventh, nullptr);
        EXPECT_EQ(seventh->getParent(), pages->getPage(1));
        EXPECT_FLOAT_EQ(seventh->getPositionX(), centre().x * fx);
        EXPECT_FLOAT_EQ(seventh->getPositionY(), centre().y * fy);
        EXPECT_FLOAT_EQ(seventh->getScale(), phone ? 1.0f : 1.2f);
        EXPECT_EQ(seventh->getNormalFile(), "e6.png");
        // No request for either picture shows that elements without a usable name are dropped
        // before any download starts, and not after it.
        EXPECT_EQ(server.count("/pics/x1.png") + server.count("/pics/x2.png"), 0);

        const auto& dots = scene->pointImages();
        ASSERT_EQ(dots.size(), 2u);
        EXPECT_EQ(scene->getSelectedPoint(), 0);
        EXPECT_EQ(dots[0]->getTextureFile(), "CheckPointSelect.png");
        EXPECT_EQ(dots[1]->getTextureFile(), "CheckPointNoSelect.png");
        // 40 on the larger class and 40 * 0.703125 = 28.125 on a phone; the check below allows a
        // difference of 1.
        const float w = 40 * (phone ? 0.703125f : 1.0f);
        // With a dot 40 wide, the first sits 20 + 10 = 30 left of the centre and the step to the
        // next is 40 + 10 = 50, which puts the second 20 right of the centre.
        EXPECT_NEAR(dots[0]->getPositionX(),
                    centre().x - (dots[0]->getContentSize().width * 0.5f + 10), 0.01);
        EXPECT_NEAR(dots[1]->getPositionX() - dots[0]->getPositionX(),
                    dots[0]->getContentSize().width + 10, 0.01);
        EXPECT_NEAR(dots[0]->getContentSize().width, w, 1.0);
        EXPECT_FLOAT_EQ(dots[0]->getPositionY(), centre().y * 0.35f);
        // An empty label means that no failure notice was raised. The prompt image is no such
        // sign: it is visible after this successful load too.
        EXPECT_EQ(TextOf(stage, "messagebox_label"), "");
        EXPECT_FALSE(scene->getLoadingSprite()->isVisible());
        EXPECT_TRUE(scene->getPromptImage()->isVisible());

        // The dots follow the page view, so the scroll is given time to finish before they are
        // read.
        pages->scrollToPage(1);
        stage.advance(1.0);
        EXPECT_EQ(scene->getSelectedPoint(), 1);
        EXPECT_EQ(dots[1]->getTextureFile(), "CheckPointSelect.png");
        EXPECT_EQ(dots[0]->getTextureFile(), "CheckPointNoSelect.png");

        // The edition tapped on the second page is the seventh.
        ASSERT_TRUE(stage.tap("edition_button_6"));
        stage.advance(0.1);
        EXPECT_EQ(engine::Director::instance().getSceneCount(), 2u);
        ASSERT_NE(RunningLayer<GradeManageScene>(stage), nullptr);
        // The page asks on its own after it opens, so the request has to be awaited. Once it has
        // arrived it is the newest one, which is why back() can be used to read the edition's
        // name.
        ASSERT_TRUE(stage.waitFor(
            [&] { return server.count("/interface/user", "getEditionApps") == 1; }, 10));
        EXPECT_EQ(server.requests().back().params.at("edition"), "版本6");
        // Back from the applications is the same edition list again.
        ASSERT_TRUE(stage.tap("return_button"));
        stage.advance(0.1);
        // One scene left and the same layer pointer show that the application page had been pushed
        // on top and then popped. A list built anew would be a different object.
        EXPECT_EQ(engine::Director::instance().getSceneCount(), 1u);
        EXPECT_EQ(RunningLayer<BookManageScene>(stage), scene);
    }
}

TEST(BookManageScene, ListsThatCannotBeUsed) {
    struct Case {
        const char* body;
        const char* prompt;  // empty: the indicator closes and nothing is shown
    };
    // The three bodies fail in different ways: text that is not JSON, valid JSON that is an object
    // where an array is expected, and no content at all. The last one ends quietly, without a
    // prompt.
    const Case cases[] = {
        {"<html>not found</html>", "数据加载失败！"},
        {"{\"img\":\"a.png\",\"name\":\"x\"}", "数据加载失败！"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        ScriptedServer server;
        server.always("/ovra/getEditions.html", c.body);
        SceneStage stage;
        EndpointsAt endpoints(server.base());
        stage.run(BookManageScene::createScene());
        auto* scene = RunningLayer<BookManageScene>(stage);
        // Waits for the indicator to close and not for isLaidOut, since there are no records here
        // to lay out.
        ASSERT_TRUE(stage.waitFor([&] { return !scene->getLoadingSprite()->isVisible(); }, 10));
        stage.advance(0.1);
        EXPECT_EQ(scene->getPromptImage()->isVisible(), c.prompt[0] != '\0');
        EXPECT_TRUE(scene->records().empty());
        // An answer that arrived but cannot be used is not asked for again; exactly one request is
        // made.
        EXPECT_EQ(server.count("/ovra/getEditions.html"), 1);
    }
}

TEST(BookManageScene, DeadNetworkGivesUpAfterItsResends) {
    SceneStage stage;
    // Nothing normally listens on this loopback port, so connections are refused at once and the
    // wait below is spent on the resends.
    EndpointsAt endpoints("http://127.0.0.1:1");
    stage.run(BookManageScene::createScene());
    auto* scene = RunningLayer<BookManageScene>(stage);
    ASSERT_TRUE(stage.waitFor([&] { return !scene->getLoadingSprite()->isVisible(); }, 30));
    EXPECT_FALSE(scene->isLaidOut());
    // The failure stays on the page rather than leaving it blank once a notice has gone.
    stage.advance(5.0);
    EXPECT_TRUE(scene->getMessageBoxView()->isVisible());
    EXPECT_EQ(TextOf(stage, "messagebox_label"), "请检查您的网络是否可用，请稍后重试！");
}

TEST(BookManageScene, FailureNoticeAsksAgainOnceTheServiceIsBack) {
    ScriptedServer server;
    SceneStage stage;
    // Nothing listens at first; the list then comes from the server.
    std::optional<EndpointsAt> endpoints(std::in_place, ScriptedServer::closedPort());
    stage.run(BookManageScene::createScene());
    auto* scene = RunningLayer<BookManageScene>(stage);
    ASSERT_TRUE(stage.waitFor([&] { return scene->getMessageBoxView()->isVisible(); }, 30));

    servePicture(server, "/pics/good.png");
    server.always("/ovra/getEditions.html",
                  "[{\"img\":\"" + server.base() + "/pics/good.png\",\"name\":\"好\"}]");
    // emplace destroys the old redirection before it builds the new one, so the two never overlap.
    // This has to happen before the tap, which sends the request again.
    endpoints.emplace(server.base());
    // Holding the answer keeps the page in its waiting state, so that the closed box and the
    // loading sprite can both be checked before the list arrives.
    server.hold("/ovra/getEditions.html");
    ASSERT_TRUE(stage.tap("messagebox_ok_button"));
    EXPECT_FALSE(scene->getMessageBoxView()->isVisible());
    EXPECT_TRUE(scene->getLoadingSprite()->isVisible());
    server.release("/ovra/getEditions.html");
    ASSERT_TRUE(stage.waitFor([&] { return scene->isLaidOut(); }, 20));
    EXPECT_EQ(scene->records().size(), 1u);
}

// A picture that never arrives is fetched anew a couple of times, then its edition is left
// out instead of keeping the list from showing at all.
TEST(BookManageScene, EditionWhosePictureFailsIsLeftOut) {
    ScriptedServer server;
    servePicture(server, "/pics/good.png");
    // An empty body counts as a picture that failed to arrive, even though the server did answer.
    server.always("/pics/bad.png", "");
    server.always("/ovra/getEditions.html",
                  "[{\"img\":\"" + server.base() + "/pics/bad.png\",\"name\":\"坏\"},{\"img\":\"" +
                      server.base() + "/pics/good.png\",\"name\":\"好\"}]");
    SceneStage stage;
    EndpointsAt endpoints(server.base());
    stage.run(BookManageScene::createScene());
    auto* scene = RunningLayer<BookManageScene>(stage);
    ASSERT_TRUE(stage.waitFor([&] { return scene->isLaidOut(); }, 40));
    ASSERT_EQ(scene->records().size(), 1u);
    EXPECT_EQ(scene->records()[0].name, "好");
    // One first try plus the retries, each of which makes kTransfersPerTry transfers by itself.
    // With, say, 2 transfers per try and 2 retries that would be 2 * (1 + 2) = 6 requests.
    EXPECT_EQ(server.count("/pics/bad.png"),
              HttpDownloadRes::kTransfersPerTry * (1 + BookManageScene::kPictureRetryLimit));
    EXPECT_EQ(scene->getPageCount(), 1);
    // Numbering follows the kept records and not the server's list: the good edition came second
    // in the answer but has index 0 here.
    EXPECT_NE(stage.find("edition_button_0"), nullptr);
}

// --- the applications of one edition -----------------------------------------------------------

// The sample editions of the reference service are really fetched: a picture whose name the
// program's own resources already hold would be taken from there and show the wrong art.
TEST(BookManageScene, ServiceEditionPicturesAreDownloaded) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    SceneStage stage;
    EndpointsAt endpoints(service.port());
    stage.run(BookManageScene::createScene());
    auto* scene = RunningLayer<BookManageScene>(stage);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(stage.waitFor([&] { return scene->isLaidOut(); }, 20));
    ASSERT_FALSE(scene->records().empty());
    // The picture name is appended directly below, so this path has to end with a separator.
    const std::string folder = engine::FileUtils::instance().writablePath();
    // The files are written on the downloader's worker after the pictures are shown.
    stage.waitFor(
        [&] {
            for (const auto& record : scene->records()) {
                if (!std::filesystem::is_regular_file(folder + record.picture)) {
                    return false;
                }
            }
            return true;
        },
        5);
    for (const auto& record : scene->records()) {
        EXPECT_TRUE(std::filesystem::is_regular_file(folder + record.picture)) << record.picture;
    }
}

TEST(GradeManageScene, MarksCoveredInstalledAndMissingApplications) {
    SceneStage stage;
    // Downloads are offered only outside child-safe mode.
    ChildSafeMode::set(false);
    // With an empty key the first element would look like the incomplete last one, which is left
    // out for its empty "db", and all the indexes below would shift.
    ASSERT_FALSE(GetSQLData()->bookKey.empty());
    ScriptedServer server;
    for (int i = 0; i < 4; ++i) {
        servePicture(server, "/pics/a" + std::to_string(i) + ".png");
    }
    const std::string b = server.base();
    // One element for each outcome: covered by this book, installed, missing with an address on
    // another host, missing with an address on this server, and incomplete. The incomplete one
    // takes no place, so four records remain.
    const std::string list =
        "[{\"db\":\"" + GetSQLData()->bookKey + "\",\"img\":\"" + b +
        "/pics/a0.png\",\"name\":\"com.here.covered\",\"uri\":\"" + b + "/app0\"}," +
        "{\"db\":\"9-3\",\"img\":\"" + b +
        "/pics/a1.png\",\"name\":\"com.here.installed\",\"uri\":\"" + b + "/app1\"}," +
        "{\"db\":\"9-4\",\"img\":\"" + b +
        "/pics/a2.png\",\"name\":\"com.far.missing\",\"uri\":\"http://example.com/app2\"}," +
        "{\"db\":\"9-5\",\"img\":\"" + b +
        "/pics/a3.png\",\"name\":\"com.here.missing\",\"uri\":\"" + b + "/app3\"}," +
        "{\"db\":\"\",\"img\":\"" + b + "/pics/a9.png\",\"name\":\"com.incomplete\",\"uri\":\"" +
        b + "/app9\"}]";
    server.always("/interface/user", list);
    auto launcher = std::make_shared<FakeLauncher>();
    // Installed as well, but this program already covers it: no open button.
    launcher->installed = {"com.here.covered", "com.here.installed"};
    LauncherScope scope(launcher);
    EndpointsAt endpoints(server.base());
    stage.run(GradeManageScene::createScene("Veltaro快乐英语"));
    auto* scene = RunningLayer<GradeManageScene>(stage);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(stage.waitFor([&] { return scene->isLaidOut(); }, 20));
    const auto& apps = scene->records();
    ASSERT_EQ(apps.size(), 4u);
    // 1 stands for covered by this program, 2 for installed and 0 for neither. Covered wins over
    // installed, as the first application is both.
    EXPECT_EQ(apps[0].availability, 1);
    EXPECT_EQ(apps[1].availability, 2);
    EXPECT_EQ(apps[2].availability, 0);
    EXPECT_EQ(apps[3].availability, 0);
    EXPECT_EQ(server.requests().front().params.at("edition"), "Veltaro快乐英语");
    EXPECT_EQ(server.requests().front().params.at("platform"), "android");

    auto* covered = stage.findAs<engine::ImageView>("grade_existing_0");
    ASSERT_NE(covered, nullptr);
    EXPECT_EQ(covered->getTextureFile(), "existing.png");
    EXPECT_EQ(apps[0].button, nullptr);
    EXPECT_EQ(stage.find("grade_open_0"), nullptr);
    EXPECT_EQ(stage.find("grade_download_0"), nullptr);
    float fx = 0;
    float fy = 0;
    // The mark is placed relative to its card: the card's factor, shifted by 0.17 to the left and
    // 0.14 upwards, in units of half the screen.
    GradeManageScene::UnitPoint(0, 4, fx, fy);
    EXPECT_FLOAT_EQ(covered->getPositionX(), centre().x * (fx - 0.17f));
    EXPECT_FLOAT_EQ(covered->getPositionY(), centre().y * (fy + 0.14f));
    EXPECT_NE(stage.find("grade_open_1"), nullptr);
    EXPECT_NE(stage.find("grade_download_2"), nullptr);
    EXPECT_NE(stage.find("grade_download_3"), nullptr);

    // Downloads only from addresses that pass the scheme rule.
    // Every press says what came of it.
    auto clipboard = std::make_shared<engine::DesktopClipboard>();
    // setClipboard returns the clipboard it replaced, which is put back once the download checks
    // are done.
    auto previousClipboard = engine::Platform::setClipboard(clipboard);
    ASSERT_TRUE(stage.tap("grade_download_2"));
    ASSERT_TRUE(AnswerGate(stage));
    // The press passed the gate, yet the launcher was never called: the address is refused before
    // it reaches the platform, and neither is it copied to the clipboard.
    EXPECT_TRUE(launcher->downloaded.empty());
    EXPECT_TRUE(stage.logged("not allowed"));
    EXPECT_EQ(scene->getPromptLabel()->getString(), "暂时无法下载，请稍后重试！");
    EXPECT_EQ(clipboard->getText(), "");
    // The gate comes up again for each press; having answered it once does not carry over to the
    // next.
    ASSERT_TRUE(stage.tap("grade_download_3"));
    ASSERT_TRUE(AnswerGate(stage));
    ASSERT_EQ(launcher->downloaded.size(), 1u);
    EXPECT_EQ(launcher->downloaded[0], b + "/app3");
    EXPECT_TRUE(scene->getPromptImage()->isVisible());
    EXPECT_EQ(scene->getPromptLabel()->getString(), "正在打开下载页面……");
    // No opener took it: the address is put where a grown-up can paste it.
    launcher->downloads = false;
    ASSERT_TRUE(stage.tap("grade_download_3"));
    ASSERT_TRUE(AnswerGate(stage));
    EXPECT_EQ(scene->getPromptLabel()->getString(), "下载地址已复制，请在浏览器中打开");
    EXPECT_EQ(clipboard->getText(), b + "/app3");
    engine::Platform::setClipboard(previousClipboard);

    // The program steps aside only when the other application really came up.
    launcher->opens = false;
    ASSERT_TRUE(stage.tap("grade_open_1"));
    ASSERT_TRUE(AnswerGate(stage));
    stage.advance(0.1);
    EXPECT_FALSE(engine::Director::instance().hasEnded());
    launcher->opens = true;
    ASSERT_TRUE(stage.tap("grade_open_1"));
    ASSERT_TRUE(AnswerGate(stage));
    stage.advance(0.1);
    EXPECT_EQ(launcher->opened,
              (std::vector<std::string>{"com.here.installed", "com.here.installed"}));
    EXPECT_TRUE(engine::Director::instance().hasEnded());
}

// Against the reference service: the edition of this program's book shows it as covered.
TEST(GradeManageScene, ServiceEditionShowsThisBookAsCovered) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    // Nothing is marked as installed, so the application that is not covered gets a download
    // button.
    auto launcher = std::make_shared<FakeLauncher>();
    LauncherScope scope(launcher);
    // The window is fixed because the offsets expected below belong to this one display class.
    SceneStage stage(1920, 1080);
    ChildSafeMode::set(false);
    EndpointsAt endpoints(service.port());
    stage.run(GradeManageScene::createScene("Veltaro快乐英语"));
    auto* scene = RunningLayer<GradeManageScene>(stage);
    ASSERT_TRUE(stage.waitFor([&] { return scene->isLaidOut(); }, 20));
    ASSERT_EQ(scene->records().size(), 2u);
    auto* covered = stage.findAs<engine::ImageView>("grade_existing_0");
    ASSERT_NE(covered, nullptr);
    EXPECT_EQ(covered->getTextureFile(), "existing.png");
    float fx = 0;
    float fy = 0;
    // Two grades: one row across the middle, centred, at the pictures' own size; the mark
    // keeps its place on the larger card.
    GradeManageScene::UnitPoint(0, 2, fx, fy);
    EXPECT_FLOAT_EQ(fx, 1.0f - 0.28f);
    EXPECT_FLOAT_EQ(fy, 1.0f);
    // The card is drawn at scale 1.0 and not 0.79, so the mark's offsets grow by the same ratio:
    // 0.15 / 0.79 is about 0.190 and 0.16 / 0.79 about 0.203. The division is why a small
    // tolerance is allowed.
    EXPECT_NEAR(covered->getPositionX(), centre().x * (fx - 0.15f / 0.79f), 1e-3);
    EXPECT_NEAR(covered->getPositionY(), centre().y * (fy + 0.16f / 0.79f), 1e-3);
    EXPECT_FLOAT_EQ(stage.find("grade_image_0")->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(stage.find("grade_image_1")->getPositionX(), centre().x * (1.0f + 0.28f));
    EXPECT_NE(stage.find("grade_download_1"), nullptr);
    // Not pushed over an edition list: back opens a new one.
    ASSERT_TRUE(stage.tap("return_button"));
    stage.advance(0.1);
    EXPECT_NE(RunningLayer<BookManageScene>(stage), nullptr);
}
