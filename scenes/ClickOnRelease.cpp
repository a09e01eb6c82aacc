/*
 * Turns a widget's touch event into one click, sounded on release.
 */
#include "scenes/ClickOnRelease.h"

#include "data/SQLData.h"

bool clickOnRelease(engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) {
        return false;
    }
    GetSQLData()->PlayButtonDownSound1();
    return true;
}
