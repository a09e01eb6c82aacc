#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/ui/ScreenTable.h"
#include "data/StudyEvent.h"
#include "engine/ui/Widget.h"
#include "scenes/account/LoginLayer.h"
#include "scenes/learn/SNewWordListView.h"
#include "scenes/test/TestQuestion.h"

class SQLData;

namespace engine {
class Button;
class ImageView;
class ListView;
class Sprite;
class Text;
}  // namespace engine

// What the word test and the listening test share: the title, the progress, the answer
// clock with its countdown digits, the right and wrong counters and lists, and the result
// panel with its score, time, points and word rows. A deriving test asks its questions and
// says what a time-out, the result buttons and leaving mean for it.
class TestRunLayer : public LoginLayer {
  public:
    static constexpr int kQuestionSeconds = 20;
    static constexpr int kPauseSeconds = 3;

    // Who opened the test, which decides where it returns.
    enum Origin { FromMap = 0, FromNewWordBook = 1, FromLearning = 2 };

    // The widgets the result panel cannot do without (for the scenes' screen tables).
    static ScreenSpec resultScreen(int zOrder);

    int getOrigin() const { return origin_; }
    void setOrigin(int origin) { origin_ = origin; }

    // --- touch handlers (act on Ended, after the click) -----------------------------------
    void ReturnButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void ListAddWordButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void OffMessageBoxButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    virtual void ResTestButtonEvent(engine::Widget* sender, engine::TouchEventType type) = 0;
    virtual void TestErrorButtonEvent(engine::Widget* sender, engine::TouchEventType type) = 0;
    virtual void TestNewUniButtonEvent(engine::Widget* sender, engine::TouchEventType type) = 0;
    // The back key (released) does what the return button does, without the click.
    void LoadKeyReturnEvent(int keyCode);

    // --- timers -----------------------------------------------------------------------------
    // The answer clock, every second.
    void UpdateAnswerTime(float dt);
    void UpdateTimingTime(float dt);

    // --- the clock and the counters ------------------------------------------------------------
    // A new time for the question: the seconds shown, the digits hidden, the countdown off.
    void SetShowTestTime(int seconds);
    void ShowTimeImage(int digit);
    void ClearShowTimeImage();
    // The seconds the current question took join the total.
    void AddAnswerAllTime();
    // Each adds the question to its list (and shows the count) unless it is there already.
    void AddAnswerTrue(const TestQuestion& question);
    void AddAnswerError(const TestQuestion& question);
    // True when the question is not yet in the right (wrong) list.
    bool CheckAnswerTrue(const TestQuestion& question) const;
    bool CheckAnswerError(const TestQuestion& question) const;
    // Shows or hides what belongs to asking: the new-word buttons, the next button, the
    // progress, the time and the counts.
    void IsAnswerVisible(bool visible);

    // The result panel over the test: the score, the time used as minutes and seconds, the
    // points (below 0: given before) and a row for each wrong, then each right question.
    void ShowTestResult(int count, int score, int seconds, int points);
    // The award line when the points could not be asked for.
    void ShowAwardFailed();

    // right / count as a whole percentage, cut off (66 for two of three); 0 for no questions.
    static int Score(int right, int count);
    // Texts longer than 30 bytes cut after the character that passes byte 25, with "...".
    static std::string setTextSize(const std::string& text);
    // "0%d" below 10, else "%d".
    static std::string TwoDigits(int value);
    void playSound(const std::string& path);

    // --- for the tour and the tests ----------------------------------------------------------
    int getRemainingTime() const { return remaining_; }
    int getTotalTime() const { return total_; }
    bool isCountingDown() const { return countdown_; }
    bool isWrongRetest() const { return wrongRetest_; }
    // The parents' untimed mode, as read when the run began.
    bool isUntimed() const { return untimed_; }
    const std::vector<TestQuestion>& getRightList() const { return right_; }
    const std::vector<TestQuestion>& getWrongList() const { return wrong_; }
    const std::vector<SNewWordListView>& getAddButtons() const { return addButtons_; }
    engine::Widget* getResultPanel() const { return resultRoot_; }
    bool isResultShown() const;
    engine::Button* getNextButton() const { return nextButton_; }
    engine::Text* getTitleText() const { return title_; }
    engine::Text* getProgressText() const { return progress_; }
    engine::Text* getTimeText() const { return timeText_; }
    // The digit image shown, -1 when none.
    int shownDigit() const;

  protected:
    // Builds the layer, the boxes, the fixed widgets and the screens of `table`, whose
    // screen `resultIndex` is the result panel. False (logged) when anything is missing.
    bool initRun(const ScreenTable& table, std::size_t resultIndex, bool bookButtons);

    // The clock ran out on the current question (or on the pause after the last answer).
    virtual void TimeUp() = 0;
    // Where the return button and the back key lead.
    virtual void leave() = 0;
    // The new-word buttons follow the book for the current question (word test only).
    virtual void UpdateNewWord() {}
    virtual void AddWordButtonEvent(engine::Widget*, engine::TouchEventType) {}
    virtual void RemoveWordButtonEvent(engine::Widget*, engine::TouchEventType) {}

    // A new run: the title, both lists and counts empty, no time used, the clock running.
    void beginRun(const std::string& title);
    void setTitle(const std::string& text, float phoneFontSize);
    void setProgress(int index, int count);
    // The question screens (every screen but the result panel) shown or hidden.
    void showScreen(std::size_t index, bool visible);

    // What the study hub hears: the open unit, or no unit for the new-word book's test and a
    // retest of the wrong words.
    StudyUnit studyUnit() const;

    SQLData* data_ = nullptr;
    StudyPlace studyPlace_ = StudyPlace::WordTest;
    Screens screens_;
    int origin_ = FromMap;
    int remaining_ = kQuestionSeconds;
    int total_ = 0;
    bool countdown_ = false;
    bool wrongRetest_ = false;
    // Untimed runs count each question's seconds up and never time an answer out.
    bool untimed_ = false;
    int elapsed_ = 0;
    // The current question has its final answer; the pause runs.
    bool answered_ = false;
    std::vector<TestQuestion> right_;
    std::vector<TestQuestion> wrong_;
    std::vector<SNewWordListView> addButtons_;

    engine::Button* returnButton_ = nullptr;
    engine::Button* addWordButton_ = nullptr;
    engine::Button* removeWordButton_ = nullptr;
    engine::Button* nextButton_ = nullptr;
    engine::Text* title_ = nullptr;
    engine::Text* progress_ = nullptr;
    engine::Text* timeText_ = nullptr;
    engine::Text* rightCount_ = nullptr;
    engine::Text* wrongCount_ = nullptr;
    std::vector<engine::ImageView*> digits_;
    // The pictures behind the progress, the time and the counts.
    std::vector<engine::ImageView*> counterImages_;

  private:
    void createFixedWidgets(bool bookButtons);
    void wireResult();
    void addResultRow(const TestQuestion& question, bool wrong, float bx);

    std::size_t resultIndex_ = 0;
    engine::Widget* resultRoot_ = nullptr;
    engine::ListView* list_ = nullptr;
};
