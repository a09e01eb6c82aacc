/*
 * Lists the exam papers of one half of a book, six to a page, and opens the tapped one in a
 * NewTestPaperScene pushed on top. Each load starts in UpdateUpDownBooK, which init, a tab tap and
 * a return from a paper all call. It takes the list from a bundled JSON file for some editions and
 * otherwise from the service, and both sources feed ParsingTestPaperList, which rebuilds the
 * pages, the dots and the remembered page. A veil and a loading notice stay up from the start of a
 * load until finishLoading. The buttons know only their row, so a tap is resolved against the page
 * shown and the list held in papers_.
 */
#include "scenes/exam/TestPaperCheckPointScene.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "common/DisplayClass.h"
#include "common/TextUtil.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Events.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Label.h"
#include "engine/io/AudioPlayer.h"
#include "engine/io/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "net/ServiceMessages.h"
#include "net/ServiceRequest.h"
#include "scenes/ClickOnRelease.h"
#include "scenes/SceneHolding.h"
#include "scenes/TouchTargets.h"
#include "scenes/exam/NewTestPaperScene.h"
#include "scenes/exam/TestPaperListText.h"
#include "scenes/home/LoginScene.h"
#include "scenes/learn/MapScreen.h"

namespace {

// The unit map's layout: the same tabs, page view and return button.
constexpr char kLayoutFile[] = "CheckPoint.json";
constexpr char kTitleImage[] = "testpaper_title.png";
constexpr char kStarOn[] = "star_true.png";
constexpr char kStarOff[] = "star_false.png";
constexpr char kFont[] = "MSYH.ttf";
constexpr char kUpList[] = "testpaperlist_up.json";
constexpr char kDownList[] = "testpaperlist_down.json";
constexpr char kKeyName[] = "TestPaperCheckPointScene";
// "加载数据..."
constexpr char kLoadingTextGbk[] = "\xBC\xD3\xD4\xD8\xCA\xFD\xBE\xDD...";
// "数据异常处理，请稍后重试！"
constexpr char kBadIndexGbk[] =
    "\xCA\xFD\xBE\xDD\xD2\xEC\xB3\xA3\xB4\xA6\xC0\xED\xA3\xAC\xC7\xEB\xC9\xD4\xBA\xF3\xD6\xD8"
    "\xCA\xD4\xA3\xA1";
constexpr const char* kLocalEditions[] = {"新概念英语青少版", "北师大版(三年级起)"};

constexpr engine::Color4B kBlack{0, 0, 0, 255};
constexpr engine::Color3B kCaptionColour{74, 36, 16};

constexpr int kLayoutZOrder = 1;
constexpr int kPaperZOrder = 1;
constexpr int kPointZOrder = 5;
constexpr float kFirstLoadDelay = 1;
constexpr char kUpdateDataKey[] = "TestPaperCheckPointScene::UpdateData";

// Rows of paper buttons. On a phone the rows stand 130 units apart from a higher first row,
// so each button can be the 128 units a child's finger needs.
struct Rows {
    float topFactor;  // of the page's centre height
    float gap;
    float starFactor;  // of the page's centre width
    float captionWidth;
    float fontSize;
};
constexpr Rows kPadRows{1.45f, 170, 1.82f, 1600, 42};
constexpr Rows kPhoneRows{1.593f, 130, 1.78f, 1400, 32};

using SelectHandler = void (TestPaperCheckPointScene::*)(engine::Widget*, engine::TouchEventType);
// Entry r passes r + 1 to CheckPointSelect. addPaper picks the entry by row, so the order here
// must follow the rows from top to bottom.
constexpr SelectHandler kSelectHandlers[TestPaperCheckPointScene::kPapersPerPage] = {
    &TestPaperCheckPointScene::CheckPointSelectEvent1,
    &TestPaperCheckPointScene::CheckPointSelectEvent2,
    &TestPaperCheckPointScene::CheckPointSelectEvent3,
    &TestPaperCheckPointScene::CheckPointSelectEvent4,
    &TestPaperCheckPointScene::CheckPointSelectEvent5,
    &TestPaperCheckPointScene::CheckPointSelectEvent6};

bool isEnded(engine::TouchEventType type) {
    return type == engine::TouchEventType::Ended;
}

void show(engine::Node* node, bool visible) {
    if (node) {
        node->setVisible(visible);
    }
}

// The byte length of the GBK character that starts with `lead`.
std::size_t gbkCharLength(unsigned char lead) {
    // Bytes 0x81 to 0xFE open a two-byte character; any other byte, ASCII included, counts as one.
    // The result is never 0, so the scan in GradeName always moves on.
    return lead >= 0x81 && lead <= 0xFE ? 2 : 1;
}

}  // namespace

std::shared_ptr<engine::Scene> TestPaperCheckPointScene::createScene() {
    return sceneHolding(create());
}

std::shared_ptr<TestPaperCheckPointScene> TestPaperCheckPointScene::create() {
    return engine::makeNode<TestPaperCheckPointScene>();
}

// Built once, on the first call. The entries made with requiredAs also fix the widget type, which
// is why init can use those pointers without checking them once the load has succeeded.
const ScreenTable& TestPaperCheckPointScene::screenTable() {
    static const ScreenTable table(
        "TestPaperCheckPointScene",
        {{kLayoutFile,
          kLayoutZOrder,
          {requiredAs<engine::Button>("return_home_button"),
           requiredAs<engine::Button>("upbook_button"), "upbook_select_Image",
           requiredAs<engine::Button>("downbook_button"), "downbook_select_image",
           requiredAs<engine::PageView>("pageview_checkpoint")}}});
    return table;
}

// The order matters: the loading notice, the message boxes, the widgets, the request and the veil
// must all exist before UpdateUpDownBooK, because that call uses the widgets and starts the first
// load. A failure in the background, the boxes or the layout ends init with false.
bool TestPaperCheckPointScene::init() {
    if (!MapScreen::fill(*this)) {
        return false;
    }
    data_ = GetSQLData();

    CreateLoading(this);
    LoadMessageBox(this, [this](engine::Widget* sender, engine::TouchEventType type) {
        OffMessageBoxEvent(sender, type);
    });

    if (!messageBoxesComplete() || !screens_.load(screenTable(), *this)) {
        return false;
    }
    auto* returnButton = screens_.get<engine::Button>(0, "return_home_button");
    upBookButton_ = screens_.get<engine::Button>(0, "upbook_button");
    upBookSelectImage_ = screens_.get(0, "upbook_select_Image");
    downBookButton_ = screens_.get<engine::Button>(0, "downbook_button");
    downBookSelectImage_ = screens_.get(0, "downbook_select_image");
    pageView_ = screens_.get<engine::PageView>(0, "pageview_checkpoint");
    // The map's title ribbon says "choose a unit"; this list has its own.
    if (auto* title = screens_.get<engine::ImageView>(0, "checkpoint_title_image")) {
        // screenTable does not list this image, so a layout without it still loads and simply
        // shows no ribbon.
        title->loadTexture(kTitleImage);
    }
    returnButton->addTouchEventListener(
        [this](engine::Widget* sender, engine::TouchEventType type) {
            ReturnHomeButtonEvent(sender, type);
        });
    upBookButton_->addTouchEventListener(
        [this](engine::Widget* sender, engine::TouchEventType type) {
            UpBookButtonEvent(sender, type);
        });
    downBookButton_->addTouchEventListener(
        [this](engine::Widget* sender, engine::TouchEventType type) {
            DownBookButtonEvent(sender, type);
        });
    pageView_->addEventListener(
        [this](engine::PageView* sender, int type) { pageViewEvent(sender, type); });

    // shared_from_this needs the scene to be owned by a shared_ptr already, so init cannot run on
    // a scene built on the stack or with a bare new.
    listRequest_ = std::make_unique<ServiceRequest>(
        RequestKind::GetTestList,
        [this](const ServiceAnswer& answer) { onHttpRequestGetTestPaperList(answer); },
        shared_from_this(), data_);

    // The veil takes the touches while the list loads.
    overlay_ = MapScreen::addVeil(*this, true);

    // Opens on the half the shared data currently has selected.
    UpdateUpDownBooK(data_->isUpBook);

    MapScreen::playMusic();
    engine::KeyboardListener keys;
    keys.onKeyReleased = [this](int keyCode) { LoadKeyReturnEvent(keyCode); };
    engine::Director::instance().getEventDispatcher().addKeyboardListener(this, keys);
    // The return button and the volume tabs are drawn smaller than a finger on the phone.
    GrowTouchTargets(this);
    return true;
}

// The first entry does nothing more, because init has already started a load. Later entries, such
// as the return from a pushed paper, load the same half again, so the stars are drawn from a
// freshly fetched list.
void TestPaperCheckPointScene::onEnter() {
    engine::LayerColor::onEnter();
    if (entered_++ > 0) {
        UpdateUpDownBooK(shownUp_);
    }
}

// The edition's name may stand anywhere in the series title, so a title with a volume number added
// after the name still matches.
bool TestPaperCheckPointScene::HasLocalList(const std::string& edition) {
    return std::any_of(std::begin(kLocalEditions), std::end(kLocalEditions),
                       [&edition](const char* e) { return edition.find(e) != std::string::npos; });
}

// Cuts the book half off a title to get the grade the service is asked for: "三年级上册" with up true
// is 10 GBK bytes with characters starting at 0, 2, 4, 6 and 8, so it is cut to 6 bytes, "三年级". A
// title without the matching half comes back unchanged. The cut always takes the last two
// characters, wherever the half was found.
std::string TestPaperCheckPointScene::GradeName(const std::string& title, bool up) {
    std::string gbk = utf82gbk(title);
    if (gbk.find(utf82gbk(up ? "上册" : "下册")) == std::string::npos) {
        return title;
    }
    // The last two characters go, whole characters of the GBK text.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < gbk.size();
         i += gbkCharLength(static_cast<unsigned char>(gbk[i]))) {
        starts.push_back(i);
    }
    // starts[size - 2] is the offset of the second character from the end, so resizing to it drops
    // exactly two characters and never splits a two-byte one.
    gbk.resize(starts.size() < 2 ? 0 : starts[starts.size() - 2]);
    return gbk2utf8(gbk);
}

// Cycles through four pictures by the paper's 0-based index: 0 gives 4, 1 gives 1, 2 gives 2, 3
// gives 3, and 4 gives 4 again.
std::string TestPaperCheckPointScene::ButtonImage(int i, bool pressed) {
    const int n = i % 4 == 0 ? 4 : i % 4;
    return "TestPaper_select_" + std::to_string(n) + (pressed ? "_1" : "") + ".png";
}

// The prefix keeps a separate remembered page for each half, for example
// "up-TestPaperCheckPointScene".
std::string TestPaperCheckPointScene::pageKey(bool up) {
    return std::string(up ? "up-" : "down-") + kKeyName;
}

// Empties the page view at once, then starts the load; the new pages appear later, from UpdateData
// or from the service's answer. setUpDownData has to come before the titles and the series are
// read from data_ below.
void TestPaperCheckPointScene::UpdateUpDownBooK(bool up) {
    shownUp_ = up;
    pageView_->removeAllPages();
    data_->setUpDownData(up);
    ShowLoading(kLoadingTextGbk);
    show(overlay_, true);
    // Each tab shows either its selected picture or its button. The half on display therefore has
    // no visible button, and only the other half can be chosen.
    show(upBookSelectImage_, up);
    show(downBookButton_, up);
    show(downBookSelectImage_, !up);
    show(upBookButton_, !up);

    if (HasLocalList(data_->seriesTitle)) {
        auto& files = engine::FileUtils::instance();
        const std::string path = files.fullPathForFilename(up ? kUpList : kDownList);
        // A file that is missing or cannot be read becomes empty text and still goes through
        // UpdateData, so the loading notice is closed in that case too.
        listText_ = path.empty() ? std::string() : files.readFile(path).value_or(std::string());
        // The text is read now but parsed a second later; listText_ holds it in between.
        scheduleOnce([this](float dt) { UpdateData(dt); }, kFirstLoadDelay, kUpdateDataKey);
        return;
    }
    RequestValues values;
    values.userName = data_->userName;
    values.edition = data_->seriesTitle;
    values.grade = GradeName(up ? data_->upTitle : data_->downTitle, up);
    values.book = up ? "上册" : "下册";
    listRequest_->send(values);
}

// finishLoading comes last, so the veil keeps taking touches until the new buttons are in place.
void TestPaperCheckPointScene::UpdateData(float /*dt*/) {
    ParsingTestPaperList(listText_);
    listText_.clear();
    finishLoading();
}

void TestPaperCheckPointScene::finishLoading() {
    CloseLoading();
    show(overlay_, false);
}

void TestPaperCheckPointScene::onHttpRequestGetTestPaperList(const ServiceAnswer& answer) {
    if (answer.outcome == ServiceOutcome::TransferFailed) {
        finishLoading();
        // Message boxes are given GBK text in this scene, so the UTF-8 message is converted first.
        // Loading is finished before the box opens, so the notice and the veil are not left up
        // with it.
        ShowMessageBox(utf82gbk(service_messages::kNetworkUnavailable), kBlack);
        return;
    }
    // The body is not checked for an error code: an answer without items is an empty list.
    if (!answer.body.empty()) {
        ParsingTestPaperList(answer.body);
    }
    finishLoading();
}

void TestPaperCheckPointScene::ParsingTestPaperList(const std::string& text) {
    papers_ = TestPaperListText::Parse(text);
    // Division rounded up: 13 papers give (13 + 5) / 6 = 3 pages, 12 give 2, and an empty list
    // gives 0.
    pageCount_ = static_cast<int>((papers_.size() + kPapersPerPage - 1) / kPapersPerPage);
    pageView_->removeAllPages();
    const engine::Size pageSize = engine::Director::instance().getVisibleSize();
    std::shared_ptr<engine::Layout> page;
    for (int i = 0; i < static_cast<int>(papers_.size()); ++i) {
        // Papers after the 36th land on the sixth page over those before them.
        if (i % kPapersPerPage == 0 && i / kPapersPerPage < kMaxPages) {
            page = engine::Layout::create();
            page->setContentSize(pageSize);
            pageView_->addPage(page);
        }
        // Index 0 always opens a page, so page is never null here.
        addPaper(*page, i);
    }
    CratePageViewPointImage(pageCount_);
    SetPageViewPointImage(static_cast<int>(pageView_->getCurrentPageIndex()));
    const int stored = data_->getBookPageViewPos(pageKey(shownUp_));
    // The stored page may come from a longer list or be negative, so it is used only when it lies
    // within the current count. With no papers the test always fails and nothing scrolls.
    if (stored >= 0 && stored < pageCount_) {
        pageView_->scrollToPage(static_cast<std::size_t>(stored));
    }
}

void TestPaperCheckPointScene::addPaper(engine::Layout& page, int i) {
    const TestPaperData& paper = papers_[static_cast<std::size_t>(i)];
    const bool pad = data_->deviceClass == E_Display_Pad;
    const Rows& rows = pad ? kPadRows : kPhoneRows;
    const engine::Size size = page.getContentSize();
    const engine::Vec2 origin = engine::Director::instance().getVisibleOrigin();
    // Rows are measured down from the page's centre height times topFactor. On a phone page 1000
    // high with origin 0, the first row stands at 500 * 1.593 = 796.5, the second at 666.5 and the
    // sixth at 146.5.
    const float top = (size.height * 0.5f + origin.y) * rows.topFactor;
    const float centre = size.width * 0.5f + origin.x;
    const int r = i % kPapersPerPage;
    const float y = top - rows.gap * static_cast<float>(r);

    auto button = engine::Button::create(ButtonImage(i, false), ButtonImage(i, true));
    button->setName("paper_button_" + std::to_string(i + 1));
    button->setTitleFontName(kFont);
    button->setTitleFontSize(rows.fontSize);
    button->setTitleColor(kCaptionColour);
    button->setTitleText(paper.name);
    if (engine::Label* caption = button->getTitleRenderer()) {
        // A box of fixed width lets left-aligned captions start at the same x whatever their
        // length.
        caption->setDimensions(rows.captionWidth, 50);
        caption->setAlignment(engine::TextHAlignment::Left, engine::TextVAlignment::Center);
    }
    button->setPosition(centre, y);
    // The handler is picked by row alone; the page is looked up only at the tap, in
    // CheckPointSelect.
    const SelectHandler handler = kSelectHandlers[r];
    button->addTouchEventListener(
        [this, handler](engine::Widget* sender, engine::TouchEventType type) {
            (this->*handler)(sender, type);
        });
    page.addChild(button, kPaperZOrder);

    auto star = engine::ImageView::create(paper.star != 0 ? kStarOn : kStarOff);
    star->setName("paper_star_" + std::to_string(i + 1));
    // The factor is applied to the centre, not to the width: on a phone page 2000 wide with origin
    // 0 the star stands at 1000 * 1.78 = 1780.
    star->setPosition(centre * rows.starFactor, y);
    page.addChild(star, kPaperZOrder);
}

void TestPaperCheckPointScene::CratePageViewPointImage(int pages) {
    dots_.rebuild(*this, pages, kPointZOrder);
}

void TestPaperCheckPointScene::SetPageViewPointImage(int page) {
    dots_.select(page);
}

// Saves the page at each turn, so ParsingTestPaperList can scroll back to it after a reload.
void TestPaperCheckPointScene::pageViewEvent(engine::PageView* sender, int type) {
    if (type != static_cast<int>(engine::PageViewEventType::Turning) || !sender) {
        return;
    }
    const int page = static_cast<int>(sender->getCurrentPageIndex());
    SetPageViewPointImage(page);
    data_->setBookPageViewPos(page, pageKey(data_->isUpBook));
}

void TestPaperCheckPointScene::CheckPointSelectEvent1(engine::Widget*, engine::TouchEventType t) {
    CheckPointSelect(1, t);
}
void TestPaperCheckPointScene::CheckPointSelectEvent2(engine::Widget*, engine::TouchEventType t) {
    CheckPointSelect(2, t);
}
void TestPaperCheckPointScene::CheckPointSelectEvent3(engine::Widget*, engine::TouchEventType t) {
    CheckPointSelect(3, t);
}
void TestPaperCheckPointScene::CheckPointSelectEvent4(engine::Widget*, engine::TouchEventType t) {
    CheckPointSelect(4, t);
}
void TestPaperCheckPointScene::CheckPointSelectEvent5(engine::Widget*, engine::TouchEventType t) {
    CheckPointSelect(5, t);
}
void TestPaperCheckPointScene::CheckPointSelectEvent6(engine::Widget*, engine::TouchEventType t) {
    CheckPointSelect(6, t);
}

void TestPaperCheckPointScene::CheckPointSelect(int k, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    // k counts rows from 1. The third row of the third page gives 2 * 6 + 2 = 14, the fifteenth
    // paper.
    const int index = static_cast<int>(pageView_->getCurrentPageIndex()) * kPapersPerPage + (k - 1);
    // An index past the list gets a message instead of reading beyond the end of papers_.
    if (index >= static_cast<int>(papers_.size())) {
        ShowMessageBox(kBadIndexGbk, kBlack);
        return;
    }
    const TestPaperData& paper = papers_[static_cast<std::size_t>(index)];
    auto layer = NewTestPaperScene::create();
    if (!layer) {
        return;
    }
    // The paper is loaded before its scene is pushed. This list stays beneath it on the stack, and
    // onEnter refreshes it when the paper pops.
    layer->Load(paper.name, paper.id);
    engine::Director::instance().pushScene(sceneHolding(layer));
}

void TestPaperCheckPointScene::UpBookButtonEvent(engine::Widget*, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    UpdateUpDownBooK(true);
}

void TestPaperCheckPointScene::DownBookButtonEvent(engine::Widget*, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    UpdateUpDownBooK(false);
}

void TestPaperCheckPointScene::ReturnHomeButtonEvent(engine::Widget*, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    leave();
}

void TestPaperCheckPointScene::LoadKeyReturnEvent(int keyCode) {
    // An open box takes the first press of the back key; only a press that finds none open leaves
    // the list.
    if (keyCode == engine::KeyCode::Back && !CloseTopmostBox()) {
        leave();
    }
}

void TestPaperCheckPointScene::leave() {
    // Replaces this scene rather than popping it, so a new login scene is built each time.
    engine::Director::instance().replaceScene(LoginScene::createScene());
}

void TestPaperCheckPointScene::OffMessageBoxEvent(engine::Widget*, engine::TouchEventType type) {
    if (!isEnded(type)) {
        return;
    }
    AllCloseMessageBox();
}
