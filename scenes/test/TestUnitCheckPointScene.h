#pragma once

#include <memory>

#include "scenes/learn/UnitMap.h"
#include "scenes/learn/UnitMapFamily.h"

namespace engine {
class Scene;
}  // namespace engine

// The unit map of the word test: a unit opens the word test in its place, and
// back leads to the test home. It keeps its own last page of each volume.
class TestUnitCheckPointScene : public UnitMap {
  public:
    TestUnitCheckPointScene();

    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<TestUnitCheckPointScene> create();

    // This map's place in the family of unit maps.
    static UnitMapFamily family();
};
