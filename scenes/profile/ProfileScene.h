#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "common/ui/MessageBox.h"
#include "common/ui/ScreenTable.h"
#include "data/SProfile.h"
#include "engine/gfx/LayerColor.h"

namespace engine {
class Button;
class EditBox;
class Scene;
class Widget;
}  // namespace engine

// "谁在学习？": the children of this device as avatar cards, one tap to start as that child;
// a card to add a child (a name and one of the avatars); in the managing mode a delete mark
// on every child but the one in use, behind the parental gate and a confirm box. Shown first
// at start when the device has several children, and from the home's settings panel.
class ProfileScene : public engine::LayerColor, public MessageBox {
  public:
    using SceneFactory = std::function<std::shared_ptr<engine::Scene>()>;
    static const ScreenTable& screenTable();

    // `next` makes the scene the chosen child goes on to (the loading screen at start);
    // without one, the home scene, and the chooser offers a way back home.
    static std::shared_ptr<engine::Scene> createScene(SceneFactory next = nullptr);
    static std::shared_ptr<ProfileScene> create(SceneFactory next = nullptr);
    bool init() override;

    void CardEvent(int profileId, engine::Widget* sender, engine::TouchEventType type);
    void AddCardEvent(engine::Widget* sender, engine::TouchEventType type);
    void DeleteEvent(int profileId, engine::Widget* sender, engine::TouchEventType type);
    void AvatarEvent(int avatar, engine::Widget* sender, engine::TouchEventType type);
    void AddOkEvent(engine::Widget* sender, engine::TouchEventType type);
    void AddCancelEvent(engine::Widget* sender, engine::TouchEventType type);
    void ManageEvent(engine::Widget* sender, engine::TouchEventType type);
    void ReturnHomeEvent(engine::Widget* sender, engine::TouchEventType type);
    void OffMessageBox(engine::Widget* sender, engine::TouchEventType type);
    void LoadKeyReturnEvent(int keyCode);

    // --- for the tour of scenes and the tests -------------------------------------------------
    void showAddPanel();
    // Cards for these children instead of the device's (the tour shows a family with it).
    void showProfiles(const std::vector<SProfile>& profiles);
    void setManaging(bool managing);
    bool isManaging() const { return managing_; }
    bool isAddPanelShown() const;
    int getChosenAvatar() const { return chosenAvatar_; }
    engine::EditBox* getNameField() const { return nameField_; }
    // The card of a child (or null), its delete mark and the add card.
    engine::Button* cardOf(int profileId) const;
    engine::Button* deleteMarkOf(int profileId) const;
    engine::Button* getAddCard() const { return addCard_; }

  private:
    explicit ProfileScene(SceneFactory next);
    void buildCards();
    void buildAvatarChoices();
    void chooseAvatar(int avatar);
    void confirmDelete(int profileId);
    void showMessage(const char* utf8);

    struct Card {
        int id = 0;
        engine::Button* button = nullptr;
        engine::Button* deleteMark = nullptr;
    };

    SceneFactory next_;
    Screens screens_;
    engine::Widget* cards_ = nullptr;
    engine::Widget* addLayer_ = nullptr;
    engine::Widget* avatarChoices_ = nullptr;
    engine::EditBox* nameField_ = nullptr;
    engine::Button* manageButton_ = nullptr;
    engine::Button* addCard_ = nullptr;
    std::vector<Card> cardList_;
    // The children the cards show.
    std::vector<SProfile> shown_;
    std::vector<engine::Button*> avatarButtons_;
    engine::Node* avatarRing_ = nullptr;
    int chosenAvatar_ = 0;
    bool managing_ = false;
    // The child the confirm box asks about.
    int deleting_ = 0;
};
