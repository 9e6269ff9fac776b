#include "front/MenuLayer.h"

#include <cstdio>
#include <string>

#include "data/UserData.h"
#include "host/DomobAdvertisement.h"
#include "platform/action/CompositeActions.h"
#include "platform/action/InstantActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/base/Log.h"
#include "platform/scene/Director.h"
#include "platform/scene/MenuItemImage.h"
#include "play/GameScene.h"
#include "state/Audio.h"
#include "state/DigitFonts.h"
#include "state/GAMEDATA.h"
#include "state/GameUtil.h"

using zv::Vec2;

namespace {

constexpr int kBackgroundZ = -1;
constexpr int kTitleZ = 5;
constexpr int kStartMenuZ = 9;
constexpr int kSetMenuZ = 10;
constexpr int kBalanceZ = 10;

constexpr float kStartSpacing = 70;
constexpr float kSetSpacing = 80;

// Tags of the layer's own actions that must not outlive its time on screen.
constexpr int kActionTagA = 100;
constexpr int kActionTagB = 101;
constexpr int kLightActionTag = 102;

std::string formatCount(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    return text;
}

// A random offset in [-1, 1] scaled to 30 units, for the glint's next spot.
float jitter() {
    return GameUtil::getRandomNum(-1000, 1000) / 1000.0f * 30;
}

}  // namespace

MenuLayer* MenuLayer::create() {
    return zv::initialised(new MenuLayer());
}

MenuLayer::~MenuLayer() {
    GAMEDATA::getInstance()->withdraw(static_cast<MenuLayerLink*>(this));
}

bool MenuLayer::init() {
    if (!zv::Layer::init()) return false;
    zv::Director* director = zv::Director::getInstance();
    const zv::Size win = director->getWinSize();
    const zv::Size visible = director->getVisibleSize();

    zv::Sprite* background =
        zv::Sprite::create(GameUtil::isPhone() ? "bg_menuscene_phone.png" : "bg_menuscene_pad.png");
    background->setAnchorPoint(Vec2(0.5f, 0));
    background->setPosition(visible.width / 2, 0);
    const float backgroundHeight = background->getContentSize().height;
    if (backgroundHeight > 0) background->setScale(visible.height / backgroundHeight);
    GameUtil::carryToScreenSides(background, true);
    addChild(background, kBackgroundZ);

    title_ = zv::Sprite::create("logo.png");
    title_->setAnchorPoint(Vec2(0.5f, 0.5f));
    title_->setPosition(win.width / 2, win.height * 0.9f - 70);
    addChild(title_, kTitleZ);

    initLight();
    initNewGameMenu();
    initResumeGmaeMenu();
    initGoldAndDiamond();
    return true;
}

void MenuLayer::initLight() {
    light_ = zv::Sprite::createWithSpriteFrameName("light.png");
    const zv::Size title = title_->getContentSize();
    light_->setPosition(title.width * 0.5f, title.height);
    title_->addChild(light_);
}

zv::Menu* MenuLayer::settingsMenu() {
    // The settings layer is not part of the menu yet: the button is shown but takes no press.
    auto* set = zv::MenuItemImage::create("menu_set.png", "menu_set.png", nullptr);
    set->setEnabled(false);
    zv::Menu* menu = zv::Menu::create(set);
    menu->alignItemsHorizontallyWithPadding(kSetSpacing);
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    menu->setPosition(win.width / 2, win.height / 2 - 240);
    addChild(menu, kSetMenuZ);
    return menu;
}

void MenuLayer::initNewGameMenu() {
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    auto* newGame = zv::MenuItemImage::create("menu_newgame.png", "menu_newgame.png",
                                              [this](zv::Ref*) { startGame(); });
    newGameMenu_ = zv::Menu::create(newGame);
    newGameMenu_->setAnchorPoint(Vec2(0.5f, 0.5f));
    newGameMenu_->alignItemsVerticallyWithPadding(kStartSpacing);
    newGameMenu_->setPosition(win.width / 2, win.height / 2 + 80);
    addChild(newGameMenu_, kStartMenuZ);
    newGameSetMenu_ = settingsMenu();
}

void MenuLayer::initResumeGmaeMenu() {
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    auto* newGame = zv::MenuItemImage::create("menu_newgame.png", "menu_newgame.png",
                                              [this](zv::Ref*) { startGame(); });
    auto* resume = zv::MenuItemImage::create("menu_resume_normal.png", "menu_resume_normal.png",
                                             [this](zv::Ref*) { resumeGame(); });
    resumeItem_ = resume;
    resumeMenu_ = zv::Menu::create(newGame, resume);
    resumeMenu_->alignItemsVerticallyWithPadding(kStartSpacing);
    resumeMenu_->setPosition(win.width / 2, win.height / 2 + 80);
    addChild(resumeMenu_, kStartMenuZ);
    resumeSetMenu_ = settingsMenu();
}

zv::LabelAtlas* MenuLayer::addBalancePanel(float x, const char* icon) {
    zv::Sprite* panel = zv::Sprite::create("label_goal.png");
    const zv::Size size = panel->getContentSize();
    const float top = zv::Director::getInstance()->getWinSize().height;
    panel->setPosition(x < 0 ? size.width * 0.7f : x - size.width * 0.7f - 10,
                       top - size.height * 0.7f);
    addChild(panel, kBalanceZ);

    zv::Sprite* picture = zv::Sprite::create(icon);
    picture->setPosition(-picture->getContentSize().width * 0.1f, size.height / 2);
    panel->addChild(picture);

    zv::LabelAtlas* label = DigitFonts::number(DigitFonts::kBalance);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(size.width / 2, size.height / 2);
    label->setScale(1.3f);
    panel->addChild(label);

    // The currency shop is not part of the menu yet: the "+" is shown but takes no press.
    auto* add = zv::MenuItemImage::create("add.png", "add.png", nullptr);
    add->setEnabled(false);
    add->setPosition(size.width + add->getContentSize().width * 0.1f, size.height / 2);
    zv::Menu* menu = zv::Menu::create(add);
    menu->setPosition(0, 0);
    panel->addChild(menu);
    return label;
}

void MenuLayer::initGoldAndDiamond() {
    const float right = zv::Director::getInstance()->getWinSize().width;
    goldLabel_ = addBalancePanel(-1, "goal.png");
    diamondLabel_ = addBalancePanel(right, " diamond.png");
}

void MenuLayer::onEnter() {
    zv::Layer::onEnter();
    DomobAdvertisement::hideInlineAd();
    GAMEDATA::getInstance()->setRelive(false);
    Audio* audio = Audio::getInstance();
    if (audio->isSoundOpened()) {
        audio->playHomeMusic();
        audio->stopBGM();
        audio->stopOverMusic();
    }
    onUpdateGold();
    onUpdateDiamond();
    const bool noSavedGame = UserData::getGameOverFlag();
    newGameMenu_->setVisible(noSavedGame);
    newGameSetMenu_->setVisible(noSavedGame);
    resumeMenu_->setVisible(!noSavedGame);
    resumeSetMenu_->setVisible(!noSavedGame);
    playLightEffect();
}

void MenuLayer::onExit() {
    stopActionByTag(kActionTagA);
    stopActionByTag(kActionTagB);
    Audio::getInstance()->stopHomeMusic();
    stopLightEffect();
    zv::Layer::onExit();
}

void MenuLayer::onUpdateGold() {
    goldLabel_->setString(formatCount(GAMEDATA::getInstance()->getGold()));
}

void MenuLayer::onUpdateDiamond() {
    diamondLabel_->setString(formatCount(GAMEDATA::getInstance()->getDiamond()));
}

void MenuLayer::startGame() {
    DomobAdvertisement::showInlineAd();
    Audio* audio = Audio::getInstance();
    if (audio->isSoundOpened()) {
        audio->stopHomeMusic();
        audio->playBGM();
    }
    audio->playClick();
    zv::log("START!");
    GAMEDATA* game = GAMEDATA::getInstance();
    game->init(false);
    game->setGameStarted(true);
    GameScene* scene = GameScene::create();
    if (!scene) {
        zv::log("menu: the game scene could not be built");
        return;
    }
    zv::Director::getInstance()->replaceScene(scene);
}

void MenuLayer::resumeGame() {
    DomobAdvertisement::showInlineAd();
    Audio::getInstance()->playClick();
    GAMEDATA* game = GAMEDATA::getInstance();
    game->init(true);
    game->setGameStarted(true);
    // The game scene reads the saved board while it is built, and only then.
    game->setGameLoaded(true);
    GameScene* scene = GameScene::create();
    game->setGameLoaded(false);
    if (!scene) {
        zv::log("menu: the game scene could not be built");
        return;
    }
    zv::Director::getInstance()->replaceScene(scene);
}

void MenuLayer::playLightEffect() {
    if (!titleSizeTaken_) {
        titleSize_ = title_->getContentSize();
        titleSizeTaken_ = true;
    }
    const zv::Size title = titleSize_;
    zv::Sprite* light = light_;
    auto* place = zv::CallFunc::create([light, title]() {
        light->setPosition(title.width * 0.5f + jitter(), title.height - 50 + jitter());
        light->setScale(0.2f);
        light->setOpacity(100);
        light->setVisible(true);
    });
    auto* flareUp = zv::Spawn::create(zv::FadeIn::create(0.3f), zv::RotateBy::create(0.8f, 60),
                                      zv::ScaleTo::create(0.2f, 0.5f));
    auto* dieDown = zv::Spawn::create(zv::FadeOut::create(1.0f), zv::RotateBy::create(0.8f, 60),
                                      zv::ScaleTo::create(0.4f, 0.1f));
    auto* glint = zv::RepeatForever::create(
        zv::Sequence::create(place, flareUp, dieDown, zv::DelayTime::create(1.0f)));
    glint->setTag(kLightActionTag);
    light_->stopActionByTag(kLightActionTag);
    light_->runAction(glint);
}

void MenuLayer::stopLightEffect() {
    light_->stopActionByTag(kLightActionTag);
}
