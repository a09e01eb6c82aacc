#include "scenes/SceneCatalog.h"

#include "scenes/account/AccountScenes.h"
#include "scenes/home/HomeScenes.h"
#include "scenes/learn/LearnScenes.h"

void RegisterScenes() {
    RegisterHomeScenes();
    RegisterAccountScenes();
    RegisterLearnScenes();
}
