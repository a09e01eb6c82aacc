#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Scene;
}  // namespace engine

// What sets one unit map apart from the others (learning, word test, listening test, game):
// everything else of a map — volume tabs, eight units a page, labels, page dots, the
// loading veil and its timers — is the same for all of them and lives in UnitMap.
struct UnitMapFamily {
    using SceneFactory = std::function<std::shared_ptr<engine::Scene>()>;

    // How the scene that works on a chosen unit is shown.
    enum class Opening { Replace, Push };

    // The map's name; its last page per volume is kept under "up-" + name and "down-" + name.
    std::string name;
    // The scene the return button and the back key replace the map with.
    SceneFactory returnScene;
    // A map pushed over the scene it leads back to replaces the whole stack, so that going
    // round and round between the map and its scenes does not pile up scenes never shown
    // again.
    bool returnReplacesStack = false;
    // The scene that works on the unit just made current in the word data.
    SceneFactory unitScene;
    Opening unitOpening = Opening::Replace;
    // A picture (normal and pressed) for the return button in place of the layout's own;
    // empty keeps the layout's.
    std::string returnButtonImage;
};
