/*
 * Shows the games as picture buttons on the unit maps' page layout and opens the unit map of the
 * one chosen. init loads the layout, puts up a veil and a loading message and starts two timers; a
 * second later UpdateData builds the pages and takes both away. A tap becomes an index from the
 * current page and the button's slot, the index an image name in `gameImages_`, and the name the
 * value of `selectedGame` in the shared data. Leaving replaces this scene with a new login scene.
 */
#include "scenes/games/GameHome.h"

#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Events.h"
#include "engine/core/Scene.h"
#include "engine/io/AudioPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "scenes/ClickOnRelease.h"
#include "scenes/SceneHolding.h"
#include "scenes/TouchTargets.h"
#include "scenes/games/GameUnitCheckPointScene.h"
#include "scenes/home/LoginScene.h"
#include "scenes/learn/MapScreen.h"

namespace {

constexpr char kLayoutFile[] = "CheckPoint.json";
constexpr char kTitleImage[] = "gamehome_title.png";
// "加载数据..."
constexpr char kLoadingTextGbk[] = "\xBC\xD3\xD4\xD8\xCA\xFD\xBE\xDD...";

constexpr int kLayoutZOrder = 1;
constexpr int kGameButtonZOrder = 1;
constexpr float kLoadDelay = 1;
constexpr int kMaxPages = 6;
constexpr char kUpdateDataKey[] = "GameHome::UpdateData";
// The login layer keeps a once-a-second timer of its own; this one must not replace it.
constexpr char kTimingKey[] = "GameHome::UpdateTimingTime";

// Accepts null, so init and UpdateData can pass looked-up widgets and the veil without a test.
void hide(engine::Node* node) {
    if (node) {
        node->setVisible(false);
    }
}

}  // namespace

const ScreenTable& GameHome::screenTable() {
    using engine::Button;
    // Built on the first call and shared by every later one.
    static const ScreenTable table(
        "GameHome", {{kLayoutFile,
                      kLayoutZOrder,
                      {requiredAs<Button>("return_home_button"), "upbook_button",
                       "upbook_select_Image", "downbook_button", "downbook_select_image",
                       requiredAs<engine::PageView>("pageview_checkpoint")}}});
    return table;
}

std::shared_ptr<engine::Scene> GameHome::createScene() {
    return sceneHolding(create());
}

// Null means that the screen could not be opened or its layout not loaded; a layer whose init
// failed is never handed out.
std::shared_ptr<GameHome> GameHome::create() {
    auto layer = std::make_shared<GameHome>();
    if (!layer->init()) {
        return nullptr;
    }
    return layer;
}

bool GameHome::init() {
    data_ = GetSQLData();
    const bool opened =
        MapScreen::open(*this, [this](engine::Widget* sender, engine::TouchEventType type) {
            offMessageBoxButtonEvent(sender, type);
        });
    // The layout is loaded only once the screen has opened. The return button and the page view
    // are marked as required in the table and are used below without a test; the title image is
    // not listed there, so it is tested first.
    if (!opened || !screens_.load(screenTable(), *this)) {
        return false;
    }
    screens_.get<engine::Button>(0, "return_home_button")
        ->addTouchEventListener([this](engine::Widget* sender, engine::TouchEventType type) {
            ReturnHomeButtonEvent(sender, type);
        });
    // The unit maps' layout, under the game home's own title.
    if (auto* title = screens_.get<engine::ImageView>(0, "checkpoint_title_image")) {
        title->loadTexture(kTitleImage);
    }
    // The games are the same for both volumes: no volume tabs here.
    for (const char* name :
         {"upbook_button", "upbook_select_Image", "downbook_button", "downbook_select_image"}) {
        hide(screens_.get(0, name));
    }
    pageView_ = screens_.get<engine::PageView>(0, "pageview_checkpoint");
    pageView_->addEventListener(
        [this](engine::PageView* sender, int type) { pageViewEvent(sender, type); });

    overlay_ = MapScreen::addVeil(*this, false);
    ShowLoading(kLoadingTextGbk);
    // The page buttons are not made here but one second on, in UpdateData, which also removes the
    // veil and the message put up above.
    scheduleOnce([this](float dt) { UpdateData(dt); }, kLoadDelay, kUpdateDataKey);

    MapScreen::playMusic();
    schedule([this](float dt) { UpdateTimingTime(dt); }, 1.0f, kTimingKey);
    engine::KeyboardListener keys;
    keys.onKeyReleased = [this](int keyCode) { LoadKeyReturnEvent(keyCode); };
    engine::Director::instance().getEventDispatcher().addKeyboardListener(this, keys);
    // The return button is drawn smaller than a finger on the phone.
    GrowTouchTargets(this);
    return true;
}

// The pages are built first and the message and veil go last, so the screen is uncovered only when
// its buttons are in place.
void GameHome::UpdateData(float /*dt*/) {
    UpdateUpDownBooK(true);
    CloseLoading();
    hide(overlay_);
}

void GameHome::UpdateTimingTime(float dt) {
    OffPromptTime(dt);
}

// The order fixes the places: the balloon game is index 0 and the mole game index 1. OpenGame goes
// by the image name, so a new order moves the buttons without mixing up the games.
void GameHome::AddOpenGame() {
    gameImages_ = {kBalloonGameImage, kMoleGameImage};
}

// Starts from an empty page view and fills it again, so a repeated call does not double the
// buttons. The volume is ignored, as both show the same games.
void GameHome::UpdateUpDownBooK(bool /*up*/) {
    AddOpenGame();
    if (!pageView_) {
        return;
    }
    pageView_->removeAllPages();
    const engine::Size pageSize = engine::Director::instance().getVisibleSize();
    const engine::Vec2 origin = engine::Director::instance().getVisibleOrigin();
    // Images beyond `kMaxPages` full pages get no button.
    const int shown = std::min(static_cast<int>(gameImages_.size()), kMaxPages * kGamesPerPage);
    std::shared_ptr<engine::Layout> page;
    int pages = 0;
    for (int i = 0; i < shown; ++i) {
        // Index 0 always enters here, so `page` is set before the first button is added to it;
        // later buttons join the newest page.
        if (i % kGamesPerPage == 0) {
            page = engine::Layout::create();
            page->setContentSize(pageSize);
            pageView_->addPage(page);
            ++pages;
        }
        auto button = engine::Button::create(gameImages_[static_cast<std::size_t>(i)]);
        button->setName("game_button_" + std::to_string(i + 1));
        float fx = 0;
        float fy = 0;
        UnitPoint(i, fx, fy);
        // The factors count in half pages: on a 1000 x 600 page with the origin at 0, the first
        // button lands at (250, 300) and the second at (700, 300).
        button->setPosition((pageSize.width * 0.5f + origin.x) * fx,
                            (pageSize.height * 0.5f + origin.y) * fy);
        // Only the slot is captured; the page is read when the tap comes. Any button but the first
        // of its page counts as slot 1.
        const bool first = i % kGamesPerPage == 0;
        button->addTouchEventListener(
            [this, first](engine::Widget* sender, engine::TouchEventType type) {
                if (first) {
                    CheckPointSelectEvent1(sender, type);
                } else {
                    CheckPointSelectEvent2(sender, type);
                }
            });
        page->addChild(button, kGameButtonZOrder);
    }
    // The points are made anew for the page count before the current one is marked.
    CratePageViewPointImage(pages);
    SetPageViewPointImage(static_cast<int>(pageView_->getCurrentPageIndex()));
}

// A factor of 1 is the middle of the page. Slot 0 gets 0.5 across and slot 1 gets 0.5 + 0.9 = 1.4,
// both on the middle line.
void GameHome::UnitPoint(int i, float& fx, float& fy) const {
    fx = 0.5f + 0.9f * static_cast<float>(i % kGamesPerPage);
    fy = 1;
}

void GameHome::CratePageViewPointImage(int pages) {
    points_.rebuild(*this, pages);
}

void GameHome::SetPageViewPointImage(int page) {
    points_.select(page);
}

void GameHome::pageViewEvent(engine::PageView* sender, int type) {
    if (type != static_cast<int>(engine::PageViewEventType::Turning) || !sender) {
        return;
    }
    SetPageViewPointImage(static_cast<int>(sender->getCurrentPageIndex()));
}

void GameHome::CheckPointSelectEvent1(engine::Widget* /*sender*/, engine::TouchEventType type) {
    openGameAt(0, type);
}

void GameHome::CheckPointSelectEvent2(engine::Widget* /*sender*/, engine::TouchEventType type) {
    openGameAt(1, type);
}

// With two games a page, page 1 and slot 1 give index 3. An index past the last image does
// nothing.
void GameHome::openGameAt(int slot, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    const int page = pageView_ ? static_cast<int>(pageView_->getCurrentPageIndex()) : 0;
    const int index = page * kGamesPerPage + slot;
    if (index < 0 || index >= static_cast<int>(gameImages_.size())) {
        return;
    }
    OpenGame(gameImages_[static_cast<std::size_t>(index)]);
}

void GameHome::OpenGame(const std::string& imageName) {
    // A search, not an equality test: a name that merely contains the mole image also gives 1, and
    // any other gives 0. It is set before the map scene is created, so the choice is already there
    // for it.
    data_->selectedGame = imageName.find(kMoleGameImage) != std::string::npos ? 1 : 0;
    if (auto scene = GameUnitCheckPointScene::createScene()) {
        // Pushed, not replaced, so the game home stays on the stack under the map.
        engine::Director::instance().pushScene(std::move(scene));
    }
}

void GameHome::ReturnHomeButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    leave();
}

void GameHome::LoadKeyReturnEvent(int keyCode) {
    if (keyCode == engine::KeyCode::Back) {
        leave();
    }
}

// The return button and the Back key both end here. If the login scene cannot be made, this screen
// stays.
void GameHome::leave() {
    if (auto scene = LoginScene::createScene()) {
        engine::Director::instance().replaceScene(std::move(scene));
    }
}

// init hands this to MapScreen::open as the touch handler; an accepted tap closes the message
// boxes.
void GameHome::offMessageBoxButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    AllCloseMessageBox();
}
