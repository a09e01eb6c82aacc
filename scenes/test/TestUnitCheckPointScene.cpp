/*
 * Sets up the word test's unit map by filling a UnitMapFamily with its name, its scenes and its
 * return button, and handing that to the shared UnitMap base.
 */
#include "scenes/test/TestUnitCheckPointScene.h"

#include "engine/core/Scene.h"
#include "scenes/SceneHolding.h"
#include "scenes/test/TestHomeScene.h"
#include "scenes/test/TestUnitScene.h"

// family() is static, so it can be called here before the base is constructed.
TestUnitCheckPointScene::TestUnitCheckPointScene() : UnitMap(family()) {}

UnitMapFamily TestUnitCheckPointScene::family() {
    UnitMapFamily family;
    family.name = "TestUnitCheckPointScene";
    family.returnScene = [] { return TestHomeScene::createScene(); };
    family.unitScene = [] { return TestUnitScene::createScene(); };
    family.unitOpening = UnitMapFamily::Opening::Replace;
    family.returnButtonImage = "return_button.png";
    return family;
}

std::shared_ptr<engine::Scene> TestUnitCheckPointScene::createScene() {
    return sceneHolding(create());
}

std::shared_ptr<TestUnitCheckPointScene> TestUnitCheckPointScene::create() {
    return engine::makeNode<TestUnitCheckPointScene>();
}
