/*
 * Scene and Layer start out the same way: init reads the director's window size once, and sets a
 * centred anchor that is ignored for positioning.
 */
#include "platform/scene/Scene.h"

#include "platform/scene/Director.h"

namespace zv {

Scene* Scene::create() {
    return createNode<Scene>();
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer* Layer::create() {
    return createNode<Layer>();
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace zv
