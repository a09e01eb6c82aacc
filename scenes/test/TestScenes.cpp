/*
 * Registers the test scenes with the engine's SceneRegistry, along with named states that put a
 * word or listening test into a fixed situation. A state ignores the scene it is handed: it opens
 * the words it needs, builds a new scene, makes that the running one through the Director and
 * drives the test by its public methods. The words must be open in SQLData before a scene is
 * created, because the test reads them as it starts.
 */
#include "scenes/test/TestScenes.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRegistry.h"
#include "scenes/learn/LearnScenes.h"
#include "scenes/test/TestHearingCheckPointScene.h"
#include "scenes/test/TestHearingScene.h"
#include "scenes/test/TestHomeScene.h"
#include "scenes/test/TestUnitCheckPointScene.h"
#include "scenes/test/TestUnitScene.h"

namespace {

// Without words the test would have no question to ask and InitData would go straight to the
// result. A unit that is already open stays as it is.
void openFirstUnitIfNone() {
    if (GetSQLData()->currentWords.empty()) {
        GetSQLData()->OpenUnitXue(0);
    }
}

// A state starts a test of its own on the first unit, so every state shows the same words.
template <class Test>
Test* freshTest(const std::function<std::shared_ptr<engine::Scene>()>& make) {
    // The unit comes before make(), since the new test starts its run on the words open at that
    // moment.
    GetSQLData()->OpenUnitXue(0);
    std::shared_ptr<engine::Scene> scene = make();
    Test* test = Test::fromScene(*scene);
    engine::Director::instance().replaceScene(scene);
    return test;
}

TestUnitScene* freshWordTest() {
    return freshTest<TestUnitScene>([] { return TestUnitScene::createScene(); });
}

// The result panel at a score: the first `right` words answered right, the rest wrong.
void resultAt(int right, int count) {
    TestUnitScene* test = freshWordTest();
    if (!test) {
        return;
    }
    SQLData* data = GetSQLData();
    // A short unit lowers count, so the copy below stays inside the list: asked for 9 words of a
    // unit of 6, it takes 6.
    count = std::min(count, static_cast<int>(data->currentWords.size()));
    std::vector<SWord> words(data->currentWords.begin(), data->currentWords.begin() + count);
    data->OpenUnitXue(words, data->currentUnitName);
    // The scene began its run on the whole unit; this starts over on the shortened list.
    test->InitData();
    for (int i = 0; i < count; ++i) {
        TestQuestion question{data->getWordData(i), false};
        if (i < right) {
            test->AddAnswerTrue(question);
        } else {
            test->AddAnswerError(question);
        }
    }
    // Called directly rather than through FinishAnswer, so no score is kept or sent. Two right of
    // three give 66, and 75 seconds are 1 minute 15.
    test->ShowTestResult(count, TestRunLayer::Score(right, count), 75, 0);
}

}  // namespace

void RegisterTestScenes() {
    auto& registry = engine::SceneRegistry::instance();

    registry.add("TestHomeScene", [] { return TestHomeScene::createScene(); });
    registry.add("TestUnitCheckPointScene", [] { return TestUnitCheckPointScene::createScene(); });
    registry.add("TestHearingCheckPointScene",
                 [] { return TestHearingCheckPointScene::createScene(); });

    registry.add("TestUnitScene", [] {
        openFirstUnitIfNone();
        return TestUnitScene::createScene();
    });
    registry.addState("TestUnitScene", "meaning", [](engine::Scene&) {
        if (TestUnitScene* test = freshWordTest()) {
            test->UpdateAnswer1();
        }
    });
    registry.addState("TestUnitScene", "spelling", [](engine::Scene&) {
        if (TestUnitScene* test = freshWordTest()) {
            test->UpdateAnswer2();
        }
    });
    registry.addState("TestUnitScene", "time-running-out", [](engine::Scene&) {
        if (TestUnitScene* test = freshWordTest()) {
            test->UpdateAnswer1();
            // The tour shows a state a moment after it is set: the digits are running by then.
            for (int i = 0; i < TestRunLayer::kQuestionSeconds - 5; ++i) {
                // On a timed run, 15 steps of one second take the clock from 20 to 5.
                test->UpdateAnswerTime(1);
            }
        }
    });
    registry.addState("TestUnitScene", "result-100", [](engine::Scene&) { resultAt(3, 3); });
    registry.addState("TestUnitScene", "result-66", [](engine::Scene&) { resultAt(2, 3); });
    registry.addState("TestUnitScene", "result-0", [](engine::Scene&) { resultAt(0, 9); });

    // The review of the new-word book's due words, and its result.
    auto review = [] {
        // The words must be due before DueWords() is asked, and open before the scene is created,
        // which keeps a copy of them for another round.
        MakeWordsDueForReview(5);
        SQLData* data = GetSQLData();
        data->OpenUnitXue(data->review.DueWords(), "复习");
        std::shared_ptr<engine::Scene> scene = TestUnitScene::createReviewScene();
        TestUnitScene* test = TestUnitScene::fromScene(*scene);
        engine::Director::instance().replaceScene(scene);
        return test;
    };
    // Captured by value, because a state can run after RegisterTestScenes has returned.
    registry.addState("TestUnitScene", "review", [review](engine::Scene&) {
        if (TestUnitScene* test = review()) {
            test->UpdateAnswer1();
        }
    });
    registry.addState("TestUnitScene", "review-result", [review](engine::Scene&) {
        TestUnitScene* test = review();
        if (!test) {
            return;
        }
        SQLData* data = GetSQLData();
        const int count = static_cast<int>(data->currentWords.size());
        for (int i = 0; i < count; ++i) {
            TestQuestion question{data->getWordData(i), false};
            // Of five words, 0 and 3 are wrong and the other three right, a score of 60. With the
            // first word wrong the score stays below 100, so FinishAnswer shows the panel at once
            // instead of sending a request.
            if (i % 3 == 0) {
                test->AddAnswerError(question);
            } else {
                test->AddAnswerTrue(question);
            }
        }
        test->FinishAnswer();
    });

    registry.add("TestHearingScene", [] {
        openFirstUnitIfNone();
        return TestHearingScene::createScene();
    });
    registry.addState("TestHearingScene", "listening", [](engine::Scene&) {
        TestHearingScene* test =
            freshTest<TestHearingScene>([] { return TestHearingScene::createScene(); });
        if (!test) {
            return;
        }
        // Forward to the first recording of the mix, when the mix has one.
        const auto& questions = test->getQuestions();
        // The bound on i ends the loop when the mix holds no recording.
        for (std::size_t i = 0;
             i < questions.size() && test->currentQuestion() && !test->currentQuestion()->listening;
             ++i) {
            test->NextButtonEvent(nullptr, engine::TouchEventType::Ended);
        }
    });
}
