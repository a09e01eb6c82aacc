/*
 * Compares two drawings of one frame for each smoke scene: the one built up by partial redraws and
 * the same frame redrawn whole. The stage is set up first, then its director is given an offscreen
 * SDL backend, and the scene runs on that backend's frame timing. Frames must be drawn before each
 * comparison, since the partial picture is the result of the frames before it.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "smoke/SmokeScenes.h"
#include "support/SceneStage.h"
#include "tests/support/FrameDifference.h"

namespace {

// Every scene of the tour, drawn offscreen as the software path draws a window: after its
// animations and timers have run a while, the frame drawn in parts has the pixels of the
// same frame drawn whole.
class ScenePartialRedrawTest : public ::testing::TestWithParam<SmokeScene> {};

TEST_P(ScenePartialRedrawTest, DrawnInPartsEqualsItDrawnWhole) {
    constexpr int kWidth = 1024;
    constexpr int kHeight = 768;
    const SmokeScene& smoke = GetParam();
    const auto& entry = smoke.entry();
    const auto* state = smoke.stateSetter();
    SCOPED_TRACE(smoke.name());
    SceneStage stage(kWidth, kHeight);
    auto owned = std::make_unique<engine::SdlBackend>(engine::SdlBackend::Mode::Offscreen);
    // The reference is taken before the pointer is moved into the director; the move changes the
    // owner but not the object, so it stays usable below.
    engine::SdlBackend& backend = *owned;
    ASSERT_TRUE(backend.open("redraw", kWidth, kHeight));
    // Without partial redraw both pictures would be drawn whole and the comparison would prove
    // nothing.
    ASSERT_TRUE(backend.partialRedraw());
    engine::Director& director = engine::Director::instance();
    director.setBackend(std::move(owned));
    auto scene = entry.create();
    ASSERT_NE(scene, nullptr);
    director.runWithScene(scene);
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            director.drawScene(
                static_cast<float>(backend.waitNextFrame(director.getAnimationInterval())));
        }
    };
    // The scene is drawn a few times before its state is applied, so the change of state itself
    // passes through partial redraws.
    frames(6);
    if (state) {
        state->apply(*scene);
    }
    for (int check = 0; check < 3; ++check) {
        frames(15);
        // The partial picture has to be copied before the whole redraw replaces it. The checks
        // fall after 21, 36 and 51 frames.
        engine::SdlSurfacePtr partial = backend.copyFrame();
        backend.redrawLastFrameWhole();
        engine::SdlSurfacePtr whole = backend.copyFrame();
        ASSERT_TRUE(partial && whole);
        EXPECT_EQ(differingPixels(partial.get(), whole.get()), 0)
            << "after " << (check + 1) * 15 + 6 << " frames";
    }
}

INSTANTIATE_TEST_SUITE_P(Registered, ScenePartialRedrawTest, ::testing::ValuesIn(SmokeScenes()),
                         [](const auto& info) { return SmokeCaseName(info.param); });

}  // namespace
