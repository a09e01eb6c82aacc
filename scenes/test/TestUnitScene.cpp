/*
 * Runs the word test: a word of the open list is asked either by its meaning, among four options,
 * or by spelling it from cards, against a clock. StartAnswer takes the word at SQLData's current
 * index and sets up one exercise; choice_ and board_ report through callbacks that lead to
 * solved() or wrongAnswer(), and the base's clock through TimeUp. XueWordNext moves the index on
 * until no word is left; FinishAnswer then records the review, scores the run and brings up the
 * result. The result buttons open a word list first and then call InitData.
 */
#include "scenes/test/TestUnitScene.h"

#include <utility>

#include "common/DisplayClass.h"
#include "common/TextUtil.h"
#include "data/FamilySettings.h"
#include "data/SQLData.h"
#include "data/StudyEvents.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "net/RequestValues.h"
#include "net/ServiceMessages.h"
#include "net/ServiceRequest.h"
#include "scenes/ClickOnRelease.h"
#include "scenes/SceneHolding.h"
#include "scenes/SessionTime.h"
#include "scenes/learn/AnswerSounds.h"
#include "scenes/learn/FingerDrag.h"
#include "scenes/learn/NewWordScene.h"
#include "scenes/test/TestHomeScene.h"
#include "scenes/test/TestUnitCheckPointScene.h"

namespace {

using engine::Button;
using engine::TouchEventType;
using engine::Vec2;
using engine::Widget;

constexpr const char* kFont = "MSYH.ttf";
constexpr const char* kPhoneticFont = "font_44.fnt";
constexpr const char* kChangeKey = "TestUnitScene.ChangeStartAnswer";
constexpr const char* kMovedKey = "TestUnitScene.UpdateMovedPos";

constexpr const char* kLoadingData = "加载数据...";
constexpr const char* kAllUnitsTested = "恭喜您，已经测试完所有单元！";
constexpr const char* kBookListName = "生词本";
constexpr const char* kWrongListName = "测试错误";
constexpr const char* kReviewListName = "复习";
constexpr engine::Color4B kBlack{0, 0, 0, 255};

// Indexes into the screen table below, whose entries must stay in this order.
constexpr std::size_t kMeaning = 0;
constexpr std::size_t kSpelling = 1;
constexpr std::size_t kResult = 2;

}  // namespace

const ScreenTable& TestUnitScene::screenTable() {
    using engine::Text;
    // wireScreens uses the four option buttons and their texts without a null check, so they have
    // to be listed as required here.
    std::vector<RequiredWidget> meaning = {requiredAs<Button>("sound_button"),
                                           requiredAs<Text>("text_format"), "text_phonetic"};
    for (int i = 1; i <= 4; ++i) {
        meaning.push_back(requiredAs<Button>(("select_button_" + std::to_string(i)).c_str()));
        meaning.push_back(requiredAs<Text>(("text_select_" + std::to_string(i)).c_str()));
    }
    static const ScreenTable table("TestUnitScene",
                                   {{"TestUnitScene.json", 1, meaning},
                                    {"TestUnitScene_2.json", 2, {requiredAs<Text>("text_explain")}},
                                    resultScreen(6)});
    return table;
}

std::shared_ptr<engine::Scene> TestUnitScene::createScene(int origin) {
    auto scene = engine::Scene::create();
    if (auto layer = create()) {
        layer->setOrigin(origin);
        scene->addChild(layer);
    }
    return scene;
}

std::shared_ptr<engine::Scene> TestUnitScene::createReviewScene() {
    auto scene = createScene(FromNewWordBook);
    if (TestUnitScene* test = fromScene(*scene)) {
        test->review_ = true;
        // A copy, because a retest of the wrong words replaces the open list, and
        // ResTestButtonEvent falls back on these words when nothing is due any more. The caller
        // must have opened the due words before.
        test->reviewWords_ = test->data_->currentWords;
    }
    return scene;
}

std::shared_ptr<TestUnitScene> TestUnitScene::create() {
    return engine::makeNode<TestUnitScene>();
}

TestUnitScene* TestUnitScene::fromScene(engine::Scene& scene) {
    return layerHeld<TestUnitScene>(scene);
}

bool TestUnitScene::init() {
    if (!initRun(screenTable(), kResult, true)) {
        return false;
    }
    auto& director = engine::Director::instance();
    const engine::Size size = director.getVisibleSize();
    const Vec2 origin = director.getVisibleOrigin();
    auto next = Button::create("next_button.png");
    next->setName("test_next_button");
    // In a view 640 high with origin 0 the centre is at 320 and the button at y = 96.
    next->setPosition((size.width * 0.5f + origin.x), (size.height * 0.5f + origin.y) * 0.3f);
    next->addTouchEventListener([this](Widget* s, TouchEventType t) { NextWordButtonEvent(s, t); });
    // Taken before the move below, which leaves next empty and the button owned by the layer.
    nextButton_ = next.get();
    addChild(std::move(next), 5);
    wireScreens();

    scoreRequest_ = std::make_unique<ServiceRequest>(
        RequestKind::OperBeiScore,
        [this](const ServiceAnswer& answer) { onHttpRequestAddScore(answer); }, shared_from_this(),
        data_);
    // Last, because it shows the first question at once on the widgets wired above.
    InitData();
    return true;
}

void TestUnitScene::wireScreens() {
    Widget* meaning = screens_.root(kMeaning);
    for (std::size_t screen : {kMeaning, kSpelling}) {
        // The spelling screen's sound_button is not among the required widgets, so it is checked
        // before use.
        if (auto* sound = screens_.get(screen, "sound_button")) {
            sound->addTouchEventListener(
                [this](Widget* s, TouchEventType t) { SoundButtonEvent(s, t); });
        }
    }
    std::vector<Button*> buttons;
    std::vector<engine::Text*> labels;
    for (int i = 1; i <= 4; ++i) {
        Button* button = screens_.get<Button>(kMeaning, "select_button_" + std::to_string(i));
        button->addTouchEventListener(
            [this](Widget* s, TouchEventType t) { SelectButtonEvent(s, t); });
        buttons.push_back(button);
        labels.push_back(screens_.get<engine::Text>(kMeaning, "text_select_" + std::to_string(i)));
    }
    choice_.attachTapped(std::move(buttons), std::move(labels));
    choice_.setOnRight([this](Button*) { rightOption(); });
    choice_.setOnWrong([this](Button*) { wrongAnswer(); });

    // This also runs for right cards before the last one, so ChechSelectKaWin has to ask whether
    // the word is complete.
    board_.setOnRightCard([this](Button*) {
        ChechSelectKaWin();
        playSound(AnswerSounds::right());
    });
    board_.setOnWrongCard([this](Button*) { wrongAnswer(); });

    // The phonetic transcription in the bitmap font, right-aligned on its anchor.
    phoneticAnchor_ = screens_.get(kMeaning, "text_phonetic");
    // Without the label UpdateAnswer1 skips the transcription. As a child of the meaning screen it
    // is shown and hidden with that screen.
    if (auto label = engine::Label::createWithBMFont(kPhoneticFont, "")) {
        label->setName("test_phonetic_label");
        label->setAlignment(engine::TextHAlignment::Right);
        phonetic_ = label.get();
        meaning->addChild(std::move(label), 2);
    }
}

int TestUnitScene::wordCount() const {
    return static_cast<int>(data_->currentWords.size());
}

int TestUnitScene::visibleExercise() const {
    // 0 stands for no exercise, 1 for the meaning and 2 for the spelling. The result panel is
    // asked first because it lies over the question screens.
    if (isResultShown()) {
        return 0;
    }
    if (screens_.root(kMeaning)->isVisible()) {
        return 1;
    }
    return screens_.root(kSpelling)->isVisible() ? 2 : 0;
}

// --- a run -------------------------------------------------------------------------------------

void TestUnitScene::InitData() {
    beginRun(data_->currentUnitName);
    wrongRetest_ = false;
    schedule([this](float dt) { UpdateMovedPos(dt); }, 0.1f, kMovedKey);
    // An empty list has no word for StartAnswer to fetch, so the run ends at once with a score of
    // 0.
    if (wordCount() == 0) {
        FinishAnswer();
        return;
    }
    StartAnswer();
}

void TestUnitScene::StartAnswer() {
    // Between two words: a used-up day ends here, and the word waits under the notice.
    SessionTime::instance().atBreak();
    // TimeUp can get here while the change set by solved() is still pending; left in place, it
    // would start the same word a second time.
    unschedule(kChangeKey);
    answered_ = false;
    nextPending_ = false;
    word_ = TestQuestion{data_->getWordData(data_->currentWordIndex), false};
    // This shows both new-word buttons and the next button, so UpdateNewWord and the hiding of
    // nextButton_ have to come after it.
    IsAnswerVisible(true);
    UpdateNewWord();
    board_.clear();
    nextButton_->setVisible(false);
    // 1 to 50 bring the spelling and 51 to 100 the meaning, an even chance.
    if (engine::randomInt(1, 100) < 51) {
        UpdateAnswer2();
    } else {
        UpdateAnswer1();
    }
    setProgress(data_->currentWordIndex, wordCount());
    SetShowTestTime(kQuestionSeconds);
    GetStudyEvents().questionShown();
}

void TestUnitScene::UpdateAnswer1() {
    board_.clear();
    showScreen(kSpelling, false);
    showScreen(kMeaning, true);
    const SWord& word = word_.word;
    screens_.get<engine::Text>(kMeaning, "text_format")->setString(word.word);
    if (phonetic_ && phoneticAnchor_) {
        const std::string glyphs = symbol(word.phonetic);
        phonetic_->setString(glyphs);
        const Vec2 at = phoneticAnchor_->getPosition();
        // The move depends on the byte length of the converted string and starts from the anchor,
        // so it does not add up from word to word.
        const FontPos moved = getFontPosMove(static_cast<int>(glyphs.size()), FontPos{at.x, at.y});
        phonetic_->setPosition(moved.x, moved.y);
    }
    std::string a[4];
    // The four option texts come back in a[0] to a[3]; choice_ gets them together with the word's
    // meaning as the right answer.
    data_->setSelectedSubject(data_->currentWordIndex, word.meaning, a[0], a[1], a[2], a[3]);
    choice_.begin({a[0], a[1], a[2], a[3]}, word.meaning);
}

void TestUnitScene::UpdateAnswer2() {
    showScreen(kMeaning, false);
    showScreen(kSpelling, true);
    const SWord& word = word_.word;
    screens_.get<engine::Text>(kSpelling, "text_explain")->setString(word.meaning);

    auto& director = engine::Director::instance();
    const engine::Size size = director.getVisibleSize();
    const Vec2 origin = director.getVisibleOrigin();
    const float cx = size.width * 0.5f + origin.x;
    const float cy = size.height * 0.5f + origin.y;
    SpellingBoard::Layout layout;
    // In a view of 960 by 640 with origin 0, cx is 480 and cy 320: the slots lie at y = 448, the
    // first card row at 320 on a phone and 336 elsewhere, and a row is 768 wide.
    layout.slotCentreX = cx;
    layout.slotY = cy * 1.4f;
    // The phone's cards are as tall as the tablet's on a shorter screen.
    layout.firstRowY = (data_->deviceClass == E_Display_Phone ? 1.0f : 1.05f) * cy;
    layout.rowWidth = 1.6f * cx;
    layout.namePrefix = "test_";
    board_.build(*screens_.root(kSpelling), data_->setSelectedSubjectCh(word.word), layout,
                 [this](Widget* s, TouchEventType t) { SelectKaButtonEvent(s, t); });
}

// --- answers -----------------------------------------------------------------------------------

void TestUnitScene::SelectButtonEvent(Widget* sender, TouchEventType type) {
    // answered_ refuses taps during the pause after a right answer, and remaining_ is -1 once the
    // run is over. clickOnRelease is asked last, so a refused tap makes no click.
    if (!answered_ && remaining_ >= 0 && clickOnRelease(type)) {
        choice_.OptionEvent(sender, type);
    }
}

void TestUnitScene::SelectKaButtonEvent(Widget* sender, TouchEventType type) {
    // Unlike the options, the board gets every touch phase, not just the release.
    if (remaining_ >= 0) {
        board_.CardEvent(sender, type);
    }
}

void TestUnitScene::rightOption() {
    choice_.disableAll();
    solved();
    playSound(AnswerSounds::right());
}

void TestUnitScene::wrongAnswer() {
    // The word stays up for another try with its clock running on. Further mistakes do not add it
    // again, as AddAnswerError skips a question already listed.
    AddAnswerError(word_);
    playSound(AnswerSounds::wrong());
    nextButton_->setVisible(true);
}

void TestUnitScene::ChechSelectKaWin() {
    if (!board_.isSolved()) {
        return;
    }
    board_.finish(false);
    solved();
}

// The word has its right answer: it counts right unless it was wrong before, and the next
// word follows after a short pause.
void TestUnitScene::solved() {
    // CheckAnswerError is true while the word is not in the wrong list. A word missed once and
    // then solved therefore stays wrong and does not join right_.
    if (CheckAnswerError(word_)) {
        AddAnswerTrue(word_);
    }
    nextButton_->setVisible(false);
    // Must come before SetShowTestTime, which resets the clock for the pause. On a timed run, an
    // answer with 12 of 20 seconds left adds 8.
    AddAnswerAllTime();
    SetShowTestTime(kPauseSeconds);
    answered_ = true;
    // The index moves on here already, while word_ keeps the solved word through the pause, so the
    // sound and new-word buttons still act on the word shown. The change comes after 2 seconds,
    // ahead of the 3-second pause clock. After the last word nothing is scheduled, and TimeUp ends
    // the run when the pause is over.
    if (data_->XueWordNext()) {
        nextPending_ = true;
        scheduleOnce([this](float dt) { ChangeStartAnswer(dt); }, kPauseSeconds - 1.0f, kChangeKey);
    }
}

void TestUnitScene::ChangeStartAnswer(float /*dt*/) {
    StartAnswer();
}

void TestUnitScene::UpdateMovedPos(float /*dt*/) {
    board_.returnResting(FingerDrag::NowMs());
}

void TestUnitScene::NextWordButtonEvent(Widget* /*sender*/, TouchEventType type) {
    // During the pause solved() has already called XueWordNext; a second call from here would skip
    // a word.
    if (!clickOnRelease(type) || answered_ || remaining_ < 0) {
        return;
    }
    AddAnswerError(word_);
    AddAnswerAllTime();
    nextOrFinish();
}

void TestUnitScene::TimeUp() {
    if (answered_) {
        // The pause after a right answer ran out: it counts no further time.
        if (nextPending_) {
            StartAnswer();
        } else {
            FinishAnswer();
        }
        return;
    }
    // CheckAnswerTrue is true while the word is not in the right list, so a word that already
    // counts as right does not turn wrong.
    if (CheckAnswerTrue(word_)) {
        playSound("select_false.mp3");
        AddAnswerError(word_);
    }
    AddAnswerAllTime();
    nextOrFinish();
}

void TestUnitScene::nextOrFinish() {
    if (data_->XueWordNext()) {
        StartAnswer();
    } else {
        FinishAnswer();
    }
}

void TestUnitScene::FinishAnswer() {
    SessionTime::instance().atBreak();
    unschedule(kChangeKey);
    // Below zero means the run is over: the option, card and next-word handlers refuse touches by
    // it.
    remaining_ = -1;
    answered_ = false;
    board_.clear();
    recordReview();
    const int count = wordCount();
    // right_ holds words solved without a mistake, measured against the whole list: 2 of 3 give
    // 66.
    const int score = Score(static_cast<int>(right_.size()), count);
    keepBestScore(count, score);
    // A full score of a logged-in user goes to the server first. onHttpRequestAddScore shows the
    // result when the answer comes, so this path returns without a panel.
    if (score == 100 && data_->isLoggedIn && !data_->userName.empty()) {
        ShowLoading(utf82gbk(kLoadingData));
        RequestValues values;
        values.userName = data_->userName;
        values.scoreRule = "test";
        // The unit index counts from 0 and the score name from 1: index 4 is sent as 5.
        values.scoreName = ScoreName(
            data_->bookNumber, data_->isUpBook ? data_->upCurriculumId : data_->downCurriculumId,
            data_->currentUnitIndex + 1);
        scoreRequest_->send(values);
        return;
    }
    ShowTestResult(count, score, total_, 0);
    hideNextUnitInReview();
}

void TestUnitScene::recordReview() {
    // Emptied before the check, so a run that records nothing does not keep the tally of an
    // earlier one.
    tally_ = {};
    // unitRun_ marks a textbook unit started from the result panel; its answers do not go into the
    // new-word book's review.
    if (origin_ != FromNewWordBook || unitRun_) {
        return;
    }
    std::vector<std::pair<std::string, bool>> answers;
    for (const TestQuestion& question : right_) {
        answers.emplace_back(question.word.word, true);
    }
    for (const TestQuestion& question : wrong_) {
        answers.emplace_back(question.word.word, false);
    }
    tally_ = data_->review.ReviewAnswers(answers);
}

// A review stays with the book: the next textbook unit is no part of it, and the buttons
// that are left close up in the middle of the three places.
void TestUnitScene::hideNextUnitInReview() {
    if (!review_) {
        return;
    }
    Widget* again = screens_.get(kResult, "res_test_button");
    Widget* wrong = screens_.get(kResult, "test_error_button");
    Widget* next = screens_.get(kResult, "test_new_unit_button");
    // Stored on the first call, before a button has moved; later calls would otherwise average
    // places already shifted. With places at 100, 200 and 300, two buttons go to 150 and 250, and
    // one alone goes to 200.
    if (resultPlaces_.empty()) {
        resultPlaces_ = {again->getPositionX(), wrong->getPositionX(), next->getPositionX()};
    }
    next->setVisible(false);
    if (wrong->isVisible()) {
        again->setPosition((resultPlaces_[0] + resultPlaces_[1]) * 0.5f, again->getPositionY());
        wrong->setPosition((resultPlaces_[1] + resultPlaces_[2]) * 0.5f, wrong->getPositionY());
    } else {
        again->setPosition(resultPlaces_[1], again->getPositionY());
    }
}

// A whole unit tested gives the unit its stars; the new-word book and a retest of the
// wrong words are not the unit.
void TestUnitScene::keepBestScore(int count, int score) {
    if (count > 0 && origin_ != FromNewWordBook && !wrongRetest_) {
        FamilySettings().keepTestScore(data_->bookKey, data_->isUpBook, data_->currentUnitIndex,
                                       score);
    }
}

void TestUnitScene::onHttpRequestAddScore(const ServiceAnswer& answer) {
    CloseLoading();
    // Worked out again from the run's lists, since answer.score is the points awarded and not the
    // test's percentage.
    const int count = wordCount();
    const int score = Score(static_cast<int>(right_.size()), count);
    if (answer.outcome == ServiceOutcome::TransferFailed) {
        ShowMessageBox(utf82gbk(service_messages::kNetworkUnavailable), kBlack);
        // The child still sees the result; only the points are missing.
        ShowTestResult(count, score, total_, 0);
        ShowAwardFailed();
        hideNextUnitInReview();
        return;
    }
    int points = 0;
    if (answer.outcome == ServiceOutcome::Success) {
        points = answer.score;
        data_->points += answer.score;
    } else if (answer.outcome == ServiceOutcome::GivenBefore) {
        // -1 tells ShowTestResult that the points were given before; outcomes not handled here
        // keep 0.
        points = -1;
    }
    ShowTestResult(count, score, total_, points);
    hideNextUnitInReview();
}

// --- the word's buttons ----------------------------------------------------------------------

void TestUnitScene::UpdateNewWord() {
    // One of the two buttons shows, not both. The add and remove handlers call this again, so the
    // pair follows the book.
    const bool inBook = data_->newWords.CheckNewWord(word_.word.word);
    removeWordButton_->setVisible(inBook);
    addWordButton_->setVisible(!inBook);
}

void TestUnitScene::AddWordButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (clickOnRelease(type)) {
        data_->newWords.AddNewWord(word_.word.word);
        UpdateNewWord();
    }
}

void TestUnitScene::RemoveWordButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (clickOnRelease(type)) {
        data_->newWords.DeleteNewWord(word_.word.word);
        UpdateNewWord();
    }
}

void TestUnitScene::SoundButtonEvent(Widget* /*sender*/, TouchEventType type) {
    // Checked directly instead of through clickOnRelease, so no click sounds over the spoken word.
    if (type == TouchEventType::Ended) {
        data_->playSoundEnglish(word_.word.word);
    }
}

// --- the result panel's buttons ---------------------------------------------------------------

void TestUnitScene::ResTestButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    if (review_) {
        // What is still due now; when the run cleared it all, the same words once more (their
        // schedules do not move again before they are due).
        std::vector<SWord> due = data_->review.DueWords();
        data_->OpenUnitXue(due.empty() ? reviewWords_ : due, kReviewListName);
    } else if (origin_ == FromNewWordBook) {
        // The list is taken from the book again, so words added or removed during the run are
        // reflected in the next one. Clearing unitRun_ lets recordReview take the answers again.
        data_->OpenUnitXue(data_->newWords.words(), kBookListName);
        unitRun_ = false;
    } else {
        data_->OpenUnitXue(data_->currentUnitIndex);
    }
    InitData();
}

void TestUnitScene::TestErrorButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clickOnRelease(type) || wrong_.empty()) {
        return;
    }
    // Copied out before InitData, which empties wrong_.
    std::vector<SWord> words;
    for (const TestQuestion& question : wrong_) {
        words.push_back(question.word);
    }
    data_->OpenUnitXue(words, kWrongListName);
    InitData();
    // Set after InitData, which clears it; keepBestScore then leaves the unit's score alone.
    wrongRetest_ = true;
}

void TestUnitScene::TestNewUniButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    if (review_) {
        return;
    }
    // Any value but 0 means that no further unit was opened, so the finished run stays and just
    // the message appears.
    if (data_->OpenNextUnitXue() != 0) {
        ShowMessageBox(utf82gbk(kAllUnitsTested), kBlack);
        return;
    }
    // origin_ stays as it was, so leaving still leads back to where the test was opened from.
    unitRun_ = true;
    InitData();
}

void TestUnitScene::leave() {
    auto& director = engine::Director::instance();
    if (review_) {
        // The pop takes the review away, and a newly built new-word scene replaces the one beneath
        // it.
        director.popScene();
        director.replaceScene(NewWordScene::createScene());
        return;
    }
    switch (origin_) {
        case FromLearning:
            // The test lies over the learning scene, so popping it is enough to return there.
            director.popScene();
            return;
        case FromNewWordBook:
            // Pushed over the test home: that one goes too, and a new one shows.
            if (director.getSceneCount() > 1) {
                director.popScene();
            }
            director.replaceScene(TestHomeScene::createScene());
            return;
        default:
            director.replaceScene(TestUnitCheckPointScene::createScene());
            return;
    }
}
