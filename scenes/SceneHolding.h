#pragma once

#include <memory>

#include "engine/core/Scene.h"

// A new scene with `layer` on it; a layer that failed to initialise (null) leaves the scene
// empty rather than failing the change of scene.
std::shared_ptr<engine::Scene> sceneHolding(std::shared_ptr<engine::Node> layer);

// The first layer on `scene` that is a Layer; null when there is none.
template <class Layer>
Layer* layerHeld(engine::Scene& scene) {
    for (const auto& child : scene.getChildren()) {
        if (auto* layer = dynamic_cast<Layer*>(child.get())) {
            return layer;
        }
    }
    return nullptr;
}
