#include "app/AppDelegate.h"

#include "common/TextUtil.h"
#include "data/BookShelf.h"
#include "data/LearningRecord.h"
#include "data/ProfileStore.h"
#include "data/SQLData.h"
#include "engine/core/Backend.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HttpClient.h"
#include "net/AdvertisingData.h"
#include "net/LoadingScene.h"
#include "scenes/SessionTime.h"
#include "scenes/home/LoginScene.h"
#include "scenes/profile/ProfileScene.h"
#include "share/ShareSdk.h"

const char kWindowTitleGbk[] = "Veltaro\xC9\xD9\xB6\xF9\xD3\xA2\xD3\xEF\xB4\xA5\xC6\xC1\xB0\xE6";

namespace {

// The clear colour (249, 243, 212).
constexpr engine::Color4F kClearColor{0.9764706f, 0.9529412f, 0.83137256f, 1.0f};

}  // namespace

void ApplyDeviceChoice(const DeviceChoice& choice) {
    engine::Director& director = engine::Director::instance();
    director.setContentScaleFactor(choice.contentScaleFactor);
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setSearchPaths({choice.folder});
    files.addSearchPath("public");
    // An imported book the child opened comes before the built-in resources.
    BookShelf::applyCurrent();
    // The whole design, never stretched out of shape: a window of another shape gets bars.
    director.setDesignResolutionSize(choice.designWidth, choice.designHeight,
                                     engine::ResolutionPolicy::Letterbox);
}

AppDelegate::AppDelegate(int windowWidth, int windowHeight)
    : windowWidth_(windowWidth), windowHeight_(windowHeight) {}

AppDelegate::~AppDelegate() {
    SessionTime::instance().stop();
    LoadingScene::SetShareTexts(nullptr);
    ReleaseLearningRecord();
    ReleaseGetSQLData();
    ReleaseShare();
    ReleaseGetAdvertisingData();
}

bool AppDelegate::applicationDidFinishLaunching() {
    // The sharing kit is opened before anything else, as the platform expects.
    ShareSdk* share = GetShare();
    share->CreateShareSDK();
    LoadingScene::SetShareTexts(share);

    engine::Director& director = engine::Director::instance();
    engine::Backend* backend = director.getBackend();
    if (!backend) {
        engine::log("no backend to draw on");
        return false;
    }
    if (!backend->open(gbk2utf8(kWindowTitleGbk), windowWidth_, windowHeight_)) {
        engine::log("the window could not be opened");
        return false;
    }
    director.setClearColor(kClearColor);

    engine::Size frame = director.getFrameSize();
    engine::log("-------------- width:%f, height:%f --------------", frame.width, frame.height);
    choice_ = ChooseDeviceResource(frame.width, frame.height);
    ApplyDeviceChoice(choice_);
    director.setAnimationInterval(1.0 / 60);
    // From here on every answer of the child lands in the profile's record.
    GetLearningRecord();

    // Network answers are handed to their handlers at the start of every frame.
    director.addFrameHook([] { engine::HttpClient::instance().dispatchResponses(); });

    LoadingScene::SetHomeSceneFactory([] { return LoginScene::createScene(); });
    const DeviceResource* record =
        choice_.displayClass == E_Display_Pad ? &largeResource : &phoneResource;
    const int displayClass = choice_.displayClass;
    auto loadingScene = [displayClass, record] {
        auto scene = engine::Scene::create();
        if (auto loading = LoadingScene::create()) {
            loading->SetData(displayClass, record->width, record->height);
            scene->addChild(loading);
        } else {
            engine::log("the loading screen could not be created");
        }
        return scene;
    };
    // One child starts straight away, as before profiles; several say first who is learning.
    if (GetProfileStore().profiles().size() > 1) {
        director.runWithScene(ProfileScene::createScene(loadingScene));
    } else {
        director.runWithScene(loadingScene());
    }
    // The day's time counts from here; a used-up day ends at the first break.
    SessionTime::instance().start();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::instance().stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::instance().startAnimation();
}
