#include "scenes/home/HomeScenes.h"

#include <string>

#include "data/ChildSafeMode.h"
#include "data/SQLData.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRegistry.h"
#include "engine/gfx/Sprite.h"
#include "engine/io/FileUtils.h"
#include "engine/ui/Widget.h"
#include "net/AdvertisingData.h"
#include "net/ServiceEndpoints.h"
#include "scenes/ParentalGate.h"
#include "scenes/home/LoginScene.h"
#include "scenes/home/TimeUpScene.h"
#include "scenes/learn/DueBadge.h"
#include "scenes/learn/LearnScenes.h"

namespace {

LoginScene* homeLayer(engine::Scene& scene) {
    for (const auto& child : scene.getChildren()) {
        if (auto* layer = dynamic_cast<LoginScene*>(child.get())) {
            return layer;
        }
    }
    return nullptr;
}

// The advert of the reference service's sample list, with its pictures taken from the
// service's content beside the program's resources (as if the loading screen had downloaded
// them). Without that content the panel still shows, with its arrow and check box only.
void fillSampleAdvert(AdvertisingData& advert) {
    advert.advertId = "veltaro-welcome-1";
    advert.link = GetServiceEndpoints().DownloadBaseUrl + "/app";
    advert.beginTime = "2024-01-01";
    advert.endTime = "2099-12-31";
    advert.padImage = "pad_advert.png";
    advert.padButtonImage = "pad_button.png";
    advert.phoneImage = "phone_advert.png";
    advert.phoneButtonImage = "phone_button.png";
    // The download button towards the lower right of the picture, clear of the arrow. The
    // picture is centred: 1200 x 800 at scale 1 on the tablet's 2048 x 1536; 800 x 600 at
    // scale 2 (whole multiples of the screen) on the phone's 1920 x 1080, where it is
    // taller than the screen.
    advert.padX = 1560;
    advert.padY = 1110;
    advert.phoneX = 1580;
    advert.phoneY = 880;
    advert.inPeriod = true;
    advert.ready = true;
    advert.notToBeSeen = false;

    engine::FileUtils& files = engine::FileUtils::instance();
    const std::string folder = files.resourceRoot() + "service/ovra/advertising/";
    for (const std::string* name :
         {&advert.padImage, &advert.padButtonImage, &advert.phoneImage, &advert.phoneButtonImage}) {
        if (!files.isFileExist(*name) && files.isFileExist(folder + *name)) {
            files.addFullPath(*name, folder + *name);
        }
    }
}

void addHomeState(const char* state, void (*apply)(LoginScene&)) {
    engine::SceneRegistry::instance().addState("LoginScene", state, [apply](engine::Scene& scene) {
        if (LoginScene* layer = homeLayer(scene)) {
            apply(*layer);
        }
    });
}

}  // namespace

void RegisterHomeScenes() {
    auto& registry = engine::SceneRegistry::instance();
    registry.add("LoginScene", [] { return LoginScene::createScene(); });
    registry.add("TimeUpScene", [] { return TimeUpScene::createScene(); });
    addHomeState("settings", [](LoginScene& home) {
        // Opened as by the settings button, without waiting for the slide.
        home.setButtonEvent(nullptr, engine::TouchEventType::Ended);
        home.getSettingsPanel()->setScaleY(1);
    });
    addHomeState("advert", [](LoginScene& home) {
        // Shown as a parent sees it who turned child-safe mode off; the setting is put
        // back for the rest of the tour.
        const bool childSafe = ChildSafeMode::isOn();
        ChildSafeMode::set(false);
        if (!home.getAdvertPanel()) {
            // No service, no advert: the panel is built from the sample, and the record is
            // put back afterwards so the rest of the tour sees the run as it was.
            AdvertisingData* advert = GetAdvertisingData();
            const AdvertisingData saved = *advert;
            fillSampleAdvert(*advert);
            home.CreateAdvertising(home.getHomeRoot());
            *advert = saved;
            // The scene hid the advert button when it found no advert.
            if (engine::Widget* button =
                    engine::Widget::findWidget(home.getHomeRoot(), "ls_button")) {
                button->setVisible(true);
            }
        }
        home.OnAdvertising();
        ChildSafeMode::set(childSafe);
    });
    addHomeState("login", [](LoginScene& home) { home.ShowLogin(); });
    addHomeState("register", [](LoginScene& home) { home.ShowRegistered(); });
    addHomeState("findpassword", [](LoginScene& home) { home.ShowFindPassword(); });
    addHomeState("qqbinding", [](LoginScene& home) { home.ShowQQBinding(); });
    addHomeState("wxbinding", [](LoginScene& home) { home.ShowWXBinding(); });
    addHomeState("loggedin", [](LoginScene& home) { home.LoginFinishUpdateUserUI(); });
    // The book's tile with the words due for review today.
    addHomeState("words-due", [](LoginScene& home) {
        MakeWordsDueForReview(5);
        if (engine::Widget* tile =
                engine::Widget::findWidget(home.getHomeRoot(), "notebook_button")) {
            DueBadge::show(*tile, GetSQLData()->review.DueCount());
        }
    });
    // The parental gate, with an answer half typed.
    addHomeState("gate", [](LoginScene& home) {
        if (ParentalGate* gate = ParentalGate::guard(home, [] {})) {
            gate->typeDigit(std::to_string(gate->question().answer())[0] - '0');
        }
    });
}
