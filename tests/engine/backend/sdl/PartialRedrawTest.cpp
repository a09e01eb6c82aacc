/*
 * Checks that redrawing just the changed areas of a window leaves the same pixels as redrawing the
 * whole of it. Each step changes the scene, draws a frame, copies it, has the backend draw that
 * frame again in full and compares the two copies. The areas the backend reports for its last
 * frame show how much work was saved, so they have to be read before the full redraw.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "SdlTestSupport.h"
#include "engine/gfx/LayerColor.h"
#include "engine/gfx/Sprite.h"
#include "tests/support/FrameDifference.h"

namespace engine::sdltest {
namespace {

class PartialRedrawTest : public OffscreenTest {
  protected:
    // The frame just drawn (partly) against the same frame drawn whole.
    void expectSameAsWholeRedraw(const std::string& what) {
        // The copy must be taken first, because the full redraw replaces the frame it is compared
        // with.
        SdlSurfacePtr partial = backend_->copyFrame();
        backend_->redrawLastFrameWhole();
        SdlSurfacePtr whole = backend_->copyFrame();
        ASSERT_TRUE(partial && whole);
        std::string where;
        EXPECT_EQ(differingPixels(partial.get(), whole.get(), &where), 0)
            << what << ": first at " << where;
    }
    // Adds up the reported rectangles as a fraction of the frame, 1.0 being the whole window.
    // Overlapping rectangles would count twice, so the result can overstate the area but not
    // understate it.
    static double drawnShare(const SdlBackend& backend) {
        double drawn = 0;
        for (const SDL_Rect& r : backend.lastDrawnAreas()) {
            drawn += static_cast<double>(r.w) * r.h;
        }
        Size frame = backend.frameSize();
        return drawn / (frame.width * frame.height);
    }
};

// Moving, scaling, turning, fading, clipping and removing, over a picture scaled to the
// window and translucent layers: every frame drawn in part equals the frame drawn whole,
// and only a small part of the window is drawn when one small thing moves.
TEST_F(PartialRedrawTest, DrawsThePixelsOfAWholeRedrawAndOnlyWhereThingsChanged) {
    TempFolder dir("sdl");
    SdlBackend& backend = open(1024, 768, 2048, 1536);
    ASSERT_TRUE(backend.partialRedraw());
    Director::instance().setClearColor({0.2f, 0.3f, 0.4f, 1});
    auto backdrop = backend.loadTexture(writePng(dir, "back.png", 2048, 1536, kWhite, kBlue));
    auto halves = backend.loadTexture(writePng(dir, "halves.png", 90, 60, kRed, {0, 0, 0, 0}));
    ASSERT_TRUE(backdrop && halves);
    auto back = Sprite::createWithTexture(backdrop);
    back->setAnchorPoint({0, 0});
    scene_->addChild(back);
    auto veil = LayerColor::create({0, 255, 0, 90}, 700, 500);
    veil->setPosition(300, 200);
    scene_->addChild(veil);
    auto clip = ClipNode::create(Rect(800, 300, 600, 500));
    scene_->addChild(clip);
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (int i = 0; i < 6; ++i) {
        auto s = Sprite::createWithTexture(halves);
        s->setPosition(static_cast<float>(700 + i * 110), static_cast<float>(500 + i * 37));
        clip->addChild(s);
        sprites.push_back(s);
    }
    // Scaled, and cut by the mover's areas as it passes.
    auto under = Sprite::createWithTexture(halves);
    // At 2.3 times its 90 units this sprite spans about 196 to 404 across, so the mover, going
    // from 200 to 364 at the same height, crosses it throughout and keeps forcing partial redraws
    // of a scaled picture.
    under->setPosition(300, 1200);
    under->setScale(2.3f);
    scene_->addChild(under);
    auto mover = Sprite::createWithTexture(halves);
    mover->setPosition(200, 1200);
    scene_->addChild(mover);
    drawFrame();
    expectSameAsWholeRedraw("first frame");

    for (int step = 1; step <= 12; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // A step of 13.7 design units is 6.85 window pixels, so the edges keep landing between
        // whole pixels, where rounding differences would show.
        mover->setPosition(200.0f + 13.7f * static_cast<float>(step), 1200);
        Director::instance().drawScene(0);
        // The mover covers 45×30 window pixels; its old and new places together span about 52×30,
        // some 0.2% of 1024×768, well under the limit.
        EXPECT_LT(drawnShare(backend), 0.02) << "only the mover's old and new place";
        expectSameAsWholeRedraw("moved");

        // The two remainders pair sprites with changes, and the changes pile up: sprite 2 gets its
        // quarter turn at step 2 and is then scaled to 1.74 at step 8.
        Sprite& s = *sprites[static_cast<std::size_t>(step % 6)];
        switch (step % 4) {
            case 0:
                s.setScale(0.7f + 0.13f * static_cast<float>(step));  // scaled copies, cut too
                break;
            case 1:
                s.setRotation(17.0f * static_cast<float>(step));  // triangles
                break;
            case 2:
                s.setRotation(90);  // a quarter turn
                s.setFlippedX(step % 3 == 0);
                break;
            default:
                // Steps 3, 7 and 11 give 120, 25 and 185; the remainder keeps the value within a
                // byte.
                s.setOpacity(static_cast<std::uint8_t>(40 * step % 255));
                break;
        }
        veil->setOpacity(static_cast<std::uint8_t>(255 - 9 * step));
        // No share is checked here: the veil alone covers 700×500 design units, about 11% of the
        // window, and its opacity changes at every step.
        Director::instance().drawScene(0);
        expectSameAsWholeRedraw("changed");
    }

    clip->removeChild(sprites.front().get());
    Director::instance().drawScene(0);
    expectSameAsWholeRedraw("removed");

    // Nothing changed: nothing is drawn.
    Director::instance().setNeedsRedraw();
    Director::instance().drawScene(0);
    EXPECT_TRUE(backend.lastDrawnAreas().empty());
    // A new clear colour is everywhere.
    Director::instance().setClearColor({0, 0, 0, 1});
    // The backdrop covers the whole design, yet a new clear colour must still count as a change to
    // the full window.
    Director::instance().drawScene(0);
    EXPECT_DOUBLE_EQ(drawnShare(backend), 1.0);
}

TEST_F(PartialRedrawTest, OffDrawsEveryFrameWhole) {
    SdlBackend& backend = open(200, 100);
    backend.setPartialRedraw(false);
    EXPECT_FALSE(backend.partialRedraw());
    scene_->addChild(LayerColor::create(kRed, 10, 10));
    drawFrame();
    // Nothing changed since the first frame, so with partial redraw on this one would draw no area
    // at all.
    drawFrame();
    EXPECT_DOUBLE_EQ(drawnShare(backend), 1.0);
    EXPECT_TRUE(near(backend.pixelAt(5, 95), kRed));
}

}  // namespace
}  // namespace engine::sdltest
