#include "scenes/home/HomeScenes.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneRegistry.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/Widget.h"
#include "scenes/home/LoginScene.h"
#include "scenes/home/PlaceholderScene.h"

namespace {

LoginScene* homeLayer(engine::Scene& scene) {
    for (const auto& child : scene.getChildren()) {
        if (auto* layer = dynamic_cast<LoginScene*>(child.get())) {
            return layer;
        }
    }
    return nullptr;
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
    addHomeState("settings", [](LoginScene& home) {
        // Opened as by the settings button, without waiting for the slide.
        home.setButtonEvent(nullptr, static_cast<int>(engine::TouchEventType::Ended));
        home.getSettingsPanel()->setScaleY(1);
    });
    addHomeState("advert", [](LoginScene& home) {
        if (home.getAdvertPanel()) {
            home.OnAdvertising();
        }
    });
    addHomeState("login", [](LoginScene& home) { home.ShowLogin(); });
    addHomeState("register", [](LoginScene& home) { home.ShowRegistered(); });
    addHomeState("findpassword", [](LoginScene& home) { home.ShowFindPassword(); });
    addHomeState("qqbinding", [](LoginScene& home) { home.ShowQQBinding(); });
    addHomeState("wxbinding", [](LoginScene& home) { home.ShowWXBinding(); });
    addHomeState("loggedin", [](LoginScene& home) { home.LoginFinishUpdateUserUI(); });

    registry.add("PlaceholderScene", [] { return PlaceholderScene::createScene("趣味游戏"); });
}
