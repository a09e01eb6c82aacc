#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/ui/ScreenTable.h"
#include "engine/core/Types.h"
#include "engine/ui/CheckBox.h"
#include "scenes/account/LoginLayer.h"

namespace engine {
class Button;
class CheckBox;
class Scene;
class Sprite;
class Widget;
}  // namespace engine

// The home screen: the menu tiles, the book's title, the slide-in settings panel with the two
// sound switches, the advert panel that slides down from the top, the share button, the
// automatic login and the exit notice of the back key. It carries the account panel.
class LoginScene : public LoginLayer {
  public:
    static const ScreenTable& screenTable();
    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<LoginScene> create();

    bool init() override;

    // --- menu ---------------------------------------------------------------------------------
    void startButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void testButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void testpaperButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void notebookButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void gameButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void userEvent(engine::Widget* sender, engine::TouchEventType type);
    void homeloginEvent(engine::Widget* sender, engine::TouchEventType type);
    void lookButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void OffMessageBox(engine::Widget* sender, engine::TouchEventType type);
    // The user button in place of the login button.
    void LoginFinishUpdateUserUI();

    // --- settings panel -----------------------------------------------------------------------
    void LoadSetUI();
    void setButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void onBackgroundSoundButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void offBackgroundSoundButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void onEffectSoundButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void offEffectSoundButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void teamButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void BookMessageEvent(engine::Widget* sender, engine::TouchEventType type);
    // The children's chooser, to switch to another child or add one.
    void profileButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    // The parents' area, behind the parental gate.
    void parentsButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void UpdataSetButton(float dt);

    // --- advert ---------------------------------------------------------------------------------
    void CreateAdvertising(engine::Widget* root);
    void onAdvertisingButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void OnAdvertising();
    void OffAAdvertising();
    void TouchAdvertisingButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void backAdvertisingPos(float dt);
    void NotSeeEvent(engine::CheckBox* sender, engine::CheckBoxEventType type);
    void onAdvertisingDonwloadButtonEvent(engine::Widget* sender, engine::TouchEventType type);

    // --- share and back key -------------------------------------------------------------------
    void CreateShareButton(engine::Widget* root);
    void CreateKeyReturnt();
    void LoadKeyReturnEvent(int key);

    void UpdateTimingTime(float dt);

    // --- state, for the tests and the scene tour ------------------------------------------
    engine::Widget* getHomeRoot() const { return root_; }
    engine::Button* getSettingsButton() const { return settingsButton_; }
    engine::Sprite* getSettingsPanel() const { return settingsPanel_; }
    engine::Button* getMusicOffMark() const { return musicOffMark_; }
    engine::Button* getEffectOffMark() const { return effectOffMark_; }
    bool isSettingsMoving() const { return moving_; }
    bool isSettingsOpening() const { return opening_; }
    engine::Button* getAdvertPanel() const { return advertPanel_; }
    bool isAdvertShown() const { return shown_; }
    engine::Sprite* getShareSprite() const { return shareSprite_; }

  private:
    engine::Vec2 centre() const;
    engine::Vec2 advertHiddenPosition() const;

    Screens screens_;
    engine::Widget* root_ = nullptr;
    engine::Widget* userButton_ = nullptr;
    engine::Widget* userLoginButton_ = nullptr;
    engine::Widget* lsButton_ = nullptr;

    engine::Button* settingsButton_ = nullptr;
    engine::Sprite* settingsPanel_ = nullptr;
    engine::Button* musicOffMark_ = nullptr;
    engine::Button* effectOffMark_ = nullptr;
    bool moving_ = false;
    bool opening_ = false;

    engine::Button* advertPanel_ = nullptr;
    bool shown_ = false;
    engine::Vec2 dragStart_;
    engine::Vec2 panelStart_;
    std::uint32_t lastTouchTime_ = 0;

    engine::Sprite* shareSprite_ = nullptr;
};
