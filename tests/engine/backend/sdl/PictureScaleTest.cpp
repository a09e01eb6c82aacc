/*
 * Checks that pictures are decoded at the scale of the window while still reporting their own size
 * to the scene. The size arithmetic is tested alone first; the other tests write small PNGs, load
 * them through an open backend or the texture cache, and look at the stored pixel size or the
 * drawn frame. With a 2048×1536 design in a 1024×768 window, the expected scale is one half on
 * both axes.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "SdlTestSupport.h"
#include "engine/backend/sdl/PictureScaler.h"
#include "engine/backend/sdl/SdlTexture.h"
#include "engine/gfx/LayerColor.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/TextureCache.h"
#include "engine/io/FileUtils.h"

namespace engine::sdltest {
namespace {

class PictureScaleTest : public OffscreenTest {
  protected:
    // The cache and the file utilities are singletons that outlive a test, so textures and search
    // paths left here would leak into the next one. They are emptied before the base class takes
    // its own set-up down.
    void TearDown() override {
        TextureCache::instance().removeAllTextures();
        FileUtils::instance().reset();
        OffscreenTest::TearDown();
    }
    // Gives the pixels really held, unlike size(), which stays that of the picture file. A null or
    // foreign texture yields an empty Size, so the comparison fails instead of crashing.
    static Size pixelsOf(const std::shared_ptr<Texture>& texture) {
        auto* sdl = dynamic_cast<const SdlTexture*>(texture.get());
        return sdl ? sdl->pixelSize() : Size();
    }
};

TEST(PictureScalerTest, SizesFollowTheWindowAndNeverGrow) {
    struct Case {
        float sx, sy;
        int w, h;
        SDL_Point expected;
    };
    // Each axis is scaled by itself, rounded to the nearest pixel and kept between 1 and the
    // original: 100 × 0.46875 = 46.875 gives 47, 5 × 0.5 = 2.5 gives 3, and 200 × 1.25 stays 200.
    for (const Case& c :
         {Case{0.5f, 0.5f, 200, 100, {100, 50}}, Case{0.625f, 0.46875f, 200, 100, {125, 47}},
          Case{1.25f, 0.9375f, 200, 100, {200, 94}},  // a larger window
          Case{1, 1, 200, 100, {200, 100}},
          Case{0.5f, 0.5f, 1, 1, {1, 1}},  // never down to nothing
          Case{0.5f, 0.5f, 3, 5, {2, 3}}}) {
        SDL_Point size = PictureScaler::scaledSize(c.w, c.h, c.sx, c.sy);
        EXPECT_EQ(size.x, c.expected.x) << c.sx << " " << c.w;
        EXPECT_EQ(size.y, c.expected.y) << c.sy << " " << c.h;
    }
}

// A 2048×1536 design in a 1024×768 window: pictures hold half their pixels each way, keep
// their own size for nodes and source rectangles, and land where a full-size one would.
TEST_F(PictureScaleTest, PicturesDecodeAtTheWindowsScaleAndKeepTheirOwnSize) {
    TempFolder dir("sdl");
    SdlBackend& backend = open(1024, 768, 2048, 1536);
    std::string path = writePng(dir, "halves.png", 200, 100, kRed, kBlue);
    auto texture = backend.loadTexture(path);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->size(), Size(200, 100));
    EXPECT_EQ(pixelsOf(texture), Size(100, 50));

    auto sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(1024, 768);  // the window's centre, (512, 384)
    scene_->addChild(sprite);
    // Only the blue half, from a source rectangle in the picture's own pixels.
    auto half = Sprite::createWithTexture(texture);
    // The rectangle speaks of the 200-pixel picture although 100 columns are stored, so drawing
    // has to map 100..200 to the stored columns 50..100.
    half->setTextureRect(Rect(100, 0, 100, 100));
    half->setPosition(400, 400);  // window centre (200, 568), 50×50 pixels
    scene_->addChild(half);
    drawFrame();
    // The whole picture covers 100×50 window pixels around (512, 384), that is x 462 to 562 and y
    // 359 to 409, with the colours meeting at 512. The half covers 175 to 225 and 543 to 593. The
    // points lie a pixel or more to either side of these edges.
    expectPixels(backend, {{463, 360, kRed},
                           {510, 408, kRed},
                           {514, 360, kBlue},
                           {561, 408, kBlue},
                           {460, 384, kBlack},
                           {564, 384, kBlack},
                           {512, 357, kBlack},
                           {512, 411, kBlack},
                           {177, 545, kBlue},
                           {222, 590, kBlue},
                           {173, 568, kBlack},
                           {227, 568, kBlack}});

    // Downloads too; switched off, pictures keep every pixel.
    EXPECT_EQ(pixelsOf(backend.decodeTexture(fileBytes(path), "net:halves")), Size(100, 50));
    backend.setDecodeAtWindowScale(false);
    // The same path is loaded again and must be decoded afresh at the new setting, not handed back
    // at half size.
    EXPECT_EQ(pixelsOf(backend.loadTexture(path)), Size(200, 100));
}

// The filter weighs colour by alpha: a transparent neighbour does not darken an edge.
TEST_F(PictureScaleTest, TransparentEdgesKeepTheirColour) {
    TempFolder dir("sdl");
    SdlBackend& backend = open(1024, 768, 2048, 1536);
    auto texture = backend.loadTexture(writePng(dir, "edge.png", 64, 64, {0, 0, 0, 0}, kWhite));
    ASSERT_TRUE(texture);
    scene_->addChild(LayerColor::create(kWhite, 2048, 1536));
    auto sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(1024, 768);
    scene_->addChild(sprite);
    drawFrame();
    // The sprite covers x 496 to 528 with its seam at 512. Its clear half is black underneath, so
    // a plain average would leave a grey line on the white layer.
    for (int x = 490; x < 530; ++x) {
        EXPECT_TRUE(near(backend.pixelAt(x, 384), kWhite, 2)) << "at x " << x;
    }
}

TEST_F(PictureScaleTest, PreloadedPicturesComeFromTheWorkersAtTheSameScale) {
    TempFolder dir("sdl");
    open(1024, 768, 2048, 1536);
    writePng(dir, "a.png", 200, 100, kRed, kBlue);
    writePng(dir, "b.png", 64, 32, kGreen, kGreen);
    FileUtils::instance().setSearchPaths({dir.path().string()});
    auto& cache = TextureCache::instance();
    cache.preloadImages({"a.png", "b.png", "absent.png"});
    // Waits at most about a second (500 × 2 ms) for the workers. The absent picture is left out of
    // the condition, since it has no file to become ready from.
    for (int i = 0; i < 500 && !(cache.isReady("a.png") && cache.isReady("b.png")); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(cache.isReady("a.png"));
    auto a = cache.addImage("a.png");
    auto b = cache.addImage("b.png");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), Size(200, 100));
    EXPECT_EQ(pixelsOf(a), Size(100, 50));
    EXPECT_EQ(pixelsOf(b), Size(32, 16));
    EXPECT_EQ(cache.addImage("a.png"), a);
    // Capturing starts after the preload, so the single line counted belongs to the addImage call.
    LogCapture logs;
    EXPECT_EQ(cache.addImage("absent.png"), nullptr);
    EXPECT_EQ(logs.count("absent.png"), 1u);
}

}  // namespace
}  // namespace engine::sdltest
