#pragma once

#include <memory>

#include "scenes/learn/UnitMap.h"
#include "scenes/learn/UnitMapFamily.h"

namespace engine {
class Scene;
}  // namespace engine

// The unit map of the mini-games: a unit opens the game chosen on the game home, pushed
// over the map; back leads to a new game home.
class GameUnitCheckPointScene : public UnitMap {
  public:
    GameUnitCheckPointScene();

    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<GameUnitCheckPointScene> create();

    // This map's place in the family of unit maps.
    static UnitMapFamily family();
    // The game the word data's choice names, on the unit just made current.
    static std::shared_ptr<engine::Scene> StartGame();
};
