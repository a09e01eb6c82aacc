/*
 * Turns the scene registry into a flat list of test cases, one for each scene as it opens and one
 * for each of its states. A case holds only the scene's name and a state index, and looks its
 * entry up again when asked.
 */
#include "smoke/SmokeScenes.h"

#include <cctype>

#include "scenes/SceneCatalog.h"

const engine::SceneRegistry::Entry& SmokeScene::entry() const {
    // Makes sure the registry is filled before the lookup, whose result is dereferenced unchecked.
    SmokeScenes();
    return *engine::SceneRegistry::instance().find(scene);
}

const engine::SceneRegistry::State* SmokeScene::stateSetter() const {
    return state < 0 ? nullptr : &entry().states[static_cast<std::size_t>(state)];
}

std::string SmokeScene::name() const {
    const auto* setter = stateSetter();
    return scene + (setter ? "-" + setter->name : std::string());
}

const std::vector<SmokeScene>& SmokeScenes() {
    // The static's initializer runs once, so later calls neither clear nor refill the registry.
    static const std::vector<SmokeScene> all = [] {
        auto& registry = engine::SceneRegistry::instance();
        registry.clear();
        RegisterScenes();
        std::vector<SmokeScene> cases;
        for (const auto& entry : registry.entries()) {
            // The cast matters: compared with an unsigned size, -1 would become a huge number and
            // the loop would never run.
            for (int state = -1; state < static_cast<int>(entry.states.size()); ++state) {
                cases.push_back({entry.name, state});
            }
        }
        return cases;
    }();
    return all;
}

std::string SmokeCaseName(const SmokeScene& scene) {
    std::string name = scene.name();
    for (char& c : name) {
        // The cast is needed because isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}
