// Offscreen drawing of a busy screen: 300 textured quads (some turned, some scaled, some
// faded), 50 text textures and 2 clipped regions, on the tablet design.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/TextStyle.h"
#include "engine/gfx/Texture.h"

namespace {

using namespace engine;

// Clips what its children draw: the clip goes onto the renderer before the base visit walks the
// subtree and comes off afterwards. Each push needs its pop, or nodes visited later would be
// clipped as well. The rectangle is handed over as given, without applying parentToDesign, so
// moving the node would not move its clip.
class ClipNode : public Node {
  public:
    explicit ClipNode(Rect rect) : clip_(rect) {}
    void visit(Renderer& renderer, const AffineTransform& parentToDesign,
               float parentOpacity) override {
        renderer.pushClip(clip_);
        Node::visit(renderer, parentToDesign, parentOpacity);
        renderer.popClip();
    }

  private:
    Rect clip_;
};

// A picture with a soft round shape, so blending works on every pixel; or an opaque one,
// as backgrounds are.
std::shared_ptr<Texture> makePicture(SdlBackend& backend, int size, Uint8 r, Uint8 g, Uint8 b,
                                     bool opaque = false) {
    // The picture goes through a PNG file so that it is loaded by the backend's own loadTexture,
    // as a picture on disk would be.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* pixels = static_cast<Uint32*>(s->pixels);
    float half = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = (x - half) / half;
            float dy = (y - half) / half;
            float d = dx * dx + dy * dy;
            // Here d is the squared distance from the centre, as a fraction of the squared radius.
            // Alpha falls from 255 in the middle to 0 at the rim: with size 128, the pixel (96,
            // 64) has dx 0.5 and d 0.25, so its alpha is 255 * (1 - 0.0625), cut to 239.
            Uint8 a = opaque ? 255 : d >= 1 ? 0 : static_cast<Uint8>(255 * (1 - d * d));
            // The pitch is in bytes and may be wider than the row, so it is divided by the 4 bytes
            // of a pixel instead of using size.
            pixels[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, r, g, b, a);
        }
    }
    std::string path =
        (std::filesystem::temp_directory_path() /
         ("veltaro-bench-" + std::to_string(r) + std::to_string(g) + std::to_string(b) + ".png"))
            .string();
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    auto texture = backend.loadTexture(path);
    std::filesystem::remove(path);
    return texture;
}

void buildScene(SdlBackend& backend, Scene& scene) {
    std::shared_ptr<Texture> pictures[4] = {
        makePicture(backend, 128, 250, 120, 40), makePicture(backend, 96, 40, 160, 250),
        makePicture(backend, 160, 90, 220, 90), makePicture(backend, 64, 230, 60, 160)};
    auto background = Sprite::createWithTexture(makePicture(backend, 256, 249, 243, 212, true));
    // With the anchor in the corner, the 256-pixel square scaled by 8 and 6 covers exactly the
    // 2048 x 1536 design.
    background->setAnchorPoint({0, 0});
    background->setScale(8, 6);
    scene.addChild(background);

    auto left = std::make_shared<ClipNode>(Rect(100, 200, 800, 1000));
    auto right = std::make_shared<ClipNode>(Rect(1100, 200, 800, 1000));
    scene.addChild(left);
    scene.addChild(right);
    for (int i = 0; i < 300; ++i) {
        auto sprite = Sprite::createWithTexture(pictures[i % 4]);
        // Both multipliers share no factor with the size they wrap at, so the sprites scatter
        // without two landing on one spot. Sprite 22 goes to x = 2134 % 2048 = 86 and y = 1342.
        sprite->setPosition(static_cast<float>((i * 97) % 2048),
                            static_cast<float>((i * 61) % 1536));
        if (i % 10 == 0) {
            sprite->setRotation(static_cast<float>(i % 360));
        }
        if (i % 7 == 0) {
            sprite->setScale(1.5f);
        }
        if (i % 5 == 0) {
            sprite->setOpacity(160);
        }
        // A third of the sprites goes under each clip node and a third straight into the scene,
        // 100 apiece. The casts give the three branches one common pointer type.
        Node* parent = i % 3 == 0   ? static_cast<Node*>(left.get())
                       : i % 3 == 1 ? static_cast<Node*>(right.get())
                                    : static_cast<Node*>(&scene);
        parent->addChild(sprite);
    }

    TextStyle style;
    style.fontFile = std::string(VELTARO_RESOURCES_DIR) + "/public/arial.ttf";
    style.fontSize = 40;
    style.color = {60, 40, 20, 255};
    for (int i = 0; i < 50; ++i) {
        // The style is shared by all labels, so the outline is set both ways on each pass;
        // otherwise the first outlined label would outline the rest. The number in the text makes
        // all 50 strings different.
        style.outlineSize = i % 4 == 0 ? 2 : 0;
        auto label = Sprite::createWithTexture(
            backend.renderText(style, "word " + std::to_string(i) + " apple"));
        // Five columns and ten rows: label 49 lands at x = 150 + 4 * 400 = 1750 and y = 100 + 9 *
        // 140 = 1360, still inside the design.
        label->setPosition(static_cast<float>(150 + (i % 5) * 400),
                           static_cast<float>(100 + (i / 5) * 140));
        scene.addChild(label);
    }
}

// The whole busy scene drawn every frame (a scene change, an exposed window), or, with
// `moving`, one sprite moved a little each frame and only that redrawn.
void runBusyFrames(benchmark::State& state, bool moving) {
    // Must be set before the backend opens, so that SDL picks its dummy video driver and needs no
    // display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Director& director = Director::instance();
    director.reset();
    auto owned = std::make_unique<SdlBackend>(SdlBackend::Mode::Offscreen);
    // Ownership moves to the director below, but the object itself stays where it is, so this
    // reference remains usable for as long as the director keeps the backend.
    SdlBackend& backend = *owned;
    if (!backend.open("bench", static_cast<int>(state.range(0)),
                      static_cast<int>(state.range(1)))) {
        state.SkipWithError("no offscreen surface");
        return;
    }
    director.setBackend(std::move(owned));
    director.setDesignResolutionSize(2048, 1536, ResolutionPolicy::ExactFit);
    auto scene = Scene::create();
    buildScene(backend, *scene);
    director.runWithScene(scene);
    // One frame is drawn before the timing starts, so first-draw costs stay out of the figures.
    director.drawScene(0);
    auto mover = Sprite::createWithTexture(makePicture(backend, 64, 250, 40, 40));
    scene->addChild(mover);
    float x = 100;
    for (auto _ : state) {
        if (moving) {
            // The sprite goes from 100 up to 1903 in steps of 3, then jumps back to 100: a cycle
            // of 602 frames.
            x = x > 1900 ? 100 : x + 3;
            mover->setPosition(x, 700);
        } else {
            backend.redrawEverything();
        }
        director.setNeedsRedraw();
        director.drawScene(0);
        // The frame is complete once the surface holds it.
        benchmark::DoNotOptimize(backend.pixelAt(0, 0));
    }
    director.reset();
}
void BM_OffscreenBusyFrame(benchmark::State& state) {
    runBusyFrames(state, false);
}
BENCHMARK(BM_OffscreenBusyFrame)
    ->Args({2048, 1536})
    ->Args({1024, 768})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Uses the same scene and sizes as the full redraw, so the two results can be compared directly.
void BM_OffscreenOneSpriteMoves(benchmark::State& state) {
    runBusyFrames(state, true);
}
BENCHMARK(BM_OffscreenOneSpriteMoves)
    ->Args({2048, 1536})
    ->Args({1024, 768})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
