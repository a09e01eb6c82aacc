/*
 * Sets up the shared unit map for the mini-games by filling in a family description: where back
 * goes and which scene a unit opens.
 */
#include "scenes/games/GameUnitCheckPointScene.h"

#include "data/SQLData.h"
#include "engine/core/Scene.h"
#include "scenes/SceneHolding.h"
#include "scenes/games/DadsGameScene.h"
#include "scenes/games/GameHome.h"
#include "scenes/games/GameScene.h"

// family() is static, so it can be called here, before the UnitMap base has been constructed.
GameUnitCheckPointScene::GameUnitCheckPointScene() : UnitMap(family()) {}

UnitMapFamily GameUnitCheckPointScene::family() {
    UnitMapFamily family;
    family.name = "GameUnitCheckPointScene";
    family.returnScene = [] { return GameHome::createScene(); };
    family.returnReplacesStack = true;
    family.unitScene = [] { return StartGame(); };
    family.unitOpening = UnitMapFamily::Opening::Push;
    return family;
}

std::shared_ptr<engine::Scene> GameUnitCheckPointScene::StartGame() {
    // 1 chooses DadsGameScene; every other value falls through to GameScene.
    if (GetSQLData()->selectedGame == 1) {
        return DadsGameScene::createScene();
    }
    return GameScene::createScene();
}

std::shared_ptr<engine::Scene> GameUnitCheckPointScene::createScene() {
    return sceneHolding(create());
}

std::shared_ptr<GameUnitCheckPointScene> GameUnitCheckPointScene::create() {
    auto layer = std::make_shared<GameUnitCheckPointScene>();
    if (!layer->init()) {
        return nullptr;
    }
    return layer;
}
