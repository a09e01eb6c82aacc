#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/ui/ScreenTable.h"
#include "data/NewWordReview.h"
#include "engine/ui/Widget.h"
#include "net/ServiceAnswer.h"
#include "scenes/learn/ChoiceDrag.h"
#include "scenes/learn/SpellingBoard.h"
#include "scenes/test/TestQuestion.h"
#include "scenes/test/TestRunLayer.h"

class ServiceRequest;

namespace engine {
class Label;
class Scene;
}  // namespace engine

// The word test: every word of the current list once, in order, 20 seconds a word, each
// asked at random as a meaning choice (tap the meaning) or as the spelling exercise (drag
// the letter cards onto their slots) — the learning scene's exercises. A perfect score earns
// a logged-in account its points; the result panel offers the test again, the wrong words
// again and the next unit.
class TestUnitScene : public TestRunLayer {
  public:
    // Screens: the meaning choice, the spelling, the result panel.
    static const ScreenTable& screenTable();
    static std::shared_ptr<engine::Scene> createScene(int origin = FromMap);
    // The review of the new-word book's due words (the current list), pushed over the book:
    // a new-word-book test that goes back to a new book scene.
    static std::shared_ptr<engine::Scene> createReviewScene();
    static std::shared_ptr<TestUnitScene> create();
    // The test layer of a scene made by createScene(); null for any other scene.
    static TestUnitScene* fromScene(engine::Scene& scene);

    bool init() override;

    // --- touch handlers (act on Ended unless said otherwise) -------------------------------
    void SoundButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void AddWordButtonEvent(engine::Widget* sender, engine::TouchEventType type) override;
    void RemoveWordButtonEvent(engine::Widget* sender, engine::TouchEventType type) override;
    void NextWordButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void SelectButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    // The cards follow the finger (moved) and are judged where they are let go (ended).
    void SelectKaButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void ResTestButtonEvent(engine::Widget* sender, engine::TouchEventType type) override;
    void TestErrorButtonEvent(engine::Widget* sender, engine::TouchEventType type) override;
    void TestNewUniButtonEvent(engine::Widget* sender, engine::TouchEventType type) override;

    // --- timers ---------------------------------------------------------------------------
    void UpdateMovedPos(float dt);
    void ChangeStartAnswer(float dt);

    // --- the run ----------------------------------------------------------------------------
    // A new run on the word data's current list.
    void InitData();
    // The current word, asked one of the two ways at random.
    void StartAnswer();
    // The current word as a meaning choice (1) or a spelling exercise (2).
    void UpdateAnswer1();
    void UpdateAnswer2();
    void ChechSelectKaWin();
    void FinishAnswer();
    void onHttpRequestAddScore(const ServiceAnswer& answer);
    void UpdateNewWord() override;

    // --- for the tour and the tests ---------------------------------------------------------
    // 1 meaning choice, 2 spelling, 0 none shown.
    int visibleExercise() const;
    const SWord& currentWord() const { return word_.word; }
    const std::vector<SSelectKaButtonData>& getOptions() const { return choice_.options(); }
    const std::vector<SSelectKaButtonData>& getCards() const { return board_.cards(); }
    const std::vector<SSelectKaButtonData>& getSlots() const { return board_.slots(); }
    const ServiceRequest* getScoreRequest() const { return scoreRequest_.get(); }
    engine::Label* getPhoneticLabel() const { return phonetic_; }
    bool isReview() const { return review_; }
    // What the last finished run did to the book's schedules.
    const NewWordReview::SReviewTally& getReviewTally() const { return tally_; }

  protected:
    void TimeUp() override;
    void leave() override;

  private:
    void wireScreens();
    void rightOption();
    void wrongAnswer();
    void solved();
    void nextOrFinish();
    void keepBestScore(int count, int score);
    int wordCount() const;
    // A run on the new-word book (not a unit opened from its result panel) moves the
    // schedules of its words.
    void recordReview();
    void hideNextUnitInReview();

    TestQuestion word_;
    bool nextPending_ = false;
    ChoiceDrag choice_;
    SpellingBoard board_;
    std::unique_ptr<ServiceRequest> scoreRequest_;
    engine::Label* phonetic_ = nullptr;
    engine::Widget* phoneticAnchor_ = nullptr;
    bool review_ = false;
    // The list of the review when it began, tested again when nothing more is due.
    std::vector<SWord> reviewWords_;
    // The run is a unit of the book, opened by "next unit" from the result panel.
    bool unitRun_ = false;
    NewWordReview::SReviewTally tally_;
    // Where the result panel's three buttons stand in the layout.
    std::vector<float> resultPlaces_;
};
