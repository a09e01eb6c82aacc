/*
 * Launches the application on a headless backend and checks what the launch leaves in Director and
 * FileUtils, then that going to the background halts scheduled work until the return. Both
 * singletons outlive a single test, so they are reset around the tests to keep a backend, scene or
 * search path from reaching the next one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/AppDelegate.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"

using engine::Director;

namespace {

// One window size with the resource folder and design size a launch at that size must choose.
struct Launch {
    int width;
    int height;
    const char* folder;
    float designWidth;
    float designHeight;
};

class LaunchTest : public ::testing::TestWithParam<Launch> {
  protected:
    // Runs even when an ASSERT ends the test early, so the reset cannot be skipped.
    void TearDown() override {
        Director::instance().reset();
        engine::FileUtils::instance().reset();
    }
};

}  // namespace

TEST_P(LaunchTest, SetsTitleSearchFoldersDesignAndFirstScene) {
    const Launch& l = GetParam();
    auto backend = std::make_unique<engine::HeadlessBackend>(l.width, l.height);
    // Taken before the move below empties the unique_ptr; Director owns the backend from then on,
    // so this pointer is only for looking at it.
    engine::HeadlessBackend* headless = backend.get();
    Director::instance().setBackend(std::move(backend));
    AppDelegate app(l.width, l.height);
    ASSERT_TRUE(app.launch());
    app.runFrames(1);

    EXPECT_EQ(headless->title(), "Veltaro少儿英语触屏版");
    // Exactly one class folder, then public.
    EXPECT_EQ(engine::FileUtils::instance().searchPaths(),
              (std::vector<std::string>{std::string(l.folder) + "/", "public/"}));
    EXPECT_EQ(Director::instance().getDesignResolutionSize(),
              engine::Size(l.designWidth, l.designHeight));
    EXPECT_NEAR(Director::instance().getAnimationInterval(), 1.0 / 60, 1e-12);
    auto clear = Director::instance().getClearColor();
    // Channels are fractions of one; scaled back to 0-255 they may miss the whole number by a
    // rounding error, hence the tolerance.
    EXPECT_NEAR(clear.r * 255, 249, 0.01);
    EXPECT_NEAR(clear.g * 255, 243, 0.01);
    EXPECT_NEAR(clear.b * 255, 212, 0.01);
    EXPECT_NE(Director::instance().getRunningScene(), nullptr);
}

// The design size follows the folder, not the window: 1280x720 and 1920x1200 both get 1920x1080.
INSTANTIATE_TEST_SUITE_P(Classes, LaunchTest,
                         ::testing::Values(Launch{1024, 768, "padhd", 2048, 1536},
                                           Launch{1920, 1200, "phone", 1920, 1080},
                                           Launch{1280, 720, "phone", 1920, 1080}));

TEST(AppLifecycleTest, BackgroundOnlyStopsTheAnimation) {
    // This test has no fixture, so it does its own resets, here and at the end.
    Director::instance().reset();
    Director::instance().setBackend(std::make_unique<engine::HeadlessBackend>(1024, 768));
    AppDelegate app(1024, 768);
    ASSERT_TRUE(app.launch());
    app.runFrames(1);
    int ticks = 0;
    // With interval 0 the callback is due on each frame, so ticks counts the frames that really
    // advanced the scene.
    Director::instance().getRunningScene()->schedule([&](float) { ++ticks; }, 0, "t");
    app.applicationDidEnterBackground();
    EXPECT_FALSE(Director::instance().isAnimating());
    app.runFrames(10);
    EXPECT_EQ(ticks, 0);
    app.applicationWillEnterForeground();
    app.runFrames(10);
    // Exactly 10: the ten frames run in the background are not made up for afterwards.
    EXPECT_EQ(ticks, 10);
    Director::instance().reset();
    engine::FileUtils::instance().reset();
}
