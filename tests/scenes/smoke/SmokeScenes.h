#pragma once

#include <string>
#include <vector>

#include "engine/core/SceneRegistry.h"

// One scene of the registry in one of its states (or as it opens), a test case of its own
// so that the smoke programs can be run in parts side by side.
struct SmokeScene {
    std::string scene;
    int state = -1;  // index into the entry's states, -1: as it opens

    const engine::SceneRegistry::Entry& entry() const;
    // The state's setter, null as the scene opens.
    const engine::SceneRegistry::State* stateSetter() const;
    // "Scene" or "Scene-state", as the failures and the tour name it.
    std::string name() const;
};

// Every scene of the program and each of its states, registered once for the whole program:
// registering again would add every state a second time.
const std::vector<SmokeScene>& SmokeScenes();

// A test name of letters, digits and '_' for the case.
std::string SmokeCaseName(const SmokeScene& scene);
