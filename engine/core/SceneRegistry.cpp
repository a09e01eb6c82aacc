/*
 * Keeps scenes in a list in registration order and finds them by comparing names one after
 * another. A scene has to be added before its states, because addState() attaches to an existing
 * entry.
 */
#include "engine/core/SceneRegistry.h"

#include "engine/core/Log.h"

namespace engine {

SceneRegistry& SceneRegistry::instance() {
    static SceneRegistry registry;
    return registry;
}

void SceneRegistry::add(const std::string& name, Factory create) {
    for (auto& entry : entries_) {
        if (entry.name == name) {
            // Only the factory changes, so the states and the place in the list survive.
            entry.create = std::move(create);
            return;
        }
    }
    entries_.push_back({name, std::move(create), {}});
}

void SceneRegistry::addState(const std::string& scene, const std::string& state,
                             StateSetter apply) {
    for (auto& entry : entries_) {
        if (entry.name != scene) {
            continue;
        }
        // Registering again replaces, as add() does, so a catalogue registered twice does
        // not walk every state twice.
        for (auto& known : entry.states) {
            if (known.name == state) {
                known.apply = std::move(apply);
                return;
            }
        }
        entry.states.push_back({state, std::move(apply)});
        return;
    }
    log("scene registry: state %s for unknown scene %s", state.c_str(), scene.c_str());
}

const SceneRegistry::Entry* SceneRegistry::find(const std::string& name) const {
    for (const auto& entry : entries_) {
        if (entry.name == name) {
            // This points into the vector, so adding a new name or calling clear() can invalidate
            // it.
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace engine
