/*
 * Builds small scenes, draws them with the SDL backend onto an offscreen surface and compares
 * single pixels with colours worked out by hand. A test calls open() first, because that resets
 * the director and makes the scene, then adds nodes, calls drawFrame() and reads pixels back.
 * Nodes are placed in design units with y up while pixels are read with y down from the top, so at
 * equal sizes a design height y lies at window height minus y. Sample points mostly sit just
 * inside and just outside the expected edges. Further tests cover decoding, screenshots and a
 * texture that outlives its backend.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>

#include "SdlTestSupport.h"
#include "engine/gfx/LayerColor.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"

namespace engine::sdltest {
namespace {

using SdlRendererTest = OffscreenTest;

// The layer covers columns 20 to 119 and rows 220 to 269. Two opposite corners are sampled, and
// one pixel beyond each side must already show the background.
TEST_F(SdlRendererTest, ColourLayerFillsItsRectangleOnTheClearColour) {
    SdlBackend& backend = open(400, 300);
    // open() sets a black clear colour, so this has to come after it.
    Director::instance().setClearColor({0, 0, 1, 1});
    auto layer = LayerColor::create(kRed, 100, 50);
    layer->setPosition(20, 30);
    scene_->addChild(layer);
    drawFrame();
    // Design y is up: the layer covers window rows 300-80 .. 300-30.
    expectPixels(backend, {{20, 269, kRed},
                           {119, 220, kRed},
                           {70, 245, kRed},
                           {19, 245, kBlue},
                           {120, 245, kBlue},
                           {70, 219, kBlue},
                           {70, 270, kBlue}});
}

TEST_F(SdlRendererTest, TranslucentFillBlendsOverWhatIsBelow) {
    SdlBackend& backend = open(200, 200);
    scene_->addChild(FillNode::create(Rect(0, 0, 200, 200), kWhite));
    auto veil = FillNode::create(Rect(0, 0, 100, 200), kBlack);
    // An opacity of 128 out of 255 lets 127/255 of the white through, which leaves 127 per
    // channel. The veil is added after the white node and so is drawn over it.
    veil->setOpacity(128);
    scene_->addChild(veil);
    drawFrame();
    EXPECT_TRUE(near(backend.pixelAt(50, 100), {127, 127, 127, 255}, 2));
    EXPECT_TRUE(near(backend.pixelAt(150, 100), kWhite));
}

// The anchor is the point of the picture that lies on the sprite's position, with (0, 0) at the
// bottom left. For (0.5, 0.5) the 40x20 picture reaches from x 80 to 120 and from design y 90 to
// 110, so its top row is 300 - 110 = 190.
TEST_F(SdlRendererTest, TextureLandsWhereItsAnchorSays) {
    TempFolder dir("sdl");
    SdlBackend& backend = open(400, 300);
    auto texture = backend.loadTexture(writePng(dir, "halves.png", 40, 20, kRed, kBlue));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->size(), Size(40, 20));

    struct Case {
        Vec2 anchor;
        int left;  // window pixels of the expected bounds
        int top;
    };
    // Position (100, 100) is window (100, 200).
    for (const Case& c :
         {Case{{0.5f, 0.5f}, 80, 190}, Case{{0, 0}, 100, 180}, Case{{1, 1}, 60, 200}}) {
        // Sprites of earlier cases would otherwise still cover pixels that are expected to be
        // black.
        scene_->removeAllChildren();
        auto sprite = Sprite::createWithTexture(texture);
        sprite->setAnchorPoint(c.anchor);
        sprite->setPosition(100, 100);
        scene_->addChild(sprite);
        drawFrame();
        SCOPED_TRACE("anchor " + std::to_string(c.anchor.x) + "," + std::to_string(c.anchor.y));
        // The red half is columns 0 to 19 and the blue half 20 to 39, so the points at 19 and 20
        // pin the split to the exact column.
        expectPixels(backend, {{c.left + 1, c.top + 1, kRed},
                               {c.left + 19, c.top + 18, kRed},
                               {c.left + 20, c.top + 10, kBlue},
                               {c.left + 39, c.top + 19, kBlue},
                               {c.left - 1, c.top + 10, kBlack},
                               {c.left + 40, c.top + 10, kBlack},
                               {c.left + 10, c.top - 1, kBlack},
                               {c.left + 10, c.top + 20, kBlack}});
    }
}

TEST_F(SdlRendererTest, FlipRotationTintAndOpacityReachThePixels) {
    TempFolder dir("sdl");
    SdlBackend& backend = open(400, 300);
    auto halves = backend.loadTexture(writePng(dir, "halves.png", 40, 20, kRed, kBlue));
    auto white = backend.loadTexture(writePng(dir, "white.png", 20, 20, kWhite, kWhite));
    ASSERT_TRUE(halves && white);

    auto flipped = Sprite::createWithTexture(halves);
    flipped->setPosition(100, 250);  // window centre (100, 50)
    // Unflipped, x 90 would fall in the red left half; mirrored it has to be blue.
    flipped->setFlippedX(true);
    scene_->addChild(flipped);

    // A quarter turn clockwise: the left (red) half points up.
    auto turned = Sprite::createWithTexture(halves);
    turned->setPosition(200, 100);  // window centre (200, 200)
    // The 40x20 picture now stands 20 wide and 40 high around x 200. The points at x 185 and 215
    // would lie inside it without the turn, so black there shows that the outline turned along
    // with the colours.
    turned->setRotation(90);
    scene_->addChild(turned);

    auto tinted = Sprite::createWithTexture(white);
    tinted->setPosition(300, 250);  // window centre (300, 50)
    // The tint multiplies each channel, so white times (0, 255, 0) leaves pure green.
    tinted->setColor({0, 255, 0});
    scene_->addChild(tinted);

    auto faded = Sprite::createWithTexture(white);
    faded->setPosition(300, 100);  // window centre (300, 200)
    // White at 128/255 over the black background gives 128 per channel.
    faded->setOpacity(128);
    scene_->addChild(faded);

    drawFrame();
    expectPixels(backend, {{90, 50, kBlue},
                           {110, 50, kRed},
                           {200, 190, kRed},
                           {200, 210, kBlue},
                           {185, 200, kBlack},
                           {215, 200, kBlack},
                           {300, 50, kGreen}});
    EXPECT_TRUE(near(backend.pixelAt(300, 200), {128, 128, 128, 255}, 2));
}

// Drawn larger, a picture is filtered smoothly (greys between its black and white pixels,
// no steps); drawn smaller, a pixel is the average of what it covers; tinted and faded at
// once, a translucent picture blends with colour and alpha multiplied in first.
TEST_F(SdlRendererTest, ScalingIsSmoothAndTintWithOpacityBlendsAsMultipliedIn) {
    TempFolder dir("sdl");
    SdlBackend& backend = open(400, 300);
    // 0.4, 0.2 and 0.6 of 255 are 102, 51 and 153, the background colour used in the blend below.
    Director::instance().setClearColor({0.4f, 0.2f, 0.6f, 1});
    auto blackWhite = backend.loadTexture(writePng(dir, "bw.png", 2, 1, kBlack, kWhite));
    auto square = backend.loadTexture(writePng(dir, "sq.png", 2, 2, kBlack, kWhite));
    const Color4B paint{200, 100, 50, 128};
    auto translucent = backend.loadTexture(writePng(dir, "tr.png", 20, 20, paint, paint));
    ASSERT_TRUE(blackWhite && square && translucent);

    auto enlarged = Sprite::createWithTexture(blackWhite);
    enlarged->setAnchorPoint({0, 0});
    enlarged->setPosition(0, 200);  // window x 0-200, y 50-100: pixel centres at x 50 and 150
    // Between the two pixel centres the grey rises in a straight line: x 75 is a quarter of the
    // way, 255 / 4 = 64, x 100 gives 128 and x 125 gives 191. Beyond the centres the end colours
    // hold, as at x 20 and 180.
    enlarged->setScale(100, 50);
    scene_->addChild(enlarged);
    auto halved = Sprite::createWithTexture(square);
    halved->setAnchorPoint({0, 0});
    halved->setPosition(300, 200);  // one window pixel at (300, 99)
    // The 2x2 picture has a black left and a white right column, so the single window pixel covers
    // two of each and averages 128. Picking just one source pixel would give pure black or white.
    halved->setScale(0.5f);
    scene_->addChild(halved);
    auto tinted = Sprite::createWithTexture(translucent);
    tinted->setPosition(300, 100);  // window centre (300, 200)
    const Color4B tint{128, 255, 64, 255};
    tinted->setColor({tint.r, tint.g, tint.b});
    tinted->setOpacity(200);
    scene_->addChild(tinted);
    drawFrame();

    expectPixels(backend, {{20, 75, kBlack}, {180, 75, kWhite}});
    EXPECT_TRUE(near(backend.pixelAt(75, 75), {64, 64, 64, 255}, 4));
    EXPECT_TRUE(near(backend.pixelAt(100, 75), {128, 128, 128, 255}, 4));
    EXPECT_TRUE(near(backend.pixelAt(125, 75), {191, 191, 191, 255}, 4));
    EXPECT_TRUE(near(backend.pixelAt(300, 99), {128, 128, 128, 255}, 4));

    // The picture's own alpha and the sprite's opacity multiply: 128/255 * 200/255 is about 0.394.
    const double alpha = paint.a / 255.0 * 200 / 255.0;
    const Color4B background{102, 51, 153, 255};
    // Works out one channel: picture times tint, weighted by alpha, over the background. For red,
    // 200 * 128/255 is about 100.4; 100.4 * 0.394 + 102 * 0.606 rounds to 101.
    auto blended = [&](int c, int m, int under) {
        return static_cast<std::uint8_t>(std::lround(c * m / 255.0 * alpha + under * (1 - alpha)));
    };
    EXPECT_TRUE(near(backend.pixelAt(300, 200), {blended(paint.r, tint.r, background.r),
                                                 blended(paint.g, tint.g, background.g),
                                                 blended(paint.b, tint.b, background.b), 255}));
}

TEST_F(SdlRendererTest, ClippingHidesWhatLiesOutsideAndNests) {
    SdlBackend& backend = open(400, 300);
    auto outer = ClipNode::create(Rect(50, 50, 200, 100));  // window x 50..250, y 150..250
    auto inner = ClipNode::create(Rect(200, 0, 200, 300));  // meets outer at x 200..250
    // Both fills span the whole window, so wherever a colour stops it is the clip that stops it.
    // The right edge is exclusive: column 249 is blue and column 250 is black.
    inner->addChild(FillNode::create(Rect(0, 0, 400, 300), kBlue));
    outer->addChild(FillNode::create(Rect(0, 0, 400, 300), kRed));
    outer->addChild(inner);
    scene_->addChild(outer);
    // Drawn after both clips were popped: not clipped at all.
    scene_->addChild(FillNode::create(Rect(0, 0, 20, 20), kGreen));
    drawFrame();
    expectPixels(backend, {{60, 200, kRed},
                           {199, 160, kRed},
                           {200, 200, kBlue},
                           {249, 249, kBlue},
                           {250, 200, kBlack},
                           {300, 200, kBlack},
                           {60, 149, kBlack},
                           {60, 250, kBlack},
                           {10, 290, kGreen},
                           {10, 200, kBlack}});
}

// Clips that do not meet leave an empty area, which must hide the fill and not be taken for no
// clip. The points are the middle of the outer rectangle, the middle of the inner one and a spot
// outside both.
TEST_F(SdlRendererTest, DisjointClipsDrawNothing) {
    SdlBackend& backend = open(200, 200);
    auto outer = ClipNode::create(Rect(0, 0, 50, 50));
    auto inner = ClipNode::create(Rect(100, 100, 50, 50));
    inner->addChild(FillNode::create(Rect(0, 0, 200, 200), kRed));
    outer->addChild(inner);
    scene_->addChild(outer);
    drawFrame();
    expectPixels(backend, {{25, 175, kBlack}, {125, 75, kBlack}, {5, 5, kBlack}});
}

// ExactFit scales each axis on its own: for 1280x720 the factors are 1280/2048 = 0.625 and
// 720/1536 = 0.46875. The layer then spans x 640 to 960 and rows 720 - 540 = 180 to 720 - 360 =
// 360.
TEST_F(SdlRendererTest, ExactFitStretchesTheDesignOverTheWindow) {
    struct Case {
        int width;
        int height;
    };
    // The same design at half size, and stretched out of its aspect ratio.
    for (const Case& c : {Case{1024, 768}, Case{1280, 720}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Opening again gives each case a new scene and destroys the backend of the previous one,
        // so this reference is good for one pass of the loop.
        SdlBackend& backend = open(c.width, c.height, 2048, 1536);
        Vec2 scale = Director::instance().getWindowScale();
        EXPECT_FLOAT_EQ(scale.x, c.width / 2048.0f);
        EXPECT_FLOAT_EQ(scale.y, c.height / 1536.0f);
        auto layer = LayerColor::create(kRed, 512, 384);
        layer->setPosition(1024, 768);
        scene_->addChild(layer);
        drawFrame();
        int left = static_cast<int>(1024 * scale.x);
        int right = static_cast<int>(1536 * scale.x);
        int top = c.height - static_cast<int>(1152 * scale.y);
        int bottom = c.height - static_cast<int>(768 * scale.y);
        // The points keep a pixel or two away from the edges, so the rounding of a scaled edge
        // does not decide the result.
        expectPixels(backend, {{left + 1, top + 1, kRed},
                               {right - 2, bottom - 2, kRed},
                               {left - 2, top + 5, kBlack},
                               {right + 1, top + 5, kBlack},
                               {left + 5, top - 2, kBlack},
                               {left + 5, bottom + 1, kBlack}});
        // A full-design layer covers the whole window, corners included.
        scene_->addChild(LayerColor::create(kGreen, 2048, 1536));
        drawFrame();
        expectPixels(backend, {{0, 0, kGreen},
                               {c.width - 1, 0, kGreen},
                               {0, c.height - 1, kGreen},
                               {c.width - 1, c.height - 1, kGreen}});
    }
}

TEST_F(SdlRendererTest, TextureOfAGoneBackendDrawsNothingAndFreesSafely) {
    TempFolder dir("sdl");
    std::string png = writePng(dir, "white.png", 20, 20, kWhite, kWhite);
    SdlBackend& first = open(100, 100);
    // The shared pointer keeps the texture alive past the backend that made it. The reference
    // first dangles after the next open() and must not be used there.
    std::shared_ptr<Texture> old = first.loadTexture(png);
    ASSERT_TRUE(old);
    // A new backend (the old one is destroyed with the director's reset).
    SdlBackend& second = open(100, 100);
    scene_->addChild(Sprite::createWithTexture(old));
    scene_->getChildren().front()->setPosition(50, 50);
    drawFrame();
    // The texture is white, so the black clear colour at the sprite's centre shows that it was not
    // drawn.
    EXPECT_TRUE(near(second.pixelAt(50, 50), kBlack));
    old.reset();  // its renderer is gone: nothing to free twice
    SUCCEED();
}

TEST_F(SdlRendererTest, PicturesDecodeFromFilesAndMemoryAndBadOnesAreRefused) {
    TempFolder dir("sdl");
    SdlBackend& backend = open(100, 100);
    std::string png = writePng(dir, "p.png", 8, 6, kRed, kBlue);
    // The second argument is a name chosen by the caller, which comes back unchanged from key().
    auto decoded = backend.decodeTexture(fileBytes(png), "net:p.png");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), Size(8, 6));
    EXPECT_EQ(decoded->key(), "net:p.png");

    LogCapture logs;
    EXPECT_FALSE(backend.loadTexture(dir / "missing.png"));
    // This has to be checked before the junk file is loaded. A missing file and an undecodable one
    // both give no texture, but the missing one leaves no log line.
    EXPECT_EQ(logs.lines.size(), 0u) << "a missing file is the caller's to report";
    FILE* junk = std::fopen((dir / "junk.png").c_str(), "wb");
    std::fputs("not a picture at all", junk);
    // Closing the file flushes its text to disk before the backend reads it.
    std::fclose(junk);
    EXPECT_FALSE(backend.loadTexture(dir / "junk.png"));
    EXPECT_FALSE(backend.decodeTexture("\x89PNG truncated", "net:junk"));
    EXPECT_FALSE(backend.decodeTexture("", "net:empty"));
    // One line each for junk.png and the two byte strings handed to decodeTexture.
    EXPECT_EQ(logs.count("cannot decode picture"), 3u);
}

TEST_F(SdlRendererTest, ScreenshotWritesTheDrawnFrameAsPng) {
    TempFolder dir("sdl");
    SdlBackend& backend = open(64, 48);
    // The fill covers the left 32 of 64 columns, so column 10 is red and column 50 keeps the black
    // clear colour.
    scene_->addChild(FillNode::create(Rect(0, 0, 32, 48), kRed));
    drawFrame();
    std::string path = dir / "shot.png";
    ASSERT_TRUE(backend.saveScreenshot(path));
    SDL_Surface* shot = IMG_Load(path.c_str());
    ASSERT_TRUE(shot) << IMG_GetError();
    EXPECT_EQ(shot->w, 64);
    EXPECT_EQ(shot->h, 48);
    // IMG_Load picks the pixel format from the file. RGBA32 puts the bytes in the order red,
    // green, blue, alpha on either endianness, which is what at() reads.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    auto at = [&](int x, int y) {
        // Rows lie pitch bytes apart, which can be more than width * 4.
        const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return Color4B{p[0], p[1], p[2], p[3]};
    };
    EXPECT_TRUE(near(at(10, 10), kRed));
    EXPECT_TRUE(near(at(50, 10), kBlack));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(shot);

    LogCapture logs;
    // The folder does not exist, and the backend is expected to fail with a log line and not to
    // create it.
    EXPECT_FALSE(backend.saveScreenshot(dir / "no/such/folder/shot.png"));
    EXPECT_EQ(logs.count("cannot write screenshot"), 1u);
}

// Valid coordinates run from 0 to 9, so the pairs lie one step outside, one on each side. The
// expected alpha of 0 tells the result apart from the opaque black background. The first entry
// names std::pair, from which the type of the others follows.
TEST_F(SdlRendererTest, PixelOutsideTheFrameIsTransparent) {
    SdlBackend& backend = open(10, 10);
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {10, 0}, {0, 10}}) {
        EXPECT_EQ(backend.pixelAt(x, y), (Color4B{0, 0, 0, 0}));
    }
}

}  // namespace
}  // namespace engine::sdltest

namespace engine::sdltest {
namespace {

TEST_F(SdlRendererTest, TurnsAndMirrorsKeepThePictureTheRightWayRound) {
    TempFolder dir("sdl");
    SdlBackend& backend = open(400, 300);
    // Quadrants: red top left, blue top right, green bottom left, white bottom right.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_RGBA32);
    const Color4B quadrant[4] = {kRed, kBlue, kGreen, kWhite};
    // i % 2 is the column and i / 2 the row, so i = 2 (green) starts at (0, 20).
    for (int i = 0; i < 4; ++i) {
        SDL_Rect r{(i % 2) * 20, (i / 2) * 20, 20, 20};
        const Color4B& c = quadrant[i];
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    }
    std::string path = dir / "quadrants.png";
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    auto texture = backend.loadTexture(path);
    ASSERT_TRUE(texture);

    struct Case {
        const char* name;
        float rotation;
        bool flipX;
        bool flipY;
        float scaleX;
        // Window quadrants around the centre: top left, top right, bottom left, bottom right.
        Color4B tl, tr, bl, br;
    };
    // Flips apply to the picture before the turn. For "quarter turn, flip x" the flip gives blue,
    // red over white, green; turning that clockwise brings the bottom left to the top left, giving
    // white, blue over green, red. In the other order the result would be red, green over blue,
    // white, which is the row for flip y. A negative x scale has to match flip x.
    const Case cases[] = {
        {"plain", 0, false, false, 1, kRed, kBlue, kGreen, kWhite},
        {"quarter turn", 90, false, false, 1, kGreen, kRed, kWhite, kBlue},
        {"three quarters", 270, false, false, 1, kBlue, kWhite, kRed, kGreen},
        {"half turn", 180, false, false, 1, kWhite, kGreen, kBlue, kRed},
        {"flip x", 0, true, false, 1, kBlue, kRed, kWhite, kGreen},
        {"flip y", 0, false, true, 1, kGreen, kWhite, kRed, kBlue},
        {"quarter turn, flip x", 90, true, false, 1, kWhite, kBlue, kGreen, kRed},
        {"quarter turn, flip y", 90, false, true, 1, kRed, kGreen, kBlue, kWhite},
        {"quarter turn, mirrored by scale", 90, false, false, -1, kWhite, kBlue, kGreen, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene_->removeAllChildren();
        auto sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(200, 150);
        sprite->setRotation(c.rotation);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        sprite->setScaleX(c.scaleX);
        scene_->addChild(sprite);
        drawFrame();
        // The points are 10 pixels from the sprite's centre on both axes, the middle of each 20x20
        // quadrant, so edge rounding does not matter.
        expectPixels(backend,
                     {{190, 140, c.tl}, {210, 140, c.tr}, {190, 160, c.bl}, {210, 160, c.br}});
    }

    // An eighth of a turn goes through triangles: each quadrant moves 45° clockwise.
    scene_->removeAllChildren();
    auto turned = Sprite::createWithTexture(texture);
    turned->setPosition(200, 150);
    turned->setRotation(45);
    scene_->addChild(turned);
    drawFrame();
    // The middle of a quadrant is 10 * sqrt(2), about 14 pixels, from the centre. After the turn
    // it lies straight above, right, left or below: red goes from (190, 140) to (200, 136).
    expectPixels(backend,
                 {{200, 136, kRed}, {214, 150, kBlue}, {186, 150, kGreen}, {200, 164, kWhite}});
}

}  // namespace
}  // namespace engine::sdltest
