#pragma once

#include <memory>
#include <vector>

#include "common/ui/ScreenTable.h"
#include "engine/ui/Widget.h"
#include "scenes/learn/ChoiceDrag.h"
#include "scenes/test/TestQuestion.h"
#include "scenes/test/TestRunLayer.h"

namespace engine {
class Scene;
}  // namespace engine

// The listening test of a unit: as many questions as the unit has words, a mix of word
// questions (hear the word, tap its meaning) and listening questions (hear a recording of
// the unit's listening material, tap its text), 20 seconds each. Scored and shown like the
// word test, without points.
class TestHearingScene : public TestRunLayer {
  public:
    // Screens: the questions, the result panel.
    static const ScreenTable& screenTable();
    static std::shared_ptr<engine::Scene> createScene(int origin = FromMap);
    static std::shared_ptr<TestHearingScene> create();
    // The test layer of a scene made by createScene(); null for any other scene.
    static TestHearingScene* fromScene(engine::Scene& scene);

    bool init() override;

    // --- touch handlers (act on Ended) ------------------------------------------------------
    void SoundButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void NextButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void SelectButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void ResTestButtonEvent(engine::Widget* sender, engine::TouchEventType type) override;
    void TestErrorButtonEvent(engine::Widget* sender, engine::TouchEventType type) override;
    void TestNewUniButtonEvent(engine::Widget* sender, engine::TouchEventType type) override;

    void ChangeStartAnswer(float dt);

    // A new run on the current unit: a fresh mix of questions.
    void InitData();
    void StartAnswer();
    void OpenAnswer1();
    void OpenAnswer2();
    void FinishAnswer();

    // --- for the tour and the tests ---------------------------------------------------------
    const std::vector<TestQuestion>& getQuestions() const { return questions_; }
    int getQuestionIndex() const { return index_; }
    const TestQuestion* currentQuestion() const;
    const std::vector<SSelectKaButtonData>& getOptions() const { return choice_.options(); }

  protected:
    void TimeUp() override;
    void leave() override;

  private:
    void wireQuestions();
    void startQuestions();
    void rightAnswer();
    void wrongAnswer();
    void playQuestion() const;
    // After the question at index_: the next one, or the end of the run.
    void nextOrFinish();

    std::vector<TestQuestion> questions_;
    int index_ = 0;
    bool nextPending_ = false;
    ChoiceDrag choice_;
};
