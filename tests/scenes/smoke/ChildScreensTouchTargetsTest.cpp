#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneRegistry.h"
#include "scenes/SceneCatalog.h"
#include "support/SceneStage.h"
#include "support/TouchTargetSteps.h"

namespace {

const std::pair<int, int> kWindows[] = {{2048, 1536}, {1920, 1080}};

// Screens of the exam papers, the unit maps, the games and the children's chooser.
const char* const kScenes[] = {
    "TestPaperCheckPointScene", "NewTestPaperScene", "CheckPointScene", "GameHome",
    "GameUnitCheckPointScene",  "GameScene",         "DadsGameScene",   "ProfileScene",
};

}  // namespace

// Every registered state of these screens on both device classes: nothing a child can press
// is smaller than a finger, and no two of them take the same touch.
TEST(ChildScreensTouchTargets, EveryStateFitsAFinger) {
    RegisterScenes();
    for (const auto& [width, height] : kWindows) {
        for (const char* name : kScenes) {
            const auto* entry = engine::SceneRegistry::instance().find(name);
            ASSERT_NE(entry, nullptr) << name;
            std::vector<std::string> states{""};
            for (const auto& state : entry->states) {
                states.push_back(state.name);
            }
            for (const std::string& state : states) {
                SCOPED_TRACE(std::string(name) + (state.empty() ? "" : "-" + state) + " at " +
                             std::to_string(width));
                SceneStage stage(width, height);
                RunRegisteredState(stage, name, state);
                EXPECT_EQ(SmallTargets(stage), std::vector<std::string>{});
                EXPECT_EQ(OverlappingTargets(*stage.runningScene()), std::vector<std::string>{});
            }
        }
    }
}

// The points list of the user centre: a finger on one row's button never presses the next
// row's, on either device class.
TEST(ChildScreensTouchTargets, PointsListRowsTakeTheirOwnTouches) {
    RegisterScenes();
    for (const auto& [width, height] : kWindows) {
        SCOPED_TRACE(width);
        SceneStage stage(width, height);
        RunRegisteredState(stage, "UserScene", "");
        engine::Node* list = stage.runningScene()->findByName("get_score_ListView");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(OverlappingTargets(*list), std::vector<std::string>{});
    }
}
