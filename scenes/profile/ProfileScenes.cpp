/*
 * Makes the profile chooser available through engine::SceneRegistry as ProfileScene, with the
 * named states family, manage and add. RegisterProfileScenes() hands over a factory and one
 * callback for each state, and the work is done when those are called. A state looks up the
 * chooser layer in the scene it is given and drives it through the layer's own methods.
 */
#include "scenes/profile/ProfileScenes.h"

#include <vector>

#include "data/ProfileStore.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRegistry.h"
#include "scenes/SceneHolding.h"
#include "scenes/profile/ProfileScene.h"

namespace {

ProfileScene* chooser(engine::Scene& scene) {
    return layerHeld<ProfileScene>(scene);
}

// A family of three as the chooser shows it, without adding children to the device the tour
// runs on.
std::vector<SProfile> SampleFamily() {
    // The profiles land in a local list, so the two children added below never reach the store.
    std::vector<SProfile> family = GetProfileStore().profiles();
    if (family.empty()) {
        family.push_back(SProfile{1, ProfileStore::kFirstName, 0});
    }
    family.push_back(SProfile{9001, "小明", 3});
    family.push_back(SProfile{9002, "乐乐", 5});
    return family;
}

// apply is a plain function pointer, so the states must be lambdas without captures. A scene that
// holds no ProfileScene is left as it is.
void addChooserState(const char* state, void (*apply)(ProfileScene&)) {
    engine::SceneRegistry::instance().addState("ProfileScene", state,
                                               [apply](engine::Scene& scene) {
                                                   if (ProfileScene* layer = chooser(scene)) {
                                                       apply(*layer);
                                                   }
                                               });
}

}  // namespace

void RegisterProfileScenes() {
    auto& registry = engine::SceneRegistry::instance();
    registry.add("ProfileScene", [] { return ProfileScene::createScene(); });
    addChooserState("family", [](ProfileScene& scene) { scene.showProfiles(SampleFamily()); });
    addChooserState("manage", [](ProfileScene& scene) {
        scene.showProfiles(SampleFamily());
        scene.setManaging(true);
    });
    addChooserState("add", [](ProfileScene& scene) { scene.showAddPanel(); });
}
