/*
 * Runs the screen where a child's profile is picked, added or deleted. The cards are rebuilt from
 * a list of profiles on each change, and every listener carries the profile id, not a widget.
 * ProfileStore holds the children; the scene keeps the mode (managing_), the child awaiting
 * deletion (deleting_) and the picture picked in the add window. Whether next_ is set decides
 * where a tapped card leads and whether there is a way back home. init must succeed before
 * anything else is called, since it fills the widget pointers the other methods use unchecked.
 */
#include "scenes/profile/ProfileScene.h"

#include <algorithm>
#include <string>

#include "common/TextUtil.h"
#include "data/ProfileStore.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "scenes/ClickOnRelease.h"
#include "scenes/ParentalGate.h"
#include "scenes/SceneHolding.h"
#include "scenes/TouchTargets.h"
#include "scenes/home/LoginScene.h"

namespace {

constexpr const char* kFont = "MSYH.ttf";
constexpr engine::Color4B kBlack{0, 0, 0, 255};
constexpr engine::Color4B kBrown{142, 55, 22, 255};
constexpr const char* kNameMissing = "请输入名字（最多8个字）";
constexpr const char* kTooMany = "最多只能有6位小朋友";
constexpr const char* kConfirmDelete =
    "删除后，这位小朋友的生词本、书签和学习记录都会清除。确定删除吗？";
// Cards in a row.
constexpr int kColumns = 4;
// The avatars to choose from in the add window: 131 units across on the phone.
constexpr float kChoiceScale = 0.62f;

// Cards and the add window's choices share this name scheme, so a child's card shows the picture
// that was picked.
std::string avatarPicture(int avatar) {
    return "profile_avatar_" + std::to_string(avatar) + ".png";
}

// Goes by the height of the visible area, under 1200 units, and here picks the font sizes only.
bool isPhone() {
    return engine::Director::instance().getVisibleSize().height < 1200;
}

}  // namespace

ProfileScene::ProfileScene(SceneFactory next) : next_(std::move(next)) {}

// The table is built once, on first use. init fetches these widgets by name without checking each
// one, so a name used there belongs in this list too.
const ScreenTable& ProfileScene::screenTable() {
    static const ScreenTable table(
        "ProfileScene",
        {{"ProfileScene.json",
          1,
          {"profile_title_image", "return_home_button", "profile_manage_button", "profile_cards",
           "profile_add_layer", "profile_add_ok_button", "profile_add_cancel_button",
           "profile_avatar_choices", "profile_name_background",
           requiredAs<engine::EditBox>("profile_name_field")}}});
    return table;
}

std::shared_ptr<engine::Scene> ProfileScene::createScene(SceneFactory next) {
    return sceneHolding(create(std::move(next)));
}

std::shared_ptr<ProfileScene> ProfileScene::create(SceneFactory next) {
    // The constructor is private, so std::make_shared could not reach it. init is kept apart
    // because it can fail, and then the caller gets null.
    auto scene = std::shared_ptr<ProfileScene>(new ProfileScene(std::move(next)));
    if (!scene->init()) {
        engine::log("ProfileScene: init failed");
        return nullptr;
    }
    return scene;
}

bool ProfileScene::init() {
    auto& director = engine::Director::instance();
    const engine::Size visible = director.getVisibleSize();
    if (!engine::LayerColor::init(engine::Color4B{255, 255, 255, 255}, visible.width,
                                  visible.height)) {
        return false;
    }
    LoadMessageBox(this,
                   [this](engine::Widget* s, engine::TouchEventType t) { OffMessageBox(s, t); });
    // The first handler answers yes, the second no. Both are set once here and learn which child
    // is meant from deleting_, which confirmDelete fills in before the box opens.
    LoadMessageBoxOK(
        this,
        [this](engine::Widget*, engine::TouchEventType type) {
            if (!clickOnRelease(type)) {
                return;
            }
            CloseMessageBoxOK();
            // Cards are rebuilt only when the store really removed the child. The managing mode
            // stays on, so another child can be deleted next.
            if (deleting_ != 0 && GetProfileStore().remove(deleting_)) {
                buildCards();
            }
            // Cleared whether or not the removal worked, so a further yes without a new question
            // removes nobody.
            deleting_ = 0;
        },
        [this](engine::Widget*, engine::TouchEventType type) {
            if (clickOnRelease(type)) {
                deleting_ = 0;
                CloseMessageBoxOK();
            }
        });
    // Everything below looks widgets up without null checks, so a missing box or screen has to end
    // init here.
    if (!messageBoxesComplete() || !screens_.load(screenTable(), *this)) {
        return false;
    }
    using Handler = void (ProfileScene::*)(engine::Widget*, engine::TouchEventType);
    // Binds a member function to a named widget. The listener holds a plain this, so it must not
    // outlive the scene.
    auto attach = [this](const char* name, Handler handler) {
        screens_.get(0, name)->addTouchEventListener(
            [this, handler](engine::Widget* sender, engine::TouchEventType type) {
                (this->*handler)(sender, type);
            });
    };
    attach("return_home_button", &ProfileScene::ReturnHomeEvent);
    attach("profile_manage_button", &ProfileScene::ManageEvent);
    attach("profile_add_ok_button", &ProfileScene::AddOkEvent);
    attach("profile_add_cancel_button", &ProfileScene::AddCancelEvent);
    cards_ = screens_.get(0, "profile_cards");
    addLayer_ = screens_.get(0, "profile_add_layer");
    avatarChoices_ = screens_.get(0, "profile_avatar_choices");
    nameField_ = screens_.get<engine::EditBox>(0, "profile_name_field");
    // The field fills the picture behind it, which has the device class's scale.
    const engine::Size field = screens_.get(0, "profile_name_background")->getContentSize();
    // Slightly smaller than the picture: behind a 500 by 100 background the field measures 460 by
    // 90.
    nameField_->setContentSize(engine::Size(field.width * 0.92f, field.height * 0.9f));
    const float fieldFont = isPhone() ? 32.0f : 44.0f;
    nameField_->setFontSize(fieldFont);
    nameField_->setPlaceholderFontSize(fieldFont);
    manageButton_ = screens_.get<engine::Button>(0, "profile_manage_button");
    // At start there is nowhere to go back to: a child is chosen.
    screens_.get(0, "return_home_button")->setVisible(!next_);

    // The widget pointers above have to be set by now: the choices go into avatarChoices_, and
    // building the cards uses cards_ and manageButton_.
    buildAvatarChoices();
    buildCards();

    engine::KeyboardListener keys;
    keys.onKeyReleased = [this](int key) { LoadKeyReturnEvent(key); };
    director.getEventDispatcher().addKeyboardListener(this, keys);
    // The return button and the name field are drawn smaller than a finger on the phone.
    GrowTouchTargets(this);
    return true;
}

// The texts in this file are UTF-8 while the message box is handed GBK, so fixed texts go through
// this conversion.
void ProfileScene::showMessage(const char* utf8) {
    ShowMessageBox(utf82gbk(utf8), kBlack);
}

// --- the cards ---------------------------------------------------------------------------------

void ProfileScene::buildCards() {
    showProfiles(GetProfileStore().profiles());
}

void ProfileScene::showProfiles(const std::vector<SProfile>& profiles) {
    // Remembered so that setManaging can redraw the same children, even when they did not come
    // from the store.
    shown_ = profiles;
    // The old buttons go, so the raw pointers to them in cardList_ and addCard_ are dropped in the
    // same step. Pointers got earlier from cardOf, deleteMarkOf or getAddCard are stale after
    // this.
    cards_->removeAllChildren();
    cardList_.clear();
    addCard_ = nullptr;
    ProfileStore& store = GetProfileStore();
    // While managing there is no add card: the children's cards close up without its place.
    const bool canAdd =
        !managing_ && static_cast<int>(profiles.size()) < ProfileStore::kMaxProfiles;
    // Four children and the add card make 5 items: 4 columns and (5 + 3) / 4 = 2 rows. With no
    // items columns is 0, and the pitch still divides by 1.
    const int items = static_cast<int>(profiles.size()) + (canAdd ? 1 : 0);
    const int columns = std::min(items, kColumns);
    const int rows = (items + kColumns - 1) / kColumns;
    const engine::Size size = engine::Director::instance().getVisibleSize();
    const bool phone = isPhone();
    const float fontSize = phone ? 32.0f : 44.0f;
    // The cards stand on one grid: a shorter last row keeps the first row's spacing and is
    // centred under it.
    const float pitch = size.width / static_cast<float>(columns + 1);
    // With 6 items on a width of 2000 the pitch is 400. The first row stands at x = 400, 800, 1200
    // and 1600; the second has inRow = 2 and stands at 800 and 1200.
    auto placeOf = [&](int index) {
        const int row = index / kColumns;
        const int inRow = std::min(columns, items - row * kColumns);
        const float x =
            size.width * 0.5f +
            (static_cast<float>(index % kColumns) - static_cast<float>(inRow - 1) * 0.5f) * pitch;
        // There are heights for two rows only, that is for eight items. A third row would land on
        // the second, so a higher limit of profiles needs a new layout here.
        const float y = rows == 1 ? size.height * 0.47f : size.height * (row == 0 ? 0.6f : 0.24f);
        return engine::Vec2(x, y);
    };
    const int inUse = store.current();
    for (int i = 0; i < static_cast<int>(profiles.size()); ++i) {
        const SProfile& profile = profiles[static_cast<std::size_t>(i)];
        const engine::Vec2 at = placeOf(i);
        // The ring marks the child in use. It lies at order 0, under the card at 1; a missing
        // picture just leaves it out.
        if (profile.id == inUse) {
            auto ring = engine::Sprite::create("profile_avatar_ring.png");
            if (ring) {
                ring->setPosition(at);
                cards_->addChild(ring, 0);
            }
        }
        auto card = engine::Button::create(avatarPicture(profile.avatar));
        card->setName("profile_card_" + std::to_string(profile.id));
        card->setPosition(at);
        // Copied so the listener owns its id: the profile reference ends with this pass of the
        // loop.
        const int id = profile.id;
        card->addTouchEventListener(
            [this, id](engine::Widget* s, engine::TouchEventType t) { CardEvent(id, s, t); });
        const float half = card->getContentSize().height / 2;
        auto plate = engine::ImageView::create("profile_name_plate.png");
        // The plate's position lies below the card's lower edge by 0.45 of the plate's height. For
        // a card 200 high and a plate 60 high that is 100 + 27 = 127 under the card's position.
        plate->setPosition(at.x, at.y - half - plate->getContentSize().height * 0.45f);
        auto name = engine::Text::create(profile.name, kFont, fontSize);
        name->setName("profile_name_" + std::to_string(profile.id));
        name->setTextColor(kBrown);
        name->setPosition(plate->getPosition());
        Card entry{id, card.get(), nullptr};
        // The child in use gets no mark and so cannot be deleted from here; its entry keeps a null
        // deleteMark.
        if (profile.id != inUse) {
            auto mark = engine::Button::create("profile_delete_button.png",
                                               "profile_delete_button_down.png");
            mark->setName("profile_delete_" + std::to_string(profile.id));
            mark->setPosition(at.x + half * 0.72f, at.y + half * 0.72f);
            // Outside the managing mode the mark exists but is hidden. setManaging rebuilds the
            // cards, which is how the marks appear and vanish.
            mark->setVisible(managing_);
            mark->addTouchEventListener(
                [this, id](engine::Widget* s, engine::TouchEventType t) { DeleteEvent(id, s, t); });
            entry.deleteMark = mark.get();
            cards_->addChild(mark, 3);
        }
        cards_->addChild(card, 1);
        cards_->addChild(plate, 1);
        cards_->addChild(name, 2);
        cardList_.push_back(entry);
    }
    if (canAdd) {
        // The add card takes the place after the last child, the extra one counted in items.
        const engine::Vec2 at = placeOf(static_cast<int>(profiles.size()));
        auto card = engine::Button::create("profile_add_card.png");
        card->setName("profile_add_card");
        card->setPosition(at);
        card->addTouchEventListener(
            [this](engine::Widget* s, engine::TouchEventType t) { AddCardEvent(s, t); });
        // The plate and its caption go with the card, which the managing mode hides.
        const engine::Size cardSize = card->getContentSize();
        auto plate = engine::ImageView::create("profile_name_plate.png");
        // Placed in the card's own coordinates, unlike the children's plates, because it is the
        // card's child: x is the card's middle and a negative y lies below its edge.
        plate->setPosition(cardSize.width / 2, -plate->getContentSize().height * 0.45f);
        auto caption = engine::Text::create("添加", kFont, fontSize);
        caption->setTextColor(kBrown);
        caption->setPosition(plate->getContentSize().width / 2, plate->getContentSize().height / 2);
        plate->addChild(caption);
        card->addChild(plate);
        addCard_ = card.get();
        cards_->addChild(card, 1);
    }
    // Nobody to delete: nothing to manage.
    manageButton_->setVisible(profiles.size() > 1 || managing_);
}

// The result is valid until the cards are next rebuilt.
engine::Button* ProfileScene::cardOf(int profileId) const {
    for (const Card& card : cardList_) {
        if (card.id == profileId) {
            return card.button;
        }
    }
    return nullptr;
}

// Null has two meanings here: no card for this id, or the card of the child in use.
engine::Button* ProfileScene::deleteMarkOf(int profileId) const {
    for (const Card& card : cardList_) {
        if (card.id == profileId) {
            return card.deleteMark;
        }
    }
    return nullptr;
}

void ProfileScene::CardEvent(int profileId, engine::Widget* /*sender*/,
                             engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    // While managing, a tap on a card must not start a session; the delete marks are what counts
    // then.
    if (managing_) {
        return;
    }
    ProfileStore& store = GetProfileStore();
    // With a next scene set, the child already in use needs no switch and goes straight on. In all
    // other cases store.use has to succeed first, or the chooser stays open.
    if (profileId != store.current() || !next_) {
        if (!store.use(profileId)) {
            return;
        }
    }
    auto& director = engine::Director::instance();
    director.replaceScene(next_ ? next_() : LoginScene::createScene());
}

// --- managing ------------------------------------------------------------------------------

void ProfileScene::setManaging(bool managing) {
    managing_ = managing;
    manageButton_->loadTextures(
        managing ? "profile_done_button.png" : "profile_manage_button.png",
        managing ? "profile_done_button_down.png" : "profile_manage_button_down.png", "");
    // Redraws the children on show, not the store's, so a list given to showProfiles survives the
    // switch. The copy keeps the argument apart from shown_, which showProfiles assigns.
    const std::vector<SProfile> family = shown_;
    showProfiles(family);
}

void ProfileScene::ManageEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (clickOnRelease(type)) {
        setManaging(!managing_);
    }
}

void ProfileScene::DeleteEvent(int profileId, engine::Widget* /*sender*/,
                               engine::TouchEventType type) {
    // A deletion passes three steps: this tap, the parental gate, and the confirm box opened by
    // confirmDelete. The store is touched only in the yes handler set up in init.
    if (!clickOnRelease(type) || !managing_) {
        return;
    }
    // Deleting takes a child's whole history: never without a parent's answer.
    ParentalGate::guard(*this, [this, profileId] { confirmDelete(profileId); });
}

void ProfileScene::confirmDelete(int profileId) {
    // Set before the box opens, as the yes handler reads the child from here.
    deleting_ = profileId;
    ShowMessageBoxOK(utf82gbk(kConfirmDelete), kBlack);
}

// --- adding a child --------------------------------------------------------------------------

void ProfileScene::buildAvatarChoices() {
    avatarChoices_->removeAllChildren();
    avatarButtons_.clear();
    // Positions are shares of the parent's size, so the choices follow the add window rather than
    // the screen.
    const engine::Size window = avatarChoices_->getParent()->getContentSize();
    for (int i = 0; i < ProfileStore::kAvatarCount; ++i) {
        auto choice = engine::Button::create(avatarPicture(i));
        choice->setName("profile_avatar_choice_" + std::to_string(i));
        choice->setScale(kChoiceScale);
        // In a window 1000 wide the columns lie at x = 140, 380, 620 and 860. Choices 0 to 3 form
        // the upper row and the rest the lower one, which leaves room for eight avatars without
        // overlap.
        choice->setPosition(window.width * (0.14f + 0.24f * static_cast<float>(i % 4)),
                            window.height * (i < 4 ? 0.57f : 0.36f));
        choice->addTouchEventListener(
            [this, i](engine::Widget* s, engine::TouchEventType t) { AvatarEvent(i, s, t); });
        // The place in this list is the avatar's number; chooseAvatar relies on that.
        avatarButtons_.push_back(choice.get());
        avatarChoices_->addChild(choice, 1);
    }
    auto ring = engine::Sprite::create("profile_avatar_ring.png");
    if (ring) {
        ring->setScale(kChoiceScale);
        avatarRing_ = ring.get();
        // Order 2 puts the ring above the choices. It gets its position from chooseAvatar, which
        // showAddPanel calls before the window is shown.
        avatarChoices_->addChild(ring, 2);
    }
}

void ProfileScene::chooseAvatar(int avatar) {
    // Clamped because the number serves as an index into avatarButtons_ below and is later handed
    // to the store. The choice is kept even when there is no ring to move.
    chosenAvatar_ = std::clamp(avatar, 0, ProfileStore::kAvatarCount - 1);
    if (avatarRing_) {
        avatarRing_->setPosition(
            avatarButtons_[static_cast<std::size_t>(chosenAvatar_)]->getPosition());
    }
}

bool ProfileScene::isAddPanelShown() const {
    return addLayer_->isVisible();
}

void ProfileScene::showAddPanel() {
    // The first picture no child has yet, so two children rarely look alike.
    std::vector<bool> taken(ProfileStore::kAvatarCount, false);
    for (const SProfile& profile : GetProfileStore().profiles()) {
        // The avatar number is used as an index, so a stored profile must have one from 0 to
        // kAvatarCount - 1.
        taken[static_cast<std::size_t>(profile.avatar)] = true;
    }
    const auto free = std::find(taken.begin(), taken.end(), false);
    // With pictures 0, 1 and 3 taken this picks 2; with all taken it falls back to 0.
    chooseAvatar(free == taken.end() ? 0 : static_cast<int>(free - taken.begin()));
    // The window is reused, so a name typed before a cancel would otherwise still be there.
    nameField_->setText("");
    addLayer_->setVisible(true);
}

void ProfileScene::AddCardEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type) || managing_) {
        return;
    }
    // Asks the store again, because the cards may show a list given to showProfiles that differs
    // from the device's own children.
    if (static_cast<int>(GetProfileStore().profiles().size()) >= ProfileStore::kMaxProfiles) {
        showMessage(kTooMany);
        return;
    }
    showAddPanel();
}

void ProfileScene::AvatarEvent(int avatar, engine::Widget* /*sender*/,
                               engine::TouchEventType type) {
    if (clickOnRelease(type)) {
        chooseAvatar(avatar);
    }
}

void ProfileScene::AddOkEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    // The name is checked after cleaning, so input that CleanName reduces to nothing counts as
    // missing. The window stays open for another try.
    const std::string name = ProfileStore::CleanName(nameField_->getText());
    if (name.empty()) {
        showMessage(kNameMissing);
        return;
    }
    // An id of 0 means no child was added, and the parent is told that the limit is reached. The
    // window and the typed name stay as they are.
    if (GetProfileStore().add(name, chosenAvatar_) == 0) {
        showMessage(kTooMany);
        return;
    }
    addLayer_->setVisible(false);
    // Reads the store afresh, so the new child gets a card and the add card moves on, or goes away
    // at the limit.
    buildCards();
}

void ProfileScene::AddCancelEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (clickOnRelease(type)) {
        // Nothing was stored yet, and showAddPanel resets the name and picture on the next
        // opening, so hiding is enough.
        addLayer_->setVisible(false);
    }
}

// --- leaving ---------------------------------------------------------------------------------

void ProfileScene::ReturnHomeEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    // The same condition hides the button in init: with a next scene set there is no home to
    // return to.
    if (clickOnRelease(type) && !next_) {
        engine::Director::instance().replaceScene(LoginScene::createScene());
    }
}

void ProfileScene::OffMessageBox(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (clickOnRelease(type)) {
        AllCloseMessageBox();
    }
}

void ProfileScene::LoadKeyReturnEvent(int keyCode) {
    if (keyCode != engine::KeyCode::Back) {
        return;
    }
    // One press undoes one layer, from the top down: an open box, then the add window, then the
    // managing mode, then the scene. The order matters, as a box can lie over the add window, for
    // example after an empty name.
    if (CloseTopmostBox()) {
        return;
    }
    if (addLayer_->isVisible()) {
        addLayer_->setVisible(false);
        return;
    }
    if (managing_) {
        setManaging(false);
        return;
    }
    // With a next scene set, a press that finds nothing left to close does nothing here, since a
    // child has to be chosen first.
    if (!next_) {
        engine::Director::instance().replaceScene(LoginScene::createScene());
    }
}
