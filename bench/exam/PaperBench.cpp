#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/DragFrames.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/gfx/RecordingRenderer.h"
#include "engine/io/FileUtils.h"
#include "engine/ui/Button.h"
#include "scenes/exam/NewTestPaperScene.h"
#include "support/SceneStage.h"

namespace {

// A paper of 25 questions of every kind, as the service serves them (its pictures are not
// fetched: their pages take placeholders, as with a slow network).
std::string paperOf25() {
    std::string text = "[";
    for (int i = 0; i < 25; ++i) {
        std::string q;
        switch (i % 5) {
            case 0:
                q = R"({"type":1,"title":"选一选。\nI have a red pen.","1":"pen","2":"pencil","3":"ruler","4":"bag","option":1})";
                break;
            case 1:
                q = R"({"type":2,"title":"看图。\npics/cat.png","1":"cat","2":"dog","3":"pig","option":1})";
                break;
            case 2:
                q = R"({"type":5,"title":"读一读。\nWho is she?","reading":"Hello, I am Amy. I have a red pen.","1":"Amy","2":"Tom","3":"Lily","option":1})";
                break;
            case 3:
                q = R"({"type":4,"title":"连一连。","1":"你好","2":"再见","3":"谢谢","4":"名字","option1":"hello","option2":"goodbye","option3":"thank you","option4":"name"})";
                break;
            default:
                q = R"({"type":6,"title":"排一排。","1":"1","2":"2","3":"3","4":"4","5":"5","option1":"I","option2":"have","option3":"a","option4":"red","option5":"pen"})";
        }
        text += (i ? "," : "") + q;
    }
    return text + "]";
}

void writePaper(int id, const std::string& text) {
    auto& files = engine::FileUtils::instance();
    const std::string name = std::to_string(id) + ".json";
    files.writeFileAtomic(files.writablePath() + name, text);
    files.addFullPath(name, files.writablePath() + name);
}

// Reading a 25-question paper and building all its pages (the scene is made beforehand).
void BM_ReadAndBuildPaper(benchmark::State& state) {
    SceneStage stage(2048, 1536);
    writePaper(1, paperOf25());
    for (auto _ : state) {
        state.PauseTiming();
        stage.run(engine::Scene::create());
        auto layer = NewTestPaperScene::create();
        state.ResumeTiming();
        layer->Load("bench", 1);
        layer->LoadData(0);
        benchmark::DoNotOptimize(layer->pageCount());
        state.counters["pages"] = layer->pageCount();
    }
}
BENCHMARK(BM_ReadAndBuildPaper)->Unit(benchmark::kMillisecond);

// One frame of an ordering page while a finger drags a word: the move, the timers and (with
// argument 1) the walk of the whole scene into a renderer that records the quads.
void BM_OrderingDragFrame(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    engine::RecordingRenderer renderer;
    SceneStage stage(1024, 768);
    writePaper(2, R"([{"type":6,"title":"排一排。","1":"1","2":"2","3":"3","4":"4","5":"5",
        "option1":"I","option2":"have","option3":"a","option4":"red","option5":"pen"}])");
    stage.run(NewTestPaperScene::createScene("bench", 2));
    stage.advance(3.5);
    NewTestPaperScene* paper = NewTestPaperScene::fromScene(*stage.runningScene());
    engine::Button* word = paper->getConnectRecords().front()->words[0];
    const engine::Rect box = word->getWorldBoundingBox();
    engine::Vec2 at(box.midX(), box.midY());
    DragFrames(state, stage, renderer, at, DragAxis::Vertical, 200, 1300, draw);
    engine::Director::instance().getEventDispatcher().touchEnded(1, at);
    stage.frame();
}
BENCHMARK(BM_OrderingDragFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
