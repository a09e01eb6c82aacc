// One frame of a balloon-game round: five balloons, the meaning bar, hearts, sparkles and a
// pop's points, stepped and drawn; with the allocations of a frame counted.
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "data/SQLData.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/gfx/RecordingRenderer.h"
#include "scenes/games/CBallonLayer.h"
#include "scenes/games/CBallonSprite.h"
#include "scenes/games/GameScene.h"
#include "scenes/games/GameStartSequence.h"
#include "support/SceneStage.h"

// Every allocation of the process is counted, so a frame can show that it makes none.
// With VELTARO_ALLOC_TRACE set, the call stacks of the allocations of the first 600 counted
// frames go to stderr (symbolise them with addr2line), to find where a frame allocates.
namespace {
std::atomic<long> allocations{0};
std::atomic<bool> tracing{false};
thread_local bool inTrace = false;

void trace() {
    if (!tracing.load(std::memory_order_relaxed) || inTrace) {
        return;
    }
    inTrace = true;
    void* frames[24];
    const int n = backtrace(frames, 24);
    static constexpr char kMark[] = "-- allocation\n";
    (void)!::write(2, kMark, sizeof kMark - 1);
    backtrace_symbols_fd(frames, n, 2);
    inTrace = false;
}
}  // namespace

// The counting new hands out malloc'd memory, so the deletes free it.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocations;
    trace();
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

std::vector<SWord> words() {
    std::vector<SWord> list;
    for (int i = 1; i <= 8; ++i) {
        const std::string n = std::to_string(i);
        list.push_back({"word" + n, "meaning " + n, "", "example " + n, "translation " + n});
    }
    return list;
}

// A round of the balloon game under way: five balloons rising, the bar, the hearts, a burst of
// sparkles and the points of a pop still growing. Slow enough that no round ends while a benchmark
// runs.
constexpr float kRiseSeconds = 1e6f;

// A frame of virtual time, drawn by whichever backend the director has (the stage's own
// clock belongs to its headless backend, which the offscreen benchmark replaces).
void frame() {
    engine::Director& director = engine::Director::instance();
    director.drawScene(static_cast<float>(director.getAnimationInterval()));
}

void advance(double seconds) {
    const double interval = engine::Director::instance().getAnimationInterval();
    for (long i = std::lround(seconds / interval); i > 0; --i) {
        frame();
    }
}

GameScene* startRound(SceneStage& stage) {
    SQLData* data = GetSQLData();
    data->upUnits[0] = words();
    data->setUpDownData(true);
    data->OpenUnitXue(0);
    engine::Director::instance().runWithScene(GameScene::createScene());
    advance(GameStartSequence::kSeconds + 0.1);
    GameScene* game = GameScene::fromScene(*stage.runningScene());
    CBallonLayer* layer = game->getBallonLayer();
    const float top = static_cast<float>(stage.device().designHeight);
    for (auto& ballon : layer->ballons) {
        ballon->stopAllActions();
        ballon->runAction(engine::MoveTo::create(kRiseSeconds, {ballon->getPositionX(), top}));
    }
    layer->BallonScoreAction({600, 500});
    auto sparkles = engine::ParticleSystem::create("loading_dian.plist");
    sparkles->setPosition(900, 700);
    layer->addChild(sparkles, 5);
    advance(0.1);
    return game;
}

// The first frames see the pop's points finish growing and its actions end.
constexpr long kWarmUp = 60;

// Counts the allocations of the frames after the warm-up (traced with VELTARO_ALLOC_TRACE).
class FrameAllocations {
  public:
    FrameAllocations() : wanted_(std::getenv("VELTARO_ALLOC_TRACE") != nullptr) {}
    void beginFrame() {
        if (frames_ == kWarmUp) {
            before_ = allocations.load();
        }
        tracing = wanted_ && frames_ >= kWarmUp && frames_ < kWarmUp + 600;
    }
    void endFrame() {
        tracing = false;
        ++frames_;
    }
    // Read before the counters are set: setting one allocates.
    void report(benchmark::State& state) const {
        const long counted = frames_ > kWarmUp ? allocations.load() - before_ : 0;
        const long measured = std::max(0L, frames_ - kWarmUp);
        state.counters["allocs"] = static_cast<double>(counted);
        state.counters["allocs_per_frame"] =
            measured > 0 ? static_cast<double>(counted) / static_cast<double>(measured) : 0;
    }

  private:
    bool wanted_;
    long frames_ = 0;
    long before_ = 0;
};

// A frame stepped and drawn into a recording renderer: the engine's and the game's cost
// without pixels.
void BM_BalloonFrame(benchmark::State& state) {
    SceneStage stage(2048, 1536);
    GameScene* game = startRound(stage);
    engine::RecordingRenderer renderer;
    // The sparkles come and go, so the number of calls wanders: room for them all up front
    // leaves the frame's own allocations to be counted.
    renderer.reserve(1024, 256);
    FrameAllocations counter;
    for (auto _ : state) {
        counter.beginFrame();
        frame();
        renderer.clear();
        stage.runningScene()->visit(renderer, engine::AffineTransform::identity(), 1.0f);
        counter.endFrame();
    }
    counter.report(state);
    state.counters["quads"] = static_cast<double>(renderer.calls().size());
    state.counters["balloons"] = static_cast<double>(game->getBallonLayer()->ballons.size());
}
BENCHMARK(BM_BalloonFrame)->Unit(benchmark::kMicrosecond);

// The same round drawn offscreen as the software path draws a window (WIDTH x HEIGHT):
// only the changed areas, or with `whole` the whole window every frame.
void offscreenFrames(benchmark::State& state, bool whole) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    SceneStage stage(width, height);
    auto owned = std::make_unique<engine::SdlBackend>(engine::SdlBackend::Mode::Offscreen);
    engine::SdlBackend& backend = *owned;
    if (!backend.open("bench", width, height)) {
        state.SkipWithError("no offscreen surface");
        return;
    }
    engine::Director::instance().setBackend(std::move(owned));
    startRound(stage);
    FrameAllocations counter;
    for (auto _ : state) {
        counter.beginFrame();
        if (whole) {
            backend.redrawEverything();
        }
        frame();
        benchmark::DoNotOptimize(backend.pixelAt(0, 0));
        counter.endFrame();
    }
    counter.report(state);
}
void BM_BalloonFrameOffscreen(benchmark::State& state) {
    offscreenFrames(state, false);
}
void BM_BalloonFrameOffscreenWhole(benchmark::State& state) {
    offscreenFrames(state, true);
}
BENCHMARK(BM_BalloonFrameOffscreen)
    ->Args({1024, 768})
    ->Args({2048, 1536})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BalloonFrameOffscreenWhole)
    ->Args({1024, 768})
    ->Args({2048, 1536})
    ->Unit(benchmark::kMillisecond);

}  // namespace
