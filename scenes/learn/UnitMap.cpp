/*
 * Shows the units of one volume as cards, eight to a page in two rows of four, and opens the scene
 * for the tapped unit. init loads the layout, wires the handlers and schedules UpdateData; a
 * volume tab schedules it again through switchVolume. UpdateData calls UpdateUpDownBooK, which
 * switches data_ to the wanted volume, rebuilds the pages and dots and scrolls to the stored page.
 * shownUp_ names the wanted volume from the tap on, while the data is switched only when the timer
 * fires. A tap on a card passes through one of eight numbered handlers to CheckPointSelect, which
 * combines that number with the current page.
 */
#include "scenes/learn/UnitMap.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "common/DisplayClass.h"
#include "data/FamilySettings.h"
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
#include "engine/ui/Text.h"
#include "scenes/ClickOnRelease.h"
#include "scenes/TouchTargets.h"
#include "scenes/learn/MapScreen.h"

namespace {

constexpr char kUnitImage[] = "unit_button.png";
constexpr char kUnitPressedImage[] = "unit_button_down.png";
// "加载数据..."
constexpr char kLoadingTextGbk[] = "\xBC\xD3\xD4\xD8\xCA\xFD\xBE\xDD...";

constexpr engine::Color4B kUnitLabelColour{141, 84, 19, 255};
constexpr engine::Color4B kWordNumColour{0, 0, 0, 255};
constexpr engine::Size kLabelBox{240, 160};
// The unit's theme fills the card between the plaque and the word-count badge.
constexpr char kTitleFont[] = "MSYH.ttf";
constexpr engine::Color4B kTitleColour{142, 55, 22, 255};
constexpr engine::Size kPadTitleBox{330, 110};
constexpr engine::Size kPhoneTitleBox{300, 96};
// Below the button's middle, in half screen heights (the phone card is drawn at its own
// scale, so its offset is its own).
constexpr float kPadTitleDrop = 0.078f;
constexpr float kPhoneTitleDrop = 0.111f;

// The card's three stars, earned in the unit's word test: centred above the plaque, the
// middle one larger. Offsets in the card picture's own pixels (the phone card has its own).
constexpr char kStarOnImage[] = "unit_star_on.png";
constexpr char kStarOffImage[] = "unit_star_off.png";
constexpr float kPadStarGap = 58;
constexpr float kPadStarBelowTop = 62;
constexpr float kPhoneStarGap = 40.8f;
constexpr float kPhoneStarBelowTop = 69.5f;
constexpr float kMiddleStarScale = 0.9f;
constexpr float kSideStarScale = 0.75f;

// Where the card is drawn in its picture (its own pixels, from the bottom-left): the clear
// margins around it would reach over the card of the next row on the phone, so a tap in
// the gap between the rows opened the card below.
constexpr engine::Rect kPadCardArea{6, 16, 413, 448};
constexpr engine::Rect kPhoneCardArea{17, 14, 363, 359};

// The captions are siblings of the card button on the page, not its children, so their higher
// order is what keeps them drawn over the card picture.
constexpr int kUnitButtonZOrder = 1;
constexpr int kUnitLabelZOrder = 2;

// Seconds the loading text stays up before UpdateData builds the pages: one on opening, two after
// a volume switch.
constexpr float kFirstLoadDelay = 1;
constexpr float kSwitchLoadDelay = 2;
constexpr char kUpdateDataKey[] = "UnitMap::UpdateData";
// The login layer keeps a once-a-second timer of its own; this one must not replace it.
constexpr char kTimingKey[] = "UnitMap::UpdateTimingTime";

using SelectHandler = void (UnitMap::*)(engine::Widget*, engine::TouchEventType);
// Indexed by a unit's place on its page, so entry 0 must pass 1 to CheckPointSelect, entry 1 must
// pass 2, and so on. The array takes its size from kUnitsPerPage: raising that constant without
// adding handlers would leave null entries at the end.
constexpr SelectHandler kSelectHandlers[UnitMap::kUnitsPerPage] = {
    &UnitMap::CheckPointSelectEvent1, &UnitMap::CheckPointSelectEvent2,
    &UnitMap::CheckPointSelectEvent3, &UnitMap::CheckPointSelectEvent4,
    &UnitMap::CheckPointSelectEvent5, &UnitMap::CheckPointSelectEvent6,
    &UnitMap::CheckPointSelectEvent7, &UnitMap::CheckPointSelectEvent8};

int column(int i) {
    return i % UnitMap::kColumns;
}

// Takes the index within the whole volume. The remainder by 2 restarts the rows on each page: unit
// 5 gives 5 / 4 = 1, the lower row, and unit 9 gives 9 / 4 = 2, the upper row of the second page.
bool upperRow(int i) {
    return (i / UnitMap::kColumns) % 2 == 0;
}

// Ignores null, so the callers can pass layout widgets without checking each one.
void show(engine::Node* node, bool visible) {
    if (node) {
        node->setVisible(visible);
    }
}

}  // namespace

UnitMap::UnitMap(UnitMapFamily family) : family_(std::move(family)) {}

const ScreenTable& UnitMap::screenTable() {
    using engine::Button;
    // Built once, on the first call. The layout listed here is the only one, which is why init
    // looks up its widgets with index 0; the names must match in both places.
    static const ScreenTable table(
        "UnitMap",
        {{"CheckPoint.json",
          1,
          {requiredAs<Button>("return_home_button"), requiredAs<Button>("upbook_button"),
           "upbook_select_Image", requiredAs<Button>("downbook_button"), "downbook_select_image",
           requiredAs<engine::PageView>("pageview_checkpoint")}}});
    return table;
}

// Stops with false before wiring a button or starting a timer of this class if the screen or its
// layout fails to load. data_ is set first because the steps below and the later callbacks read
// it.
bool UnitMap::init() {
    data_ = GetSQLData();
    const bool opened =
        MapScreen::open(*this, [this](engine::Widget* sender, engine::TouchEventType type) {
            offMessageBoxButtonEvent(sender, type);
        });
    if (!opened || !screens_.load(screenTable(), *this)) {
        return false;
    }
    returnButton_ = screens_.get<engine::Button>(0, "return_home_button");
    upBookButton_ = screens_.get<engine::Button>(0, "upbook_button");
    upBookSelectImage_ = screens_.get(0, "upbook_select_Image");
    downBookButton_ = screens_.get<engine::Button>(0, "downbook_button");
    downBookSelectImage_ = screens_.get(0, "downbook_select_image");
    pageView_ = screens_.get<engine::PageView>(0, "pageview_checkpoint");
    if (returnButton_) {
        // An empty image name keeps the picture that came with the layout; otherwise one picture
        // serves both the normal and the pressed state.
        if (!family_.returnButtonImage.empty()) {
            returnButton_->loadTextures(family_.returnButtonImage, family_.returnButtonImage, "");
        }
        returnButton_->addTouchEventListener(
            [this](engine::Widget* sender, engine::TouchEventType type) {
                ReturnHomeButtonEvent(sender, type);
            });
    }
    if (upBookButton_) {
        upBookButton_->addTouchEventListener(
            [this](engine::Widget* sender, engine::TouchEventType type) {
                UpBookButtonEvent(sender, type);
            });
    }
    if (downBookButton_) {
        downBookButton_->addTouchEventListener(
            [this](engine::Widget* sender, engine::TouchEventType type) {
                DownBookButtonEvent(sender, type);
            });
    }
    if (pageView_) {
        pageView_->addEventListener(
            [this](engine::PageView* sender, int type) { pageViewEvent(sender, type); });
    }

    overlay_ = MapScreen::addVeil(*this, false);

    shownUp_ = data_->isUpBook;
    ShowLoading(kLoadingTextGbk);
    // The unit buttons do not exist until this fires, so the GrowTouchTargets call at the end of
    // init cannot reach them; addUnit gives them a touch area of their own.
    scheduleOnce([this](float dt) { UpdateData(dt); }, kFirstLoadDelay, kUpdateDataKey);

    MapScreen::playMusic();

    schedule([this](float dt) { UpdateTimingTime(dt); }, 1.0f, kTimingKey);
    CreateKeyReturnt();
    // The return button and the volume tabs are drawn smaller than a finger on the phone.
    GrowTouchTargets(this);
    return true;
}

void UnitMap::CreateKeyReturnt() {
    engine::KeyboardListener keys;
    keys.onKeyReleased = [this](int keyCode) { LoadKeyReturnEvent(keyCode); };
    engine::Director::instance().getEventDispatcher().addKeyboardListener(this, keys);
}

// Reads shownUp_ when it fires, not when it was scheduled, so after several quick tab taps the
// last one decides which volume is built. The veil and the loading text go only once the pages are
// in place.
void UnitMap::UpdateData(float /*dt*/) {
    UpdateUpDownBooK(shownUp_);
    CloseLoading();
    show(overlay_, false);
}

void UnitMap::UpdateTimingTime(float dt) {
    OffPromptTime(dt);
}

// Rebuilds the map for one volume. setUpDownData comes first, ahead of the reads of data_ below.
// The shown volume's tab appears as its selected image and the other one as a button, so only the
// other volume can be tapped.
void UnitMap::UpdateUpDownBooK(bool up) {
    data_->setUpDownData(up);
    show(upBookSelectImage_, up);
    show(downBookButton_, up);
    show(downBookSelectImage_, !up);
    show(upBookButton_, !up);

    // A negative count becomes 0, which gives no pages and skips the loop below. unitCount_ keeps
    // the full number even when fewer units are shown.
    unitCount_ = std::max(0, up ? data_->upUnitCount : data_->downUnitCount);
    // Pages start only at units 0, 8, ..., 40: a unit after the 48th would land on top of
    // one of the sixth page and open that one, so the map stops at 48.
    const int shownUnits = std::min(unitCount_, kMaxPages * kUnitsPerPage);
    // Rounds up, so a partly filled last page counts: 17 units give (17 + 7) / 8 = 3 pages, 16
    // give 23 / 8 = 2.
    pageCount_ = (shownUnits + kUnitsPerPage - 1) / kUnitsPerPage;

    if (pageView_) {
        pageView_->removeAllPages();
        const engine::Size pageSize = engine::Director::instance().getVisibleSize();
        // Carried from one pass to the next so that eight units share a page. Unit 0 meets the
        // page condition, so the pointer is set before addUnit first uses it.
        std::shared_ptr<engine::Layout> page;
        for (int i = 0; i < shownUnits; ++i) {
            if (i % kUnitsPerPage == 0) {
                page = engine::Layout::create();
                page->setContentSize(pageSize);
                pageView_->addPage(page);
            }
            addUnit(*page, i);
        }
    }

    CratePageViewPointImage(pageCount_);
    if (!pageView_) {
        return;
    }
    // The dots must have been rebuilt for the new page count before one of them is selected.
    SetPageViewPointImage(static_cast<int>(pageView_->getCurrentPageIndex()));
    const int stored = data_->getBookPageViewPos(pageKey(up));
    // A negative stored page is raised to 0 before the cast, since as an unsigned number it would
    // become a huge index.
    pageView_->scrollToPage(static_cast<std::size_t>(std::max(0, stored)));
}

// Adds the card, its label, an optional theme and the word count to the page. The position methods
// all write into the same fx and fy, so each must be called right before the setPosition that uses
// its result.
void UnitMap::addUnit(engine::Layout& page, int i) {
    const engine::Size size = page.getContentSize();
    const engine::Vec2 origin = engine::Director::instance().getVisibleOrigin();
    // The factors multiply the centre, not the full size: with a visible width of 1000 and origin
    // 0, cx is 500, and the cards' factors 0.33, 0.78, 1.23 and 1.68 give x = 165, 390, 615 and
    // 840.
    const float cx = size.width * 0.5f + origin.x;
    const float cy = size.height * 0.5f + origin.y;
    const std::string number = std::to_string(i + 1);
    float fx = 0;
    float fy = 0;

    auto button = engine::Button::create(kUnitImage, kUnitPressedImage);
    button->setName("unit_button_" + number);
    UnitPoint(i, fx, fy);
    button->setPosition(cx * fx, cy * fy);
    const SelectHandler handler = kSelectHandlers[i % kUnitsPerPage];
    button->addTouchEventListener(
        [this, handler](engine::Widget* sender, engine::TouchEventType type) {
            (this->*handler)(sender, type);
        });
    const bool pad = data_->deviceClass == E_Display_Pad;
    button->setTouchArea(pad ? kPadCardArea : kPhoneCardArea);
    addStars(*button, i, pad);
    page.addChild(button, kUnitButtonZOrder);

    // The heavy face of every other caption, not the thin Latin one.
    auto label = engine::Text::create(unitLabelText(i), kTitleFont, pad ? 58.0f : 48.0f);
    label->setName("unit_label_" + number);
    label->setTextAreaSize(kLabelBox);
    label->setTextHorizontalAlignment(engine::TextHAlignment::Center);
    label->setTextVerticalAlignment(engine::TextVAlignment::Center);
    label->setTextColor(kUnitLabelColour);
    UnitNumPoint(i, fx, fy);
    label->setPosition(cx * fx, cy * fy);
    page.addChild(label, kUnitLabelZOrder);

    const std::string title = data_->getUnitTitle(shownUp_, i);
    // A unit without a title gets no text node at all, so a lookup of its "unit_title_" name finds
    // nothing.
    if (!title.empty()) {
        auto theme = engine::Text::create(title, kTitleFont, pad ? 40.0f : 30.0f);
        theme->setName("unit_title_" + number);
        theme->setTextAreaSize(pad ? kPadTitleBox : kPhoneTitleBox);
        theme->setTextHorizontalAlignment(engine::TextHAlignment::Center);
        theme->setTextVerticalAlignment(engine::TextVAlignment::Center);
        theme->setTextColor(kTitleColour);
        // Fetched again because UnitNumPoint has overwritten the factors. The drop is subtracted
        // before multiplying by cy: an upper card on the pad has its theme at 1.32 - 0.078 = 1.242
        // half heights.
        UnitPoint(i, fx, fy);
        theme->setPosition(cx * fx, cy * (fy - (pad ? kPadTitleDrop : kPhoneTitleDrop)));
        page.addChild(theme, kUnitLabelZOrder);
    }

    const int words = shownUp_ ? data_->getBookUpUnitWordNum(i) : data_->getBookDownUnitWordNum(i);
    // "12词": a bare number on the badge says nothing to a child.
    auto count =
        engine::Text::create(std::to_string(words) + "词", kTitleFont, pad ? 30.0f : 22.0f);
    count->setName("unit_word_num_" + number);
    count->setTextAreaSize(kLabelBox);
    count->setTextHorizontalAlignment(engine::TextHAlignment::Center);
    count->setTextVerticalAlignment(engine::TextVAlignment::Center);
    count->setTextColor(kWordNumColour);
    WordNumPoint(i, fx, fy);
    count->setPosition(cx * fx, cy * fy);
    page.addChild(count, kUnitLabelZOrder);
}

// Stars the child has earned are gold, the others grey: left to right, one from 60 in
// the unit's best word test, two from 80, three for 100.
void UnitMap::addStars(engine::Button& card, int unitIndex, bool pad) {
    // Read anew on each build of the pages, so a better test result shows once the map is built
    // again.
    const int earned = FamilySettings().unitStars(data_->bookKey, shownUp_, unitIndex);
    const engine::Size size = card.getContentSize();
    const float gap = pad ? kPadStarGap : kPhoneStarGap;
    const float y = size.height - (pad ? kPadStarBelowTop : kPhoneStarBelowTop);
    for (int k = 0; k < 3; ++k) {
        auto star = engine::ImageView::create(k < earned ? kStarOnImage : kStarOffImage);
        star->setName("unit_star_" + std::to_string(unitIndex + 1) + "_" + std::to_string(k + 1));
        // k - 1 runs through -1, 0 and 1, which puts the middle star on the card's centre line and
        // the others one gap to either side. As children of the card, the stars move with it.
        star->setPosition(size.width * 0.5f + static_cast<float>(k - 1) * gap, y);
        star->setScale(k == 1 ? kMiddleStarScale : kSideStarScale);
        card.addChild(star, 1);
    }
}

std::string UnitMap::unitLabelText(int unitIndex) {
    char text[32];
    // The switch is at index 9 because the printed number is one higher: index 8 gives "UNIT:09",
    // index 9 gives "UNIT:10".
    if (unitIndex < 9) {
        std::snprintf(text, sizeof text, "UNIT:0%d", unitIndex + 1);
    } else {
        std::snprintf(text, sizeof text, "UNIT:%d", unitIndex + 1);
    }
    return text;
}

void UnitMap::UnitPoint(int i, float& fx, float& fy) const {
    fx = 0.33f + 0.45f * static_cast<float>(column(i));
    fy = upperRow(i) ? 1.32f : 0.63f;
}

void UnitMap::UnitNumPoint(int i, float& fx, float& fy) const {
    // Centred on its card, as the plaque under it.
    fx = 0.33f + 0.45f * static_cast<float>(column(i));
    fy = upperRow(i) ? 1.4f : 0.71f;
}

// The badge sits right of the card's middle by 0.49 - 0.33 = 0.16 half widths. Its height depends
// on the device: on the phone it is 0.295 below the card's middle in both rows (1.32 - 1.025 and
// 0.63 - 0.335). Moving the cards in UnitPoint means moving these values too.
void UnitMap::WordNumPoint(int i, float& fx, float& fy) const {
    const bool pad = data_->deviceClass == E_Display_Pad;
    fx = 0.49f + 0.45f * static_cast<float>(column(i));
    if (upperRow(i)) {
        fy = pad ? 1.087f : 1.025f;
    } else {
        fy = pad ? 0.4f : 0.335f;
    }
}

void UnitMap::CratePageViewPointImage(int pages) {
    points_.rebuild(*this, pages);
}

void UnitMap::SetPageViewPointImage(int page) {
    points_.select(page);
}

// The family name keeps the maps' remembered pages apart, and the prefix does so for the two
// volumes. Changing either text loses the pages already stored under it.
std::string UnitMap::pageKey(bool up) const {
    return (up ? "up-" : "down-") + family_.name;
}

void UnitMap::pageViewEvent(engine::PageView* sender, int type) {
    if (type != static_cast<int>(engine::PageViewEventType::Turning) || !sender) {
        return;
    }
    const int page = static_cast<int>(sender->getCurrentPageIndex());
    SetPageViewPointImage(page);
    // The key follows data_ and not shownUp_, which after a tab tap already names the new volume
    // while setUpDownData has yet to run.
    data_->setBookPageViewPos(page, pageKey(data_->isUpBook));
}

void UnitMap::UpBookButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    switchVolume(true);
}

void UnitMap::DownBookButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    switchVolume(false);
}

// The old pages go at once, so none of their unit buttons can be tapped during the wait, while
// data_ still stands at the previous volume.
void UnitMap::switchVolume(bool up) {
    shownUp_ = up;
    show(overlay_, true);
    if (pageView_) {
        pageView_->removeAllPages();
    }
    ShowLoading(kLoadingTextGbk);
    scheduleOnce([this](float dt) { UpdateData(dt); }, kSwitchLoadDelay, kUpdateDataKey);
}

void UnitMap::CheckPointSelectEvent1(engine::Widget*, engine::TouchEventType type) {
    CheckPointSelect(1, type);
}
void UnitMap::CheckPointSelectEvent2(engine::Widget*, engine::TouchEventType type) {
    CheckPointSelect(2, type);
}
void UnitMap::CheckPointSelectEvent3(engine::Widget*, engine::TouchEventType type) {
    CheckPointSelect(3, type);
}
void UnitMap::CheckPointSelectEvent4(engine::Widget*, engine::TouchEventType type) {
    CheckPointSelect(4, type);
}
void UnitMap::CheckPointSelectEvent5(engine::Widget*, engine::TouchEventType type) {
    CheckPointSelect(5, type);
}
void UnitMap::CheckPointSelectEvent6(engine::Widget*, engine::TouchEventType type) {
    CheckPointSelect(6, type);
}
void UnitMap::CheckPointSelectEvent7(engine::Widget*, engine::TouchEventType type) {
    CheckPointSelect(7, type);
}
void UnitMap::CheckPointSelectEvent8(engine::Widget*, engine::TouchEventType type) {
    CheckPointSelect(8, type);
}

// k is the card's place on its page, from 1 to 8. With page 2 showing, k = 3 opens unit index 2 *
// 8 + 2 = 18, labelled "UNIT:19". Without a page view the page counts as 0.
void UnitMap::CheckPointSelect(int k, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    const int page = pageView_ ? static_cast<int>(pageView_->getCurrentPageIndex()) : 0;
    // The unit is made current before the factory below builds its scene, so the scene can already
    // read it while it is being set up.
    data_->OpenUnitXue(page * kUnitsPerPage + (k - 1));
    if (!family_.unitScene) {
        return;
    }
    auto scene = family_.unitScene();
    if (!scene) {
        return;
    }
    auto& director = engine::Director::instance();
    // Push leaves the map on the stack under the new scene, to be returned to by popping; the
    // other way gives up the map, and going back needs a new one.
    if (family_.unitOpening == UnitMapFamily::Opening::Push) {
        director.pushScene(std::move(scene));
    } else {
        director.replaceScene(std::move(scene));
    }
}

void UnitMap::ReturnHomeButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    leave();
}

void UnitMap::LoadKeyReturnEvent(int keyCode) {
    // The order of the test matters: CloseTopmostPanel runs only for the back key. When it reports
    // a closed panel the key press is used up, and it takes another one to leave the map.
    if (keyCode != engine::KeyCode::Back || CloseTopmostPanel()) {
        return;
    }
    leave();
}

// The target scene is created before the stack is touched, so with no factory or a null scene the
// map simply stays. With returnReplacesStack the stack is first cut down to its root, which the
// new scene then replaces; otherwise only the running scene is replaced.
void UnitMap::leave() {
    if (!family_.returnScene) {
        return;
    }
    if (auto scene = family_.returnScene()) {
        auto& director = engine::Director::instance();
        if (family_.returnReplacesStack) {
            director.popToRootScene();
        }
        director.replaceScene(std::move(scene));
    }
}

void UnitMap::offMessageBoxButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    AllCloseMessageBox();
}
