#include "front/AppDelegate.h"

#include "data/DataManger.h"
#include "data/ResourceUtil.h"
#include "data/UserData.h"
#include "front/HelloWorld.h"
#include "front/MenuScene.h"
#include "platform/scene/Director.h"
#include "platform/scene/ModalPanel.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TextureCache.h"
#include "state/GAMEDATA.h"
#include "state/ReducedMotion.h"

bool AppDelegate::applicationDidFinishLaunching() {
    zv::Director* director = zv::Director::getInstance();
    GAMEDATA::setMenuSceneMaker(&MenuScene::createScene);
    zv::ModalPanel::setMotionQuery([] { return !ReducedMotion::isOn(); });
    // Fixed width: the screen's width is always 768 units and the height follows its aspect
    // (1024 on a 3:4 screen), with no letter-boxing; a wider screen shows the 3:4 design whole.
    director->setDesignResolution(kDesignWidth, kDesignHeight);
    director->setAnimationInterval(1.0 / 60);
    // Decoding the menu's pictures takes longer than anything else before its first frame; it
    // starts before the view is made and goes on beside the making of the window and of the
    // scenes.
    ResourceUtil::initLocal();
    zv::TextureCache::getInstance().decodeAhead(HelloWorld::firstMenuPictures());
    if (!director->hasView()) director->createView("ZELVORA");
    zv::Scene* splash = HelloWorld::createScene();
    DataManger::getInstance()->parseJsonFile();
    director->runWithScene(splash);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    zv::Director::getInstance()->stopAnimation();
    GAMEDATA::getInstance()->backExit();
    UserData::checkpoint();
}

void AppDelegate::applicationWillEnterForeground() {
    zv::Director::getInstance()->startAnimation();
}
