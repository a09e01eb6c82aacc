/*
 * Shows the menu of the tests and leads on to them. init() loads the screen, ties its four buttons
 * to handlers, starts the music if needed and listens for the back key. The two unit tests replace
 * this scene with their unit maps. The test of the new-word book is pushed on top instead, after
 * its words have been opened in the shared SQLData. Leaving by button or back key goes through
 * goHome().
 */
#include "scenes/test/TestHomeScene.h"

#include <utility>

#include "common/TextUtil.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Events.h"
#include "engine/core/Scene.h"
#include "engine/io/AudioPlayer.h"
#include "engine/ui/Button.h"
#include "scenes/ClickOnRelease.h"
#include "scenes/SceneHolding.h"
#include "scenes/home/LoginScene.h"
#include "scenes/test/TestHearingCheckPointScene.h"
#include "scenes/test/TestUnitCheckPointScene.h"
#include "scenes/test/TestUnitScene.h"

namespace {

using engine::TouchEventType;
using engine::Widget;

constexpr const char* kMusic = "Background.mp3";
constexpr const char* kEmptyBook = "您的生词本没有单词！";
constexpr const char* kBookListName = "生词本";
constexpr engine::Color4B kBackground{228, 242, 245, 255};
constexpr engine::Color4B kBlack{0, 0, 0, 255};

}  // namespace

const ScreenTable& TestHomeScene::screenTable() {
    using engine::Button;
    static const ScreenTable table(
        "TestHomeScene",
        {{"TestHomeScene.json",
          1,
          {requiredAs<Button>("return_home_button"), requiredAs<Button>("unit_test_button"),
           requiredAs<Button>("newword_test_button"), requiredAs<Button>("hearing_test_button")}}});
    return table;
}

std::shared_ptr<engine::Scene> TestHomeScene::createScene() {
    return sceneHolding(create());
}

std::shared_ptr<TestHomeScene> TestHomeScene::create() {
    return engine::makeNode<TestHomeScene>();
}

// Each step that can fail ends init() with false. The message box and the screen must be complete
// before the buttons are looked up, and data_ must be set before musicOn is read.
bool TestHomeScene::init() {
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    if (!engine::LayerColor::init(kBackground, visible.width, visible.height)) {
        return false;
    }
    data_ = GetSQLData();
    LoadMessageBox(this, [this](Widget* s, TouchEventType t) { OffMessageBox(s, t); });
    if (!messageBoxesComplete() || !screens_.load(screenTable(), *this)) {
        return false;
    }
    // The names must match those in screenTable(), which makes sure that the widgets exist and are
    // buttons.
    const std::pair<const char*, void (TestHomeScene::*)(Widget*, TouchEventType)> buttons[] = {
        {"return_home_button", &TestHomeScene::ReturnHomeButtonEvent},
        {"unit_test_button", &TestHomeScene::UnitTestButtonEvent},
        {"newword_test_button", &TestHomeScene::NewWordTestButtonEvent},
        {"hearing_test_button", &TestHomeScene::HearingTestButtonEvent},
    };
    for (const auto& [name, handler] : buttons) {
        screens_.get(0, name)->addTouchEventListener(
            [this, handler](Widget* s, TouchEventType t) { (this->*handler)(s, t); });
    }
    // Music that is already playing is left alone, so arriving from another scene doesn't start
    // the piece again.
    if (!engine::audio().isMusicPlaying() && data_->musicOn) {
        engine::audio().playMusic(kMusic, true);
    }
    CreateKeyReturnt();
    return true;
}

void TestHomeScene::CreateKeyReturnt() {
    engine::KeyboardListener keys;
    keys.onKeyReleased = [this](int keyCode) { LoadKeyReturnEvent(keyCode); };
    engine::Director::instance().getEventDispatcher().addKeyboardListener(this, std::move(keys));
}

void TestHomeScene::UnitTestButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (clickOnRelease(type)) {
        engine::Director::instance().replaceScene(TestUnitCheckPointScene::createScene());
    }
}

void TestHomeScene::HearingTestButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (clickOnRelease(type)) {
        engine::Director::instance().replaceScene(TestHearingCheckPointScene::createScene());
    }
}

void TestHomeScene::NewWordTestButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    // An empty book is answered with a message, and the list opened in data_ stays what it was.
    const std::vector<SWord> words = data_->newWords.words();
    if (words.empty()) {
        ShowMessageBox(utf82gbk(kEmptyBook), kBlack);
        return;
    }
    // The test scene is given only its origin, so the words and the title travel through data_ and
    // have to be opened before the scene is created.
    data_->OpenUnitXue(words, kBookListName);
    // Pushed, not replaced: this scene stays on the stack below the test.
    engine::Director::instance().pushScene(
        TestUnitScene::createScene(TestUnitScene::FromNewWordBook));
}

void TestHomeScene::ReturnHomeButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (clickOnRelease(type)) {
        goHome();
    }
}

void TestHomeScene::LoadKeyReturnEvent(int keyCode) {
    // An open box takes the key first: the first press closes it, and a second one leaves. The key
    // is compared first, so other keys never close a box.
    if (keyCode == engine::KeyCode::Back && !CloseTopmostBox()) {
        goHome();
    }
}

void TestHomeScene::goHome() {
    engine::Director::instance().replaceScene(LoginScene::createScene());
}

void TestHomeScene::OffMessageBox(Widget* /*sender*/, TouchEventType type) {
    if (clickOnRelease(type)) {
        AllCloseMessageBox();
    }
}
