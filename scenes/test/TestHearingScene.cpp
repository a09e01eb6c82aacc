/*
 * Runs the listening test. InitData() mixes word and recording questions, StartAnswer() puts one
 * on the screen, and choice_ reports a tapped option to rightAnswer() or wrongAnswer(). The base
 * class keeps the clock, the lists of right and wrong questions and the result panel, and calls
 * TimeUp() when the time has run out. A right answer closes the question and starts a pause; a
 * wrong one leaves it open. The run then goes on with StartAnswer() for the next question or ends
 * in FinishAnswer(), which stops the clock and shows the result.
 */
#include "scenes/test/TestHearingScene.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/TextUtil.h"
#include "data/SQLData.h"
#include "data/StudyEvents.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "scenes/ClickOnRelease.h"
#include "scenes/SceneHolding.h"
#include "scenes/SessionTime.h"
#include "scenes/learn/AnswerSounds.h"
#include "scenes/test/TestHearingCheckPointScene.h"

namespace {

using engine::Button;
using engine::TouchEventType;
using engine::Widget;

constexpr const char* kChangeKey = "TestHearingScene.ChangeStartAnswer";
constexpr const char* kAllUnitsTested = "恭喜您，已经测试完所有单元！";
constexpr engine::Color4B kBlack{0, 0, 0, 255};
// A question is a recording when the draw is above this (and recordings are left).
constexpr int kWordShare = 40;

// The first entry whose texts contain the question's: where its options come from.
int indexIn(const std::vector<SWord>& list, const SWord& question) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Both texts must contain the question's, at whatever position, so an entry that carries
        // more text than the question still matches.
        if (list[i].meaning.find(question.meaning) != std::string::npos &&
            list[i].word.find(question.word) != std::string::npos) {
            return static_cast<int>(i);
        }
    }
    // 0 is also the answer when nothing matches.
    return 0;
}

}  // namespace

// The order in the table gives the screen indexes used below: 0 for the questions, 1 for the
// result panel. The panel's z order 6 puts it above the questions (1) and the base class's
// counters (5), but below the title and the return button (7).
const ScreenTable& TestHearingScene::screenTable() {
    std::vector<RequiredWidget> question = {requiredAs<Button>("hearing_sound_button"),
                                            requiredAs<Button>("next_button"), "add_word_button",
                                            "remove_word_button"};
    for (int i = 1; i <= 4; ++i) {
        question.push_back(
            requiredAs<Button>(("hearing_select_button_" + std::to_string(i)).c_str()));
        question.push_back(requiredAs<engine::Text>(("Text_Select_" + std::to_string(i)).c_str()));
    }
    static const ScreenTable table("TestHearingScene",
                                   {{"TestHearingScene.json", 1, question}, resultScreen(6)});
    return table;
}

// The origin arrives only after create() has returned, so nothing that runs in init() may depend
// on it. If the layer can't be made, the scene comes back empty.
std::shared_ptr<engine::Scene> TestHearingScene::createScene(int origin) {
    auto scene = engine::Scene::create();
    if (auto layer = create()) {
        layer->setOrigin(origin);
        scene->addChild(layer);
    }
    return scene;
}

std::shared_ptr<TestHearingScene> TestHearingScene::create() {
    return engine::makeNode<TestHearingScene>();
}

TestHearingScene* TestHearingScene::fromScene(engine::Scene& scene) {
    return layerHeld<TestHearingScene>(scene);
}

// initRun() has to come first: it sets data_ and loads the screens that wireQuestions() and
// InitData() use. The 1 is the result panel's index in screenTable(); false leaves out the base
// class's new-word buttons.
bool TestHearingScene::init() {
    studyPlace_ = StudyPlace::ListeningTest;
    if (!initRun(screenTable(), 1, false)) {
        return false;
    }
    wireQuestions();
    InitData();
    return true;
}

void TestHearingScene::wireQuestions() {
    screens_.get(0, "hearing_sound_button")
        ->addTouchEventListener([this](Widget* s, TouchEventType t) { SoundButtonEvent(s, t); });
    // The listening test offers no new-word buttons while it asks.
    screens_.get(0, "add_word_button")->setVisible(false);
    screens_.get(0, "remove_word_button")->setVisible(false);
    // Kept in a member that IsAnswerVisible() in the base class also shows and hides.
    nextButton_ = screens_.get<Button>(0, "next_button");
    nextButton_->addTouchEventListener(
        [this](Widget* s, TouchEventType t) { NextButtonEvent(s, t); });

    // Filled in the same order, so a button and its label have the same position in both lists.
    std::vector<Button*> buttons;
    std::vector<engine::Text*> labels;
    for (int i = 1; i <= 4; ++i) {
        Button* button = screens_.get<Button>(0, "hearing_select_button_" + std::to_string(i));
        button->addTouchEventListener(
            [this](Widget* s, TouchEventType t) { SelectButtonEvent(s, t); });
        buttons.push_back(button);
        labels.push_back(screens_.get<engine::Text>(0, "Text_Select_" + std::to_string(i)));
    }
    choice_.attachTapped(std::move(buttons), std::move(labels));
    choice_.setPictures({"hearing_select_button.png", "hearing_select_true_button.png",
                         "hearing_select_false_button.png"});
    choice_.setOnRight([this](Button*) { rightAnswer(); });
    choice_.setOnWrong([this](Button*) { wrongAnswer(); });
}

// --- a run -----------------------------------------------------------------------------------

void TestHearingScene::InitData() {
    questions_.clear();
    const std::vector<SWord>& words = data_->currentWords;
    const std::vector<SWord>& recordings = data_->currentHearingWords;
    std::size_t nextRecording = 0;
    std::size_t nextWord = 0;
    // One question for each word of the unit; a recording takes a word's place while
    // recordings are left. The words are asked from the first one on, in order.
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Draws of 1 to 40 give a word, 41 to 100 a recording. With three words, one recording and
        // draws of 70, 20 and 90 the run is recording 0, word 0, word 1: the last draw finds no
        // recording left. nextWord can't pass the end, as it grows by at most one in each round.
        if (engine::randomInt(1, 100) > kWordShare && nextRecording < recordings.size()) {
            questions_.push_back(TestQuestion{recordings[nextRecording++], true});
        } else {
            questions_.push_back(TestQuestion{words[nextWord++], false});
        }
    }
    wrongRetest_ = false;
    startQuestions();
}

// Common start of a fresh run and of a repeat of the wrong questions; questions_ must be filled
// before. An empty list goes straight to the result panel.
void TestHearingScene::startQuestions() {
    index_ = 0;
    beginRun(data_->currentUnitName);
    if (questions_.empty()) {
        FinishAnswer();
        return;
    }
    showScreen(0, true);
    StartAnswer();
}

// Null when there are no questions. The pointer leads into questions_ and must not be kept across
// a new run, which replaces that list.
const TestQuestion* TestHearingScene::currentQuestion() const {
    if (index_ < 0 || index_ >= static_cast<int>(questions_.size())) {
        return nullptr;
    }
    return &questions_[static_cast<std::size_t>(index_)];
}

void TestHearingScene::StartAnswer() {
    // Between two questions: a used-up day ends here.
    SessionTime::instance().atBreak();
    // A pause can end through this timer or through TimeUp(). Removing the timer keeps it from
    // starting the same question a second time.
    unschedule(kChangeKey);
    answered_ = false;
    nextPending_ = false;
    IsAnswerVisible(true);
    // Must follow IsAnswerVisible(true), which shows this button too. It appears again only after
    // a wrong answer.
    nextButton_->setVisible(false);
    showScreen(0, true);
    const TestQuestion* question = currentQuestion();
    if (!question) {
        FinishAnswer();
        return;
    }
    if (question->listening) {
        OpenAnswer2();
    } else {
        OpenAnswer1();
    }
    setProgress(index_, static_cast<int>(questions_.size()));
    SetShowTestTime(kQuestionSeconds);
    GetStudyEvents().questionShown();
}

// The word is heard and the options are meanings: setSelectedSubject() fills the four texts, and
// begin() is told which meaning is right. Needs a current question, which StartAnswer() has
// checked.
void TestHearingScene::OpenAnswer1() {
    const SWord& word = currentQuestion()->word;
    playQuestion();
    std::string a[4];
    data_->setSelectedSubject(indexIn(data_->currentWords, word), word.meaning, a[0], a[1], a[2],
                              a[3]);
    choice_.begin({a[0], a[1], a[2], a[3]}, word.meaning);
}

// Here the options are texts of recordings, so the right one is entry.word and the index is looked
// up in currentHearingWords.
void TestHearingScene::OpenAnswer2() {
    const SWord& entry = currentQuestion()->word;
    playQuestion();
    std::string a[4];
    data_->setSelectedSubjectTestHearing(indexIn(data_->currentHearingWords, entry), entry, a[0],
                                         a[1], a[2], a[3]);
    choice_.begin({a[0], a[1], a[2], a[3]}, entry.word);
}

void TestHearingScene::playQuestion() const {
    const TestQuestion* question = currentQuestion();
    if (!question) {
        return;
    }
    if (question->listening) {
        data_->playSoundEnglishListen(question->word.word);
    } else {
        data_->playSoundEnglish(question->word.word);
    }
}

// --- answers ---------------------------------------------------------------------------------

void TestHearingScene::SelectButtonEvent(Widget* sender, TouchEventType type) {
    // Taps are ignored during the pause after a right answer, and after FinishAnswer() has set
    // remaining_ to -1.
    if (!answered_ && remaining_ >= 0 && clickOnRelease(type)) {
        choice_.OptionEvent(sender, type);
    }
}

void TestHearingScene::rightAnswer() {
    const TestQuestion& question = *currentQuestion();
    // A question that was answered wrongly before stays a wrong one: the right tap closes it but
    // doesn't raise the right count.
    if (CheckAnswerError(question)) {
        AddAnswerTrue(question);
    }
    choice_.disableAll();
    nextButton_->setVisible(false);
    // Has to run before SetShowTestTime(), which overwrites the remaining time this sum is taken
    // from.
    AddAnswerAllTime();
    SetShowTestTime(kPauseSeconds);
    answered_ = true;
    playSound(AnswerSounds::right());
    if (index_ + 1 < static_cast<int>(questions_.size())) {
        // index_ moves on already here. nextPending_ tells TimeUp() so, which then starts the
        // question without counting up again.
        ++index_;
        nextPending_ = true;
        // One second short of the pause, so this timer comes before the clock runs out. After the
        // last question no timer is set, and TimeUp() ends the run.
        scheduleOnce([this](float dt) { ChangeStartAnswer(dt); }, kPauseSeconds - 1.0f, kChangeKey);
    }
}

// answered_ stays false and the clock runs on, so the player can try another option or go on with
// the next button.
void TestHearingScene::wrongAnswer() {
    AddAnswerError(*currentQuestion());
    playSound(AnswerSounds::wrong());
    nextButton_->setVisible(true);
}

void TestHearingScene::ChangeStartAnswer(float /*dt*/) {
    StartAnswer();
}

void TestHearingScene::NextButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clickOnRelease(type) || answered_ || remaining_ < 0 || !currentQuestion()) {
        return;
    }
    AddAnswerAllTime();
    // After a wrong tap the question is listed already; AddAnswerError() doesn't list it twice.
    AddAnswerError(*currentQuestion());
    nextOrFinish();
}

// Called by the base class's clock, both for a question without a right answer and for the end of
// a pause; answered_ tells the two apart.
void TestHearingScene::TimeUp() {
    if (answered_) {
        // The pause after a right answer ran out: it counts no further time.
        if (nextPending_) {
            StartAnswer();
        } else {
            FinishAnswer();
        }
        return;
    }
    if (const TestQuestion* question = currentQuestion()) {
        if (CheckAnswerTrue(*question)) {
            playSound("select_false.mp3");
            AddAnswerError(*question);
        }
    }
    // remaining_ is 0 here, so a question that ran out counts with its full time.
    AddAnswerAllTime();
    nextOrFinish();
}

void TestHearingScene::nextOrFinish() {
    if (index_ + 1 < static_cast<int>(questions_.size())) {
        ++index_;
        StartAnswer();
    } else {
        FinishAnswer();
    }
}

void TestHearingScene::SoundButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (type == TouchEventType::Ended) {
        playQuestion();
    }
}

void TestHearingScene::FinishAnswer() {
    SessionTime::instance().atBreak();
    unschedule(kChangeKey);
    // A negative value makes UpdateAnswerTime() return at once and blocks the option and next
    // buttons.
    remaining_ = -1;
    answered_ = false;
    const int count = static_cast<int>(questions_.size());
    ShowTestResult(count, Score(static_cast<int>(right_.size()), count), total_, 0);
}

// --- the result panel's buttons ---------------------------------------------------------------

void TestHearingScene::ResTestButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    // The unit is opened first because InitData() takes its questions from the lists in data_.
    data_->OpenUnitXue(data_->currentUnitIndex);
    InitData();
}

void TestHearingScene::TestErrorButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clickOnRelease(type) || wrong_.empty()) {
        return;
    }
    // The wrong questions in their order; the word data's current list stays as it is.
    questions_ = wrong_;
    // beginRun() empties wrong_, so the list has to be copied into questions_ before this call.
    startQuestions();
}

void TestHearingScene::TestNewUniButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    // A result other than 0 leaves the result panel standing under the message, and no new run
    // starts.
    if (data_->OpenNextUnitXue() != 0) {
        ShowMessageBox(utf82gbk(kAllUnitsTested), kBlack);
        return;
    }
    InitData();
}

// A test opened from learning was put on top of that scene and is popped off it; from elsewhere
// the unit map takes its place.
void TestHearingScene::leave() {
    auto& director = engine::Director::instance();
    if (origin_ == FromLearning) {
        director.popScene();
        return;
    }
    director.replaceScene(TestHearingCheckPointScene::createScene());
}
