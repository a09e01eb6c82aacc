#pragma once

#include "engine/ui/Widget.h"

// Every button of a scene acts when the finger is lifted, with the button click (silent
// while the effect switch is off). True when a touch of `type` is that release; the click
// has played.
bool clickOnRelease(engine::TouchEventType type);
