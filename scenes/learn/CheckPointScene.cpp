/*
 * Sets up the shared unit map for word learning by handing its base a filled-in UnitMapFamily.
 */
#include "scenes/learn/CheckPointScene.h"

#include "engine/core/Scene.h"
#include "scenes/SceneHolding.h"
#include "scenes/home/LoginScene.h"
#include "scenes/learn/XueScene.h"

CheckPointScene::CheckPointScene() : UnitMap(family()) {}

// Static because the constructor calls it to build the base, before this object's own part exists.
// The scenes are given as functions, so none is made here.
UnitMapFamily CheckPointScene::family() {
    UnitMapFamily family;
    family.name = "CheckPointScene";
    family.returnScene = [] { return LoginScene::createScene(); };
    family.unitScene = [] { return XueScene::createScene(); };
    family.unitOpening = UnitMapFamily::Opening::Replace;
    return family;
}

std::shared_ptr<engine::Scene> CheckPointScene::createScene() {
    return sceneHolding(create());
}

std::shared_ptr<CheckPointScene> CheckPointScene::create() {
    return engine::makeNode<CheckPointScene>();
}
