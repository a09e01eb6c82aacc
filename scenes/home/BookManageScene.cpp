/*
 * Shows the textbook editions the service offers as picture buttons on swipeable pages, with a row
 * of dots marking the current page. init sends the list request, onHttpRequestGetBookList turns
 * the answer into records_ and registers the pictures to wait for, and layOut builds the widgets
 * from what is left of records_. A tap is traced back to its edition by arithmetic alone: current
 * page and slot give the index into records_. The order and length of records_ must therefore stay
 * as they were when layOut ran.
 */
#include "scenes/home/BookManageScene.h"

#include <algorithm>

#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/Events.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "net/RequestCatalogue.h"
#include "net/ServiceRequest.h"
#include "scenes/ClickOnRelease.h"
#include "scenes/SceneHolding.h"
#include "scenes/TouchTargets.h"
#include "scenes/home/GradeManageScene.h"
#include "scenes/home/LoginScene.h"

namespace {

constexpr const char* kResendKey = "BookManageScene.resend";

std::shared_ptr<engine::Scene> homeScene() {
    return LoginScene::createScene();
}

}  // namespace

BookManageScene::BookManageScene() : TextbookListPage("BookManageScene", "edition") {}
BookManageScene::~BookManageScene() = default;

std::shared_ptr<engine::Scene> BookManageScene::createScene() {
    return sceneHolding(create());
}

const ScreenTable& BookManageScene::screenTable() {
    static const ScreenTable table(
        "BookManageScene",
        {{"BookManage.json",
          1,
          {"return_home_button", requiredAs<engine::PageView>("pageview_checkpoint")}}});
    return table;
}

std::shared_ptr<BookManageScene> BookManageScene::create() {
    return engine::makeNode<BookManageScene>();
}

bool BookManageScene::init() {
    if (!initPage(screenTable())) {
        return false;
    }
    screens_.get(0, "return_home_button")
        ->addTouchEventListener([this](engine::Widget* sender, engine::TouchEventType type) {
            ReturnHomeButtonEvent(sender, type);
        });
    pageView_ = screens_.get<engine::PageView>(0, "pageview_checkpoint");
    if (pageView_) {
        pageView_->addEventListener(
            [this](engine::PageView* sender, int type) { pageViewEvent(sender, type); });
    }

    // shared_from_this() needs the scene to be owned by a shared_ptr already, so this cannot move
    // to the constructor. It must also come before LoadBookData, which dereferences bookList_.
    bookList_ = std::make_unique<ServiceRequest>(
        RequestKind::EditionList,
        [this](const ServiceAnswer& answer) { onHttpRequestGetBookList(answer); },
        shared_from_this());
    // Emptied before the request goes out, because the answer handler only appends.
    records_.clear();
    waiting_.clear();
    LoadBookData();
    listenForKeysAndPrompts();
    return true;
}

// Also the body of requestList, so it must work when called again: beginListRequest comes first,
// and the same request object is sent once more.
void BookManageScene::LoadBookData() {
    beginListRequest();
    bookList_->send({});
}

// Nothing in the answer is read until acceptListAnswer has agreed to it; the unchecked use of
// answer.json and of GetArray below, which requires a JSON array, rests on that.
void BookManageScene::onHttpRequestGetBookList(const ServiceAnswer& answer) {
    if (!acceptListAnswer(answer, *bookList_, kResendKey)) {
        return;
    }
    const rapidjson::Value& list = *answer.json;
    for (const auto& element : list.GetArray()) {
        const std::string img = JsonText(element, "img");
        const std::string name = JsonText(element, "name");
        // An entry needs both: the picture is what the button shows, and the name is what the
        // grade request is made with.
        if (img.empty() || name.empty()) {
            continue;
        }
        SBookList record;
        // The same local picture name goes into the record, the download and waiting_. It is the
        // key by which hasEntryWith and leaveOutEntryWith find the record again.
        record.picture = getDownloadRes(img);
        record.name = name;
        AddDownload(img, record.picture);
        waiting_.push_back(record.picture);
        records_.push_back(record);
    }
    // Called after the loop, once the whole list is registered, and also when no entry was usable.
    awaitPictures();
}

bool BookManageScene::hasEntryWith(const std::string& picture) const {
    return std::any_of(records_.begin(), records_.end(),
                       [&picture](const SBookList& r) { return r.picture == picture; });
}

// Removes every record that shares the picture, not just the first. Later records move up, so this
// has to happen before layOut hands out slots.
void BookManageScene::leaveOutEntryWith(const std::string& picture) {
    std::erase_if(records_,
                  [&picture](const SBookList& record) { return record.picture == picture; });
}

// A factor of 1 is the centre of the screen and 2 its far edge, with y growing upwards. On a
// phone, item 4 of 6 is in column 1, row 1, which gives fx = 0.43 + 0.55 = 0.98 and fy = 0.74: the
// middle of the lower row.
void BookManageScene::UnitPoint(int index, int count, float& fx, float& fy) {
    if (count <= kOneRow) {
        oneRowPoint(index, count, fx, fy);
        return;
    }
    const int column = index % 3;
    const int row = (index / 3) % 2;
    if (isPhone()) {
        fx = 0.43f + 0.55f * static_cast<float>(column);
        fy = row == 0 ? 1.39f : 0.74f;
    } else {
        fx = 0.33f + 0.65f * static_cast<float>(column);
        fy = row == 0 ? 1.37f : 0.70f;
    }
}

void BookManageScene::layOut() {
    using Handler = void (BookManageScene::*)(engine::Widget*, engine::TouchEventType);
    // Indexed by the slot on the page, so slot 0 gets CheckPointSelectEvent1. The array is sized
    // by kPerPage: raising that without adding handlers would leave null member pointers at the
    // end.
    static constexpr Handler kHandlers[kPerPage] = {
        &BookManageScene::CheckPointSelectEvent1, &BookManageScene::CheckPointSelectEvent2,
        &BookManageScene::CheckPointSelectEvent3, &BookManageScene::CheckPointSelectEvent4,
        &BookManageScene::CheckPointSelectEvent5, &BookManageScene::CheckPointSelectEvent6};

    const int count = static_cast<int>(records_.size());
    // Rounds up: 6 records give 11 / 6 = 1 page, 7 give 12 / 6 = 2, and none give 0.
    pageCount_ = (count + kPerPage - 1) / kPerPage;
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    const engine::Vec2 centre = screenCentre();
    engine::Layout* page = nullptr;
    // The first pass always opens a page, so page is set before anything is added to it.
    for (int i = 0; i < count && pageView_; ++i) {
        // Every sixth edition opens a page, however long the list, so that the pages
        // always match the dots below them.
        if (i % kPerPage == 0) {
            auto fresh = engine::Layout::create();
            fresh->setContentSize(visible);
            // The raw pointer is used after fresh has gone out of scope, so it relies on the page
            // view keeping the layout.
            page = fresh.get();
            pageView_->addPage(fresh);
        }
        const SBookList& record = records_[static_cast<std::size_t>(i)];
        // How many entries share this page, which decides their size and places. With 8 records, i
        // = 7 gives min(6, 8 - 6) = 2, while i = 2 gives min(6, 8) = 6.
        const int onPage = std::min(kPerPage, count - i / kPerPage * kPerPage);
        auto button = engine::Button::create(record.picture, record.picture);
        button->setName("edition_button_" + std::to_string(i));
        button->setScale(entryScale(onPage));
        const Handler handler = kHandlers[i % kPerPage];
        button->addTouchEventListener(
            [this, handler](engine::Widget* sender, engine::TouchEventType type) {
                (this->*handler)(sender, type);
            });
        float fx = 0;
        float fy = 0;
        UnitPoint(i % kPerPage, onPage, fx, fy);
        button->setPosition(centre.x * fx, centre.y * fy);
        // The card copies position and scale from the button, so those must be set first. Its
        // lower z-order puts it behind the picture.
        auto card = engine::ImageView::create("textbook_card.png");
        card->setName("edition_card_" + std::to_string(i));
        card->setPosition(button->getPosition());
        card->setScale(button->getScale());
        page->addChild(card, 0);
        page->addChild(button, 1);
    }
    // With one page there is nothing to swipe to.
    if (auto* hint =
            engine::Widget::findWidgetAs<engine::Text>(screens_.root(0), "bookmanage_hint");
        hint && pageCount_ <= 1) {
        // The text tells the reader to tap a textbook to choose a grade.
        hint->setString("点击教材选择年级");
    }
    // The prompt is placed for the fullest page, so the count is capped at one page.
    placePrompt(std::min(count, static_cast<int>(kPerPage)));
    GrowTouchTargets(this);
    // Rebuilding the dots resets selectedPoint_ to -1, so the call after it does light a dot even
    // if the page has not changed.
    CratePageViewPointImage(pageCount_);
    if (pageView_) {
        SetPageViewPointImage(static_cast<int>(pageView_->getCurrentPageIndex()));
    }
    finishLayOut(records_.empty());
}

void BookManageScene::CratePageViewPointImage(int pages) {
    // pointImages_ holds plain pointers to child nodes. They are taken off the scene first and
    // forgotten right after, since a removed dot may no longer exist.
    for (engine::ImageView* image : pointImages_) {
        image->removeFromParent();
    }
    pointImages_.clear();
    selectedPoint_ = -1;
    if (pages <= 0) {
        return;
    }
    const engine::Vec2 centre = screenCentre();
    const float w = [] {
        auto probe = engine::ImageView::create("CheckPointNoSelect.png");
        return probe->getContentSize().width;
    }();
    const float n = static_cast<float>(pages);
    float x = centre.x - (w * 0.5f * (n - 1) + 10 * (n - 1));
    for (int i = 0; i < pages; ++i) {
        auto dot = engine::ImageView::create("CheckPointNoSelect.png");
        dot->setName("page_point_" + std::to_string(i));
        dot->setPosition(x, centre.y * 0.35f);
        pointImages_.push_back(dot.get());
        addChild(dot, 5);
        // One dot's width plus a gap of 10 to the next.
        x += w + 10;
    }
}

void BookManageScene::SetPageViewPointImage(int page) {
    const int count = static_cast<int>(pointImages_.size());
    // An index at or past the end has no dot to light.
    if (count == 0 || page < 0 || page >= count || page == selectedPoint_) {
        return;
    }
    // Every dot is reloaded, so exactly one ends up lit. The comparison with selectedPoint_ above
    // spares this work when the page is the same.
    for (int i = 0; i < count; ++i) {
        pointImages_[static_cast<std::size_t>(i)]->loadTexture(
            i == page ? "CheckPointSelect.png" : "CheckPointNoSelect.png");
    }
    selectedPoint_ = page;
}

void BookManageScene::pageViewEvent(engine::PageView* sender, int type) {
    if (type != static_cast<int>(engine::PageViewEventType::Turning) || !sender) {
        return;
    }
    SetPageViewPointImage(static_cast<int>(sender->getCurrentPageIndex()));
}

// k counts from 1. On page 1 (the second), k = 3 gives 1 * 6 + 2 = 8, the ninth edition. The range
// test covers a slot the last page does not fill.
void BookManageScene::selectEdition(int k) {
    if (!pageView_) {
        return;
    }
    const int index = static_cast<int>(pageView_->getCurrentPageIndex()) * kPerPage + (k - 1);
    if (index < 0 || index >= static_cast<int>(records_.size())) {
        return;
    }
    auto grades = GradeManageScene::create();
    if (!grades) {
        return;
    }
    // create has run init by now, which makes the request object this call sends with.
    grades->LoadHttpGradeListData(records_[static_cast<std::size_t>(index)].name);
    auto scene = engine::Scene::create();
    scene->addChild(grades);
    // Pushed, not replaced: this list stays below, and GradeManageScene::goBack returns to it by
    // popping.
    engine::Director::instance().pushScene(scene);
}

void BookManageScene::CheckPointSelectEvent1(engine::Widget* /*sender*/,
                                             engine::TouchEventType type) {
    if (clickOnRelease(type)) {
        selectEdition(1);
    }
}

void BookManageScene::CheckPointSelectEvent2(engine::Widget* /*sender*/,
                                             engine::TouchEventType type) {
    if (clickOnRelease(type)) {
        selectEdition(2);
    }
}

void BookManageScene::CheckPointSelectEvent3(engine::Widget* /*sender*/,
                                             engine::TouchEventType type) {
    if (clickOnRelease(type)) {
        selectEdition(3);
    }
}

void BookManageScene::CheckPointSelectEvent4(engine::Widget* /*sender*/,
                                             engine::TouchEventType type) {
    if (clickOnRelease(type)) {
        selectEdition(4);
    }
}

void BookManageScene::CheckPointSelectEvent5(engine::Widget* /*sender*/,
                                             engine::TouchEventType type) {
    if (clickOnRelease(type)) {
        selectEdition(5);
    }
}

void BookManageScene::CheckPointSelectEvent6(engine::Widget* /*sender*/,
                                             engine::TouchEventType type) {
    if (clickOnRelease(type)) {
        selectEdition(6);
    }
}

void BookManageScene::ReturnHomeButtonEvent(engine::Widget* /*sender*/,
                                            engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    engine::Director::instance().replaceScene(homeScene());
}

void BookManageScene::LoadKeyReturnEvent(int keyCode) {
    if (keyCode != engine::KeyCode::Back) {
        return;
    }
    // A key press does not pass through clickOnRelease, so the sound is played here. One press
    // either closes a box or leaves the page, not both.
    GetSQLData()->PlayButtonDownSound1();
    if (CloseTopmostBox()) {
        return;
    }
    engine::Director::instance().replaceScene(homeScene());
}
