/*
 * Scales a node up on a phone so that its shorter side reaches kPhoneTouchSize; larger nodes and
 * other devices are left alone.
 */
#include "scenes/TouchSize.h"

#include <algorithm>

#include "common/DisplayClass.h"
#include "data/SQLData.h"
#include "engine/core/Node.h"

void growToTouchSize(engine::Node& node) {
    if (GetSQLData()->deviceClass != E_Display_Phone) {
        return;
    }
    const engine::Size size = node.getContentSize();
    const float side = std::min(size.width, size.height);
    if (side > 0 && side < kPhoneTouchSize) {
        node.setScale(kPhoneTouchSize / side);
    }
}
