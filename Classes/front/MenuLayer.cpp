#include "front/MenuLayer.h"

#include <cstdio>
#include <string>
#include <utility>

#include "data/ResourceUtil.h"
#include "data/UserData.h"
#include "host/DomobAdvertisement.h"
#include "platform/action/CompositeActions.h"
#include "platform/action/InstantActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/base/Log.h"
#include "platform/scene/Button.h"
#include "platform/scene/Director.h"
#include "platform/scene/LayoutReader.h"
#include "platform/scene/MenuItemImage.h"
#include "platform/scene/ModalPanel.h"
#include "front/NewGameDlg.h"
#include "front/SettingsPanel.h"
#include "play/GameLayer.h"
#include "play/GameScene.h"
#include "play/SavedGame.h"
#include "rewards/LuckyTimeManager.h"
#include "rewards/LuckyWheel.h"
#include "rewards/SignLayer.h"
#include "rewards/INPayLayer.h"
#include "state/Audio.h"
#include "state/DigitFonts.h"
#include "state/GAMEDATA.h"
#include "state/SceneFade.h"
#include "state/GameUtil.h"
#include "state/ReducedMotion.h"

using zv::Vec2;

namespace {

constexpr int kBackgroundZ = -1;
constexpr int kTitleZ = 5;
constexpr int kStartMenuZ = 9;
constexpr int kSetMenuZ = 10;
constexpr int kBalanceZ = 10;
constexpr int kSignInZ = 11;
constexpr int kWheelZ = 12;
constexpr int kLuckyTimeZ = 5;
constexpr int kGiftBagZ = 20;
constexpr int kSettingsZ = 20;
const char* const kSettingsName = "settings";
constexpr int kCurrencyShopZ = 10;
// Above every panel of the menu.
constexpr int kNewGameDialogZ = 40;
const char* const kNewGameDialogName = "newgame-question";

constexpr float kStartSpacing = 70;
constexpr float kSetSpacing = 80;

// Panels sit higher on a phone's taller screen.
constexpr float kPhoneRaise = 0.13f;
constexpr float kTabletRaise = 0.05f;

// The new-player gift: 1 bomb, 1 colour change, 1 same colour, 40 diamonds, 10000 gold.
constexpr int kGiftTools = 1;
constexpr int kGiftDiamonds = 40;
constexpr int kGiftGold = 10000;
constexpr float kGiftJumpHeight = 30;
constexpr float kGiftJumpPause = 1.0f;
// The jump stretches the button to 1.1 of its height about its centre, and a little air is left
// between its highest point and the lucky wheel's countdown above it.
constexpr float kGiftJumpStretch = 0.05f;
constexpr float kGiftCountdownGap = 8;
// The title's glint stands at this size while motion is reduced.
constexpr float kStillGlintScale = 0.35f;

constexpr float kLuckyTimeScale = 2.0f;
// The wheel button while a pause runs.
constexpr zv::Color3B kLuckyGrey(150, 150, 150);
constexpr uint8_t kLuckyGreyOpacity = 200;
// Seconds between video checks.
constexpr float kCheckVideoInterval = 300;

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

float panelRaise() {
    return zv::Director::getInstance()->getWinSize().height *
           (GameUtil::isPhone() ? kPhoneRaise : kTabletRaise);
}

// It dims the menu beneath a panel.
const char* const kBackdrop = "bg_pause.png";
constexpr int kBackdropZ = -1;

template <typename Handler>
bool onClick(zv::Node* root, const char* file, const char* name, Handler handler) {
    auto* button = zv::ModalPanel::findChild<zv::Button>(root, "menu", file, name);
    if (!button) return false;
    button->addClickEventListener([handler](zv::Ref*) { handler(); });
    return true;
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

    initRewardButtons();
    initLight();
    initNewGameMenu();
    initResumeGmaeMenu();
    initGoldAndDiamond();
    initPanels();
    initCurrencyShop();
    return true;
}

void MenuLayer::initRewardButtons() {
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    const bool phone = GameUtil::isPhone();
    auto* sign =
        zv::MenuItemImage::create("btn_sign.png", "btn_sign.png", [this](zv::Ref*) { onSign(); });
    // The sign-in, wheel and gift buttons share one column by the right edge.
    const float x = win.width - sign->getContentSize().width * 0.85f;
    signMenu_ = zv::Menu::create(sign);
    signMenu_->setPosition(x, phone ? win.height / 2 + 300 : win.height / 2 + 230);
    addChild(signMenu_);

    auto* lucky = zv::MenuItemImage::create("menu_luck.png", "menu_luck.png",
                                            [this](zv::Ref*) { onVideo(); });
    luckyMenu_ = zv::Menu::create(lucky);
    luckyMenu_->setPosition(x, phone ? win.height / 2 + 150 : win.height / 2 + 80);
    addChild(luckyMenu_);

    if (UserData::getGiftBagFlag()) return;
    giftButton_ = zv::LayoutReader::createNodeWithFile("NewHandGift.csb");
    if (!giftButton_) {
        zv::log("menu: the new-player gift button could not be built");
        return;
    }
    giftButton_->setPosition(x, phone ? win.height / 2 - 80 : win.height / 2 - 100);
    addChild(giftButton_);
    if (onClick(giftButton_, "NewHandGift.csb", "Button_1", [this] { onGiftBag(); })) {
        zv::Node* gift = zv::findByName(giftButton_, "Button_1");
        GameUtil::jump(gift, kGiftJumpHeight, true, kGiftJumpPause);
        // Its jump, over and over while the menu waits, is there for its own sake.
        if (gift) gift->setAmbient(true);
    }
}

void MenuLayer::initPanels() {
    signLayer_ = SignLayer::create();
    if (signLayer_) {
        signLayer_->setPositionX(-GameUtil::offScreenDistance());
        addChild(signLayer_, kSignInZ);
        signLayer_->setMenu(newGameMenu_, resumeMenu_, newGameSetMenu_, resumeSetMenu_);
    } else {
        zv::log("menu: the sign-in panel could not be built");
    }

    schedule([this](float dt) { onCheckVideo(dt); }, kCheckVideoInterval, "checkVideo");

    luckyWheel_ = LuckyWheel::create();
    if (luckyWheel_) {
        luckyWheel_->moveOffScreen();
        addChild(luckyWheel_, kWheelZ);
        GAMEDATA::getInstance()->setLuckyLayer(luckyWheel_);
    } else {
        zv::log("menu: the lucky wheel could not be built");
    }

    luckyTime_ = zv::LayoutReader::createNodeWithFile("lucktime.csb");
    if (luckyTime_) {
        luckyTime_->setPosition(luckyMenu_->getPositionX(), luckyMenu_->getPositionY() - 100);
        addChild(luckyTime_, kLuckyTimeZ);
        luckyTimeLabel_ = zv::ModalPanel::findChild<zv::LabelAtlas>(luckyTime_, "menu",
                                                                    "lucktime.csb", "lucktime");
        if (luckyTimeLabel_) luckyTimeLabel_->setScale(kLuckyTimeScale);
    } else {
        zv::log("menu: the lucky-wheel countdown could not be built");
    }
    keepGiftClearOfCountdown();
    updateLuckyBtn();
}

void MenuLayer::keepGiftClearOfCountdown() {
    // The countdown hangs under the wheel button; on the shorter screens (tablets, and the wide
    // ones that show the tablet's design) the gift button below it would reach into it, the
    // more so at the top of its jump. It stands lower there, by as much as that takes.
    zv::Node* button = giftButton_ ? zv::findByName(giftButton_, "Button_1") : nullptr;
    if (!button || !luckyTime_) return;
    const zv::Rect gift = button->getWorldBoundingBox();
    const float highest = gift.getMaxY() + kGiftJumpHeight + kGiftJumpStretch * gift.size.height;
    const float overlap = highest + kGiftCountdownGap - luckyTime_->getWorldBoundingBox().getMinY();
    if (overlap > 0) giftButton_->setPositionY(giftButton_->getPositionY() - overlap);
}

void MenuLayer::initLight() {
    light_ = zv::Sprite::createWithSpriteFrameName("light.png");
    light_->setAmbient(true);
    const zv::Size title = title_->getContentSize();
    light_->setPosition(title.width * 0.5f, title.height);
    title_->addChild(light_);
}

zv::Menu* MenuLayer::settingsMenu() {
    auto* set =
        zv::MenuItemImage::create("menu_set.png", "menu_set.png", [this](zv::Ref*) { onSet(); });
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

zv::LabelAtlas* MenuLayer::addBalancePanel(float x, const char* icon,
                                           std::function<void(zv::Ref*)> onAdd) {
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

    auto* add = zv::MenuItemImage::create("add.png", "add.png", std::move(onAdd));
    add->setPosition(size.width + add->getContentSize().width * 0.1f, size.height / 2);
    zv::Menu* menu = zv::Menu::create(add);
    menu->setPosition(0, 0);
    panel->addChild(menu);
    return label;
}

void MenuLayer::initGoldAndDiamond() {
    const float right = zv::Director::getInstance()->getWinSize().width;
    goldLabel_ = addBalancePanel(-1, "goal.png", [this](zv::Ref*) { buyGold(); });
    diamondLabel_ = addBalancePanel(right, " diamond.png", [this](zv::Ref*) { buyDiamond(); });
}

void MenuLayer::initCurrencyShop() {
    inPayLayer_ = INPayLayer::create();
    if (!inPayLayer_) {
        zv::log("menu: the currency shop could not be built");
        return;
    }
    inPayLayer_->moveOffScreen();
    addChild(inPayLayer_, kCurrencyShopZ);
    GAMEDATA::getInstance()->setINPayLayr(inPayLayer_);
}

void MenuLayer::buyGold() {
    Audio::getInstance()->playClick();
    if (inPayLayer_) {
        inPayLayer_->moveOnScreen();
        inPayLayer_->showBuyGoldUI();
    }
    zv::log("BUY GOLD");
}

void MenuLayer::buyDiamond() {
    Audio::getInstance()->playClick();
    if (inPayLayer_) {
        inPayLayer_->moveOnScreen();
        inPayLayer_->showBuyDiamondUI();
    }
    zv::log("BUY DIAMOND");
}

void MenuLayer::onEnter() {
    zv::Layer::onEnter();
    updateLuckyBtn();
    DomobAdvertisement::hideInlineAd();
    GAMEDATA::getInstance()->setRelive(false);
    Audio* audio = Audio::getInstance();
    if (audio->isSoundOpened()) {
        audio->playHomeMusic();
        audio->stopBGM();
        audio->stopOverMusic();
    }
    const bool giftTaken = UserData::getGiftBagFlag();
    if (!giftTaken && UserData::getAutoGiftBagFlag()) onGiftBag();
    if (giftTaken && giftButton_) giftButton_->setVisible(false);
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
    unschedule("checkVideo");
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
    // A saved game is not lost at one tap: the player is asked first.
    if (!UserData::getGameOverFlag()) {
        askNewGame();
        return;
    }
    beginNewGame(false);
}

zv::Node* MenuLayer::getNewGameDialog() const {
    return getChildByName(kNewGameDialogName);
}

void MenuLayer::askNewGame() {
    Audio::getInstance()->playClick();
    if (getNewGameDialog()) return;
    NewGameDlg* dialog =
        NewGameDlg::create(UserData::getLevel() + 1, [this] { beginNewGame(true); });
    if (!dialog) {
        zv::log("menu: the new game's question could not be built");
        return;
    }
    addChild(dialog, kNewGameDialogZ, kNewGameDialogName);
}

void MenuLayer::beginNewGame(bool overSavedGame) {
    DomobAdvertisement::showInlineAd();
    Audio* audio = Audio::getInstance();
    if (audio->isSoundOpened()) {
        audio->stopHomeMusic();
        audio->playBGM();
    }
    audio->playClick();
    zv::log("START!");
    GAMEDATA* game = GAMEDATA::getInstance();
    // The new game stores its first board as it is built: the saved game is taken aside first
    // and put back after, to stay until the new game's first level starts.
    const SavedGame saved = overSavedGame ? SavedGame::take() : SavedGame();
    game->init(false);
    game->setGameStarted(true);
    GameScene* scene = GameScene::create();
    if (overSavedGame) {
        const SavedGame newGame = SavedGame::take();
        saved.restore();
        if (scene && scene->getGameLayer()) scene->getGameLayer()->keepSavedGameUntilStart(newGame);
    }
    if (!scene) {
        zv::log("menu: the game scene could not be built");
        return;
    }
    SceneFade::fadeIn(scene);
    // The game scene left beneath by going home ends with this menu.
    zv::Director::getInstance()->replaceAllScenes(scene);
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
    SceneFade::fadeIn(scene);
    // The game scene left beneath by going home ends with this menu.
    zv::Director::getInstance()->replaceAllScenes(scene);
}

void MenuLayer::playLightEffect() {
    if (!titleSizeTaken_) {
        titleSize_ = title_->getContentSize();
        titleSizeTaken_ = true;
    }
    const zv::Size title = titleSize_;
    zv::Sprite* light = light_;
    // With reduced motion the glint only fades in and out where it is placed, neither turning
    // nor growing; its rounds keep their length, and their draws.
    const bool still = ReducedMotion::isOn();
    auto* place = zv::CallFunc::create([light, title, still]() {
        light->setPosition(title.width * 0.5f + jitter(), title.height - 50 + jitter());
        light->setScale(still ? kStillGlintScale : 0.2f);
        light->setOpacity(100);
        light->setVisible(true);
    });
    auto turn = [still]() -> zv::FiniteTimeAction* {
        return still ? static_cast<zv::FiniteTimeAction*>(zv::DelayTime::create(0.8f))
                     : zv::RotateBy::create(0.8f, 60);
    };
    auto grow = [still](float seconds, float scale) -> zv::FiniteTimeAction* {
        return still ? static_cast<zv::FiniteTimeAction*>(zv::DelayTime::create(seconds))
                     : zv::ScaleTo::create(seconds, scale);
    };
    auto* flareUp = zv::Spawn::create(zv::FadeIn::create(0.3f), turn(), grow(0.2f, 0.5f));
    auto* dieDown = zv::Spawn::create(zv::FadeOut::create(1.0f), turn(), grow(0.4f, 0.1f));
    auto* glint = zv::RepeatForever::create(
        zv::Sequence::create(place, flareUp, dieDown, zv::DelayTime::create(1.0f)));
    glint->setTag(kLightActionTag);
    light_->stopActionByTag(kLightActionTag);
    light_->runAction(glint);
}

void MenuLayer::stopLightEffect() {
    light_->stopActionByTag(kLightActionTag);
}

// --- Sign-in, lucky wheel, gift ----------------------------------------------------------------

void MenuLayer::onSign() {
    Audio::getInstance()->playClick();
    if (!signLayer_) return;
    signLayer_->moveOnScreen();
    for (zv::Node* menu : {newGameMenu_, resumeMenu_, newGameSetMenu_, resumeSetMenu_})
        menu->setVisible(false);
}

void MenuLayer::onVideo() {
    Audio::getInstance()->playClick();
    if (!luckyWheel_) return;
    luckyWheel_->setStarWheelVisible();
    luckyWheel_->checkHasVideo();
    luckyWheel_->moveOnScreen();
}

bool MenuLayer::isSignInShown() const {
    return signLayer_ && signLayer_->isOnScreen();
}

bool MenuLayer::isWheelShown() const {
    return luckyWheel_ && luckyWheel_->isWheelShown();
}

bool MenuLayer::isAwardShown() const {
    return luckyWheel_ && luckyWheel_->isAwardShown();
}

void MenuLayer::setLuckyMenuEnabled(bool enabled) {
    luckyMenu_->setEnabled(enabled);
    luckyMenu_->setColor(enabled ? zv::Color3B::white() : kLuckyGrey);
    luckyMenu_->setOpacity(enabled ? 255 : kLuckyGreyOpacity);
}

void MenuLayer::updateLuckyBtn() {
    const bool free = LuckyTimeManager::getInstance()->isUnLotteryed();
    setLuckyMenuEnabled(free);
    if (luckyTime_) luckyTime_->setVisible(!free);
    if (!free) updateLuckyTime();
}

void MenuLayer::updateLuckyTime() {
    if (luckyMenu_->isEnabled() || !luckyTimeLabel_) return;
    const int left = LuckyTimeManager::getInstance()->getCountDown();
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d", (left % 3600) / 60, left % 60);
    luckyTimeLabel_->setString(text);
}

void MenuLayer::on1sTimer() {
    if (!luckyTime_ || !luckyTime_->isVisible()) return;
    updateLuckyTime();
    if (LuckyTimeManager::getInstance()->getCountDown() <= 0) {
        if (!luckyMenu_->isEnabled()) setLuckyMenuEnabled(true);
        luckyTime_->setVisible(false);
    } else if (luckyMenu_->isEnabled()) {
        setLuckyMenuEnabled(false);
    }
}

void MenuLayer::onCheckVideo(float) {}

void MenuLayer::showVideoRewardHint() {}

void MenuLayer::onGiftBag() {
    Audio::getInstance()->playClick();
    if (giftBag_) return;
    const char* const file = "GiftBagLayer.csb";
    zv::Node* bag = zv::LayoutReader::createNodeWithFile(file);
    zv::Node* panel = bag ? zv::findByName(bag, "pop_bg") : nullptr;
    if (!bag || !panel) {
        zv::logf("menu: the gift bag could not be built from \"%s\"", file);
        ResourceUtil::reportDamagedInstallation(std::string("no usable ") + file);
        return;
    }
    // A bag that cannot be closed would hold the menu: it does not open.
    const bool closes = onClick(panel, file, "btn_close", [this] {
        Audio::getInstance()->playClick();
        UserData::setAutoGiftBagFlag(false);
        closeGiftBag();
    });
    if (!closes) {
        ResourceUtil::reportDamagedInstallation(std::string(file) + " has no btn_close");
        return;
    }
    onClick(panel, file, "btn_receive", [this] { receiveGiftBag(); });
    // A modal panel over the menu; the back key closes it as its close button does.
    zv::ModalPanel* modal = zv::ModalPanel::create();
    bag->setPositionY(panelRaise());
    modal->addBackdrop(kBackdrop, bag, panelRaise(), kBackdropZ);
    modal->addChild(bag);
    modal->setBackHandler([this] {
        Audio::getInstance()->playClick();
        UserData::setAutoGiftBagFlag(false);
        closeGiftBag();
    });
    addChild(modal, kGiftBagZ);
    giftBag_ = modal;
}

void MenuLayer::receiveGiftBag() {
    Audio::getInstance()->playClick();
    zv::log("get gift bag");
    {
        // The gift and its taken flag are stored together.
        UserData::Batch batch;
        GAMEDATA* game = GAMEDATA::getInstance();
        game->addBomb(kGiftTools);
        game->addMissile(kGiftTools);
        game->addSameColor(kGiftTools);
        game->addDiamond(kGiftDiamonds);
        game->addGold(kGiftGold);
        UserData::setGiftBagFlag(true);
        if (!batch.commit()) zv::log("menu: the new-player gift could not be stored");
    }
    if (giftButton_) giftButton_->setVisible(false);
    closeGiftBag();
}

void MenuLayer::closeGiftBag() {
    if (!giftBag_) return;
    giftBag_->removeFromParent();
    giftBag_ = nullptr;
}

// --- Settings ----------------------------------------------------------------------------------

SettingsPanel* MenuLayer::getSettingsPanel() const {
    return dynamic_cast<SettingsPanel*>(getChildByName(kSettingsName));
}

bool MenuLayer::isInstructionsShown() const {
    SettingsPanel* settings = getSettingsPanel();
    return settings && settings->isInstructionsShown();
}

void MenuLayer::onSet() {
    if (getSettingsPanel()) return;
    SettingsPanel* settings = SettingsPanel::create();
    if (!settings) return;
    addChild(settings, kSettingsZ, kSettingsName);
    settings->moveOnScreen();
}
