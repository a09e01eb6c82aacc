/*
 * Wraps a layer in a new scene, and logs a null layer so that an empty screen can be traced.
 */
#include "scenes/SceneHolding.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

std::shared_ptr<engine::Scene> sceneHolding(std::shared_ptr<engine::Node> layer) {
    auto scene = engine::Scene::create();
    if (layer) {
        scene->addChild(std::move(layer));
    } else {
        engine::log("sceneHolding: no layer to hold, the scene stays empty");
    }
    return scene;
}
