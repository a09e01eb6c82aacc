/*
 * Shows the stored new words as a list and keeps rows_ in step with it, one record per row, so
 * that a pressed delete button can be traced back to its word. init loads the screen and looks up
 * its widgets before it fills the list, because filling also refreshes the empty hint and the
 * review button. Changes go to the store in data_ first or alongside the list, and showEmptyHint
 * runs after each of them. Study and review put their word list into the shared data and then push
 * the next scene, while leaving replaces this one.
 */
#include "scenes/learn/NewWordScene.h"

#include <algorithm>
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
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"

#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "scenes/ClickOnRelease.h"
#include "scenes/SceneHolding.h"
#include "scenes/home/LoginScene.h"
#include "scenes/learn/DueBadge.h"
#include "scenes/learn/XueScene.h"
#include "scenes/test/TestUnitScene.h"

namespace {

constexpr char kRowImage[] = "ListViewImage.png";
constexpr char kDeleteImage[] = "remove_newword_button.png";
constexpr char kTextFont[] = "MSYH.ttf";
constexpr char kPhoneticFont[] = "font_44.fnt";
constexpr char kMusic[] = "Background.mp3";
constexpr char kBookName[] = "生词本";
// "您的生词本没有单词！"
constexpr char kEmptyBookGbk[] =
    "\xC4\xFA\xB5\xC4\xC9\xFA\xB4\xCA\xB1\xBE\xC3\xBB\xD3\xD0\xB5\xA5\xB4\xCA\xA3\xA1";

constexpr char kReviewListName[] = "复习";
constexpr char kNothingDue[] = "今天的单词都复习完了，明天再来吧！";

constexpr engine::Color4B kBackground{228, 242, 245, 255};
constexpr engine::Color4B kBlack{0, 0, 0, 255};
// The phone's rows are taller: its delete button is as large as a fingertip there.
constexpr float kRowHeight = 100;
constexpr float kPhoneRowHeight = 140;
constexpr float kRowTextY = 20;
constexpr float kPhoneRowTextY = 45;
constexpr float kTextSize = 38;
constexpr float kDeleteScale = 0.7f;

// Both limits count bytes, so how many characters fit depends on the bytes each one takes.
constexpr std::size_t kShortTextBytes = 20;
constexpr std::size_t kCutAfterByte = 15;

// Answers a label that has no parent yet; the caller adds it to a row. The anchor at (0, 0) makes
// x and y the text's corner instead of its centre, so a column starts at the same x whatever the
// length of its words.
std::shared_ptr<engine::Text> rowText(const std::string& text, const std::string& name, float x,
                                      float y) {
    auto label = engine::Text::create(text, kTextFont, kTextSize);
    label->setName(name);
    label->setTextColor(kBlack);
    label->setAnchorPoint(engine::Vec2(0, 0));
    label->setPosition(x, y);
    return label;
}

}  // namespace

std::shared_ptr<engine::Scene> NewWordScene::createScene() {
    return sceneHolding(create());
}

const ScreenTable& NewWordScene::screenTable() {
    // Built on the first call and shared by every later scene of this class.
    static const ScreenTable table("NewWordScene",
                                   {{"NewWordScene.json",
                                     1,
                                     {"return_home_button", "all_clear_button", "study_button",
                                      requiredAs<engine::Button>("review_button"),
                                      requiredAs<engine::ListView>("NewWord_ListView"),
                                      requiredAs<engine::Text>("newword_empty_hint")}}});
    return table;
}

std::shared_ptr<NewWordScene> NewWordScene::create() {
    return engine::makeNode<NewWordScene>();
}

bool NewWordScene::init() {
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    if (!engine::LayerColor::init(kBackground, visible.width, visible.height)) {
        return false;
    }
    data_ = GetSQLData();

    LoadMessageBox(this, [this](engine::Widget* sender, engine::TouchEventType type) {
        OffMessageBox(sender, type);
    });

    // The lookups below use their widgets without a null check, so they rely on the load having
    // succeeded.
    if (!messageBoxesComplete() || !screens_.load(screenTable(), *this)) {
        return false;
    }
    screens_.get(0, "return_home_button")
        ->addTouchEventListener([this](engine::Widget* sender, engine::TouchEventType type) {
            ReturnHomeButtonEvent(sender, type);
        });
    screens_.get(0, "all_clear_button")
        ->addTouchEventListener([this](engine::Widget* sender, engine::TouchEventType type) {
            AllClearButtonEvent(sender, type);
        });
    screens_.get(0, "study_button")
        ->addTouchEventListener([this](engine::Widget* sender, engine::TouchEventType type) {
            StudyButtonEvent(sender, type);
        });
    reviewButton_ = screens_.get<engine::Button>(0, "review_button");
    reviewButton_->addTouchEventListener(
        [this](engine::Widget* sender, engine::TouchEventType type) {
            ReviewButtonEvent(sender, type);
        });
    listView_ = screens_.get<engine::ListView>(0, "NewWord_ListView");

    // Needs listView_ and reviewButton_ set: without the first it returns at once, and without the
    // second the due count would not be shown.
    CreateListViewData();

    if (!engine::audio().isMusicPlaying() && data_->musicOn) {
        engine::audio().playMusic(kMusic, true);
    }
    CreateKeyReturnt();
    return true;
}

void NewWordScene::CreateKeyReturnt() {
    engine::KeyboardListener keys;
    keys.onKeyReleased = [this](int keyCode) { LoadKeyReturnEvent(keyCode); };
    engine::Director::instance().getEventDispatcher().addKeyboardListener(this, keys);
}

std::string NewWordScene::setTextSize(const std::string& text) {
    return ShortenText(text, kShortTextBytes, kCutAfterByte);
}

// Only appends to the list view. A caller that refills it has to call removeAllItems first, as
// DeleteButtonEvent does, or the old rows would stay in the list with no record in rows_.
void NewWordScene::CreateListViewData() {
    rows_.clear();
    if (!listView_) {
        return;
    }
    const float listWidth = listView_->getContentSize().width;
    // Half the list's width, shifted by the visible origin; the columns are multiples of it. For a
    // list 1000 wide and an origin of 0, bx is 500: the word starts at 100, the phonetic at 375,
    // the meaning at 625 and the delete button at 900.
    const float bx = listWidth * 0.5f + engine::Director::instance().getVisibleOrigin().x;
    const bool phone = data_->deviceClass == E_Display_Phone;
    const float rowHeight = phone ? kPhoneRowHeight : kRowHeight;
    const float textY = phone ? kPhoneRowTextY : kRowTextY;
    const std::vector<SWord> words = data_->newWords.words();
    for (std::size_t i = 0; i < words.size(); ++i) {
        const SWord& word = words[i];
        const std::string n = std::to_string(i);
        auto row = engine::Layout::create();
        row->setName("newword_row_" + n);
        // The row gets no width of its own, since its children take their places from bx.
        row->setContentSize(engine::Size(0, rowHeight));
        // Rows 1, 3, 5 and so on get the picture, which stripes the list.
        if (i % 2 == 1) {
            auto background = engine::ImageView::create(kRowImage);
            background->setName("newword_row_background_" + n);
            background->setAnchorPoint(engine::Vec2(0, 0));
            row->addChild(background);
        }

        row->addChild(rowText(setTextSize(word.word), "newword_word_" + n, bx * 0.2f, textY));

        auto phonetic =
            engine::Label::createWithBMFont(kPhoneticFont, symbol(setTextSize(word.phonetic)));
        phonetic->setName("newword_phonetic_" + n);
        phonetic->setAlignment(engine::TextHAlignment::Right);
        phonetic->setAnchorPoint(engine::Vec2(0, 0));
        phonetic->setPosition(bx * 0.75f, textY);
        row->addChild(phonetic);

        row->addChild(
            rowText(setTextSize(word.meaning), "newword_meaning_" + n, bx * 1.25f, textY));

        auto remove = engine::Button::create(kDeleteImage);
        remove->setName("newword_delete_button_" + n);
        remove->setAnchorPoint(engine::Vec2(0, 0));
        remove->setScale(kDeleteScale);
        // In the middle of its row.
        const float height = remove->getContentSize().height * kDeleteScale;
        // getContentSize does not include the scale, hence the product above. A picture 100 high
        // shows as 70, which puts it at y 35 in a phone row of 140 and at 15 in a row of 100. One
        // taller than its row starts at 0 instead of below it.
        remove->setPosition(bx * 1.8f, std::max(0.0f, (rowHeight - height) * 0.5f));
        remove->addTouchEventListener([this](engine::Widget* sender, engine::TouchEventType type) {
            DeleteButtonEvent(sender, type);
        });
        // Recorded before the move gives the button away. The record keeps the full word, not the
        // shortened text on the label, because deletion looks the word up in the store.
        rows_.push_back(SNewWordListView{remove.get(), word.word});
        row->addChild(std::move(remove));

        listView_->pushBackCustomItem(std::move(row));
    }
    showEmptyHint();
}

void NewWordScene::showEmptyHint() {
    // An empty book says how words get into it instead of showing a blank card.
    if (auto* hint = screens_.get<engine::Text>(0, "newword_empty_hint")) {
        hint->setVisible(rows_.empty());
    }
    // Every change of the list can change what is due.
    if (reviewButton_) {
        // Counted afresh at each call, so the caption and the badge follow the store. With 3 words
        // due the button shows review_button.png, and with none review_button_alone.png.
        const int due = data_->review.DueCount();
        // The caption makes room for the badge only while there is one.
        const std::string picture = due > 0 ? "review_button" : "review_button_alone";
        reviewButton_->loadTextures(picture + ".png", picture + "_down.png", "");
        DueBadge::show(*reviewButton_, due, DueBadge::kInReviewButton, 0.8f);
    }
}

void NewWordScene::DeleteButtonEvent(engine::Widget* sender, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    // Found by the button's pointer, not by the number in its name. A button without a record in
    // rows_ changes nothing.
    auto row = std::find_if(rows_.begin(), rows_.end(),
                            [sender](const SNewWordListView& r) { return r.button == sender; });
    if (row == rows_.end()) {
        return;
    }
    data_->newWords.DeleteNewWord(row->word);
    if (listView_) {
        listView_->removeAllItems();
    }
    // The whole list is built again rather than one row taken out, so the stripes and the numbers
    // in the names stay without gaps: after row 1 of four goes, the old rows 2 and 3 become 1 and
    // 2. The sender went with its row and must not be used from here on.
    CreateListViewData();
}

void NewWordScene::AllClearButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    if (listView_) {
        listView_->removeAllItems();
    }
    // Deletes the words that were listed. The rows have already left the list view, so only the
    // word of each record may be read here and not its button. rows_ has to stay filled until the
    // loop is done.
    for (const SNewWordListView& row : rows_) {
        data_->newWords.DeleteNewWord(row.word);
    }
    rows_.clear();
    showEmptyHint();
}

void NewWordScene::StudyButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    const std::vector<SWord> words = data_->newWords.words();
    // An empty book ends here with a message, so the learning scene is not opened without words.
    if (words.empty()) {
        ShowMessageBox(kEmptyBookGbk, kBlack);
        return;
    }
    data_->OpenUnitXue(words, kBookName);
    // The learning scene goes back by replacing itself with a new book scene, which reads
    // the book afresh.
    engine::Director::instance().pushScene(XueScene::createScene(1));
}

void NewWordScene::ReviewButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    // Tells an empty book apart from one with nothing due today, as each has its own message.
    if (data_->newWords.words().empty()) {
        ShowMessageBox(kEmptyBookGbk, kBlack);
        return;
    }
    const std::vector<SWord> due = data_->review.DueWords();
    if (due.empty()) {
        // The message box is given GBK text. This constant is UTF-8 and needs converting, unlike
        // kEmptyBookGbk, which is stored as GBK bytes.
        ShowMessageBox(utf82gbk(kNothingDue), kBlack);
        return;
    }
    // Only the due words are handed over, not the book. They have to be in the shared data before
    // the test scene is created.
    data_->OpenUnitXue(due, kReviewListName);
    // The test comes back to a new book scene, which shows what is left to review.
    engine::Director::instance().pushScene(TestUnitScene::createReviewScene());
}

void NewWordScene::ReturnHomeButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    leave();
}

void NewWordScene::LoadKeyReturnEvent(int keyCode) {
    // While a box is open the back key only closes that box; it takes another press, with no box
    // left, to leave the scene.
    if (keyCode == engine::KeyCode::Back && !CloseTopmostBox()) {
        leave();
    }
}

void NewWordScene::leave() {
    // Replaces the scene instead of pushing, so the book does not stay on the stack under the next
    // one.
    engine::Director::instance().replaceScene(LoginScene::createScene());
}

void NewWordScene::OffMessageBox(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) {
        return;
    }
    AllCloseMessageBox();
    data_->PlayButtonDownSound1();
}
