// Opening the parents' area over 365 days of one child's record (some 30,000 answers): the
// record's reads, the summary and the first page's picture, up to the first frame.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "data/LearningRecord.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "scenes/parents/ParentsScene.h"
#include "support/SceneStage.h"
#include "tests/support/RunningLayer.h"
#include "tests/support/YearOfRecord.h"

namespace {

void BM_OpenParentsArea(benchmark::State& state) {
    SceneStage stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    engine::setLogSink([](const std::string&) {});
    FillYearOfRecord(*GetLearningRecord(), static_cast<long long>(std::time(nullptr)));
    state.counters["events"] = GetLearningRecord()->eventCount();
    for (auto _ : state) {
        stage.run(ParentsScene::createScene());
        benchmark::DoNotOptimize(RunningLayer<ParentsScene>(stage));
    }
    stage.tearDownScenes();
    ReleaseLearningRecord();
}
BENCHMARK(BM_OpenParentsArea)
    ->Args({2048, 1536})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

}  // namespace
