// Every way out of the program stands behind the parental gate: the share buttons, the
// advert's download, the social logins, the textbook pages' downloads and other applications.
// For each, the press brings up the gate and nothing leaves; a wrong answer closes it with
// nothing opened; the right answer lets the one action through.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/ChildSafeMode.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/platform/AppLauncher.h"
#include "engine/platform/Platform.h"
#include "engine/platform/UrlOpener.h"
#include "net/AdvertisingData.h"
#include "scenes/games/DadsGameScene.h"
#include "scenes/games/GameScene.h"
#include "scenes/games/GameStartSequence.h"
#include "scenes/home/GradeManageScene.h"
#include "scenes/home/LoginScene.h"
#include "share/ShareSdk.h"
#include "share/kit/TestShareKit.h"
#include "support/EndpointsAt.h"
#include "support/GateSteps.h"
#include "support/SceneStage.h"
#include "tests/support/RunningLayer.h"
#include "tests/support/ScriptedServer.h"

namespace {

// Both openUrl and the launcher's calls below answer true, so the code under test goes on as after
// a real success, while the vector keeps the addresses in call order.
class RecordingOpener : public engine::UrlOpener {
  public:
    bool openUrl(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

class RecordingLauncher : public engine::AppLauncher {
  public:
    // Exactly one name counts as installed. It is the name of the first entry that openGradePage
    // serves, so that list holds one application to open (index 0) and one to download (index 1).
    bool isAppInstalled(const std::string& name) override { return name == "com.here.installed"; }
    bool openApp(const std::string& name) override {
        opened.push_back(name);
        return true;
    }
    bool downloadApp(const std::string& url) override {
        downloaded.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
    std::vector<std::string> downloaded;
};

// What a test of one exit stands on: the stage, the platform's stand-ins that record what
// left the program, and a sharing kit that records its calls.
struct ExitWorld {
    // Members are initialised in the order of their declaration, not of this list, so opener and
    // launcher must stay declared above the two previous ones: the setters are handed finished
    // objects. What each setter returns is kept for the destructor to put back.
    ExitWorld()
        : opener(std::make_shared<RecordingOpener>()),
          launcher(std::make_shared<RecordingLauncher>()),
          previousOpener(engine::Platform::setUrlOpener(opener)),
          previousLauncher(engine::Platform::setAppLauncher(launcher)) {
        auto recording = std::make_unique<TestShareKit>();
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
        // The kit belongs to the sharing object from then on; this struct only borrows it.
        kit = recording.get();
        GetShareWithKit(std::move(recording));
        // The flag lives in a shared object and not in this struct, so it is lowered here whatever
        // an earlier test left in it.
        GetAdvertisingData()->shownThisRun = false;
    }
    ~ExitWorld() {
        stage.tearDownScenes();
        ReleaseGetAdvertisingData();
        ReleaseShare();
        engine::Platform::setUrlOpener(previousOpener);
        engine::Platform::setAppLauncher(previousLauncher);
    }

    // Counts calls whose operation name matches exactly. QQ and WeChat logins both count
    // getUserInfo, which does not mix them up because each run has its own world and so its own
    // kit.
    int kitCalls(const std::string& operation) const {
        int n = 0;
        for (const auto& call : kit->calls()) {
            n += call.operation == operation ? 1 : 0;
        }
        return n;
    }

    SceneStage stage;
    std::shared_ptr<RecordingOpener> opener;
    std::shared_ptr<RecordingLauncher> launcher;
    std::shared_ptr<engine::UrlOpener> previousOpener;
    std::shared_ptr<engine::AppLauncher> previousLauncher;
    TestShareKit* kit = nullptr;
    std::unique_ptr<ScriptedServer> server;
    // Declared after server and therefore destroyed before it, so the endpoints stop pointing at
    // the server while it still exists.
    std::unique_ptr<EndpointsAt> endpoints;
};

// Has to run before the home scene is opened, as both callers do. Pad and phone fields get equal
// values, so the test does not depend on which layout the stage uses.
void prepareAdvert() {
    AdvertisingData* advert = GetAdvertisingData();
    advert->advertId = "gg7";
    advert->link = "https://example.com/app";
    advert->padImage = advert->phoneImage = "home_background.png";
    advert->padButtonImage = advert->phoneButtonImage = "btn_ok.png";
    advert->padX = advert->phoneX = 300;
    advert->padY = advert->phoneY = 200;
    // The period runs from 2000 to 2999, so the day on which the test runs falls inside it;
    // inPeriod is set by hand to agree with that.
    advert->beginTime = "2000-01-01";
    advert->endTime = "2999-12-31";
    advert->inPeriod = true;
    advert->ready = true;
}

void openHome(ExitWorld& world) {
    world.stage.run(LoginScene::createScene());
}

// The application list of one edition, an installed application and one to download.
void openGradePage(ExitWorld& world) {
    world.server = std::make_unique<ScriptedServer>();
    // Opened as binary so the picture's bytes are served unchanged. One resource picture is enough
    // for both applications.
    std::ifstream in(
        std::string(VELTARO_RESOURCES_DIR) + "/service/ovra/editions/edition_veltaro.png",
        std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string picture = bytes.str();
    for (const char* path : {"/pics/a1.png", "/pics/a2.png"}) {
        // The handler keeps its own copy of the picture, since the local string is gone once this
        // function returns and the server still has to answer.
        world.server->on(path, [picture](const ScriptedServer::Request&) {
            return ScriptedServer::Reply{200, picture, "image/png"};
        });
    }
    const std::string b = world.server->base();
    // The list is put together at run time because its addresses contain the server's base. Order
    // matters: the position in this array becomes the number at the end of node names such as
    // grade_open_0 and grade_download_1.
    world.server->always("/interface/user",
                         "[{\"db\":\"9-3\",\"img\":\"" + b +
                             "/pics/a1.png\",\"name\":\"com.here.installed\",\"uri\":\"" + b +
                             "/app1\"}," + "{\"db\":\"9-4\",\"img\":\"" + b +
                             "/pics/a2.png\",\"name\":\"com.here.missing\",\"uri\":\"" + b +
                             "/app2\"}]");
    // Must come before the scene runs, so that its request for the list goes to the scripted
    // server.
    world.endpoints = std::make_unique<EndpointsAt>(world.server->base());
    world.stage.run(GradeManageScene::createScene("Veltaro快乐英语"));
    auto* scene = RunningLayer<GradeManageScene>(world.stage);
    // A failed ASSERT leaves only this helper, not the test that called it; the table-driven test
    // therefore looks for fatal failures after the press.
    ASSERT_NE(scene, nullptr);
    // The list and pictures come through a server, so the helper waits for the layout itself
    // instead of a fixed time, with 20 as the upper bound.
    ASSERT_TRUE(world.stage.waitFor([&] { return scene->isLaidOut(); }, 20));
}

// Returns a pointer, so it cannot use ASSERT, which needs a void function. The result may be null
// and the callers check it. The course data is set up before the scene runs.
template <class Game>
Game* startGame(ExitWorld& world, std::shared_ptr<engine::Scene> scene) {
    SQLData* data = GetSQLData();
    data->setUpDownData(true);
    data->OpenUnitXue(0);
    world.stage.run(std::move(scene));
    // Goes 0.1 past the length of the start sequence, so the share handler is called in a game
    // that has already begun.
    world.stage.advance(GameStartSequence::kSeconds + 0.1);
    return RunningLayer<Game>(world.stage);
}

struct Exit {
    const char* name;
    // Child-safe mode while the exit is tried: the advert and the downloads only exist
    // without it, and there the gate still stands.
    bool childSafe;
    // Builds the scene and presses the exit.
    std::function<void(ExitWorld&)> press;
    // How many times something left the program.
    std::function<int(ExitWorld&)> left;
};

// The table is built on the first call and then reused. Its lambdas capture nothing: all state
// comes in through the ExitWorld argument, so a row can be run again with another world. A new way
// out of the program is covered by adding a row.
const std::vector<Exit>& exits() {
    static const std::vector<Exit> table = {
        {"home share", true,
         [](ExitWorld& w) {
             openHome(w);
             ASSERT_TRUE(w.stage.tap("share_button"));
         },
         [](ExitWorld& w) { return w.kitCalls("showShareMenu"); }},
        {"advert download", false,
         [](ExitWorld& w) {
             prepareAdvert();
             openHome(w);
             // Gives the advert time to come up before its button is tapped. The child-safe test
             // waits the same 1.1 before it checks that the advert is absent.
             w.stage.advance(1.1);
             ASSERT_TRUE(w.stage.tap("advertising_download_button"));
         },
         [](ExitWorld& w) { return static_cast<int>(w.opener->opened.size()); }},
        {"QQ login", true,
         [](ExitWorld& w) {
             openHome(w);
             // The login buttons are tapped only after ShowLogin has been called on the running
             // home layer.
             RunningLayer<LoginScene>(w.stage)->ShowLogin();
             ASSERT_TRUE(w.stage.tap("qq_login_button"));
         },
         [](ExitWorld& w) { return w.kitCalls("getUserInfo"); }},
        {"WeChat login", true,
         [](ExitWorld& w) {
             openHome(w);
             RunningLayer<LoginScene>(w.stage)->ShowLogin();
             ASSERT_TRUE(w.stage.tap("wx_login_button"));
         },
         [](ExitWorld& w) { return w.kitCalls("getUserInfo"); }},
        {"download of an application", false,
         [](ExitWorld& w) {
             openGradePage(w);
             ASSERT_TRUE(w.stage.tap("grade_download_1"));
         },
         [](ExitWorld& w) { return static_cast<int>(w.launcher->downloaded.size()); }},
        {"opening another application", true,
         [](ExitWorld& w) {
             openGradePage(w);
             ASSERT_TRUE(w.stage.tap("grade_open_0"));
         },
         [](ExitWorld& w) { return static_cast<int>(w.launcher->opened.size()); }},
        {"balloon game share", true,
         [](ExitWorld& w) {
             GameScene* game = startGame<GameScene>(w, GameScene::createScene());
             ASSERT_NE(game, nullptr);
             // Calls the share handler directly instead of tapping a button, so this row checks
             // the handler's own use of the gate.
             game->OnGameShare();
         },
         [](ExitWorld& w) { return w.kitCalls("showShareMenu"); }},
        {"mole game share", true,
         [](ExitWorld& w) {
             DadsGameScene* game = startGame<DadsGameScene>(w, DadsGameScene::createScene());
             ASSERT_NE(game, nullptr);
             game->OnDadsGameShare();
         },
         [](ExitWorld& w) { return w.kitCalls("showShareMenu"); }},
    };
    return table;
}

// Eight exits with two answers each make sixteen runs, and each run goes through the same steps:
// press, gate up, answer, gate gone, count.
TEST(ExitGate, EveryExitWaitsForTheGateAndAWrongAnswerOpensNothing) {
    for (const Exit& exit : exits()) {
        for (const bool right : {false, true}) {
            SCOPED_TRACE(std::string(exit.name) + (right ? ", right answer" : ", wrong answer"));
            // Built anew for each answer, so the recordings start empty and the counts below can
            // be compared with plain 0 and 1.
            ExitWorld world;
            // Set before the press, because the press is what builds the scene.
            ChildSafeMode::set(exit.childSafe);
            exit.press(world);
            // Catches an ASSERT that failed inside the press lambda; without this the test would
            // go on with a scene that may not be there.
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
            ASSERT_NE(GateUp(world.stage), nullptr);
            EXPECT_EQ(exit.left(world), 0);
            ASSERT_TRUE(AnswerGate(world.stage, right));
            world.stage.advance(0.1);
            EXPECT_EQ(GateUp(world.stage), nullptr);
            // Compares with exactly 1, so an action let through twice fails as well.
            EXPECT_EQ(exit.left(world), right ? 1 : 0);
        }
    }
}

// Outside child-safe mode sharing needs no gate; every other exit keeps it.
TEST(ExitGate, SharingGoesStraightOutsideChildSafeMode) {
    ExitWorld world;
    ChildSafeMode::set(false);
    openHome(world);
    ASSERT_TRUE(world.stage.tap("share_button"));
    EXPECT_EQ(GateUp(world.stage), nullptr);
    // The call is counted with no gate answered, so the tap alone must have reached the kit.
    EXPECT_EQ(world.kitCalls("showShareMenu"), 1);
}

// Child-safe mode, on for a new child: no advert at start, no downloads offered.
TEST(ExitGate, ChildSafeModeHidesTheAdvertAndTheDownloads) {
    {
        ExitWorld world;
        // Nothing in this test sets the mode, so this checks the value a new world starts with,
        // and the second world below relies on it too.
        EXPECT_TRUE(ChildSafeMode::isOn());
        // The advert is made ready on purpose, so only the mode can be the reason it does not
        // appear.
        prepareAdvert();
        openHome(world);
        world.stage.advance(1.1);
        EXPECT_EQ(RunningLayer<LoginScene>(world.stage)->getAdvertPanel(), nullptr);
        EXPECT_FALSE(world.stage.isVisible("ls_button"));
        EXPECT_FALSE(world.stage.isVisible("advertising_download_button"));
    }
    ExitWorld world;
    openGradePage(world);
    EXPECT_NE(world.stage.find("grade_open_0"), nullptr);
    EXPECT_EQ(world.stage.find("grade_download_1"), nullptr);
    // The application that is not installed keeps its picture in the list and loses only its
    // download button.
    EXPECT_NE(world.stage.find("grade_image_1"), nullptr);
}

}  // namespace
