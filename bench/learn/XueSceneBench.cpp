#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/DragFrames.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/gfx/BitmapFont.h"
#include "engine/gfx/RecordingRenderer.h"
#include "engine/gfx/TextureCache.h"
#include "engine/io/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "scenes/learn/XueScene.h"
#include "support/SceneStage.h"

namespace {

XueScene* openUnit(SceneStage& stage) {
    GetSQLData()->OpenUnitXue(0);
    stage.run(XueScene::createScene());
    return XueScene::fromScene(*stage.runningScene());
}

// Opening the scene on a unit: the four layouts loaded and the first word card shown
// (one frame). Pictures and fonts are already cached, as after the first opening.
void BM_OpenXueScene(benchmark::State& state) {
    SceneStage stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    engine::Settings::instance().setBool("Teach", false);
    openUnit(stage);
    for (auto _ : state) {
        XueScene* scene = openUnit(stage);
        benchmark::DoNotOptimize(scene);
    }
}
BENCHMARK(BM_OpenXueScene)->Args({2048, 1536})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// The same with empty picture and font caches: the first opening after start.
void BM_OpenXueSceneCold(benchmark::State& state) {
    SceneStage stage(2048, 1536);
    engine::Settings::instance().setBool("Teach", false);
    openUnit(stage);
    for (auto _ : state) {
        state.PauseTiming();
        stage.run(engine::Scene::create());
        engine::TextureCache::instance().removeAllTextures();
        engine::BitmapFont::clearCache();
        state.ResumeTiming();
        XueScene* scene = openUnit(stage);
        benchmark::DoNotOptimize(scene);
    }
}
BENCHMARK(BM_OpenXueSceneCold)->Unit(benchmark::kMillisecond);

// One frame of the spelling screen while a finger drags a letter card: the move, the timers
// and (with argument 1) the walk of the whole scene into a renderer that records the quads,
// since the headless stage itself draws nothing.
void BM_SpellingDragFrame(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    engine::RecordingRenderer renderer;
    SceneStage stage(2048, 1536);
    engine::Settings::instance().setBool("Teach", false);
    XueScene* scene = openUnit(stage);
    scene->NextButtonEvent(nullptr, engine::TouchEventType::Ended);
    scene->ChangeXueScene(0);
    scene->ChangeXueScene(0);
    stage.frame();
    engine::Button* card = scene->getCards().front().button;
    const engine::Rect box = card->getWorldBoundingBox();
    engine::Vec2 at(box.midX(), box.midY());
    DragFrames(state, stage, renderer, at, DragAxis::Horizontal, 300, 1500, draw);
    state.counters["moved"] = card->getPositionX() != scene->getCards().front().homePosition.x;
    engine::Director::instance().getEventDispatcher().touchEnded(1, at);
    stage.frame();
}
BENCHMARK(BM_SpellingDragFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
