/*
 * Lays out the whole main menu once in init() and rereads everything that may have changed since
 * in onEnter(), which runs at each entry. Buttons call back into the layer, whose handlers either
 * move a panel parked off screen into view or create a dialog as a named child. Panels that may
 * fail to build leave a null pointer that the handlers check, so the menu still works without
 * them. Stored flags from UserData decide which start layout, gift and question the player gets,
 * and GAMEDATA supplies the balances.
 */
#include "front/MenuLayer.h"

#include "data/UserData.h"
#include "front/BalancePanel.h"
#include "front/GameLaunch.h"
#include "front/GiftBag.h"
#include "front/GiftButton.h"
#include "front/LuckyButton.h"
#include "front/NewGameDlg.h"
#include "front/SettingsPanel.h"
#include "front/TitleGlint.h"
#include "host/DomobAdvertisement.h"
#include "platform/base/Log.h"
#include "platform/scene/Director.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/MenuItemImage.h"
#include "rewards/INPayLayer.h"
#include "rewards/LuckyWheel.h"
#include "rewards/SignLayer.h"
#include "state/Audio.h"
#include "state/GAMEDATA.h"
#include "state/GameUtil.h"

using zv::Vec2;

namespace {

constexpr int kBackgroundZ = -1;
constexpr int kTitleZ = 5;
constexpr int kStartMenuZ = 9;
constexpr int kSetMenuZ = 10;
constexpr int kBalanceZ = 10;
constexpr int kSignInZ = 11;
constexpr int kWheelZ = 12;
constexpr int kGiftBagZ = 20;
constexpr int kSettingsZ = 20;
constexpr int kCurrencyShopZ = 10;
// Above every panel of the menu.
constexpr int kNewGameDialogZ = 40;
// These names are given to addChild() and used again to look the child up, which is how the layer
// knows that a dialog is already open.
const char* const kNewGameDialogName = "newgame-question";
const char* const kSettingsName = "settings";
const char* const kGiftBagName = "giftbag";

constexpr float kStartSpacing = 70;
constexpr float kSetSpacing = 80;

}  // namespace

MenuLayer* MenuLayer::create() {
    return zv::initialised(new MenuLayer());
}

MenuLayer::~MenuLayer() {
    // MenuLayerLink is the second base, so its address can differ from the layer's own; the cast
    // hands over the link's pointer.
    GAMEDATA::getInstance()->withdraw(static_cast<MenuLayerLink*>(this));
}

bool MenuLayer::init() {
    if (!zv::Layer::init()) return false;
    zv::Director* director = zv::Director::getInstance();
    const zv::Size win = director->getWinSize();
    const zv::Size visible = director->getVisibleSize();

    zv::Sprite* background =
        zv::Sprite::create(GameUtil::isPhone() ? "bg_menuscene_phone.png" : "bg_menuscene_pad.png");
    // The picture hangs from the middle of its bottom edge, so scaling keeps it on the floor of
    // the screen and centred.
    background->setAnchorPoint(Vec2(0.5f, 0));
    background->setPosition(visible.width / 2, 0);
    const float backgroundHeight = background->getContentSize().height;
    // One scale serves both axes, so the height always fits and the width follows: a picture 1000
    // high on a visible height of 1250 is scaled by 1.25. The test avoids dividing by zero when
    // the picture has no size.
    if (backgroundHeight > 0) background->setScale(visible.height / backgroundHeight);
    GameUtil::carryToScreenSides(background, true);
    addChild(background, kBackgroundZ);

    title_ = zv::Sprite::create("logo.png");
    title_->setAnchorPoint(Vec2(0.5f, 0.5f));
    title_->setPosition(win.width / 2, win.height * 0.9f - 70);
    addChild(title_, kTitleZ);

    initRewardButtons();
    glint_ = TitleGlint::create();
    const zv::Size title = title_->getContentSize();
    // The glint is a child of the title, so this point is in the title's own coordinates: the
    // middle of its top edge, wherever the title stands.
    glint_->setPosition(title.width * 0.5f, title.height);
    title_->addChild(glint_);
    initStartMenus();
    initGoldAndDiamond();
    // This runs after initStartMenus(), because the sign-in panel is handed the four menus made
    // there.
    initPanels();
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

    // The countdown hangs 100 units under this point: on a phone the button is at +150 from the
    // middle, the countdown at +50 and the gift at -80; otherwise they are at +80, -20 and -100.
    luckyButton_ = LuckyButton::create(Vec2(x, phone ? win.height / 2 + 150 : win.height / 2 + 80),
                                       [this] { onVideo(); });
    addChild(luckyButton_);

    // When the gift was taken before the build, no button is made and giftButton_ stays null, so
    // later uses test it first.
    if (UserData::getGiftBagFlag()) return;
    giftButton_ = GiftButton::create([this] { onGiftBag(); });
    if (!giftButton_) return;
    giftButton_->setPosition(x, phone ? win.height / 2 - 80 : win.height / 2 - 100);
    addChild(giftButton_);
    // The countdown hangs under the wheel button, the gift below it.
    giftButton_->keepClearOf(luckyButton_->getCountdown());
}

// Makes a new menu at each call and adds it to the layer itself. It is called once for each start
// layout, so two identical settings buttons lie on the same spot and onEnter() shows one of them.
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

void MenuLayer::initStartMenus() {
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    // Both start layouts need a new-game button of their own, since an item belongs to a single
    // menu; this makes one per call. Both lead to startGame(), which looks at the saved game
    // itself and not at which button was pressed.
    auto newGame = [this] {
        return zv::MenuItemImage::create("menu_newgame.png", "menu_newgame.png",
                                         [this](zv::Ref*) { startGame(); });
    };
    newGameMenu_ = zv::Menu::create(newGame());
    newGameMenu_->setAnchorPoint(Vec2(0.5f, 0.5f));
    newGameMenu_->alignItemsVerticallyWithPadding(kStartSpacing);
    newGameMenu_->setPosition(win.width / 2, win.height / 2 + 80);
    addChild(newGameMenu_, kStartMenuZ);
    newGameSetMenu_ = settingsMenu();

    resumeItem_ = zv::MenuItemImage::create("menu_resume_normal.png", "menu_resume_normal.png",
                                            [](zv::Ref*) { GameLaunch::resume(); });
    resumeMenu_ = zv::Menu::create(newGame(), resumeItem_);
    resumeMenu_->alignItemsVerticallyWithPadding(kStartSpacing);
    resumeMenu_->setPosition(win.width / 2, win.height / 2 + 80);
    addChild(resumeMenu_, kStartMenuZ);
    resumeSetMenu_ = settingsMenu();
}

void MenuLayer::initGoldAndDiamond() {
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    gold_ = BalancePanel::create("goal.png", [this] { buyGold(); });
    diamond_ = BalancePanel::create(" diamond.png", [this] { buyDiamond(); });
    // The gold panel's size places both panels, so they share one height. At a width of 200 the
    // gold stands at x 140 and the diamond at 150 from the right edge, 10 further in.
    const zv::Size size = gold_->getContentSize();
    const float y = win.height - size.height * 0.7f;
    gold_->setPosition(size.width * 0.7f, y);
    diamond_->setPosition(win.width - size.width * 0.7f - 10, y);
    addChild(gold_, kBalanceZ);
    addChild(diamond_, kBalanceZ);
}

void MenuLayer::initPanels() {
    // Each of the three panels is tested on its own, so one that fails is logged and the others
    // are still built.
    signLayer_ = SignLayer::create();
    if (signLayer_) {
        signLayer_->setPositionX(-GameUtil::offScreenDistance());
        addChild(signLayer_, kSignInZ);
        // The panel receives the same four menus that onSign() hides when it opens.
        signLayer_->setMenu(newGameMenu_, resumeMenu_, newGameSetMenu_, resumeSetMenu_);
    } else {
        zv::log("menu: the sign-in panel could not be built");
    }

    luckyWheel_ = LuckyWheel::create();
    if (luckyWheel_) {
        luckyWheel_->moveOffScreen();
        addChild(luckyWheel_, kWheelZ);
        GAMEDATA::getInstance()->setLuckyLayer(luckyWheel_);
    } else {
        zv::log("menu: the lucky wheel could not be built");
    }

    inPayLayer_ = INPayLayer::create();
    if (inPayLayer_) {
        inPayLayer_->moveOffScreen();
        addChild(inPayLayer_, kCurrencyShopZ);
        GAMEDATA::getInstance()->setINPayLayr(inPayLayer_);
    } else {
        zv::log("menu: the currency shop could not be built");
    }
}

void MenuLayer::onEnter() {
    // The base class enters first; the rest then brings the menu up to date, since a game may have
    // been played or the wheel's pause changed since the last entry.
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
    // The flag is read once, before the bag can open. A gift taken while the bag is open is
    // handled by the callback in onGiftBag(), and one taken elsewhere since the build by the line
    // that hides the button here.
    const bool giftTaken = UserData::getGiftBagFlag();
    // The bag opens by itself only when the gift is untaken and the automatic flag is set. If it
    // is still open from an earlier entry, onGiftBag() finds it and adds no second one.
    if (!giftTaken && UserData::getAutoGiftBagFlag()) onGiftBag();
    if (giftTaken && giftButton_) giftButton_->setVisible(false);
    onUpdateGold();
    onUpdateDiamond();
    // True means that no game is saved. The two pairs always get opposite values, which also
    // brings back the right pair if onSign() had hidden all four.
    const bool noSavedGame = UserData::getGameOverFlag();
    newGameMenu_->setVisible(noSavedGame);
    newGameSetMenu_->setVisible(noSavedGame);
    resumeMenu_->setVisible(!noSavedGame);
    resumeSetMenu_->setVisible(!noSavedGame);
    glint_->play();
}

void MenuLayer::onExit() {
    // The music is stopped without asking whether sound is on, unlike the start in onEnter().
    Audio::getInstance()->stopHomeMusic();
    glint_->stop();
    zv::Layer::onExit();
}

// --- Balances and the currency shop ------------------------------------------------------------

void MenuLayer::onUpdateGold() {
    gold_->setCount(GAMEDATA::getInstance()->getGold());
}

void MenuLayer::onUpdateDiamond() {
    diamond_->setCount(GAMEDATA::getInstance()->getDiamond());
}

zv::LabelAtlas* MenuLayer::getGoldLabel() const {
    return gold_->getLabel();
}

zv::LabelAtlas* MenuLayer::getDiamondLabel() const {
    return diamond_->getLabel();
}

void MenuLayer::buyGold() {
    Audio::getInstance()->playClick();
    // One shop serves both balances: it is brought on screen first and then told to show its gold
    // side, as buyDiamond() does for the diamond side.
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

// --- Starting a game ---------------------------------------------------------------------------

void MenuLayer::startGame() {
    // A saved game is not lost at one tap: the player is asked first.
    if (UserData::getGameOverFlag()) {
        // With nothing saved there is nothing to lose, so the game starts at once and with false;
        // the dialog's handler passes true.
        GameLaunch::newGame(false);
        return;
    }
    Audio::getInstance()->playClick();
    // A second tap while the question is open must not stack another dialog over it.
    if (getNewGameDialog()) return;
    // The stored level counts from 0 and the dialog shows it from 1, so a stored 4 is asked about
    // as level 5.
    NewGameDlg* dialog =
        NewGameDlg::create(UserData::getLevel() + 1, [] { GameLaunch::newGame(true); });
    if (!dialog) {
        zv::log("menu: the new game's question could not be built");
        return;
    }
    addChild(dialog, kNewGameDialogZ, kNewGameDialogName);
}

zv::Node* MenuLayer::getNewGameDialog() const {
    // Looking the dialog up by name, not keeping a pointer, means nothing is left dangling after
    // it removes itself from the layer.
    return getChildByName(kNewGameDialogName);
}

zv::Sprite* MenuLayer::getLight() const {
    return glint_;
}

// --- Sign-in, lucky wheel, gift ----------------------------------------------------------------

void MenuLayer::onSign() {
    Audio::getInstance()->playClick();
    if (!signLayer_) return;
    signLayer_->moveOnScreen();
    // All four are hidden, whichever pair was showing, so neither start nor settings can be
    // pressed under the panel.
    for (zv::Node* menu : {newGameMenu_, resumeMenu_, newGameSetMenu_, resumeSetMenu_})
        menu->setVisible(false);
}

void MenuLayer::onVideo() {
    Audio::getInstance()->playClick();
    if (!luckyWheel_) return;
    // The wheel is prepared before it moves into view.
    luckyWheel_->setStarWheelVisible();
    luckyWheel_->checkHasVideo();
    luckyWheel_->moveOnScreen();
}

bool MenuLayer::isSignInShown() const {
    // A panel that could not be built counts as not shown, so callers need no null test of their
    // own; the two wheel queries below work the same way.
    return signLayer_ && signLayer_->isOnScreen();
}

bool MenuLayer::isWheelShown() const {
    return luckyWheel_ && luckyWheel_->isWheelShown();
}

bool MenuLayer::isAwardShown() const {
    return luckyWheel_ && luckyWheel_->isAwardShown();
}

void MenuLayer::updateLuckyBtn() {
    luckyButton_->refresh();
}

void MenuLayer::on1sTimer() {
    // The scene calls this before LuckyTimeManager's own tick, so the text is drawn from the count
    // as it stood before that tick.
    luckyButton_->on1sTimer();
}

zv::Menu* MenuLayer::getLuckyMenu() const {
    return luckyButton_->getMenu();
}

zv::Node* MenuLayer::getLuckyTime() const {
    return luckyButton_->getCountdown();
}

zv::LabelAtlas* MenuLayer::getLuckyTimeLabel() const {
    return luckyButton_->getCountdownLabel();
}

zv::Node* MenuLayer::getGiftButton() const {
    return giftButton_;
}

GiftBag* MenuLayer::getGiftBag() const {
    // When no child has the name, the lookup gives null and the cast passes it on, so null means
    // the bag is closed.
    return dynamic_cast<GiftBag*>(getChildByName(kGiftBagName));
}

void MenuLayer::onGiftBag() {
    Audio::getInstance()->playClick();
    if (getGiftBag()) return;
    // The callback hides the button that opened the bag. It tests the pointer because the button
    // may never have been built.
    GiftBag* bag = GiftBag::create([this] {
        if (giftButton_) giftButton_->setVisible(false);
    });
    if (!bag) return;
    // The bag is added under its name before it moves in, so from here on getGiftBag() finds it
    // and a further call stops at the test above.
    addChild(bag, kGiftBagZ, kGiftBagName);
    bag->moveOnScreen();
}

// --- Settings ----------------------------------------------------------------------------------

SettingsPanel* MenuLayer::getSettingsPanel() const {
    return dynamic_cast<SettingsPanel*>(getChildByName(kSettingsName));
}

bool MenuLayer::isInstructionsShown() const {
    SettingsPanel* settings = getSettingsPanel();
    // The instructions are reached through the settings, so with the settings closed the answer is
    // false.
    return settings && settings->isInstructionsShown();
}

void MenuLayer::onSet() {
    // One settings panel at a time: a repeated tap finds the open one by name and does nothing.
    if (getSettingsPanel()) return;
    SettingsPanel* settings = SettingsPanel::create();
    // A panel that could not be created leaves the menu as it was, and the next tap tries again.
    if (!settings) return;
    addChild(settings, kSettingsZ, kSettingsName);
    settings->moveOnScreen();
}
