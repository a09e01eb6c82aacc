#include "scenes/learn/LearnScenes.h"

#include "engine/core/SceneRegistry.h"

void RegisterLearnScenes() {}
