#include "front/MenuScene.h"

#include "data/UserData.h"
#include "front/MenuLayer.h"
#include "host/DomobAdvertisement.h"
#include "platform/base/Log.h"
#include "platform/scene/Director.h"
#include "platform/scene/LayerColor.h"
#include "platform/scene/ModalPanel.h"
#include "play/ExitDlg.h"
#include "play/SaveBanner.h"
#include "rewards/LuckyTimeManager.h"
#include "state/GAMEDATA.h"
#include "state/GameEvent.h"

namespace {

constexpr int kBackdropZ = -2;
// Above the menu layer.
constexpr int kExitDialogZ = 1;
constexpr float kOneSecond = 1.0f;
const char* const kOneSecondTimer = "on1sTimer";

}  // namespace

MenuScene* MenuScene::create() {
    return zv::initialised(new MenuScene());
}

MenuScene::~MenuScene() = default;

bool MenuScene::init() {
    if (!zv::Scene::init()) return false;
    // The whole screen: on a wide one it reaches past the design area on both sides.
    const zv::Rect screen = zv::Director::getInstance()->getVisibleRect();
    zv::LayerColor* backdrop = zv::LayerColor::create(zv::Color4B(37, 240, 253, 255),
                                                      screen.size.width, screen.size.height);
    backdrop->setPosition(screen.origin.x, screen.origin.y);
    addChild(backdrop, kBackdropZ);

    // The layer sets its wheel button up from the pause as the clock says now, not as it was
    // when the menu was last shown.
    LuckyTimeManager::getInstance()->init();
    menuLayer_ = MenuLayer::create();
    if (!menuLayer_) {
        zv::log("menu scene: the menu layer could not be built");
        return false;
    }
    addChild(menuLayer_);
    GAMEDATA::getInstance()->setMenuLayer(menuLayer_);
    addChild(SaveBanner::create());
    return true;
}

void MenuScene::onEnter() {
    zv::Scene::onEnter();
    regEvent();
    listeners_.listenKeys(kKeyListenerPriority,
                          [this](zv::KeyCode key, zv::Event* e) { onKeyReleased(key, e); });
    LuckyTimeManager::getInstance()->init();
    schedule([this](float dt) { on1sTimer(dt); }, kOneSecond, kOneSecondTimer);
    // The splash sets the in-game flag at every launch and this entry clears it, so the host
    // is asked at most once per launch, and never on the very first one.
    if (UserData::isInGame() && !UserData::isFirstFlag()) {
        if (DomobAdvertisement::isShowSelfAd()) {
            zv::log("####################### show jiaochaituiguang!!!!!!!!!");
        } else {
            zv::log("####################### show jiaochaituiguang fail!!!!!");
        }
    }
    UserData::Batch batch;
    UserData::setFirstFlag(false);
    UserData::setAdInGame(false);
    if (!batch.commit()) zv::log("menu: the launch flags could not be stored");
}

void MenuScene::onExit() {
    unregEvent();
    unschedule(kOneSecondTimer);
    zv::Scene::onExit();
}

void MenuScene::regEvent() {
    listeners_.listenGameEvents({
        {ExitCancel, [this](zv::EventCustom* e) { onExitCancel(e); }},
        {GoldChange, [this](zv::EventCustom* e) { onGoldChange(e); }},
        {DiamondChange, [this](zv::EventCustom* e) { onDiamondChange(e); }},
    });
}

void MenuScene::unregEvent() {
    listeners_.removeAll();
}

void MenuScene::onKeyReleased(zv::KeyCode, zv::Event*) {
    // A panel on top (the exit dialog itself among them) takes the key as its way out; only the
    // bare menu asks whether to leave.
    if (zv::ModalPanel::backToTopmost(this)) return;
    if (exitDialogShown_) return;
    ExitDlg* dialog = ExitDlg::create();
    if (!dialog) {
        zv::log("menu scene: the exit dialog could not be built");
        return;
    }
    addChild(dialog, kExitDialogZ, kExitDialogTag);
    exitDialogShown_ = true;
}

void MenuScene::on1sTimer(float) {
    if (menuLayer_) menuLayer_->on1sTimer();
    LuckyTimeManager::getInstance()->on1sTimer();
}

void MenuScene::onExitCancel(zv::EventCustom*) {
    exitDialogShown_ = false;
}

void MenuScene::onGoldChange(zv::EventCustom*) {
    if (menuLayer_) menuLayer_->onUpdateGold();
}

void MenuScene::onDiamondChange(zv::EventCustom*) {
    if (menuLayer_) menuLayer_->onUpdateDiamond();
}
