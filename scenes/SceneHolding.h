#pragma once

#include <memory>

namespace engine {
class Node;
class Scene;
}  // namespace engine

// A new scene with `layer` on it; a layer that failed to initialise (null) leaves the scene
// empty rather than failing the change of scene.
std::shared_ptr<engine::Scene> sceneHolding(std::shared_ptr<engine::Node> layer);
