#include "scenes/home/HomeScenes.h"

#include "engine/core/SceneRegistry.h"

void RegisterHomeScenes() {}
