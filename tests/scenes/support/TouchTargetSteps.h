#pragma once

#include <string>
#include <vector>

#include "engine/core/Types.h"

class SceneStage;

namespace engine {
class Node;
}  // namespace engine

// What the touch-target tests measure on the running scene of a stage.

// A finger's target, in design units: 9 mm on either device class.
float TargetFor(const SceneStage& stage);

// A button, check box, edit box or picture button a child can press: enabled and taking
// touches.
bool IsPressable(const engine::Node& node);

// Every pressable widget on the running scene that is smaller than a finger, as "name w×h".
std::vector<std::string> SmallTargets(const SceneStage& stage);

// The pressable widgets under `root` whose touch areas, grown beyond what is drawn, reach
// into one another, as "a overlaps b by w×h": a finger there could press either. A widget
// lying over the middle of another (a mark on its card, a veil) is meant to.
std::vector<std::string> OverlappingTargets(engine::Node& root);

// Expects `button` at least a finger (`finger` design units) on its shorter side and lying
// within the height of its list row `row`.
void ExpectFingerSizedInRow(const engine::Node& button, const engine::Node& row, float finger);

// The registered scene `name` in its state `state` ("" for the bare scene) on a fresh stage's
// running scene, after the scene has settled.
void RunRegisteredState(SceneStage& stage, const std::string& name, const std::string& state);
