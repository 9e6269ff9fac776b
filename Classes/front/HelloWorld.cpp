#include "front/HelloWorld.h"

#include <string>

#include "data/ResourceUtil.h"
#include "data/UserData.h"
#include "platform/base/Log.h"
#include "front/MenuScene.h"
#include "host/Analytics.h"
#include "platform/scene/Director.h"
#include "platform/scene/SpriteFrameCache.h"
#include "rewards/SignLayer.h"
#include "state/Audio.h"
#include "state/GameUtil.h"

const char* const s_plist_all_image_phone = "all_image_phone.plist";
// Declared beside the phone sheet; both screen classes use the phone sheet.
const char* const s_plist_all_image_pad = "all_image_pad.plist";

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
    scheduleOnce([this](float dt) { initGame(dt); }, 0.001f, "initGame");
    return true;
}

std::vector<std::string> HelloWorld::firstMenuPictures() {
    std::vector<std::string> names = {
        "all_image_public.png", "all_image_phone.png",
        GameUtil::isPhone() ? "bg_menuscene_phone.png" : "bg_menuscene_pad.png", "logo.png"};
    // The daily gift panel's pictures, only on a launch that opens it (every launch opens it
    // while the day's gift waits).
    if (SignLayer::isGiftWaiting())
        names.insert(names.end(), {"bg_pause.png", "ui_panel_medium.png"});
    return names;
}

void HelloWorld::initGame(float) {
    GameUtil::initRandSeed();
    ResourceUtil::initLocal();
    ResourceUtil::checkFolders();
    zv::SpriteFrameCache& frames = zv::SpriteFrameCache::getInstance();
    for (const char* sheet : {s_plist_all_image_phone, "public/all_image_public.plist"}) {
        if (!frames.addSpriteFramesWithFile(sheet))
            ResourceUtil::reportDamagedInstallation(std::string("the sprite sheet \"") + sheet +
                                                    "\" cannot be used");
    }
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
