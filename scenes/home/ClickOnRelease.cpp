/*
 * Lets through only the release of a touch, playing the click sound as it does.
 */
#include "scenes/home/ClickOnRelease.h"

#include "data/SQLData.h"
#include "engine/ui/Widget.h"

bool clickOnRelease(int type) {
    if (type != static_cast<int>(engine::TouchEventType::Ended)) {
        return false;
    }
    GetSQLData()->PlayButtonDownSound1();
    return true;
}
