/*
 * Lets the SDL tests run without a screen or sound device and gives them shared tools for drawing
 * and checking. OffscreenTest chooses the dummy drivers in SetUp; open() then builds a backend,
 * director state and scene, drawFrame() renders, and expectPixels() compares what pixelAt()
 * returns. FillNode and ClipNode call the renderer directly, so fills and clips can be tested with
 * little else involved. The director is shared state, which is why open() and TearDown both reset
 * it.
 */
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Renderer.h"
#include "tests/support/TempFolder.h"

namespace engine::sdltest {

// SDL reads these variables when its subsystems start, so this has to run before a backend is
// opened. The final 1 replaces values already set in the environment.
inline void useDummyDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Keeps every log line while alive.
class LogCapture {
  public:
    // The sink captures this, hence the deleted copies. Captures that overlap must end in reverse
    // order, since each puts back the sink it found.
    LogCapture() {
        previous_ = setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { setLogSink(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    // Counts lines, not occurrences: a line that contains part twice adds 1.
    std::size_t count(const std::string& part) const {
        std::size_t n = 0;
        for (const auto& line : lines) {
            n += line.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> lines;

  private:
    LogSink previous_;
};

// Fills a node-space rectangle with one colour: a colour layer without the widget set.
class FillNode : public Node {
  public:
    static std::shared_ptr<FillNode> create(Rect rect, Color4B color) {
        auto node = std::make_shared<FillNode>();
        node->rect_ = rect;
        node->color_ = color;
        return node;
    }
    // Adding 0.5 before the cast rounds to nearest: alpha 255 at opacity 128/255 gives 128. The
    // opacity must lie in 0..1, or the result would not fit the byte.
    void draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) override {
        Color4B c = color_;
        c.a = static_cast<std::uint8_t>(c.a * opacity + 0.5f);
        renderer.fillRect(rect_, toDesign, c);
    }

  private:
    Rect rect_;
    Color4B color_;
};

// Clips its subtree to a design-space rectangle.
class ClipNode : public Node {
  public:
    static std::shared_ptr<ClipNode> create(Rect designRect) {
        auto node = std::make_shared<ClipNode>();
        node->clip_ = designRect;
        return node;
    }
    // The clip is pushed before and popped after the whole subtree is visited, so later siblings
    // are drawn without it. clip_ is passed on untransformed, so moving the node does not move its
    // clip.
    void visit(Renderer& renderer, const AffineTransform& parentToDesign,
               float parentOpacity) override {
        renderer.pushClip(clip_);
        Node::visit(renderer, parentToDesign, parentOpacity);
        renderer.popClip();
    }

  private:
    Rect clip_;
};

// An offscreen SDL backend installed in a fresh director, with a running scene.
class OffscreenTest : public ::testing::Test {
  protected:
    void SetUp() override { useDummyDrivers(); }
    void TearDown() override { Director::instance().reset(); }

    // Opens a window-sized surface and a design area of the given sizes.
    SdlBackend& open(int width, int height, float designWidth, float designHeight) {
        Director::instance().reset();
        auto backend = std::make_unique<SdlBackend>(SdlBackend::Mode::Offscreen);
        backend_ = backend.get();
        EXPECT_TRUE(backend->open("test", width, height));
        Director::instance().setBackend(std::move(backend));
        Director::instance().setDesignResolutionSize(designWidth, designHeight,
                                                     ResolutionPolicy::ExactFit);
        Director::instance().setClearColor({0, 0, 0, 1});
        scene_ = Scene::create();
        Director::instance().runWithScene(scene_);
        Director::instance().drawScene(0);
        return *backend_;
    }
    // Makes one design unit equal one window pixel.
    SdlBackend& open(int width, int height) {
        return open(width, height, static_cast<float>(width), static_cast<float>(height));
    }

    // Asks for the redraw explicitly, so the frame does not depend on whether a test's changes
    // raised the flag.
    void drawFrame() {
        Director::instance().setNeedsRedraw();
        Director::instance().drawScene(0);
    }

    // Writes a PNG of `w`×`h` whose left half is `left` and right half `right`.
    static std::string writePng(const TempFolder& dir, const std::string& name, int w, int h,
                                Color4B left, Color4B right) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Rect l{0, 0, w / 2, h};
        // The right half takes the remainder, so an odd width is fully covered: 5 splits into 2
        // and 3.
        SDL_Rect r{w / 2, 0, w - w / 2, h};
        SDL_FillRect(s, &l, SDL_MapRGBA(s->format, left.r, left.g, left.b, left.a));
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, right.r, right.g, right.b, right.a));
        std::string path = dir / name;
        EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
        return path;
    }

    // Not owning: the director holds the backend, and the pointer is stale after a reset.
    SdlBackend* backend_ = nullptr;
    std::shared_ptr<Scene> scene_;
};

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

inline std::string describe(Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// Within a few steps of the expected colour per channel (blending rounds).
inline bool closeTo(Color4B actual, Color4B expected, int tolerance = 3) {
    // The channels are widened to int, so a difference such as 0 - 255 does not wrap round.
    auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    return close(actual.r, expected.r) && close(actual.g, expected.g) &&
           close(actual.b, expected.b) && close(actual.a, expected.a);
}

// Returns an AssertionResult so that EXPECT_TRUE prints both colours when it fails.
inline ::testing::AssertionResult near(Color4B actual, Color4B expected, int tolerance = 3) {
    if (closeTo(actual, expected, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel " << describe(actual) << ", expected " << describe(expected);
}

struct PixelCase {
    int x;
    int y;
    Color4B expected;
};

inline void expectPixels(SdlBackend& backend, const std::vector<PixelCase>& cases) {
    for (const auto& c : cases) {
        // EXPECT_TRUE carries on after a failure, so one run reports each wrong point.
        EXPECT_TRUE(near(backend.pixelAt(c.x, c.y), c.expected)) << "at " << c.x << "," << c.y;
    }
}

// A file's bytes, as a download would hand them over.
inline std::string fileBytes(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        return {};
    }
    std::string out(static_cast<std::size_t>(SDL_RWsize(rw)), '\0');
    SDL_RWread(rw, out.data(), 1, out.size());
    SDL_RWclose(rw);
    return out;
}

}  // namespace engine::sdltest
