#include "front/HelloWorld.h"

#include <string>

#include "data/ResourceUtil.h"
#include "data/UserData.h"
#include "platform/base/Log.h"
#include "front/MenuScene.h"
#include "host/Analytics.h"
#include "platform/scene/Director.h"
#include "rewards/SignLayer.h"
#include "state/Audio.h"
#include "state/GameUtil.h"

zv::Scene* HelloWorld::createScene() {
    zv::Scene* scene = zv::Scene::create();
    if (HelloWorld* layer = create()) scene->addChild(layer);
    return scene;
}

HelloWorld* HelloWorld::create() {
    return zv::createNode<HelloWorld>();
}

bool HelloWorld::init() {
    if (!zv::Layer::init()) return false;
    ResourceUtil::initLocal();
    // The delay is shorter than a frame at 60 per second (about 0.017 s), so it adds no noticeable
    // wait.
    scheduleOnce([this](float dt) { initGame(dt); }, 0.001f, "initGame");
    return true;
}

std::vector<std::string> HelloWorld::firstMenuPictures() {
    // The menu's own sheet only: the game's and the dialogs' sheets are decoded when a screen
    // first draws from them.
    std::vector<std::string> names = ResourceUtil::sheetPictures("menu");
    names.insert(
        names.end(),
        {GameUtil::isPhone() ? "bg_menuscene_phone.png" : "bg_menuscene_pad.png", "logo.png"});
    // The daily gift panel's pictures, only on a launch that opens it (every launch opens it
    // while the day's gift waits).
    if (SignLayer::isGiftWaiting()) {
        const std::vector<std::string> panels = ResourceUtil::sheetPictures("panels");
        names.insert(names.end(), panels.begin(), panels.end());
        names.insert(names.end(), {"bg_pause.png", "ui_panel_medium.png"});
    }
    return names;
}

void HelloWorld::initGame(float) {
    GameUtil::initRandSeed();
    ResourceUtil::initLocal();
    ResourceUtil::checkFolders();
    ResourceUtil::loadSheets();
    {
        // A launch's flags are stored together.
        UserData::Batch batch;
        UserData::setInGame(true);
        UserData::setAdInGame(true);
        UserData::setLuckyVideo(false);
        if (!batch.commit()) zv::log("start-up: the launch flags could not be stored");
    }
    Audio::getInstance()->preLoad();
    Analytics::setAccount();
    zv::Director::getInstance()->replaceScene(MenuScene::create());
}
