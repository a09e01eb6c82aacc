/*
 * Describes the unit map of the listening test as data: family() fills in a UnitMapFamily and the
 * constructor passes it to the UnitMap base.
 */
#include "scenes/test/TestHearingCheckPointScene.h"

#include "engine/core/Scene.h"
#include "scenes/SceneHolding.h"
#include "scenes/test/TestHearingScene.h"
#include "scenes/test/TestHomeScene.h"

TestHearingCheckPointScene::TestHearingCheckPointScene() : UnitMap(family()) {}

// Static, because the constructor calls it before the base exists. The lambdas build their scenes
// when called; without an argument the test gets the origin FromMap, so its leave() comes back to
// this map.
UnitMapFamily TestHearingCheckPointScene::family() {
    UnitMapFamily family;
    family.name = "TestHearingCheckPointScene";
    family.returnScene = [] { return TestHomeScene::createScene(); };
    family.unitScene = [] { return TestHearingScene::createScene(); };
    family.unitOpening = UnitMapFamily::Opening::Replace;
    family.returnButtonImage = "return_button.png";
    return family;
}

std::shared_ptr<engine::Scene> TestHearingCheckPointScene::createScene() {
    return sceneHolding(create());
}

std::shared_ptr<TestHearingCheckPointScene> TestHearingCheckPointScene::create() {
    return engine::makeNode<TestHearingCheckPointScene>();
}
