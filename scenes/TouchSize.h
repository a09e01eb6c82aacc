#pragma once

// growToTouchSize and kPhoneTouchSize live with the other touch-size helpers.
#include "scenes/TouchTargets.h"
