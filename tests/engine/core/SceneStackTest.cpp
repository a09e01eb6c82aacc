/*
 * Checks when the director applies changes to its scene stack and in which order scenes enter,
 * exit and are destroyed. TracingScene writes each lifecycle step to a vector owned by the test; a
 * test requests changes, draws a frame to apply them and compares the trace. Since the scenes only
 * point at that vector, they have to be gone before it is. The last test covers the scene registry
 * without a director.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/SceneRegistry.h"

using namespace engine;

namespace {

// Records its lifecycle so the order of enter/exit/destroy can be checked.
class TracingScene : public Scene {
  public:
    static std::shared_ptr<TracingScene> make(std::string name, std::vector<std::string>* log) {
        auto s = makeNode<TracingScene>();
        // The name and the log are set only after makeNode has returned, so trace is still null
        // during construction and init; the destructor checks for that.
        s->name = std::move(name);
        s->trace = log;
        return s;
    }
    ~TracingScene() override {
        if (trace) {
            trace->push_back(name + " destroyed");
        }
    }
    void onEnter() override {
        Scene::onEnter();
        // The entry is recorded after the base class has done its work and the exit before it, so
        // both lines are written while the scene counts as entered.
        trace->push_back(name + " enter");
    }
    void onExit() override {
        trace->push_back(name + " exit");
        Scene::onExit();
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        trace->push_back(name + " in");
    }
    std::string name;
    std::vector<std::string>* trace = nullptr;
};

}  // namespace

TEST_F(CoreTest, StackChangesWaitForTheFrameBoundary) {
    std::vector<std::string> trace;
    auto& director = Director::instance();
    director.replaceScene(TracingScene::make("a", &trace));
    // The replacement is only requested so far; the fixture's scene runs until the next frame.
    EXPECT_EQ(director.getRunningScene(), scene.get());
    frame();
    ASSERT_EQ(trace, (std::vector<std::string>{"a enter", "a in"}));

    director.pushScene(TracingScene::make("b", &trace));
    frame();
    EXPECT_EQ(director.getSceneCount(), 2u);
    EXPECT_EQ(trace.back(), "b in");

    director.popScene();
    frame();
    EXPECT_EQ(director.getSceneCount(), 1u);
    // Pushing b makes a exit without destroying it, and popping lets a enter again before b is
    // destroyed.
    EXPECT_EQ(trace, (std::vector<std::string>{"a enter", "a in", "a exit", "b enter", "b in",
                                               "b exit", "a enter", "a in", "b destroyed"}));
    director.reset();  // the scenes point at the local trace
}

TEST_F(CoreTest, PopToRootThenReplaceLeavesOneScene) {
    std::vector<std::string> trace;
    auto& director = Director::instance();
    director.replaceScene(TracingScene::make("a", &trace));
    director.pushScene(TracingScene::make("b", &trace));
    director.pushScene(TracingScene::make("c", &trace));
    frame();
    // The replace and both pushes were requested within one frame and are applied in order, which
    // leaves a, b and c on the stack.
    ASSERT_EQ(director.getSceneCount(), 3u);
    trace.clear();
    director.popToRootScene();
    director.replaceScene(TracingScene::make("d", &trace));
    frame();
    EXPECT_EQ(director.getSceneCount(), 1u);
    // Only the new scene enters; the root under the stack never comes back on screen.
    ASSERT_EQ(trace.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + 3),
              (std::vector<std::string>{"c exit", "d enter", "d in"}));
    // The order in which the three old scenes are destroyed is left open, so that part is sorted
    // before the comparison.
    std::sort(trace.begin() + 3, trace.end());
    EXPECT_EQ(std::vector<std::string>(trace.begin() + 3, trace.end()),
              (std::vector<std::string>{"a destroyed", "b destroyed", "c destroyed"}));
    // Destroys the last scene while the trace still exists. TearDown resets the director too, but
    // only after this local vector is gone, and the destructor of d would then write into it.
    director.reset();
}

TEST_F(CoreTest, HandlerThatReplacesItsOwnSceneFinishesSafely) {
    std::vector<std::string> trace;
    auto& director = Director::instance();
    {
        // The inner block drops the test's reference, so only the engine keeps the scene alive
        // when its own callback replaces it.
        auto first = TracingScene::make("first", &trace);
        director.replaceScene(first);
    }
    frame();
    Scene* running = director.getRunningScene();
    bool finished = false;
    running->scheduleOnce(
        [&, running](float) {
            director.replaceScene(TracingScene::make("second", &trace));
            // The scene is still alive and running until the frame ends.
            EXPECT_TRUE(running->isRunning());
            // Uses the scene after asking for its replacement, which would touch a dead object if
            // the change were applied at once.
            running->setTag(7);
            finished = true;
        },
        0.5f, "leave");
    advance(1.0);
    EXPECT_TRUE(finished);
    // The old scene is destroyed last, after the new one has fully entered.
    EXPECT_EQ(trace, (std::vector<std::string>{"first enter", "first in", "first exit",
                                               "second enter", "second in", "first destroyed"}));
    director.reset();  // the scenes point at the local trace
}

TEST_F(CoreTest, PopOfTheLastSceneEndsTheDirector) {
    auto& director = Director::instance();
    director.popScene();
    frame();
    EXPECT_TRUE(director.hasEnded());
}

TEST_F(CoreTest, PushedOverSceneIsPausedAndResumes) {
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, 0.5f, "tick");
    advance(1.0);
    EXPECT_EQ(ticks, 2);
    Director::instance().pushScene(Scene::create());
    advance(2.0);
    // The covered scene stays on the stack, but its timer gets none of these two seconds.
    EXPECT_EQ(ticks, 2);
    Director::instance().popScene();
    advance(1.0);
    // One more second at an interval of 0.5 s gives two more ticks, with no catching up for the
    // time spent covered.
    EXPECT_EQ(ticks, 4);
}

// A catalogue registered twice (each test program may register it again) keeps one of each
// state, the last one given.
TEST(SceneRegistryTest, RegisteringAgainReplacesSceneAndState) {
    SceneRegistry registry;
    int applied = 0;
    registry.add("a", [] { return std::shared_ptr<Scene>(); });
    registry.addState("a", "open", [&](Scene&) { applied = 1; });
    registry.add("a", [] { return std::shared_ptr<Scene>(); });
    registry.addState("a", "open", [&](Scene&) { applied = 2; });
    registry.addState("a", "closed", [&](Scene&) { applied = 3; });
    registry.addState("missing", "open", [&](Scene&) { applied = 4; });
    // The state given for "missing" creates no entry, because no scene was registered under that
    // name.
    ASSERT_EQ(registry.entries().size(), 1u);
    const auto& states = registry.find("a")->states;
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].name, "open");
    EXPECT_EQ(states[1].name, "closed");
    auto scene = makeNode<Scene>();
    states[0].apply(*scene);
    // The value 2 shows that the second "open" callback took the place of the first.
    EXPECT_EQ(applied, 2);
}
