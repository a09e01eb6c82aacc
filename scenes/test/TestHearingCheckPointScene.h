#pragma once

#include <memory>

#include "scenes/learn/UnitMap.h"
#include "scenes/learn/UnitMapFamily.h"

namespace engine {
class Scene;
}  // namespace engine

// The unit map of the listening test: a unit opens the listening test in its place, and
// back leads to the test home. It keeps its own last page of each volume.
class TestHearingCheckPointScene : public UnitMap {
  public:
    TestHearingCheckPointScene();

    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<TestHearingCheckPointScene> create();

    // This map's place in the family of unit maps.
    static UnitMapFamily family();
};
