/*
 * Opens each registered scene, in each of its states, at five window sizes and asks the stage
 * whether something went wrong. A separate test walks the source tree and compares the header
 * names with the registry, so a new scene cannot be left out of the run unnoticed. Both rest on
 * SmokeScenes(), which fills the registry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneRegistry.h"
#include "smoke/SmokeScenes.h"
#include "support/SceneStage.h"

namespace {

// Classes under scenes/ that are not scenes of their own (bases mixed into scenes).
const std::set<std::string> kNotScenes = {"LoginLayer", "TestRunLayer", "CBallonLayer", "CDsLayer"};

struct WindowSize {
    int width;
    int height;
};

constexpr WindowSize kWindows[] = {
    {2048, 1536}, {1024, 768}, {1920, 1080}, {1280, 720}, {2560, 1440}};

// Goes by file name alone: a header such as XueScene.h yields "XueScene", while its .cpp is passed
// over.
std::set<std::string> sceneClassesInTree() {
    std::set<std::string> names;
    std::filesystem::path root = std::filesystem::path(VELTARO_SOURCE_DIR) / "scenes";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::string stem = entry.path().stem().string();
        if (entry.path().extension() == ".h" &&
            (stem.ends_with("Scene") || stem.ends_with("Layer"))) {
            names.insert(stem);
        }
    }
    return names;
}

}  // namespace

TEST(SceneSmokeTest, EverySceneIsRegisteredOrExcepted) {
    // Called for its side effect of filling the registry, as this test may run alone.
    SmokeScenes();
    for (const std::string& name : sceneClassesInTree()) {
        if (kNotScenes.count(name)) {
            continue;
        }
        EXPECT_NE(engine::SceneRegistry::instance().find(name), nullptr)
            << name << " is neither registered nor on the list of exceptions";
    }
}

class EverySceneSmokeTest : public ::testing::TestWithParam<SmokeScene> {};

TEST_P(EverySceneSmokeTest, RunsAtEveryWindowSize) {
    const SmokeScene& smoke = GetParam();
    const auto& entry = smoke.entry();
    const auto* state = smoke.stateSetter();
    for (const WindowSize& window : kWindows) {
        SCOPED_TRACE(smoke.name() + " at " + std::to_string(window.width) + "x" +
                     std::to_string(window.height));
        // A new stage for each size, so nothing of the previous window's run is carried over on
        // the stage.
        SceneStage stage(window.width, window.height);
        auto scene = entry.create();
        ASSERT_NE(scene, nullptr);
        stage.run(scene);
        // The state is applied to the scene already running; a null state tests it as it opens.
        if (state) {
            state->apply(*scene);
        }
        // Three seconds let timers and animations run, so faults that come after the opening are
        // caught too.
        stage.advance(3.0);
        EXPECT_EQ(stage.sceneFault(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Registered, EverySceneSmokeTest, ::testing::ValuesIn(SmokeScenes()),
                         [](const auto& info) { return SmokeCaseName(info.param); });
