// One frame of a busy scene: 1,000 sprites, 100 of them moving (MoveBy in RepeatForever)
// and 50 timers, stepped and drawn by the director.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gfx/RecordingRenderer.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"

namespace {

using namespace engine;

// Takes the draw calls and keeps only a count, so the figure is the engine's own cost.
class CountingRenderer : public Renderer {
  public:
    void drawTexture(const Texture&, const Rect&, Size, const AffineTransform& t, Color4B, bool,
                     bool) override {
        ++calls;
        sink += t.tx;
    }
    void fillRect(const Rect&, const AffineTransform&, Color4B) override { ++calls; }
    void pushClip(const Rect&) override {}
    void popClip() override {}

    long calls = 0;
    float sink = 0;
};

// Hands the director a renderer of the chosen type, so that frameStep draws through it; the
// pointer stays good only while this backend lives.
template <class R>
class DrawingBackend : public HeadlessBackend {
  public:
    DrawingBackend() : HeadlessBackend(1024, 768) {}
    Renderer* beginFrame(Color4F) override {
        // A renderer with a clear() starts each frame empty, so one frame's records don't pile up
        // on the last; for the others this branch isn't compiled.
        if constexpr (requires { renderer.clear(); }) {
            renderer.clear();
        }
        return &renderer;
    }
    R renderer;
};

template <class R>
void frameStep(benchmark::State& state) {
    Director& director = Director::instance();
    // The director is one shared instance and the library may call this function several times, so
    // each call starts with a reset.
    director.reset();
    director.setBackend(std::make_unique<DrawingBackend<R>>());
    auto texture = std::make_shared<Texture>(Size(32, 32), "bench");
    auto scene = Scene::create();
    // The timers hold a reference to this local, so no frame may step them after the function
    // returns.
    int ticks = 0;
    for (int group = 0; group < 10; ++group) {
        auto layer = Node::create();
        scene->addChild(layer);
        for (int i = 0; i < 99; ++i) {
            auto sprite = Sprite::createWithTexture(texture);
            sprite->setPosition(static_cast<float>(i * 20), static_cast<float>(group * 150));
            // Runs from 0 to 989: the 990 sprites and their 10 layers make 1,000 nodes.
            int index = group * 99 + i;
            if (index % 10 == 0) {
                sprite->runAction(RepeatForever::create(MoveBy::create(1.0f, Vec2(5, 0))));
            }
            // Multiples of 20 are multiples of 10 too, so the 50 timers sit on sprites that move:
            // 40 gets both, 50 only the action. At 1/60 s a frame, 0.05 s is three frames.
            if (index % 20 == 0) {
                sprite->schedule([&ticks](float) { ++ticks; }, 0.05f, "tick");
            }
            layer->addChild(sprite);
        }
    }
    director.runWithScene(scene);
    // A first frame of zero length keeps start-up work out of the timing without moving the clock
    // on.
    director.drawScene(0);
    for (auto _ : state) {
        director.drawScene(1.0f / 60);
    }
    benchmark::DoNotOptimize(ticks);
    state.counters["drawn"] = static_cast<double>(director.getDrawnFrames());
    director.reset();
}

void BM_FrameStep_CountingRenderer(benchmark::State& state) {
    frameStep<CountingRenderer>(state);
}
void BM_FrameStep_RecordingRenderer(benchmark::State& state) {
    frameStep<RecordingRenderer>(state);
}

}  // namespace

BENCHMARK(BM_FrameStep_CountingRenderer)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameStep_RecordingRenderer)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
