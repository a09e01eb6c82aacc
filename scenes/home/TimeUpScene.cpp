/*
 * Lays out a full-screen notice in init(), then leaves a one-second timer to decide when it goes.
 * Pet, title and text are placed by parts of the window sprite's position and size, so moving the
 * window moves them too. Control leaves in two ways: the parents' button hands a scene change to
 * the parental gate, and UpdateTimingTime() asks the shared SessionTime whether the notice still
 * holds. The parents' scene is pushed, so the notice stays beneath it on the scene stack and can
 * still close itself later.
 */
#include "scenes/home/TimeUpScene.h"

#include "common/DisplayClass.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Events.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Label.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "scenes/ClickOnRelease.h"
#include "scenes/ParentalGate.h"
#include "scenes/SceneHolding.h"
#include "scenes/SessionTime.h"
#include "scenes/TouchTargets.h"
#include "scenes/parents/ParentsScene.h"

namespace {

constexpr engine::Color4B kBackground{228, 242, 245, 255};
constexpr engine::Color4B kTitleColour{142, 55, 22, 255};
constexpr engine::Color4B kBodyColour{90, 60, 30, 255};
constexpr char kFont[] = "MSYH.ttf";
constexpr char kTitle[] = "今天的学习时间到啦！";
constexpr char kBody[] = "眼睛累了，休息一下，出去玩一玩吧。\n明天再来学习！";
constexpr char kParentsCaption[] = "家长";
constexpr char kTimingKey[] = "TimeUpScene::UpdateTimingTime";

}  // namespace

const ScreenTable& TimeUpScene::screenTable() {
    static const ScreenTable table("TimeUpScene", {});
    return table;
}

std::shared_ptr<engine::Scene> TimeUpScene::createScene() {
    return sceneHolding(create());
}

std::shared_ptr<TimeUpScene> TimeUpScene::create() {
    return engine::makeNode<TimeUpScene>();
}

bool TimeUpScene::init() {
    auto& director = engine::Director::instance();
    const engine::Size visible = director.getVisibleSize();
    // The base layer takes the colour and the whole visible size; when it fails, no child,
    // listener or timer has been set up yet.
    if (!engine::LayerColor::init(kBackground, visible.width, visible.height)) {
        return false;
    }
    setName("time_up");
    const bool pad = GetSQLData()->deviceClass == E_Display_Pad;
    const engine::Vec2 centre(visible.width * 0.5f, visible.height * 0.5f);

    auto backdrop = engine::Sprite::create("scene_background.png");
    backdrop->setPosition(centre);
    addChild(backdrop, 0);

    auto window = engine::Sprite::create("window_medium.png");
    window->setName("time_up_window");
    window->setPosition(centre.x, centre.y - visible.height * 0.05f);
    const engine::Size win = window->getContentSize();
    const engine::Vec2 at = window->getPosition();
    addChild(window, 1);

    // Velo waves from the window's top edge.
    auto pet = engine::Sprite::create("pet_wave.png");
    pet->setName("time_up_pet");
    // Counted from the window's top edge: a pet 200 high has its middle 60 above the edge, so its
    // lowest 40 overlap the window.
    pet->setPosition(at.x, at.y + win.height * 0.5f + pet->getContentSize().height * 0.3f);
    addChild(pet, 2);

    auto title = engine::Text::create(kTitle, kFont, pad ? 72.0f : 52.0f);
    title->setName("time_up_title");
    title->setTextColor(kTitleColour);
    title->setTextAreaSize({win.width * 0.85f, win.height * 0.25f});
    title->setTextHorizontalAlignment(engine::TextHAlignment::Center);
    title->setTextVerticalAlignment(engine::TextVAlignment::Center);
    title->setPosition(at.x, at.y + win.height * 0.1f);
    // A plain pointer for getTitle(): it does not own the label and holds only while the title
    // stays a child.
    title_ = title.get();
    addChild(title, 3);

    auto body = engine::Text::create(kBody, kFont, pad ? 46.0f : 34.0f);
    body->setName("time_up_text");
    body->setTextColor(kBodyColour);
    body->setTextAreaSize({win.width * 0.85f, win.height * 0.35f});
    body->setTextHorizontalAlignment(engine::TextHAlignment::Center);
    body->setTextVerticalAlignment(engine::TextVAlignment::Center);
    // In parts of the window's height from its middle, the title's box runs from -0.025 to 0.225
    // and this one from -0.345 to 0.005, so moving or growing one affects the other.
    body->setPosition(at.x, at.y - win.height * 0.17f);
    addChild(body, 3);

    buildParentsButton(visible, pad);

    // Nothing behind the notice can be reached; the back key only closes the gate.
    engine::TouchListener touches;
    touches.swallowTouches = true;
    touches.onTouchBegan = [](const engine::Touch&) { return true; };
    director.getEventDispatcher().addTouchListener(this, touches);
    engine::KeyboardListener keys;
    keys.onKeyReleased = [this](int key) {
        if (key == engine::KeyCode::Back) {
            ParentalGate::closeOn(*this);
        }
    };
    director.getEventDispatcher().addKeyboardListener(this, keys);

    schedule([this](float dt) { UpdateTimingTime(dt); }, 1.0f, kTimingKey);
    return true;
}

void TimeUpScene::buildParentsButton(engine::Size visible, bool pad) {
    // The lock of the home's settings, in the corner where a child's eye does not go first,
    // with its word under it: a parent may give more time today, behind the gate.
    auto button =
        engine::Button::create("parents_button.png", "parents_button.png", "parents_button.png");
    if (!button) {
        return;
    }
    button->setName("time_up_parents_button");
    // Grown before its box is measured, since the button's position and the caption's are both
    // worked out from the grown size.
    growToTouchSize(*button);
    const engine::Vec2 origin = engine::Director::instance().getVisibleOrigin();
    const float size = button->getBoundingBox().size.height;
    const float margin = pad ? 40.0f : 32.0f;
    const float captionSize = pad ? 40.0f : 36.0f;
    // The caption's room is kept free below the button. On a phone 1000 wide with its origin at 0
    // and a button of 100, the button's middle is at 918, 128.8 and the caption's at 53.6, just
    // under the button's lower edge at 78.8. The height stands for the width too, so the picture
    // should be square.
    const engine::Vec2 at(origin.x + visible.width - margin - size / 2,
                          origin.y + margin + captionSize * 1.3f + size / 2);
    button->setPosition(at);
    button->addTouchEventListener([this](engine::Widget*, engine::TouchEventType type) {
        if (!clickOnRelease(type)) {
            return;
        }
        // The push is handed over as an action, so that the gate and not the button decides when
        // it runs.
        ParentalGate::guard(*this, [] {
            engine::Director::instance().pushScene(
                ParentsScene::createScene(ParentsScene::Entry::TimeUp));
        });
    });
    addChild(button, 4);

    auto caption = engine::Label::createWithTTF(kParentsCaption, kFont, captionSize);
    caption->setName("time_up_parents_caption");
    caption->setTextColor(kTitleColour);
    caption->setPosition(at.x, at.y - size / 2 - captionSize * 0.7f);
    addChild(caption, 4);
}

// Closes only when the session says that its notice is up and the limit is no longer reached; in
// the other cases the next tick asks again.
void TimeUpScene::UpdateTimingTime(float /*dt*/) {
    SessionTime& session = SessionTime::instance();
    // Shown on its own (the tour), the notice stays as it is.
    if (!session.isNoticeUp() || session.limitReached()) {
        return;
    }
    // The session is told before the pop, and also when this is the only scene and there is
    // nothing to go back to.
    session.noticeClosed();
    auto& director = engine::Director::instance();
    if (director.getSceneCount() > 1) {
        director.popScene();
    }
}
