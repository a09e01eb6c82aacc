#pragma once

#include <benchmark/benchmark.h>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/gfx/RecordingRenderer.h"
#include "engine/testing/Stage.h"

// A finger held down at `at` and dragged to and fro along one axis, between `low` and `high`,
// one frame a benchmark iteration (`at` ends where the finger is); with `draw` the scene is drawn
// into `renderer` as well. The dragging screens' benchmarks measure the same frame this way.
enum class DragAxis { Horizontal, Vertical };

inline void DragFrames(benchmark::State& state, engine::testing::Stage& stage,
                       engine::RecordingRenderer& renderer, engine::Vec2& at, DragAxis axis,
                       float low, float high, bool draw) {
    auto& events = engine::Director::instance().getEventDispatcher();
    events.touchBegan(1, at);
    stage.frame();
    float& moving = axis == DragAxis::Horizontal ? at.x : at.y;
    float step = 6;
    for (auto _ : state) {
        moving += step;
        if (moving > high || moving < low) {
            step = -step;
        }
        events.touchMoved(1, at);
        stage.frame();
        if (draw) {
            renderer.clear();
            stage.runningScene()->visit(renderer, engine::AffineTransform::identity(), 1.0f);
        }
    }
    state.counters["quads"] = static_cast<double>(renderer.calls().size());
}
