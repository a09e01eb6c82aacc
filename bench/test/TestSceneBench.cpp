#include <benchmark/benchmark.h>

#include "data/SQLData.h"
#include "engine/core/Scene.h"
#include "scenes/test/TestUnitScene.h"
#include "support/SceneStage.h"

namespace {

TestUnitScene* openTest(SceneStage& stage) {
    GetSQLData()->OpenUnitXue(0);
    stage.run(TestUnitScene::createScene());
    return TestUnitScene::fromScene(*stage.runningScene());
}

// Opening the word test on a unit and showing its first question (one frame), with the
// pictures and fonts cached as after the first opening.
void BM_OpenTestUnitScene(benchmark::State& state) {
    SceneStage stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    openTest(stage);
    for (auto _ : state) {
        TestUnitScene* test = openTest(stage);
        benchmark::DoNotOptimize(test);
    }
}
BENCHMARK(BM_OpenTestUnitScene)
    ->Args({2048, 1536})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

// One tick of the answer clock in the last seconds: the time text and the digit redrawn,
// the tick sound started.
void BM_CountdownTick(benchmark::State& state) {
    SceneStage stage(2048, 1536);
    TestUnitScene* test = openTest(stage);
    for (auto _ : state) {
        state.PauseTiming();
        test->SetShowTestTime(6);
        state.ResumeTiming();
        test->UpdateAnswerTime(1.0f);
        benchmark::DoNotOptimize(test->shownDigit());
    }
}
BENCHMARK(BM_CountdownTick)->Unit(benchmark::kMicrosecond);

}  // namespace
