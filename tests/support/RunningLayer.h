#pragma once

#include "engine/core/Scene.h"
#include "engine/testing/Stage.h"

// The first child of the running scene that is a T (a scene's layer); null when there is none.
template <class T>
T* RunningLayer(const engine::testing::Stage& stage) {
    engine::Scene* scene = stage.runningScene();
    if (!scene) {
        return nullptr;
    }
    for (const auto& child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<T*>(child.get())) {
            return layer;
        }
    }
    return nullptr;
}
