#pragma once

#include <memory>

#include "scenes/learn/UnitMap.h"
#include "scenes/learn/UnitMapFamily.h"

namespace engine {
class Scene;
}  // namespace engine

// The unit map of word learning: a unit opens the learning scene in its place, and back
// leads home.
class CheckPointScene : public UnitMap {
  public:
    CheckPointScene();

    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<CheckPointScene> create();

    // This map's place in the family of unit maps.
    static UnitMapFamily family();
};
