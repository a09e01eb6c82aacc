#pragma once

#include <string>

#include "engine/testing/Stage.h"
#include "scenes/ParentalGate.h"

// The parental gate that is up in the running scene, null when there is none.
inline ParentalGate* GateUp(const engine::testing::Stage& stage) {
    auto* gate = stage.findAs<ParentalGate>(ParentalGate::kName);
    return gate && gate->isVisibleInTree() ? gate : nullptr;
}

// Answers the gate on its digit pad as a parent would, rightly or wrongly; false when no gate
// is up or a key could not be tapped.
inline bool AnswerGate(engine::testing::Stage& stage, bool right = true) {
    ParentalGate* gate = GateUp(stage);
    if (!gate) {
        return false;
    }
    const int answer = gate->question().answer();
    for (char digit : std::to_string(right ? answer : answer + 1)) {
        if (!stage.tap(std::string("gate_key_") + digit)) {
            return false;
        }
    }
    return stage.tap("gate_key_ok");
}
