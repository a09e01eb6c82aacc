/*
 * Makes controls large enough for a finger, by widening touch areas throughout a tree or by
 * scaling a node's picture on a phone.
 */
#include "scenes/TouchTargets.h"

#include <algorithm>

#include "common/DisplayClass.h"
#include "data/SQLData.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EditBox.h"

namespace {

constexpr float kTabletTarget = 94;
constexpr float kPhoneTarget = 128;
static_assert(kPhoneTouchSize >= kPhoneTarget);

bool onPhone() {
    return GetSQLData()->deviceClass == E_Display_Phone;
}

// Goes on below a matching control too, so nested controls are covered; children added after the
// call are not.
void grow(engine::Node* node, float target) {
    if (dynamic_cast<engine::Button*>(node) || dynamic_cast<engine::CheckBox*>(node) ||
        dynamic_cast<engine::EditBox*>(node)) {
        static_cast<engine::Widget*>(node)->setMinimumTouchSize(engine::Size(target, target));
    }
    for (const auto& child : node->getChildren()) {
        grow(child.get(), target);
    }
}

}  // namespace

float MinimumTouchTarget() {
    return onPhone() ? kPhoneTarget : kTabletTarget;
}

void GrowTouchTargets(engine::Node* root) {
    if (root) {
        grow(root, MinimumTouchTarget());
    }
}

void growToTouchSize(engine::Node& node) {
    if (!onPhone()) {
        return;
    }
    const engine::Size size = node.getContentSize();
    const float side = std::min(size.width, size.height);
    // The test for 0 prevents a division by zero. A shorter side of 100 gives a scale of 1.3.
    if (side > 0 && side < kPhoneTouchSize) {
        node.setScale(kPhoneTouchSize / side);
    }
}
