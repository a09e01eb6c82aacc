#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "data/SQLData.h"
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
namespace {
std::atomic<long> allocations{0};
}  // namespace

// The counting new hands out malloc'd memory, so the deletes free it.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocations;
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

// A round of the balloon game under way: five balloons rising (slowly, so that the round
// lasts the whole measurement), the bar, the hearts, a burst of sparkles and the points of
// a pop still growing.
GameScene* startRound(SceneStage& stage) {
    SQLData* data = GetSQLData();
    data->upUnits[0] = words();
    data->setUpDownData(true);
    data->OpenUnitXue(0);
    stage.run(GameScene::createScene());
    stage.advance(GameStartSequence::kSeconds + 0.1);
    GameScene* game = GameScene::fromScene(*stage.runningScene());
    CBallonLayer* layer = game->getBallonLayer();
    const float top = static_cast<float>(stage.device().designHeight);
    for (auto& ballon : layer->ballons) {
        ballon->stopAllActions();
        ballon->runAction(engine::MoveTo::create(1000, {ballon->getPositionX(), top}));
    }
    layer->BallonScoreAction({600, 500});
    auto sparkles = engine::ParticleSystem::create("loading_dian.plist");
    sparkles->setPosition(900, 700);
    layer->addChild(sparkles, 5);
    stage.advance(0.1);
    return game;
}

void BM_BalloonFrame(benchmark::State& state) {
    SceneStage stage(2048, 1536);
    GameScene* game = startRound(stage);
    engine::RecordingRenderer renderer;
    long frames = 0;
    long before = 0;
    for (auto _ : state) {
        if (frames == 2) {
            before = allocations.load();
        }
        stage.frame();
        renderer.clear();
        stage.runningScene()->visit(renderer, engine::AffineTransform::identity(), 1.0f);
        ++frames;
    }
    state.counters["quads"] = static_cast<double>(renderer.calls().size());
    state.counters["allocs_per_frame"] =
        frames > 2
            ? static_cast<double>(allocations.load() - before) / static_cast<double>(frames - 2)
            : 0;
    state.counters["balloons"] = static_cast<double>(game->getBallonLayer()->ballons.size());
}
BENCHMARK(BM_BalloonFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
