/*
 * Reads and writes the child-safe switch directly in the settings store.
 */
#include "data/ChildSafeMode.h"

#include "engine/io/Settings.h"

bool ChildSafeMode::isOn() {
    return engine::Settings::instance().getBool(kKey, true);
}

void ChildSafeMode::set(bool on) {
    engine::Settings::instance().setBool(kKey, on);
}
