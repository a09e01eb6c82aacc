#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "ServiceProcess.h"
#include "common/DisplayClass.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EditBox.h"
#include "scenes/SceneCatalog.h"
#include "scenes/home/BookManageScene.h"
#include "scenes/home/GradeManageScene.h"
#include "support/AccountSteps.h"
#include "support/SceneStage.h"

namespace {

// A finger's target, in design units: 9 mm on either device class.
float targetFor(const SceneStage& stage) {
    return stage.device().displayClass == E_Display_Phone ? 128.0f : 94.0f;
}

// Every button, check box and edit box a child can press on the running scene that is
// smaller than a finger, as "name w×h".
std::vector<std::string> smallTargets(const SceneStage& stage) {
    std::vector<std::string> small;
    const float target = targetFor(stage) - 0.5f;
    const engine::Rect screen(0, 0, stage.device().designWidth, stage.device().designHeight);
    std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
        if (!node->isVisible()) {
            return;
        }
        auto* widget = dynamic_cast<engine::Widget*>(node);
        const bool pressable =
            widget && widget->isTouchEnabled() && widget->isEnabled() &&
            (dynamic_cast<engine::Button*>(node) || dynamic_cast<engine::CheckBox*>(node) ||
             dynamic_cast<engine::EditBox*>(node));
        if (pressable) {
            const engine::Rect touch = widget->getTouchRect();
            if (touch.intersects(screen) &&
                (touch.size.width < target || touch.size.height < target)) {
                small.push_back(node->getName() + " " +
                                std::to_string(static_cast<int>(touch.size.width)) + "x" +
                                std::to_string(static_cast<int>(touch.size.height)));
            }
        }
        for (const auto& child : node->getChildren()) {
            walk(child.get());
        }
    };
    walk(stage.runningScene());
    return small;
}

const std::pair<int, int> kWindows[] = {{2048, 1536}, {1920, 1080}};

// Every small target of each registered state of the named scenes, on both device classes,
// as "scene-state at width: name w×h".
std::vector<std::string> smallTargetsOfStates(std::initializer_list<const char*> names) {
    RegisterScenes();
    std::vector<std::string> small;
    for (const auto& [width, height] : kWindows) {
        for (const char* name : names) {
            const auto* entry = engine::SceneRegistry::instance().find(name);
            if (!entry) {
                small.push_back(std::string(name) + " is not registered");
                continue;
            }
            std::vector<const engine::SceneRegistry::State*> states{nullptr};
            for (const auto& state : entry->states) {
                states.push_back(&state);
            }
            for (const auto* state : states) {
                const std::string where = std::string(name) + (state ? "-" + state->name : "") +
                                          " at " + std::to_string(width) + ": ";
                SceneStage stage(width, height);
                auto scene = entry->create();
                stage.run(scene);
                if (state) {
                    state->apply(*scene);
                }
                stage.advance(1.5);
                for (const std::string& target : smallTargets(stage)) {
                    small.push_back(where + target);
                }
            }
        }
    }
    return small;
}

}  // namespace

// The home side's screens in each of their registered states, on both device classes.
TEST(TouchTargets, HomeAccountAndAboutScreensFitAFinger) {
    EXPECT_EQ(smallTargetsOfStates({"LoginScene", "UserScene", "AboutScene"}),
              std::vector<std::string>{});
}

// The learning screens, the unit and listening tests, their unit maps and the new-word book,
// in every state the tour shows (the result panels and the resume box among them).
TEST(TouchTargets, LearningTestAndNewWordScreensFitAFinger) {
    EXPECT_EQ(smallTargetsOfStates({"XueScene", "TestUnitScene", "TestHearingScene", "NewWordScene",
                                    "CheckPointScene", "TestHomeScene", "TestUnitCheckPointScene",
                                    "TestHearingCheckPointScene"}),
              std::vector<std::string>{});
}

// The textbook pages as the reference service fills them.
TEST(TouchTargets, TextbookPagesFitAFinger) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    for (const auto& [width, height] : kWindows) {
        SCOPED_TRACE(width);
        SceneStage stage(width, height);
        EndpointsAt endpoints(service.port());
        stage.run(BookManageScene::createScene());
        auto* editions = RunningLayer<BookManageScene>(stage);
        ASSERT_TRUE(stage.waitFor([&] { return editions->isLaidOut(); }, 20));
        EXPECT_EQ(smallTargets(stage), std::vector<std::string>{}) << "editions";
        stage.run(GradeManageScene::createScene("Veltaro快乐英语"));
        auto* grades = RunningLayer<GradeManageScene>(stage);
        ASSERT_TRUE(stage.waitFor([&] { return grades->isLaidOut(); }, 20));
        EXPECT_EQ(smallTargets(stage), std::vector<std::string>{}) << "grades";
    }
}
