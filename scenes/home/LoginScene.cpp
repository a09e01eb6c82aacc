/*
 * Builds the home screen from its Home.json layout and wires the menu buttons, settings panel,
 * advert panel, share button and Back key to their handlers. The init method sets everything up in
 * a fixed order, since later steps use widgets and pointers that earlier ones stored. After that
 * the scene runs on touch callbacks and keyed timers: one ticks each second for prompts, login and
 * share results, one unfolds the settings panel, and one lives only while the advert is being
 * dragged. Handlers mostly flip flags such as opening_, moving_ and shown_, which the timers and
 * the Back key then read. What must outlast the scene, such as the login, the sound switches and
 * the advert record, is kept in shared data.
 */
#include "scenes/home/LoginScene.h"

#include <algorithm>

#include "common/DisplayClass.h"
#include "common/TextUtil.h"
#include "data/ChildSafeMode.h"
#include "data/CredentialStore.h"
#include "data/SQLData.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Animate.h"
#include "engine/gfx/Animation.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/TextureCache.h"
#include "engine/io/AudioPlayer.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HttpUrlRule.h"
#include "engine/io/Settings.h"
#include "engine/platform/OpenUrl.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "net/AdvertisingData.h"
#include "net/ServiceEndpoints.h"
#include "scenes/ClickOnRelease.h"
#include "scenes/ParentalGate.h"
#include "scenes/SceneHolding.h"
#include "scenes/TouchTargets.h"
#include "scenes/account/UserScene.h"
#include "scenes/exam/TestPaperCheckPointScene.h"
#include "scenes/games/GameHome.h"
#include "scenes/home/AboutScene.h"
#include "scenes/home/BookManageScene.h"
#include "scenes/learn/CheckPointScene.h"
#include "scenes/learn/DueBadge.h"
#include "scenes/learn/NewWordScene.h"
#include "scenes/parents/ParentsScene.h"
#include "scenes/profile/ProfileScene.h"
#include "scenes/test/TestHomeScene.h"
#include "share/ShareSdk.h"

namespace {

constexpr const char* kMusic = "Background.mp3";
// Names of the scheduled callbacks. The advert's is also needed to unschedule it, so both calls
// must use the same constant.
constexpr const char* kTimerKey = "LoginScene.UpdateTimingTime";
constexpr const char* kSetButtonKey = "LoginScene.UpdataSetButton";
constexpr const char* kAdvertBackKey = "LoginScene.backAdvertisingPos";
// The settings panel and where its buttons sit, as heights above the panel's bottom. The
// tablet's are the classic fractions of its 1200 height (the panel a little wider than before,
// for the buttons' names); the phone's panel is larger, for buttons of a finger's size there,
// one under the other below the gear.
struct PanelPlaces {
    float width, height, music, effect, team, books;
};
// Worked out, the heights are about 429, 308, 185 and 75. The gap between the last two, about 110,
// is also the step down to the children's switch.
constexpr PanelPlaces kTabletPanel{130,         1200,        1200 / 2.8f,
                                   1200 / 3.9f, 1200 / 6.5f, 1200 * 0.0625f};
// The buttons are evenly spaced, 144 apart, and the children's switch follows at 96 - 144 = -48,
// below the panel's bottom edge.
constexpr PanelPlaces kPhonePanel{160, 1400, 528, 384, 240, 96};

// A tick count that never reads as "no drag in progress".
std::uint32_t now() {
    // lastTouchTime_ uses 0 for "no drag", so a clock that happens to read 0 is stored as 1.
    const std::uint32_t ticks = GetTickCount();
    return ticks == 0 ? 1 : ticks;
}

// Turns a member function into a touch callback. It holds the scene by plain pointer, so it may
// only be given to widgets that do not outlive the scene.
template <class Handler>
engine::Widget::TouchCallback bind(LoginScene* scene, Handler handler) {
    return [scene, handler](engine::Widget* sender, engine::TouchEventType type) {
        (scene->*handler)(sender, type);
    };
}

}  // namespace

std::shared_ptr<engine::Scene> LoginScene::createScene() {
    return sceneHolding(create());
}

const ScreenTable& LoginScene::screenTable() {
    // Built once, on the first call, and shared by later scenes. Home.json is entry 0, the index
    // init() passes to screens_.get(). The last three names carry a type because init() fetches
    // them as that type.
    static const ScreenTable table(
        "LoginScene",
        {{"Home.json",
          1,
          {"start_button", "test_button", "testpaper_button", "notebook_button", "game_button",
           "user_button", "user_login_button", "look_button", "ls_button",
           requiredAs<engine::Text>("Text_PressName"), requiredAs<engine::Text>("Text_Grade"),
           requiredAs<engine::ImageView>("appname")}}});
    return table;
}

std::shared_ptr<LoginScene> LoginScene::create() {
    return engine::makeNode<LoginScene>();
}

// Half the visible size, shifted by the visible origin: 2048 x 1536 with origin 0 gives (1024,
// 768). The settings panel, the advert and the share button are all placed from this point.
engine::Vec2 LoginScene::centre() const {
    auto& director = engine::Director::instance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    return {visible.width * 0.5f + origin.x, visible.height * 0.5f + origin.y};
}

// One panel height above the top edge of the visible area. The height is read from advertPanel_,
// so that pointer must be set before this is used to place the panel; without a panel the height
// counts as 0.
engine::Vec2 LoginScene::advertHiddenPosition() const {
    auto& director = engine::Director::instance();
    const float height = advertPanel_ ? advertPanel_->getContentSize().height : 0;
    return {centre().x, director.getVisibleOrigin().y + director.getVisibleSize().height + height};
}

// Returns false as soon as a base layer, the message boxes or the screen fails to load, before any
// button is wired. The steps after the load rely on root_ and the button pointers, so they cannot
// move above it.
bool LoginScene::init() {
    auto& director = engine::Director::instance();
    const engine::Size visible = director.getVisibleSize();
    // The colour layer first, so the panels laid out against it see the screen's size.
    if (!engine::LayerColor::init(engine::Color4B{255, 255, 255, 255}, visible.width,
                                  visible.height)) {
        return false;
    }
    if (!LoginLayer::init()) {
        return false;
    }
    SQLData* data = sqlData_;

    LoadMessageBox(this, [this](engine::Widget* sender, engine::TouchEventType type) {
        OffMessageBox(sender, type);
    });
    CreateLoading(this);
    CreatePrompt(this);
    CreatePromptExit(this, static_cast<E_Display_Pad_Phone>(data->deviceClass));

    if (!messageBoxesComplete() || !screens_.load(screenTable(), *this)) {
        return false;
    }
    root_ = screens_.root(0);

    using Handler = void (LoginScene::*)(engine::Widget*, engine::TouchEventType);
    // Each name here must also stand in screenTable(), because the loop below uses the result of
    // get() without a null check. The advert's ls_button is left out: CreateAdvertising() gives it
    // its listener.
    const std::pair<const char*, Handler> buttons[] = {
        {"start_button", &LoginScene::startButtonEvent},
        {"test_button", &LoginScene::testButtonEvent},
        {"testpaper_button", &LoginScene::testpaperButtonEvent},
        {"notebook_button", &LoginScene::notebookButtonEvent},
        {"game_button", &LoginScene::gameButtonEvent},
        {"user_button", &LoginScene::userEvent},
        {"user_login_button", &LoginScene::homeloginEvent},
        {"look_button", &LoginScene::lookButtonEvent},
    };
    for (const auto& [name, handler] : buttons) {
        screens_.get(0, name)->addTouchEventListener(bind(this, handler));
    }
    // The book's tile tells how many of its words are due for review today.
    DueBadge::show(*screens_.get(0, "notebook_button"), data->review.DueCount());
    // Kept as members because the login can finish long after init(), and
    // LoginFinishUpdateUserUI() then swaps the two user buttons.
    userButton_ = screens_.get(0, "user_button");
    userLoginButton_ = screens_.get(0, "user_login_button");
    lsButton_ = screens_.get(0, "ls_button");
    screens_.get<engine::Text>(0, "Text_PressName")->setString(data->seriesTitle);
    screens_.get<engine::Text>(0, "Text_Grade")->setString(data->bookName);
    auto* appname = screens_.get<engine::ImageView>(0, "appname");
    // find() matches anywhere in the key, so "10-1" counts with other text before or after it.
    // Other keys keep the picture the layout came with.
    const std::string& key = data->bookKey;
    if (appname &&
        (key.find("10-1") != std::string::npos || key.find("10-2") != std::string::npos ||
         key.find("10-3") != std::string::npos)) {
        appname->loadTexture("name10.png");
    }

    // Logs in by itself when the password was remembered.
    engine::Settings& settings = engine::Settings::instance();
    // Needs the remembered check box, a name and a password. LoginAgain() is tried first, and
    // Login() runs only when it returns false. A session that is already logged in skips both and
    // just updates the buttons.
    if (settings.getBool(AccountData::kPasswordCheckBoxKey, false) && !data->isLoggedIn) {
        const std::string name = settings.getString(AccountData::kUserNameKey, "");
        const std::string password = CredentialStore::readRememberedPassword();
        if (!name.empty() && !password.empty() && !LoginAgain(name, password)) {
            Login(name, password);
        }
    } else if (data->isLoggedIn) {
        LoginFinishUpdateUserUI();
    }

    // Music still playing from an earlier scene is left alone, so coming home does not start the
    // tune again.
    if (!engine::audio().isMusicPlaying() && data->musicOn) {
        engine::audio().playMusic(kMusic, true);
    }

    // One tick a second is enough for what it watches: prompts, a finished login and a share
    // result.
    schedule([this](float dt) { UpdateTimingTime(dt); }, 1.0f, kTimerKey);

    LoadSetUI();
    CreateKeyReturnt();
    CreateShareButton(root_);
    CreateAdvertising(root_);
    // Runs last, so that the widgets added by the calls above are already in the tree.
    GrowTouchTargets(this);
    return true;
}

// --- menu --------------------------------------------------------------------------------------

void LoginScene::startButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    // The menu handlers replace this scene rather than stack on it, so its own fields are lost.
    // State that must survive the trip, such as isLoggedIn or the advert's shownThisRun, belongs
    // in the shared records.
    engine::Director::instance().replaceScene(CheckPointScene::createScene());
}

void LoginScene::testButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    engine::Director::instance().replaceScene(TestHomeScene::createScene());
}

void LoginScene::testpaperButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    engine::Director::instance().replaceScene(TestPaperCheckPointScene::createScene());
}

void LoginScene::notebookButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    engine::Director::instance().replaceScene(NewWordScene::createScene());
}

void LoginScene::gameButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    engine::Director::instance().replaceScene(GameHome::createScene());
}

void LoginScene::userEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    engine::Director::instance().replaceScene(UserScene::createScene());
}

void LoginScene::homeloginEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    ShowLogin();
}

void LoginScene::lookButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
}

void LoginScene::OffMessageBox(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    AllCloseMessageBox();
}

// Can be called repeatedly: init() calls it for an existing session and UpdateTimingTime() for a
// login that finishes later. The null checks cover a call before the buttons have been fetched.
void LoginScene::LoginFinishUpdateUserUI() {
    if (userLoginButton_) {
        userLoginButton_->setVisible(false);
    }
    if (userButton_) {
        userButton_->setVisible(true);
    }
}

// --- settings panel ------------------------------------------------------------------------------

void LoginScene::LoadSetUI() {
    // Builds the gear and the folded panel below it in drawing order. The positions are multiples
    // of the centre, so 2 would be the far edge when the origin is 0: on a 1920 x 1080 phone the
    // gear stands at (1776, 945).
    const engine::Vec2 c = centre();
    const bool phone = sqlData_->deviceClass == E_Display_Phone;

    auto button =
        engine::Button::create("Settings_button.png", "Settings_button.png", "Settings_button.png");
    button->setName("Settings_button");
    button->setPosition(phone ? engine::Vec2(c.x * 1.85f, c.y * 1.75f)
                              : engine::Vec2(c.x * 1.9f, c.y * 1.85f));
    button->addTouchEventListener(bind(this, &LoginScene::setButtonEvent));
    settingsButton_ = button.get();
    // Order 3 against the panel's 2 keeps the gear visible and on top while the panel unfolds
    // behind it. The advert, at 10, covers both.
    addChild(button, 3);

    auto panel = engine::Sprite::create("Settings_background.png");
    panel->setName("Settings_background");
    panel->setPosition(phone ? engine::Vec2(c.x * 1.85f, c.y * 1.8f)
                             : engine::Vec2(c.x * 1.9f, c.y * 1.88f));
    const PanelPlaces& places = phone ? kPhonePanel : kTabletPanel;
    // The buttons below are placed inside this size, not the picture's own, so PanelPlaces and the
    // panel have to agree.
    panel->setContentSize(engine::Size(places.width, places.height));
    // Starts folded flat. The buttons are children of the panel and are scaled with it, so they
    // need no hiding of their own; UpdataSetButton() brings the scale to 1.
    panel->setScaleY(0);
    settingsPanel_ = panel.get();
    addChild(panel, 2);

    // Makes one panel button, centred across the width at height y. The panel owns the button, so
    // the returned plain pointer stays good as long as the button remains its child.
    auto place = [&](const char* name, const char* file, float y, auto handler) {
        auto item = engine::Button::create(file, file, file);
        item->setName(name);
        item->setPosition(places.width / 2, y);
        item->addTouchEventListener(bind(this, handler));
        engine::Button* raw = item.get();
        settingsPanel_->addChild(item);
        return raw;
    };
    place("background_sound_button", "background_sound_button.png", places.music,
          &LoginScene::onBackgroundSoundButtonEvent);
    // The ban mark sits at the same spot as the music button and is added after it, so it lies on
    // top. Showing or hiding the mark is what tells the two states apart, and each of the two
    // widgets has its own handler.
    musicOffMark_ = place("background_sound_off", "ban_button.png", places.music,
                          &LoginScene::offBackgroundSoundButtonEvent);
    place("effect_sound_button", "effect_sound_button.png", places.effect,
          &LoginScene::onEffectSoundButtonEvent);
    effectOffMark_ = place("effect_sound_off", "ban_button.png", places.effect,
                           &LoginScene::offEffectSoundButtonEvent);
    place("team_button", "team_button.png", places.team, &LoginScene::teamButtonEvent);
    place("bookmanage_button", "bookmanage_button.png", places.books,
          &LoginScene::BookMessageEvent);
    // The fixed buttons fill the panel's band: the switch of children hangs below it, on a
    // tail of its own, at the spacing of the others.
    const float step = places.team - places.books;
    if (auto tail = engine::Sprite::create("profile_panel_tail.png")) {
        // With the phone's step of 240 - 96 = 144, the tail is centred at 96 - 144 + 5 = -43, five
        // above the button at -48. Order -1 puts it behind the panel's buttons. If the tail cannot
        // be made, the button is still placed.
        tail->setPosition(places.width / 2, places.books - step + 5);
        settingsPanel_->addChild(tail, -1);
    }
    place("profile_button", "profile_button.png", places.books - step,
          &LoginScene::profileButtonEvent);
    // The parents' area: beside the gear, level with it, so it opens and closes with the
    // panel without taking a place of the switches.
    engine::Button* parents =
        place("parents_button", "parents_button.png", 0, &LoginScene::parentsButtonEvent);
    // Must come before the bounding box is read below, or the button would be placed by its size
    // before growing.
    growToTouchSize(*parents);
    // The gear's height measured from the panel's bottom edge. On a 1920 x 1080 phone the gear is
    // at 945 and the panel's centre at 972, so the bottom is 972 - 700 = 272 and the result is
    // 673.
    const float gearY =
        settingsButton_->getPositionY() - (settingsPanel_->getPositionY() - places.height / 2);
    // The gear and the panel share the same x, so half the panel's width is the gear's middle.
    // Going left by half of each button and 16 more leaves a gap of 16 between them.
    parents->setPosition(places.width / 2 - settingsButton_->getContentSize().width / 2 -
                             parents->getBoundingBox().size.width / 2 - 16,
                         gearY);

    moving_ = false;
    opening_ = false;
    // A mark shows when its sound is off, so the panel opens with the stored settings.
    musicOffMark_->setVisible(!sqlData_->musicOn);
    effectOffMark_->setVisible(!sqlData_->effectsOn);
    schedule([this](float dt) { UpdataSetButton(dt); }, 0.1f, kSetButtonKey);
}

// Only flips the direction; UpdataSetButton() does the moving. A tap in mid-slide therefore turns
// the panel round from where it is. The sender is not used, so a caller may pass null.
void LoginScene::setButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) {
        return;
    }
    opening_ = !opening_;
    moving_ = true;
    sqlData_->PlayButtonDownSound1();
}

// Handles the button seen while music is on, so despite its name it turns the music off. Its
// counterpart below belongs to the ban mark and turns the music on again.
void LoginScene::onBackgroundSoundButtonEvent(engine::Widget* /*sender*/,
                                              engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) {
        return;
    }
    sqlData_->setBackgroundSound(false);
    musicOffMark_->setVisible(true);
    sqlData_->PlayButtonDownSound1();
}

void LoginScene::offBackgroundSoundButtonEvent(engine::Widget* /*sender*/,
                                               engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) {
        return;
    }
    sqlData_->setBackgroundSound(true);
    musicOffMark_->setVisible(false);
    // The setting is switched on before playback starts, and the tune is started here explicitly,
    // looping.
    engine::audio().playMusic(kMusic, true);
    sqlData_->PlayButtonDownSound1();
}

void LoginScene::onEffectSoundButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) {
        return;
    }
    // No click is played here, unlike in the other three sound handlers, since effects have just
    // been turned off.
    sqlData_->setEffectSound(false);
    effectOffMark_->setVisible(true);
}

void LoginScene::offEffectSoundButtonEvent(engine::Widget* /*sender*/,
                                           engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) {
        return;
    }
    // Comes before the click below, so effects are already on when it is asked for.
    sqlData_->setEffectSound(true);
    effectOffMark_->setVisible(false);
    sqlData_->PlayButtonDownSound1();
}

void LoginScene::teamButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    engine::Director::instance().replaceScene(AboutScene::createScene());
}

void LoginScene::profileButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    engine::Director::instance().replaceScene(ProfileScene::createScene());
}

void LoginScene::BookMessageEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    engine::Director::instance().replaceScene(BookManageScene::createScene());
}

void LoginScene::parentsButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    // The scene change is handed over as an action instead of being run here. The gate is given
    // this scene as its host, the same one LoadKeyReturnEvent() passes to close it.
    ParentalGate::guard(
        *this, [] { engine::Director::instance().replaceScene(ParentsScene::createScene()); });
}

// Runs every 0.1 s but does nothing unless the panel is moving. The scale changes by 2 a second,
// so a tick of 0.1 adds 0.2 and the panel opens in about half a second.
void LoginScene::UpdataSetButton(float dt) {
    if (!moving_) {
        return;
    }
    float scale = settingsPanel_->getScaleY() + (opening_ ? 2 * dt : -2 * dt);
    // Clamps the last step and ends the movement: 0.9 plus 0.2 would give 1.1 and is set to 1.
    // Without the clamp a late tick would leave the panel stretched, or with a negative scale when
    // closing.
    if (opening_ && scale >= 1) {
        scale = 1;
        moving_ = false;
    } else if (!opening_ && scale <= 0) {
        scale = 0;
        moving_ = false;
    }
    settingsPanel_->setScaleY(scale);
}

// --- advert ------------------------------------------------------------------------------------

void LoginScene::CreateAdvertising(engine::Widget* /*root*/) {
    // Builds the panel out of sight, then slides it in or leaves it there. When no advert may be
    // shown it returns before making a panel, and the other advert methods rely on their null
    // checks of advertPanel_.
    shown_ = false;
    if (lsButton_) {
        lsButton_->addTouchEventListener(bind(this, &LoginScene::onAdvertisingButtonEvent));
    }
    AdvertisingData* advert = GetAdvertisingData();
    // Child-safe mode shows no advert at all: it leads to a download.
    if (!advert->ready || ChildSafeMode::isOn()) {
        // Without a panel the button would have nothing to open, so it is hidden.
        if (lsButton_) {
            lsButton_->setVisible(false);
        }
        return;
    }
    const bool pad = sqlData_->deviceClass == E_Display_Pad;
    const std::string image = pad ? advert->padImage : advert->phoneImage;
    const std::string buttonImage = pad ? advert->padButtonImage : advert->phoneButtonImage;
    const float offsetX = pad ? advert->padX : advert->phoneX;
    const float offsetY = pad ? advert->padY : advert->phoneY;

    auto& director = engine::Director::instance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const engine::Vec2 c = centre();

    auto panel = engine::Button::create("gglaoding.png", "gglaoding.png", "gglaoding.png");
    panel->setName("advertising_panel");
    // It follows the finger, so a drag always ends as a release.
    panel->setCancelOnReleaseOutside(false);
    panel->addTouchEventListener(bind(this, &LoginScene::TouchAdvertisingButtonEvent));
    // Has to be set before the next line, because advertHiddenPosition() reads the panel's height
    // through this pointer.
    advertPanel_ = panel.get();
    panel->setPosition(advertHiddenPosition());
    addChild(panel, 10);

    // The picture's box (the visible area without one): the check box and the close
    // button sit inside its corners, clear of its rounded edge.
    engine::Rect frame(origin.x, origin.y, visible.width, visible.height);
    std::shared_ptr<engine::Sprite> picture;
    // The file is tried first, then a texture cached under the same name. If neither exists, the
    // panel keeps its close button, arrow and check box but gets no download button.
    if (!image.empty() && engine::FileUtils::instance().isFileExist(image)) {
        picture = engine::Sprite::create(image);
    } else if (auto texture = engine::TextureCache::instance().getTextureForKey(image)) {
        picture = engine::Sprite::createWithTexture(texture);
    }
    if (picture && picture->getTexture()) {
        picture->setName("advertising_image");
        picture->setPosition(c);
        advertPanel_->addChild(picture);

        auto download = engine::Button::create(buttonImage, buttonImage, buttonImage);
        download->setName("advertising_download_button");
        // The advert's offsets count from the top left, while the scene's y runs upwards, so y is
        // turned over: an offset of 1110 on a screen 1536 high becomes 426.
        download->setPosition(offsetX + origin.x, visible.height - offsetY + origin.y);
        download->addTouchEventListener(bind(this, &LoginScene::onAdvertisingDonwloadButtonEvent));
        advertPanel_->addChild(download);

        // Whole multiples of the picture fill the screen; a picture larger than the screen
        // (whose whole multiple would be 0) is shrunk to fit instead.
        const engine::Size pixels = picture->getTexture()->size();
        const int width = static_cast<int>(pixels.width);
        const int height = static_cast<int>(pixels.height);
        // Keeps a picture without size out of the divisions below; the scale then stays as it was.
        if (width > 0 && height > 0) {
            // Whole-number division, then the larger factor. An 800 x 600 picture on 1920 x 1080
            // gives 2 and 1, so it is shown at 2, as 1600 x 1200, and passes the top and bottom
            // edges.
            float scale = static_cast<float>(
                std::max(sqlData_->resourceWidth / width, sqlData_->resourceHeight / height));
            if (scale <= 0) {
                // Again the larger ratio, now with fractions: 2400 x 1600 on 2048 x 1536 gives
                // 0.853 and 0.96. At 0.96 the height fits exactly and the width, 2304, runs past
                // the sides.
                scale = std::max(static_cast<float>(sqlData_->resourceWidth) / pixels.width,
                                 static_cast<float>(sqlData_->resourceHeight) / pixels.height);
            }
            if (scale > 0) {
                picture->setScale(scale);
                download->setScale(scale);
            }
        }
        const engine::Size shown(pixels.width * picture->getScaleX(),
                                 pixels.height * picture->getScaleY());
        // Cut to the visible area so the corner buttons stay on screen. The 1600 x 1200 picture
        // centred on 1920 x 1080 spans y from -60 to 1140, and the frame keeps 0 to 1080, with x
        // from 160 to 1760.
        frame =
            engine::Rect(c.x - shown.width / 2, c.y - shown.height / 2, shown.width, shown.height)
                .intersection(engine::Rect(origin.x, origin.y, visible.width, visible.height));
    }
    // Taken from the height and used for both directions, so the corner buttons keep equal
    // distances from both edges: a frame 1080 high gives 64.8.
    const float inset = frame.size.height * 0.06f;

    auto close = engine::Button::create("close_button.png", "close_button_down.png");
    close->setName("advertising_close_button");
    // The button is placed by its middle, so half its size is taken off as well. The check box
    // below is anchored at its lower left corner and needs only the inset.
    close->setPosition(frame.maxX() - inset - close->getContentSize().width / 2,
                       frame.maxY() - inset - close->getContentSize().height / 2);
    close->addTouchEventListener([this](engine::Widget*, engine::TouchEventType type) {
        if (clickOnRelease(type)) {
            OffAAdvertising();
        }
    });
    advertPanel_->addChild(close);

    auto frames = engine::Animation::createNumbered("jtup%d.png", 0, 2, 0.2f);
    auto arrow = engine::Sprite::create("jtup0.png");
    arrow->setName("advertising_arrow");
    arrow->setAnchorPoint(engine::Vec2(0.5f, 0));
    arrow->setPosition(c.x, 0);
    arrow->runAction(engine::RepeatForever::create(engine::Animate::create(frames)));
    advertPanel_->addChild(arrow);

    auto noSee = engine::CheckBox::create();
    noSee->loadTextures("notsee2.png", "notsee2.png", "notsee1.png", "", "notsee1.png");
    noSee->setName("advertising_notsee_checkbox");
    noSee->setAnchorPoint(engine::Vec2(0, 0));
    noSee->setPosition(frame.minX() + inset, frame.minY() + inset);
    // Set before the listener is attached, so restoring the stored choice neither plays the click
    // nor writes the choice back.
    noSee->setSelected(advert->notToBeSeen);
    noSee->addEventListener([this](engine::CheckBox* sender, engine::CheckBoxEventType type) {
        NotSeeEvent(sender, type);
    });
    advertPanel_->addChild(noSee);
    GrowTouchTargets(advertPanel_);

    // Slides in by itself only on the first build of a run, and not when the user ticked the check
    // box. Otherwise the panel waits above the screen, where ls_button can still call it down.
    if (advert->notToBeSeen || advert->shownThisRun) {
        OffAAdvertising();
    } else {
        OnAdvertising();
    }
    advert->shownThisRun = true;
}

void LoginScene::onAdvertisingButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    OnAdvertising();
}

void LoginScene::OnAdvertising() {
    if (!advertPanel_) {
        return;
    }
    // Ends a slide still under way, so that two movements do not pull the panel in different
    // directions.
    advertPanel_->stopAllActions();
    advertPanel_->runAction(engine::MoveTo::create(1.0f, centre()));
    // Set when the slide starts, not when it ends, so dragging and the Back key already work
    // during that second.
    shown_ = true;
}

void LoginScene::OffAAdvertising() {
    if (!advertPanel_) {
        return;
    }
    advertPanel_->stopAllActions();
    advertPanel_->runAction(engine::MoveTo::create(1.0f, advertHiddenPosition()));
    // Cleared at once, which also makes TouchAdvertisingButtonEvent() ignore the rest of a drag
    // that is still in progress.
    shown_ = false;
}

// Lets the user push the panel up and away. Past the top edge it is dismissed; released earlier,
// it slides back to the centre. A drag that goes quiet is ended by backAdvertisingPos().
void LoginScene::TouchAdvertisingButtonEvent(engine::Widget* sender, engine::TouchEventType type) {
    if (!shown_ || !advertPanel_) {
        return;
    }
    const engine::Vec2 c = centre();
    switch (static_cast<engine::TouchEventType>(type)) {
        case engine::TouchEventType::Began:
            dragStart_ = sender->getTouchBeganPosition();
            panelStart_ = advertPanel_->getPosition();
            lastTouchTime_ = now();
            schedule([this](float dt) { backAdvertisingPos(dt); }, 0.5f, kAdvertBackKey);
            break;
        case engine::TouchEventType::Moved: {
            // Stops any slide, which would otherwise keep moving the panel against the finger.
            advertPanel_->stopAllActions();
            lastTouchTime_ = now();
            // Measured from the start of the drag, not from the last move, so no error builds up.
            // A panel that began at 768 with the finger at 400 stands at 1068 once the finger
            // reaches 700.
            const float y = panelStart_.y + (sender->getTouchMovePosition().y - dragStart_.y);
            auto& director = engine::Director::instance();
            const float top = director.getVisibleOrigin().y + director.getVisibleSize().height;
            if (y > c.y) {
                advertPanel_->setPosition(c.x, y);
                // On a 1536-high screen the finger must travel more than 768 from a centred start.
                // The release that follows finds shown_ false and does not bring the panel back.
                if (y > top) {
                    OffAAdvertising();
                    unschedule(kAdvertBackKey);
                }
            } else {
                // The panel cannot be pulled below the centre; a downward drag holds it there.
                advertPanel_->setPosition(c);
            }
            break;
        }
        case engine::TouchEventType::Ended:
        case engine::TouchEventType::Canceled:
            // Zero means backAdvertisingPos() has already sent the panel back, so the release has
            // nothing left to do.
            if (lastTouchTime_ != 0) {
                lastTouchTime_ = 0;
                OnAdvertising();
                unschedule(kAdvertBackKey);
            }
            break;
    }
}

void LoginScene::backAdvertisingPos(float /*dt*/) {
    // Checked every half second, so the return comes somewhat after the full second. With the last
    // move at 5000 ms, a check at 6000 sees exactly 1000 and waits, and one at 6500 acts.
    if (lastTouchTime_ != 0 && GetTickCount() - lastTouchTime_ > 1000) {
        lastTouchTime_ = 0;
        OnAdvertising();
        unschedule(kAdvertBackKey);
    }
}

// Records the choice without moving the panel. It matters when the home scene is next built and
// decides whether the advert slides in.
void LoginScene::NotSeeEvent(engine::CheckBox* /*sender*/, engine::CheckBoxEventType type) {
    sqlData_->PlayButtonDownSound1();
    GetAdvertisingData()->SetNoSee(type == engine::CheckBoxEventType::Selected);
}

void LoginScene::onAdvertisingDonwloadButtonEvent(engine::Widget* /*sender*/,
                                                  engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    const std::string link = GetAdvertisingData()->link;
    // The link comes from a downloaded list: only addresses the scheme rule allows.
    if (!engine::isAllowedUrl(link, GetServiceEndpoints().allowPlainHttp)) {
        // Logs the host alone, not the whole link.
        engine::log("advert: link of host \"%s\" not allowed, not opened",
                    engine::urlHost(link).c_str());
        return;
    }
    // The link is captured as a copy, so the action does not depend on the advert record staying
    // unchanged until the gate runs it.
    ParentalGate::guard(*this, [link] { engine::openUrl(link); });
}

// --- share and back key ------------------------------------------------------------------------

void LoginScene::CreateShareButton(engine::Widget* root) {
    // Without a share client there is no sprite and no listener, so the touch code below can use
    // shareSprite_ without a null check.
    if (!GetShare()->isClientInstalled() || !root) {
        return;
    }
    const engine::Vec2 c = centre();
    auto sprite = engine::Sprite::create("share_0.png");
    sprite->setName("share_button");
    sprite->setPosition(c.x * 1.47f, c.y * 1.7f);
    sprite->runAction(engine::RepeatForever::create(
        engine::Animate::create(engine::Animation::createNumbered("share_%d.png", 0, 3, 0.1f))));
    shareSprite_ = sprite.get();
    root->addChild(sprite);

    engine::TouchListener listener;
    listener.swallowTouches = true;
    listener.onTouchBegan = [this](const engine::Touch& touch) {
        // Converts the touch into the sprite's own coordinates, so the test against its plain size
        // holds wherever the sprite or its parents are moved or scaled.
        const engine::Vec2 local = shareSprite_->convertToNodeSpace(touch.location);
        const engine::Size size = shareSprite_->getContentSize();
        if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height) {
            sqlData_->PlayButtonDownSound1();
            ParentalGate::guardWhenChildSafe(*this, [] { GetShare()->Share(); });
        }
        // The touch goes on to the widgets below.
        return false;
    };
    // The sprite is not a button, so it gets its touches through a listener registered for it.
    engine::Director::instance().getEventDispatcher().addTouchListener(shareSprite_, listener);
}

void LoginScene::CreateKeyReturnt() {
    engine::KeyboardListener listener;
    listener.onKeyReleased = [this](int key) { LoadKeyReturnEvent(key); };
    engine::Director::instance().getEventDispatcher().addKeyboardListener(this, listener);
}

// Each press undoes one thing at most: the gate, then the advert, then an open panel, then the
// settings. A new overlay belongs in this chain at the height it has on screen.
void LoginScene::LoadKeyReturnEvent(int key) {
    if (key != engine::KeyCode::Back) {
        return;
    }
    // Back closes what is open on top first; only the bare home scene warns and leaves.
    if (ParentalGate::closeOn(*this)) {
        return;
    }
    if (shown_) {
        OffAAdvertising();
        return;
    }
    if (CloseTopmostPanel()) {
        return;
    }
    // True from the tap that opens the panel, so Back also turns round one that is still
    // unfolding.
    if (opening_) {
        opening_ = false;
        moving_ = true;
        return;
    }
    // Reached only when nothing above was open. The program ends only if this returns true;
    // otherwise the scene carries on.
    if (isExitPrompt()) {
        engine::Director::instance().end();
    }
}

void LoginScene::UpdateTimingTime(float dt) {
    OffPromptTime(dt);
    ExitPromptTime();
    // Picks up a login that finished after init(), at the latest about a second afterwards.
    // Testing the button's visibility keeps the swap from being repeated on each tick.
    if (sqlData_->isLoggedIn && userButton_ && !userButton_->isVisible()) {
        LoginFinishUpdateUserUI();
    }
    ShareSdk* share = GetShare();
    const int state = share->getShareState();
    if (state != ShareSdk::kNothing) {
        ShowPrompt(utf82gbk(ShareSdk::shareNotice(state)), 2);
        // Marks the result as reported. Without it the same notice would be shown again on every
        // tick.
        share->setShareState(ShareSdk::kNothing);
    }
}
