#include "scenes/learn/LearnScenes.h"

#include <memory>

#include "data/FamilySettings.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRegistry.h"
#include "engine/io/Settings.h"
#include "scenes/learn/CheckPointScene.h"
#include "scenes/learn/NewWordScene.h"
#include "scenes/learn/XueScene.h"

namespace {

// The first words of the book that are not in it yet: enough rows for the list to scroll
// and to show the alternating backgrounds.
void fillNewWordBook(int count) {
    SQLData* data = GetSQLData();
    const auto& units = data->downUnits.empty() ? data->upUnits : data->downUnits;
    for (const auto& unit : units) {
        for (const SWord& word : unit) {
            if (count <= 0) {
                return;
            }
            if (!data->newWords.CheckNewWord(word.word) && data->newWords.AddNewWord(word.word)) {
                --count;
            }
        }
    }
}

}  // namespace

void MakeWordsDueForReview(int count) {
    SQLData* data = GetSQLData();
    for (const auto& unit : data->upUnits) {
        for (const SWord& word : unit) {
            if (count <= 0) {
                return;
            }
            if (!data->newWords.CheckNewWord(word.word) && data->review.WrongAnswer(word.word)) {
                --count;
            }
        }
    }
}

namespace {

void emptyNewWordBook() {
    SQLData* data = GetSQLData();
    while (!data->newWords.words().empty()) {
        data->newWords.DeleteNewWord(data->newWords.words().front().word);
    }
}

// A state is applied to a scene that already runs: the book scene is rebuilt afresh.
void showNewWordScene() {
    engine::Director::instance().replaceScene(NewWordScene::createScene());
}

}  // namespace

void RegisterLearnScenes() {
    auto& registry = engine::SceneRegistry::instance();

    registry.add("CheckPointScene", [] { return CheckPointScene::createScene(); });
    registry.addState("CheckPointScene", "down", [](engine::Scene&) {
        GetSQLData()->setUpDownData(false);
        engine::Director::instance().replaceScene(CheckPointScene::createScene());
    });
    registry.addState("CheckPointScene", "page2", [](engine::Scene&) {
        SQLData* data = GetSQLData();
        data->setUpDownData(false);
        data->setBookPageViewPos(1, "down-CheckPointScene");
        engine::Director::instance().replaceScene(CheckPointScene::createScene());
    });
    registry.addState("CheckPointScene", "stars", [](engine::Scene&) {
        // Three units tested: 100, 85 and 60 give three, two and one star.
        SQLData* data = GetSQLData();
        data->setUpDownData(true);
        FamilySettings family;
        const int scores[] = {100, 85, 60};
        for (int unit = 0; unit < 3; ++unit) {
            family.keepTestScore(data->bookKey, true, unit, scores[unit]);
        }
        engine::Director::instance().replaceScene(CheckPointScene::createScene());
    });

    registry.add("NewWordScene", [] { return NewWordScene::createScene(); });
    registry.addState("NewWordScene", "filled", [](engine::Scene&) {
        fillNewWordBook(12);
        showNewWordScene();
    });
    registry.addState("NewWordScene", "empty", [](engine::Scene&) {
        emptyNewWordBook();
        showNewWordScene();
    });
    // Words answered wrong elsewhere came in by themselves: the review button counts them.
    registry.addState("NewWordScene", "review-due", [](engine::Scene&) {
        MakeWordsDueForReview(8);
        showNewWordScene();
    });

    // The learning scene on the first unit, and each of its screens one step further on.
    registry.add("XueScene", [] {
        if (GetSQLData()->currentWords.empty()) {
            GetSQLData()->OpenUnitXue(0);
        }
        return XueScene::createScene();
    });
    auto xueSteps = [&registry](const char* state, int steps, bool teach) {
        registry.addState("XueScene", state, [steps, teach](engine::Scene& scene) {
            engine::Settings::instance().setBool("Teach", teach);
            // The teaching overlay is built only by a scene that starts while "Teach" is
            // set, so that state starts a scene of its own.
            std::shared_ptr<engine::Scene> fresh = teach ? XueScene::createScene() : nullptr;
            XueScene* xue = XueScene::fromScene(fresh ? *fresh : scene);
            if (!xue) {
                return;
            }
            if (fresh) {
                // Its first word before the steps, as its entering would show it.
                xue->GotoWord();
                engine::Director::instance().replaceScene(fresh);
            }
            xue->CloseMessageBoxRetXue();
            if (steps > 0) {
                xue->NextButtonEvent(nullptr, engine::TouchEventType::Ended);
            }
            for (int i = 1; i < steps; ++i) {
                xue->ChangeXueScene(0);
            }
        });
    };
    xueSteps("card", 0, false);
    xueSteps("meaning", 1, false);
    xueSteps("word", 2, false);
    xueSteps("spelling", 3, false);
    xueSteps("teach", 1, true);
    // A unit left half-learned and opened again asks where to go on.
    registry.addState("XueScene", "resume", [](engine::Scene& scene) {
        if (XueScene* xue = XueScene::fromScene(scene)) {
            xue->ShowMessageBoxRetXue();
        }
    });
    registry.addState("XueScene", "result", [](engine::Scene& scene) {
        if (XueScene* xue = XueScene::fromScene(scene)) {
            xue->HttpAddXueScore();
        }
    });
}
