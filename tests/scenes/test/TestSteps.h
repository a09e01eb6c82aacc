#pragma once

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Types.h"
#include "scenes/test/TestHearingScene.h"
#include "scenes/test/TestUnitScene.h"
#include "support/SceneStage.h"

// Shared steps of the tests' scene tests: finding layers, answering as a child does (options
// by tap, spelling by drags).

template <class T>
T* layerOf(engine::Scene* scene) {
    if (!scene) {
        return nullptr;
    }
    for (const auto& child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<T*>(child.get())) {
            return layer;
        }
    }
    return nullptr;
}

template <class T>
T* runningLayer(const SceneStage& stage) {
    return layerOf<T>(stage.runningScene());
}

engine::Vec2 CentreOf(const engine::Node* node);

// The current word of the word test answered right: the right meaning tapped, or every
// piece dragged onto its slot.
void AnswerRight(SceneStage& stage, const TestUnitScene& test);
// One wrong answer to the current word: a wrong meaning tapped, or a distractor (or a
// piece on the wrong slot) dropped on a slot.
void AnswerWrong(SceneStage& stage, const TestUnitScene& test);
// Every word of the list answered right, each followed by its pause.
void AnswerAllRight(SceneStage& stage, TestUnitScene& test);

// The option of the listening test's question tapped, right or wrong.
void TapHearingOption(SceneStage& stage, const TestHearingScene& test, bool right);
