/*
 * Builds one page wholly in code and decides how it is left again. createScene() wraps the layer
 * that create() makes, and create() hands a layer out only when init() succeeded. The back button
 * and the device's back key both end in goBack(), which goes by the director's scene count. The
 * home factory is shared by every instance and read only at that moment, so it can be set before
 * or after the page is shown.
 */
#include "scenes/home/PlaceholderScene.h"

#include "common/DisplayClass.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Events.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "scenes/ClickOnRelease.h"
#include "scenes/home/LoginScene.h"

namespace {

// Empty until setHomeFactory() fills it, and an empty factory sends goBack() to LoginScene.
PlaceholderScene::HomeFactory& homeFactory() {
    static PlaceholderScene::HomeFactory factory;
    return factory;
}

}  // namespace

void PlaceholderScene::setHomeFactory(HomeFactory factory) {
    homeFactory() = std::move(factory);
}

const ScreenTable& PlaceholderScene::screenTable() {
    static const ScreenTable table("PlaceholderScene", {});
    return table;
}

std::shared_ptr<engine::Scene> PlaceholderScene::createScene(const std::string& title) {
    auto scene = engine::Scene::create();
    // When the layer cannot be made the caller still gets a scene, only without content.
    if (auto layer = create(title)) {
        scene->addChild(layer);
    }
    return scene;
}

std::shared_ptr<PlaceholderScene> PlaceholderScene::create(const std::string& title) {
    auto layer = std::make_shared<PlaceholderScene>();
    if (!layer->init(title)) {
        return nullptr;
    }
    return layer;
}

bool PlaceholderScene::init(const std::string& title) {
    auto& director = engine::Director::instance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    if (!engine::LayerColor::init(engine::Color4B{228, 242, 245, 255}, visible.width,
                                  visible.height)) {
        return false;
    }
    title_ = title;
    // Half the visible size plus the origin, so the factors below count from the centre: with a
    // height of 1000 and origin 0, cy is 500 and the title stands at 800.
    const float cx = visible.width * 0.5f + origin.x;
    const float cy = visible.height * 0.5f + origin.y;
    const bool phone = GetSQLData()->deviceClass == E_Display_Phone;

    auto pet = engine::Sprite::create("pet_think.png");
    // The page works without the picture, so a failed load is passed over.
    if (pet) {
        pet->setPosition(cx, cy * 1.05f);
        addChild(pet, 1);
    }

    auto caption = engine::Text::create(title, "MSYH.ttf", phone ? 64.0f : 88.0f);
    caption->setName("placeholder_title");
    caption->setTextColor(engine::Color4B{142, 55, 22, 255});
    caption->setPosition(cx, cy * 1.6f);
    addChild(caption, 2);

    auto notice = engine::Text::create("敬请期待", "MSYH.ttf", phone ? 44.0f : 60.0f);
    notice->setName("placeholder_notice");
    notice->setTextColor(engine::Color4B{141, 84, 19, 255});
    notice->setPosition(cx, cy * 0.45f);
    addChild(notice, 2);

    auto back = engine::Button::create("return_button.png");
    back->setName("return_button");
    back->setPosition(cx * 0.1f, cy * 1.85f);
    back->addTouchEventListener([this](engine::Widget* sender, engine::TouchEventType type) {
        returnButtonEvent(sender, type);
    });
    addChild(back, 3);

    engine::KeyboardListener keys;
    keys.onKeyReleased = [this](int key) {
        if (key == engine::KeyCode::Back) {
            GetSQLData()->PlayButtonDownSound1();
            goBack();
        }
    };
    director.getEventDispatcher().addKeyboardListener(this, keys);

    return true;
}

void PlaceholderScene::returnButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    goBack();
}

void PlaceholderScene::goBack() {
    auto& director = engine::Director::instance();
    // A count of 1 means this is the only scene, and popping it would leave none to run.
    if (director.getSceneCount() > 1) {
        director.popScene();
        return;
    }
    // An empty std::function throws when called, hence the test first.
    director.replaceScene(homeFactory() ? homeFactory()() : LoginScene::createScene());
}
