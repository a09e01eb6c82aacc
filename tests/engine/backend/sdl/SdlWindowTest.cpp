#include <SDL.h>
#include <gtest/gtest.h>

#include "SdlTestSupport.h"
#include "engine/gfx/LayerColor.h"

namespace engine::sdltest {
namespace {

// The window mode on SDL's dummy video driver: a real window object and renderer without
// a display.
class SdlWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        useDummyDrivers();
        Director::instance().reset();
        auto backend = std::make_unique<SdlBackend>(SdlBackend::Mode::Window);
        if (!backend->open("Window test", 640, 480)) {
            GTEST_SKIP() << "no dummy video driver";
        }
        backend_ = backend.get();
        Director::instance().setBackend(std::move(backend));
        Director::instance().setDesignResolutionSize(2048, 1536, ResolutionPolicy::ExactFit);
        scene_ = Scene::create();
        Director::instance().runWithScene(scene_);
        Director::instance().drawScene(0);
    }
    void TearDown() override { Director::instance().reset(); }

    SdlBackend* backend_ = nullptr;
    std::shared_ptr<Scene> scene_;
};

TEST_F(SdlWindowTest, DrawsTheDesignStretchedOverTheWindow) {
    EXPECT_FALSE(backend_->isOffscreen());
    EXPECT_EQ(backend_->frameSize(), Size(640, 480));
    EXPECT_FALSE(backend_->isTextInputActive()) << "the input method waits for an edit box";
    scene_->addChild(LayerColor::create(kRed, 1024, 1536));  // the left half of the design
    Director::instance().setNeedsRedraw();
    Director::instance().drawScene(0);
    EXPECT_TRUE(near(backend_->pixelAt(100, 240), kRed));
    EXPECT_TRUE(near(backend_->pixelAt(540, 240), kBlack));
    TempFolder dir("sdl");
    EXPECT_TRUE(backend_->saveScreenshot(dir / "window.png"));
}

TEST_F(SdlWindowTest, ResizingKeepsTheDesignAndOnlyChangesTheStretch) {
    SDL_Window* window = backend_->window();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 1024, 768);
    backend_->pollEvents(Director::instance());
    EXPECT_EQ(backend_->frameSize(), Size(1024, 768));
    EXPECT_EQ(Director::instance().getDesignResolutionSize(), Size(2048, 1536));
    EXPECT_EQ(Director::instance().getWindowScale(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(Director::instance().needsRedraw());
}

TEST_F(SdlWindowTest, FramesArePacedByTheClock) {
    const double interval = 1.0 / 60;
    // The first frame is not held back; the ones after it wait for their turn.
    EXPECT_EQ(backend_->waitNextFrame(interval), 0);
    double start = backend_->now();
    double total = 0;
    for (int i = 0; i < 6; ++i) {
        double dt = backend_->waitNextFrame(interval);
        EXPECT_GE(dt, 0);
        total += dt;
    }
    // Each frame waits for its turn (whole-millisecond sleeps may end a little early).
    EXPECT_GE(backend_->now() - start, 6 * interval - 0.002);
    EXPECT_GE(total, 5 * interval);
}

}  // namespace
}  // namespace engine::sdltest
