#include "scenes/account/AccountScenes.h"

#include "engine/core/SceneRegistry.h"

void RegisterAccountScenes() {}
