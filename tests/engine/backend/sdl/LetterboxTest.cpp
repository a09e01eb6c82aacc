#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/core/EventDispatcher.h"

namespace engine::sdltest {
namespace {

// The tablet design, letterboxed, in a window of the given shape; a white design area with
// a red square in its bottom-left corner, under a green band far wider than the design
// (as a stretched background would be), which must not spill into the bars.
class LetterboxTest : public OffscreenTest {
  protected:
    SdlBackend& openLetterboxed(int width, int height) {
        SdlBackend& backend = open(width, height, 2048, 1536);
        Director::instance().setDesignResolutionSize(2048, 1536, ResolutionPolicy::Letterbox);
        scene_->addChild(FillNode::create({0, 0, 2048, 1536}, kWhite));
        scene_->addChild(FillNode::create({0, 0, 200, 200}, kRed));
        scene_->addChild(FillNode::create({-4000, 700, 10048, 136}, kGreen));
        drawFrame();
        return backend;
    }

    static void pushMouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void pushKey(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
};

struct Shape {
    int width, height;
    // The design area's place in the window (whole pixels, rounded).
    int left, top, right, bottom;
};

class LetterboxShapes : public LetterboxTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(LetterboxShapes, BarsFillTheRestAndTheDesignKeepsItsShape) {
    const Shape s = GetParam();
    SdlBackend& backend = openLetterboxed(s.width, s.height);
    const Rect viewport = Director::instance().getViewport();
    EXPECT_EQ(std::lround(viewport.minX()), s.left);
    EXPECT_EQ(std::lround(viewport.minY()), s.top);
    EXPECT_EQ(std::lround(viewport.maxX()), s.right);
    EXPECT_EQ(std::lround(viewport.maxY()), s.bottom);
    // One scale on both axes: the picture is not squashed.
    const Vec2 scale = Director::instance().getWindowScale();
    EXPECT_FLOAT_EQ(scale.x, scale.y);
    EXPECT_NEAR(viewport.size.width / viewport.size.height, 2048.0 / 1536.0, 1e-3);

    const Color4B bars = Director::kDefaultLetterboxColor;
    const int midX = (s.left + s.right) / 2;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first frame" : "after a partial redraw");
        // The bars, in the window's corners and beside the design area along the band.
        EXPECT_EQ(backend.pixelAt(0, 0), bars);
        EXPECT_EQ(backend.pixelAt(s.width - 1, s.height - 1), bars);
        const int bandY = s.bottom - static_cast<int>(768 * scale.y);
        if (s.left > 1) {
            EXPECT_EQ(backend.pixelAt(s.left - 2, bandY), bars) << "the band stays inside";
            EXPECT_EQ(backend.pixelAt(s.right + 1, bandY), bars);
        }
        if (s.top > 1) {
            EXPECT_EQ(backend.pixelAt(midX, s.top - 2), bars);
            EXPECT_EQ(backend.pixelAt(midX, s.bottom + 1), bars);
        }
        // The content: white inside, the band across the middle, the red corner at the
        // design area's own bottom left.
        EXPECT_EQ(backend.pixelAt(s.left + 2, s.top + 2), kWhite);
        EXPECT_EQ(backend.pixelAt(s.right - 3, s.top + 2), kWhite);
        EXPECT_EQ(backend.pixelAt(midX, bandY), kGreen);
        EXPECT_EQ(backend.pixelAt(s.left + 2, s.bottom - 3), kRed);
        EXPECT_EQ(backend.pixelAt(s.left + static_cast<int>(210 * scale.x), s.bottom - 3), kWhite);
        const Vec2 aboveBand = Director::instance().convertToWindow({1024, 1100});
        EXPECT_EQ(backend.pixelAt(static_cast<int>(aboveBand.x), static_cast<int>(aboveBand.y)),
                  kWhite);
        // Something changes inside; the next frame draws only there and keeps the bars.
        scene_->addChild(FillNode::create({900, 1200, 100, 100}, kBlue));
        drawFrame();
    }
}

INSTANTIATE_TEST_SUITE_P(ThreeOddWindows, LetterboxShapes,
                         ::testing::Values(Shape{1200, 500, 266, 0, 933, 500},
                                           Shape{600, 900, 0, 225, 600, 675},
                                           Shape{1000, 1000, 0, 125, 1000, 875}));

TEST_F(LetterboxTest, TouchesAreMappedThroughTheLetterbox) {
    openLetterboxed(1200, 500);
    std::vector<Vec2> at;
    TouchListener touch;
    touch.onTouchBegan = [&at](const Touch& t) {
        at.push_back(t.location);
        return true;
    };
    touch.onTouchEnded = [&at](const Touch& t) { at.push_back(t.location); };
    Director::instance().getEventDispatcher().addTouchListener(scene_.get(), touch);

    // The window's middle is the design's middle; the design's corners lie at the bars'
    // inner edges.
    pushMouse(SDL_MOUSEBUTTONDOWN, 600, 250);
    pushMouse(SDL_MOUSEBUTTONUP, 266, 500);
    backend_->pollEvents(Director::instance());
    ASSERT_EQ(at.size(), 2u);
    const float unit = 1536.0f / 500.0f;  // design units per window pixel
    EXPECT_NEAR(at[0].x, (600 - 266) * unit, 1.0f);
    EXPECT_NEAR(at[0].y, 768, 1.0f);
    EXPECT_NEAR(at[1].x, 0, 1.0f);
    EXPECT_NEAR(at[1].y, 0, 1.0f);
    // A touch on a bar lands outside the design area.
    pushMouse(SDL_MOUSEBUTTONDOWN, 40, 100);
    pushMouse(SDL_MOUSEBUTTONUP, 40, 100);
    backend_->pollEvents(Director::instance());
    ASSERT_EQ(at.size(), 4u);
    EXPECT_LT(at[2].x, 0);
    // And back: a design point to its window pixel.
    const Vec2 window = Director::instance().convertToWindow({2048, 1536});
    EXPECT_NEAR(window.x, 933, 1.0f);
    EXPECT_NEAR(window.y, 0, 1.0f);
}

TEST_F(LetterboxTest, F11SwitchesFullScreenAndLettersArriveAsCharacters) {
    openLetterboxed(800, 600);
    std::vector<int> keys;
    KeyboardListener listener;
    listener.onKeyPressed = [&keys](int code) { keys.push_back(code); };
    Director::instance().getEventDispatcher().addKeyboardListener(scene_.get(), listener);
    EXPECT_FALSE(backend_->isFullscreen());
    pushKey(SDL_KEYDOWN, SDLK_F11);
    pushKey(SDL_KEYUP, SDLK_F11);
    pushKey(SDL_KEYDOWN, SDLK_a);
    pushKey(SDL_KEYDOWN, SDLK_z);
    pushKey(SDL_KEYDOWN, SDLK_MINUS);
    pushKey(SDL_KEYDOWN, SDLK_F5);
    backend_->pollEvents(Director::instance());
    EXPECT_TRUE(backend_->isFullscreen());
    // F11 belongs to the window; the scene hears the typing keys only.
    EXPECT_EQ(keys, (std::vector<int>{KeyCode::character('a'), KeyCode::character('z'),
                                      KeyCode::character('-')}));
    EXPECT_EQ(KeyCode::characterOf(keys[1]), 'z');
    EXPECT_EQ(KeyCode::characterOf(KeyCode::Back), '\0');
    pushKey(SDL_KEYDOWN, SDLK_F11);
    backend_->pollEvents(Director::instance());
    EXPECT_FALSE(backend_->isFullscreen());
}

}  // namespace
}  // namespace engine::sdltest
