/*
 * Holds what the tests have in common: the fixed widgets, the one-second clock, the lists of right
 * and wrong questions and the result panel. A derived scene calls initRun() once, beginRun() for
 * each run, SetShowTestTime() for each question and pause, and ShowTestResult() at the end. In
 * between, the clock calls back through TimeUp() and the panel's buttons through their handlers.
 * remaining_, answered_ and untimed_ together decide what a tick does; a negative remaining_ means
 * that the run is over. right_ and wrong_ feed the counters and later the rows of the panel.
 */
#include "scenes/test/TestRunLayer.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "common/DisplayClass.h"
#include "common/TextUtil.h"
#include "data/FamilySettings.h"
#include "data/SQLData.h"
#include "data/StudyEvents.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Events.h"
#include "engine/gfx/Sprite.h"
#include "engine/io/AudioPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "scenes/ClickOnRelease.h"
#include "scenes/learn/AnswerSounds.h"
#include "scenes/learn/TitleBand.h"

namespace {

using engine::Button;
using engine::TouchEventType;
using engine::Vec2;
using engine::Widget;

constexpr const char* kFont = "MSYH.ttf";
constexpr const char* kClockKey = "TestRunLayer.UpdateAnswerTime";
// The login layer keeps a once-a-second timer of its own; this one must not replace it.
constexpr const char* kTimingKey = "TestRunLayer.UpdateTimingTime";

constexpr engine::Color4B kBackground{228, 242, 245, 255};
constexpr engine::Color4B kOutlineBrown{142, 55, 22, 255};
constexpr engine::Color4B kBlack{0, 0, 0, 255};
constexpr engine::Color4B kTimeRed{220, 0, 0, 255};
constexpr engine::Color4B kWrongRow{204, 0, 0, 255};
constexpr engine::Color4B kRightRow{56, 117, 0, 255};

// When the clock reaches this second, the large digits and the ticking sound begin.
constexpr int kCountdownFrom = 5;
// The phone's rows are taller: its add button is as large as a fingertip there.
constexpr float kRowHeight = 110;
constexpr float kPhoneRowHeight = 150;
constexpr float kRowTextY = 20;
constexpr float kPhoneRowTextY = 48;
constexpr float kRowFontSize = 38;
constexpr float kAddButtonScale = 0.7f;
constexpr std::size_t kShortTextBytes = 30;
constexpr std::size_t kCutAfterByte = 25;

constexpr const char* kResultTitle = "测试结果";
constexpr const char* kPointsGivenBefore = "已获得积分奖励！";
constexpr const char* kNotLoggedIn = "您未登录帐号无法获得奖励积分！";
constexpr const char* kPointsFailed = "网络连接错误，获取积分失败！";

// Ignores null, so callers can pass widgets that a scene doesn't have.
void show(engine::Node* node, bool visible) {
    if (node) {
        node->setVisible(visible);
    }
}

// The meaning isn't compared. A word and a recording with the same text are two different
// questions because of the listening flag.
bool sameQuestion(const TestQuestion& a, const TestQuestion& b) {
    return a.listening == b.listening && a.word.word.size() == b.word.word.size() &&
           a.word.word == b.word.word;
}

bool listed(const std::vector<TestQuestion>& list, const TestQuestion& question) {
    return std::any_of(list.begin(), list.end(),
                       [&question](const TestQuestion& q) { return sameQuestion(q, question); });
}

}  // namespace

// The widgets listed here are fetched by the same names in wireResult(), ShowTestResult() and
// ShowAwardFailed(), so a name has to change in both places. Text_4 is only shown and hidden and
// needs no particular type.
ScreenSpec TestRunLayer::resultScreen(int zOrder) {
    using engine::Text;
    return {"TestResult.json",
            zOrder,
            {requiredAs<Text>("Text_score"), requiredAs<Text>("Text_score_2"),
             requiredAs<Text>("Text_Test_Num"), requiredAs<Text>("Test_minute"),
             requiredAs<Text>("Text_second"), requiredAs<Text>("Text_Award"), "Text_4",
             requiredAs<engine::ListView>("ListView"), requiredAs<engine::ImageView>("pet_image"),
             requiredAs<Button>("res_test_button"), requiredAs<Button>("test_error_button"),
             requiredAs<Button>("test_new_unit_button")}};
}

// The order matters: createFixedWidgets() reads the device class from data_, and wireResult()
// needs the loaded screens. resultIndex is the place of the result panel in the table. After false
// the layer is only partly built and must not be used.
bool TestRunLayer::initRun(const ScreenTable& table, std::size_t resultIndex, bool bookButtons) {
    auto& director = engine::Director::instance();
    const engine::Size visible = director.getVisibleSize();
    if (!engine::LayerColor::init(kBackground, visible.width, visible.height)) {
        return false;
    }
    data_ = GetSQLData();
    engine::audio().stopMusic();
    LoadMessageBox(this, [this](Widget* s, TouchEventType t) { OffMessageBoxButtonEvent(s, t); });
    CreateLoading(this);
    if (!LoginLayer::init()) {
        return false;
    }
    createFixedWidgets(bookButtons);
    resultIndex_ = resultIndex;
    if (!messageBoxesComplete() || !screens_.load(table, *this)) {
        return false;
    }
    wireResult();

    engine::KeyboardListener keys;
    keys.onKeyReleased = [this](int keyCode) { LoadKeyReturnEvent(keyCode); };
    director.getEventDispatcher().addKeyboardListener(this, std::move(keys));
    // Runs for as long as the layer does, between runs too, unlike the answer clock that
    // beginRun() starts.
    schedule([this](float dt) { UpdateTimingTime(dt); }, 1.0f, kTimingKey);
    return true;
}

// Positions are multiples of the screen's centre, so 0 to 2 spans the whole width or height. With
// a visible width of 1280 and an origin of 0, cx is 640 and a factor of 0.18 gives 115.2 from the
// left.
void TestRunLayer::createFixedWidgets(bool bookButtons) {
    auto& director = engine::Director::instance();
    const engine::Size size = director.getVisibleSize();
    const Vec2 origin = director.getVisibleOrigin();
    const float cx = size.width * 0.5f + origin.x;
    const float cy = size.height * 0.5f + origin.y;
    const bool phone = data_->deviceClass == E_Display_Phone;

    auto button = [this](const std::string& name, const std::string& normal,
                         const std::string& pressed, Vec2 position, int z,
                         void (TestRunLayer::*handler)(Widget*, TouchEventType)) {
        auto b = Button::create(normal, pressed);
        b->setName(name);
        b->setPosition(position);
        b->addTouchEventListener(
            [this, handler](Widget* s, TouchEventType t) { (this->*handler)(s, t); });
        // Taken before the move, which leaves b empty. The layer's child list owns the widget from
        // then on, and the returned pointer only refers to it.
        Button* raw = b.get();
        addChild(std::move(b), z);
        return raw;
    };
    auto text = [this](const std::string& name, const std::string& content, float fontSize,
                       engine::Color4B colour, Vec2 position, int z) {
        auto t = engine::Text::create(content, kFont, fontSize);
        t->setName(name);
        t->setTextColor(colour);
        t->setPosition(position);
        engine::Text* raw = t.get();
        addChild(std::move(t), z);
        return raw;
    };
    auto picture = [this](const std::string& name, const std::string& file, Vec2 position, int z) {
        auto image = engine::ImageView::create(file);
        image->setName(name);
        image->setPosition(position);
        engine::ImageView* raw = image.get();
        addChild(std::move(image), z);
        return raw;
    };

    returnButton_ = button("test_return_button", "return_button.png", "",
                           Vec2(0.18f * cx, 1.8f * cy), 7, &TestRunLayer::ReturnButtonEvent);
    // Made before the title, whose position is worked out from this image.
    engine::ImageView* band =
        picture("test_title_image", "unit_title.png", Vec2(cx, 1.88f * cy), 7);
    title_ = text("test_title", "UNIT1", 60, engine::Color4B{255, 255, 255, 255},
                  title_band::TextPosition(*band), 7);
    title_->enableOutline(title_band::kTitleOutline, 4);
    // Images in this list are shown and hidden together with the counters by IsAnswerVisible().
    counterImages_.push_back(picture("test_progress_image", "num.png", Vec2(cx, 0.1f * cy), 5));
    progress_ = text("test_progress", "0/0", title_band::CounterFontSize(phone), kOutlineBrown,
                     Vec2(cx, 0.1f * cy), 5);
    // Both buttons stand on the same spot. A scene that passes false gets neither.
    if (bookButtons) {
        const Vec2 bookButton =
            phone ? Vec2(1.895f * cx, 1.82f * cy) : Vec2(1.891f * cx, 1.86f * cy);
        addWordButton_ =
            button("test_add_word_button", "add_word_button.png", "add_word_button.png", bookButton,
                   5, &TestRunLayer::AddWordButtonEvent);
        removeWordButton_ =
            button("test_remove_word_button", "remove_word_button.png", "remove_word_button.png",
                   bookButton, 5, &TestRunLayer::RemoveWordButtonEvent);
    }
    counterImages_.push_back(
        picture("test_clock_image", "answer_time_image.png", Vec2(0.22f * cx, 0.22f * cy), 5));
    // All ten digits lie on the same spot and start hidden. The position in digits_ is the digit
    // itself, which ShowTimeImage() and shownDigit() rely on.
    for (int digit = 0; digit <= 9; ++digit) {
        engine::ImageView* image =
            picture("test_digit_" + std::to_string(digit), std::to_string(digit) + ".png",
                    Vec2(0.22f * cx, 0.5f * cy), 5);
        image->setVisible(false);
        digits_.push_back(image);
    }
    timeText_ = text("test_time", std::to_string(kQuestionSeconds), 38, kTimeRed,
                     Vec2(0.315f * cx, 0.215f * cy), 5);
    counterImages_.push_back(
        picture("test_right_image", "gou_image.png", Vec2(1.5f * cx, 0.22f * cy), 5));
    rightCount_ = text("test_right_count", "0", 50, kBlack, Vec2(1.6f * cx, 0.22f * cy), 5);
    counterImages_.push_back(
        picture("test_wrong_image", "cha_image.png", Vec2(1.8f * cx, 0.22f * cy), 5));
    wrongCount_ = text("test_wrong_count", "0", 50, kBlack, Vec2(1.9f * cx, 0.22f * cy), 5);
}

// Looks up the panel's parts once and ties its buttons to the handlers, so the screens must be
// loaded. The panel stays hidden until ShowTestResult().
void TestRunLayer::wireResult() {
    resultRoot_ = screens_.root(resultIndex_);
    list_ = screens_.get<engine::ListView>(resultIndex_, "ListView");
    const std::pair<const char*, void (TestRunLayer::*)(Widget*, TouchEventType)> buttons[] = {
        {"res_test_button", &TestRunLayer::ResTestButtonEvent},
        {"test_error_button", &TestRunLayer::TestErrorButtonEvent},
        {"test_new_unit_button", &TestRunLayer::TestNewUniButtonEvent},
    };
    for (const auto& [name, handler] : buttons) {
        screens_.get(resultIndex_, name)
            ->addTouchEventListener(
                [this, handler](Widget* s, TouchEventType t) { (this->*handler)(s, t); });
    }
    show(resultRoot_, false);
}

// --- a run -----------------------------------------------------------------------------------

void TestRunLayer::beginRun(const std::string& title) {
    setTitle(title, 60);
    right_.clear();
    wrong_.clear();
    rightCount_->setString("0");
    wrongCount_->setString("0");
    total_ = 0;
    answered_ = false;
    // Read once a run: a parent's switch applies from the next test on.
    untimed_ = FamilySettings().untimed();
    elapsed_ = 0;
    show(resultRoot_, false);
    // The key is the same for each run, so a new run replaces the clock of the one before and
    // there are never two ticking.
    schedule([this](float dt) { UpdateAnswerTime(dt); }, 1.0f, kClockKey);
}

// The size is applied on phones only; other devices keep the size the title was created with.
void TestRunLayer::setTitle(const std::string& text, float phoneFontSize) {
    title_->setString(text);
    if (data_->deviceClass == E_Display_Phone) {
        title_->setFontSize(phoneFontSize);
    }
}

void TestRunLayer::setProgress(int index, int count) {
    char text[32];
    // index counts from 0 and the display from 1: index 0 of 12 questions reads 1/12.
    std::snprintf(text, sizeof text, "%d/%d", index + 1, count);
    progress_->setString(text);
}

void TestRunLayer::showScreen(std::size_t index, bool visible) {
    show(screens_.root(index), visible);
}

bool TestRunLayer::isResultShown() const {
    return resultRoot_ && resultRoot_->isVisible();
}

// --- the clock ---------------------------------------------------------------------------------

void TestRunLayer::SetShowTestTime(int seconds) {
    remaining_ = seconds;
    ClearShowTimeImage();
    countdown_ = false;
    if (!untimed_) {
        timeText_->setString(std::to_string(seconds));
    } else if (seconds == kQuestionSeconds) {
        // A new question: its clock starts again from nothing. The pause after an answer
        // keeps showing the time the answer took.
        elapsed_ = 0;
        timeText_->setString("0");
    }
}

void TestRunLayer::ClearShowTimeImage() {
    for (engine::ImageView* digit : digits_) {
        digit->setVisible(false);
    }
}

// The digits share one spot, so the old one is hidden first. A number without an image leaves none
// showing.
void TestRunLayer::ShowTimeImage(int digit) {
    ClearShowTimeImage();
    if (digit >= 0 && digit < static_cast<int>(digits_.size())) {
        digits_[static_cast<std::size_t>(digit)]->setVisible(true);
    }
}

int TestRunLayer::shownDigit() const {
    for (std::size_t i = 0; i < digits_.size(); ++i) {
        if (digits_[i]->isVisible()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// One tick a second. In a timed run a clock set to 20 needs 20 ticks to reach 0, and the next tick
// calls TimeUp(), so the 0 stays on the screen for a second. In an untimed run the count goes up
// until the answer, and remaining_ only runs down during the pause.
void TestRunLayer::UpdateAnswerTime(float /*dt*/) {
    if (remaining_ < 0) {
        return;  // the run is over
    }
    if (untimed_ && !answered_) {
        // Untimed: the clock counts up and the question waits for its answer.
        ++elapsed_;
        timeText_->setString(std::to_string(elapsed_));
        return;
    }
    // Returns right after TimeUp(), which may have set a new time or ended the run; counting down
    // here as well would take a second from it.
    if (remaining_ == 0) {
        TimeUp();
        return;
    }
    --remaining_;
    if (untimed_) {
        return;  // the pause after an answer runs on quietly
    }
    timeText_->setString(std::to_string(remaining_));
    // The flag is set only when the count passes through 5. A clock that was set to 5 or less is
    // at 4 or lower after its first tick, so a short pause runs without digits or ticking.
    if (remaining_ == kCountdownFrom) {
        countdown_ = true;
    }
    if (countdown_ && remaining_ <= kCountdownFrom) {
        playSound("time.mp3");
        ShowTimeImage(remaining_);
    }
}

void TestRunLayer::UpdateTimingTime(float dt) {
    OffPromptTime(dt);
}

// Adds the time spent on the current question to the run's total; to be called once for each
// question and before the clock is set anew. With 20 seconds to a question and 13 left it adds 7.
// The lower limit of 0 keeps a stopped clock, at -1, from adding more than a full question.
void TestRunLayer::AddAnswerAllTime() {
    total_ += untimed_ ? elapsed_ : kQuestionSeconds - std::max(0, remaining_);
}

// --- the counters ---------------------------------------------------------------------------

bool TestRunLayer::CheckAnswerTrue(const TestQuestion& question) const {
    return !listed(right_, question);
}

// True means that the question is not yet among the wrong ones, so it has had no wrong answer in
// this run.
bool TestRunLayer::CheckAnswerError(const TestQuestion& question) const {
    return !listed(wrong_, question);
}

// The study event goes out on each call, but the list and its counter take a question only once.
// Keeping out questions that were wrong before is up to the caller.
void TestRunLayer::AddAnswerTrue(const TestQuestion& question) {
    GetStudyEvents().answerGiven(studyUnit(), question.word.word, studyPlace_, true);
    if (CheckAnswerTrue(question)) {
        right_.push_back(question);
    }
    rightCount_->setString(std::to_string(right_.size()));
}

// Several wrong tries at one question are reported one by one and still count as a single wrong
// question.
void TestRunLayer::AddAnswerError(const TestQuestion& question) {
    GetStudyEvents().answerGiven(studyUnit(), question.word.word, studyPlace_, false);
    if (CheckAnswerError(question)) {
        wrong_.push_back(question);
    }
    wrongCount_->setString(std::to_string(wrong_.size()));
}

// Showing includes the next button, so a scene that wants it hidden must hide it afterwards. The
// large digits are only ever hidden here; the countdown brings them up itself.
void TestRunLayer::IsAnswerVisible(bool visible) {
    for (engine::Node* node :
         {static_cast<engine::Node*>(addWordButton_), static_cast<engine::Node*>(removeWordButton_),
          static_cast<engine::Node*>(nextButton_), static_cast<engine::Node*>(progress_),
          static_cast<engine::Node*>(timeText_), static_cast<engine::Node*>(rightCount_),
          static_cast<engine::Node*>(wrongCount_)}) {
        show(node, visible);
    }
    // The result panel leaves no empty counter behind.
    for (engine::ImageView* image : counterImages_) {
        show(image, visible);
    }
    if (!visible) {
        ClearShowTimeImage();
    }
}

// The fraction is cut off, not rounded: 7 of 8 gives 87.5 and so 87. Without questions the score
// is 0, which also avoids a division by zero.
int TestRunLayer::Score(int right, int count) {
    if (count <= 0) {
        return 0;
    }
    // Single precision, as the score has always been reckoned: two of three is 66.
    const float share = static_cast<float>(right) / static_cast<float>(count);
    return static_cast<int>(share * 100.0f);
}

// 7 becomes 07 and 12 stays 12; from 100 on, all digits are kept.
std::string TestRunLayer::TwoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, value < 10 ? "0%d" : "%d", value);
    return text;
}

// Shortens the text itself for a row of the result list; no font size is involved.
std::string TestRunLayer::setTextSize(const std::string& text) {
    return ShortenText(text, kShortTextBytes, kCutAfterByte);
}

// --- the result panel -------------------------------------------------------------------------

StudyUnit TestRunLayer::studyUnit() const {
    // The flag is false for a test of the new-word book and while wrongRetest_ is set.
    return StudyEvents::CurrentUnit(*data_, origin_ != FromNewWordBook && !wrongRetest_);
}

// Fills the result panel and swaps it in for the questions. seconds is the total of the answers;
// points matters only with a score of 100, where a negative value says that the points were given
// before.
void TestRunLayer::ShowTestResult(int count, int score, int seconds, int points) {
    // A run without questions is shown but not reported as a finished test.
    if (count > 0) {
        GetStudyEvents().testFinished(studyUnit(), studyPlace_, score);
    }
    IsAnswerVisible(false);
    // Goes through all loaded screens, so the panel is the only one left visible, however many the
    // scene has.
    for (std::size_t i = 0; i < screens_.size(); ++i) {
        showScreen(i, i == resultIndex_);
    }
    const std::size_t r = resultIndex_;
    // This picture stays for scores from 60 to 99. Below 60 another one is taken, and 100 has its
    // own unless wrongRetest_ is set.
    const char* pet = "TestResult_pet_80.png";
    if (score == 100) {
        pet = wrongRetest_ ? "TestResult_pet_80.png" : "TestResult_pet_100.png";
    } else if (score < 60) {
        pet = "TestResult_pet_50.png";
    }
    screens_.get<engine::ImageView>(r, "pet_image")->loadTexture(pet);
    setTitle(kResultTitle, 48);

    screens_.get<engine::Text>(r, "Text_Test_Num")->setString(TwoDigits(count));
    screens_.get<engine::Text>(r, "Text_score")->setString(std::to_string(score) + "分");
    screens_.get<engine::Text>(r, "Text_score_2")->setString(std::to_string(score));
    // 125 seconds are shown as 02 and 05.
    screens_.get<engine::Text>(r, "Test_minute")->setString(TwoDigits(seconds / 60));
    screens_.get<engine::Text>(r, "Text_second")->setString(TwoDigits(seconds % 60));

    Widget* caption = screens_.get(r, "Text_4");
    auto* award = screens_.get<engine::Text>(r, "Text_Award");
    const bool perfect = score == 100;
    show(caption, perfect);
    show(award, perfect);
    if (perfect) {
        if (data_->isLoggedIn && !data_->userName.empty()) {
            if (points < 0) {
                // The caption belongs to a number of points. Where a sentence takes the number's
                // place, it is hidden.
                show(caption, false);
                award->setString(kPointsGivenBefore);
            } else {
                award->setString(std::to_string(points));
            }
        } else {
            show(caption, false);
            award->setString(kNotLoggedIn);
        }
    }

    list_->removeAllItems();
    // The records hold plain pointers to buttons in the rows just removed, so they have to go
    // together with the rows.
    addButtons_.clear();
    // Half the list's width, moved by the visible origin. addResultRow() places its columns as
    // multiples of it.
    const float bx =
        list_->getContentSize().width * 0.5f + engine::Director::instance().getVisibleOrigin().x;
    // The wrong questions come first, so they are in view when the list jumps to its top.
    for (const TestQuestion& question : wrong_) {
        addResultRow(question, true, bx);
    }
    for (const TestQuestion& question : right_) {
        addResultRow(question, false, bx);
    }
    list_->jumpToTop();
    // With nothing wrong there is nothing to repeat, so the button disappears.
    show(screens_.get(r, "test_error_button"), !wrong_.empty());
}

// Replaces the award line of a panel that is already filled in, so it has to be called after
// ShowTestResult(), which would write over it.
void TestRunLayer::ShowAwardFailed() {
    show(screens_.get(resultIndex_, "Text_4"), false);
    auto* award = screens_.get<engine::Text>(resultIndex_, "Text_Award");
    award->setVisible(true);
    award->setString(kPointsFailed);
}

void TestRunLayer::addResultRow(const TestQuestion& question, bool wrong, float bx) {
    // The number comes from the rows already in the list, so it runs on from the wrong questions
    // to the right ones and keeps the widget names distinct.
    const std::string n = std::to_string(list_->getItems().size() + 1);
    auto row = engine::Layout::create();
    row->setName("test_result_row_" + n);
    const bool phone = data_->deviceClass == E_Display_Phone;
    const float rowHeight = phone ? kPhoneRowHeight : kRowHeight;
    const float textY = phone ? kPhoneRowTextY : kRowTextY;
    row->setContentSize(engine::Size(0, rowHeight));
    auto background = engine::ImageView::create("TestResult_ListViewImage.png");
    background->setAnchorPoint(Vec2(0, 0));
    row->addChild(std::move(background));
    // Uses row by reference, so it may be called only until the row is moved into the list at the
    // end.
    auto text = [&](const std::string& content, const std::string& name, float x) {
        auto label = engine::Text::create(setTextSize(content), kFont, kRowFontSize);
        label->setName(name);
        label->setAnchorPoint(Vec2(0, 0));
        label->setTextColor(wrong ? kWrongRow : kRightRow);
        label->setPosition(x, textY);
        row->addChild(std::move(label));
    };
    text(question.word.word, "test_result_word_" + n, bx * 0.05f);
    text(question.word.meaning, "test_result_meaning_" + n, bx * 0.7f);
    // Only words go into the new-word book; a listening sentence is no word of the book.
    if (wrong && !question.listening && !data_->newWords.CheckNewWord(question.word.word)) {
        auto add = Button::create("addword_button.png");
        add->setName("test_result_add_" + n);
        add->setAnchorPoint(Vec2(0, 0));
        add->setScale(kAddButtonScale);
        // In the middle of its row, and never past the row's right end.
        const float height = add->getContentSize().height * kAddButtonScale;
        const float width = add->getContentSize().width * kAddButtonScale;
        const float rightmost = list_->getContentSize().width - width - 12.0f;
        // On a phone a button 100 high is 70 after scaling and sits at (150 - 70) / 2 = 40. One
        // taller than its row sits at 0 instead of below the row.
        add->setPosition(std::min(bx * 1.8f, rightmost),
                         std::max(0.0f, (rowHeight - height) * 0.5f));
        add->addTouchEventListener(
            [this](Widget* s, TouchEventType t) { ListAddWordButtonEvent(s, t); });
        // The pointer is taken before the button moves into the row, and it is what
        // ListAddWordButtonEvent() uses to find the word.
        addButtons_.push_back(SNewWordListView{add.get(), question.word.word});
        row->addChild(std::move(add));
    }
    list_->pushBackCustomItem(std::move(row));
}

// --- handlers ----------------------------------------------------------------------------------

void TestRunLayer::ListAddWordButtonEvent(Widget* sender, TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    for (const SNewWordListView& record : addButtons_) {
        // The sender is matched by address to get its word. Hiding the button afterwards keeps the
        // same row from adding the word twice.
        if (record.button == sender) {
            data_->newWords.AddNewWord(record.word);
            record.button->setVisible(false);
            return;
        }
    }
}

void TestRunLayer::OffMessageBoxButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (clickOnRelease(type)) {
        AllCloseMessageBox();
    }
}

void TestRunLayer::ReturnButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (clickOnRelease(type)) {
        leave();
    }
}

void TestRunLayer::LoadKeyReturnEvent(int keyCode) {
    // An open panel takes the key first; leave() runs only when there was nothing to close.
    if (keyCode == engine::KeyCode::Back && !CloseTopmostPanel()) {
        leave();
    }
}

void TestRunLayer::playSound(const std::string& path) {
    // The effects switch is passed along with each sound, so a change of the setting applies from
    // the next sound on.
    AnswerSounds::play(data_->effectsOn, path);
}
