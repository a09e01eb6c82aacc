/*
 * Sizes a new scene to the director's visible size, read once in init().
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace engine {

std::shared_ptr<Scene> Scene::create() {
    return makeNode<Scene>();
}

bool Scene::init() {
    setContentSize(Director::instance().getVisibleSize());
    return true;
}

}  // namespace engine
