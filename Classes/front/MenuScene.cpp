#include "front/MenuScene.h"

MenuScene* MenuScene::create() {
    return zv::createNode<MenuScene>();
}

bool MenuScene::init() {
    return zv::Scene::init();
}
