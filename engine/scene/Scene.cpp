/*
 * Sizes a scene to the Director's window and then hands over to the base node's initialisation.
 */
#include "engine/scene/Scene.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"

namespace eng {

Scene* Scene::create() { return createWithInit<Scene>(); }

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return Node::init();
}

}  // namespace eng
