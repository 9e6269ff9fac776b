#include "play/GameLayer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "data/UserData.h"
#include "host/Analytics.h"
#include "platform/action/CompositeActions.h"
#include "platform/action/EaseActions.h"
#include "platform/action/InstantActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/base/Log.h"
#include "platform/event/EventDispatcher.h"
#include "platform/scene/Director.h"
#include "platform/scene/LayerColor.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/TextureCache.h"
#include "host/DomobAdvertisement.h"
#include "play/GameBossLayerController.h"
#include "play/GameScene.h"
#include "play/LightSprite.h"
#include "play/ReliveLayer.h"
#include "rewards/BuyLayer.h"
#include "rewards/INPayLayer.h"
#include "rules/LevelRules.h"
#include "state/Audio.h"
#include "state/DigitFonts.h"
#include "state/GAMEDATA.h"
#include "state/GameEvent.h"
#include "state/GameUtil.h"
#include "state/ReducedMotion.h"
#include "state/SceneFade.h"

using zv::Vec2;

namespace {

const char* const kIdleTimerKey = "idle-hint";
const char* const kBossStartKey = "boss-start";

// Z orders inside the layer.
constexpr int kBackdropZ = -2;
constexpr int kBackgroundZ = -1;
constexpr int kPlateZ = 0;
// The tool bar sits over the boards and under the reward bar.
constexpr int kToolBarZ = 5;
constexpr int kRewardBarZ = 10;
// Each of the reward bar's two moves, in and out.
constexpr float kRewardMoveSeconds = 0.3f;
constexpr int kTipZ = 15;
// The percent tip appears this much larger than it rests.
constexpr float kPercentPopScale = 1.4f;

const char* const kFireworkPictures[4] = {"ani_chense1.png", "ani_chense2.png", "ani_chense3.png",
                                          "ani_chense_fire.png"};

zv::Size winSize() {
    return zv::Director::getInstance()->getWinSize();
}

}  // namespace

GameLayer* GameLayer::create() {
    return zv::initialised(new GameLayer());
}

GameLayer::~GameLayer() {
    removeTouchListener();
    // Boards kept alive elsewhere (a pending action) must not call a layer that is gone.
    if (starMatrix_) starMatrix_->forgetOwner();
    if (prevStarMatrix_) prevStarMatrix_->forgetOwner();
    if (buyLayer_) buyLayer_->setGameLayer(nullptr, false);
    GAMEDATA::getInstance()->withdraw(static_cast<GameLayerLink*>(this));
}

bool GameLayer::init() {
    if (!zv::Layer::init()) return false;
    GAMEDATA* game = GAMEDATA::getInstance();
    game->setGameLayer(this);
    scheduleUpdate();
    buildScenery();
    buildToolShop();
    buildCurrencyShop();
    // The tips and the reward bar exist before the first board: a board that is built already
    // ended reports its stars left at once, and the bar shows them.
    buildTips();
    buildRewardBar();
    floatLevelWord(game->isGameLoaded());
    UserData::setGameOverFlag(false);
    updateBeatTip(false, 0);
    showReword(false, 0);
    buildToolBar();
    placePercentTipBelowToolBar();
    buildLightSweep();
    for (const char* picture : kFireworkPictures) zv::TextureCache::getInstance().addImage(picture);
    return true;
}

void GameLayer::buildScenery() {
    const zv::Size win = winSize();
    const zv::Size visible = zv::Director::getInstance()->getVisibleSize();
    const bool phone = GameUtil::isPhone();

    // The whole screen: on a wide one it reaches past the design area on both sides.
    const zv::Rect screen = zv::Director::getInstance()->getVisibleRect();
    zv::LayerColor* backdrop = zv::LayerColor::create(zv::Color4B(38, 172, 248, 255),
                                                      screen.size.width, screen.size.height);
    backdrop->setPosition(screen.origin.x, screen.origin.y);
    addChild(backdrop, kBackdropZ);

    zv::Sprite* background = zv::Sprite::create("bg_mainscene.png");
    background->setAnchorPoint(Vec2(0.5f, 0));
    background->setPosition(visible.width / 2, 0);
    // On a phone the picture is fitted to the screen's height, but never left narrower than
    // the screen: a shorter phone would show the flat backdrop in bands at both sides.
    const zv::Size picture = background->getContentSize();
    if (phone && picture.height > 0 && picture.width > 0)
        background->setScale(
            std::max(visible.height / picture.height, visible.width / picture.width));
    GameUtil::carryToScreenSides(background, true);
    addChild(background, kBackgroundZ);

    zv::Sprite* plate = zv::Sprite::create(phone ? "bg_star_phone.png" : "bg_star_pad.png");
    if (phone) plate->setScale(1.1f);
    plate->setPosition(win.width / 2, win.height / 2 + GameUtil::boardLift());
    addChild(plate, kPlateZ);
    boardPlate_ = plate;
}

void GameLayer::buildTips() {
    const zv::Size win = winSize();

    linkTip_ = zv::Sprite::create("label_beat.png");
    linkTip_->setPosition(0.55f * win.width, win.height - 170);
    addChild(linkTip_, kTipZ);
    const zv::Size frame = linkTip_->getContentSize();
    linkCount_ = DigitFonts::number(DigitFonts::kBeat);
    linkCount_->setAnchorPoint(Vec2(1, 0.5f));
    linkCount_->setPosition(-20, frame.height / 2);
    linkTip_->addChild(linkCount_);
    linkPoints_ = DigitFonts::number(DigitFonts::kBeat);
    linkPoints_->setPosition(frame.width - 100, frame.height / 2);
    linkTip_->addChild(linkPoints_);

    percentCaption_ = zv::Sprite::create("label_morethan.png");
    percentCaption_->setPosition(win.width / 2, linkTip_->getPositionY() - 60);
    percentNumber_ = DigitFonts::number(DigitFonts::kPercent);
    percentNumber_->setAnchorPoint(Vec2(1, 0.5f));
    percentNumber_->setPosition(percentCaption_->getPositionX() + 60,
                                percentCaption_->getPositionY());
    percentSign_ = zv::Sprite::create("percent.png");
    percentSign_->setAnchorPoint(Vec2(0, 0.5f));
    percentSign_->setPosition(percentNumber_->getPosition());
    for (zv::Node* part :
         {static_cast<zv::Node*>(percentCaption_), static_cast<zv::Node*>(percentNumber_),
          static_cast<zv::Node*>(percentSign_)}) {
        part->setVisible(false);
        part->setScale(kPercentPopScale);
        addChild(part, kTipZ);
    }
    percentShown_ = false;
}

void GameLayer::placePercentTipBelowToolBar() {
    // On a tablet the board leaves only the link tip's row above it, so the percent tip rests
    // in the free band under the tool bar.
    if (GameUtil::isPhone() || !toolBar_) return;
    float lowest = toolBar_->getRowY();
    for (int k = 0; k < ToolBar::kSlots; ++k) {
        const auto slot = static_cast<ToolBar::Slot>(k);
        for (zv::Node* n : {static_cast<zv::Node*>(toolBar_->getPlate(slot)),
                            static_cast<zv::Node*>(toolBar_->getBadge(slot))})
            if (n) lowest = std::min(lowest, n->getWorldBoundingBox().getMinY());
    }
    const float y = lowest / 2;
    for (zv::Node* part :
         {static_cast<zv::Node*>(percentCaption_), static_cast<zv::Node*>(percentNumber_),
          static_cast<zv::Node*>(percentSign_)})
        part->setPositionY(y);
}

void GameLayer::buildRewardBar() {
    const zv::Size win = winSize();
    rewardBar_ = zv::Sprite::create("bg_reward.png");
    const float barHeight = rewardBar_->getContentSize().height;
    rewardBar_->setPosition(win.width / 2, win.height + barHeight);
    addChild(rewardBar_, kRewardBarZ);

    leftLabel_ = zv::Sprite::create("label_left.png");
    leftLabel_->setAnchorPoint(Vec2(0, 0.5f));
    leftLabel_->setPosition(0.25f * win.width, barHeight / 2);
    rewardBar_->addChild(leftLabel_);
    rewardLabel_ = zv::Sprite::create("label_reward.png");
    rewardLabel_->setAnchorPoint(Vec2(0, 0.5f));
    rewardLabel_->setPosition(win.width / 2 + 100, barHeight / 2);
    rewardBar_->addChild(rewardLabel_);

    leftNumber_ = DigitFonts::number(DigitFonts::kReward);
    rewardNumber_ = DigitFonts::number(DigitFonts::kReward);
    for (auto [label, value] :
         {std::pair{leftLabel_, leftNumber_}, std::pair{rewardLabel_, rewardNumber_}}) {
        const zv::Size frame = label->getContentSize();
        value->setAnchorPoint(Vec2(0, 0.5f));
        value->setPosition(frame.width + 5, frame.height / 2);
        label->addChild(value);
    }
}

// --- What the board calls --------------------------------------------------------------------

void GameLayer::boardCleared(const BoardClear& clear) {
    if (clear.scored) refreshScore();
    if (clear.linked > 0) showLinkNum(clear.linked);
}

void GameLayer::refreshScore() {
    if (scoreLayer_) scoreLayer_->refresh();
    updatePercentTip();
}

void GameLayer::showLinkNum(int n) {
    updateBeatTip(true, n);
}

void GameLayer::hideLinkNum() {
    updateBeatTip(false, 0);
}

void GameLayer::floatLeftStarMsg(int left) {
    showReword(true, left);
}

void GameLayer::gotoNextLevel() {
    checkpointStore();
    refreshScore();
    floatLevelWord(false);
}

void GameLayer::gameOver() {
    removeBoards();
    endGame();
}

void GameLayer::endGame() {
    Audio* audio = Audio::getInstance();
    if (audio->isSoundOpened()) {
        audio->stopBGM();
        audio->playOverMusic();
    }
    GAMEDATA* game = GAMEDATA::getInstance();
    {
        // The best score, the level and the game-over flag agree after a kill at any moment.
        UserData::Batch batch;
        game->saveHighestScore();
        game->setGameStarted(false);
        UserData::setLevel(0);
        UserData::setGameOverFlag(true);
        if (!batch.commit()) zv::log("game over: the end of the game could not be stored");
    }
    checkpointStore();
    GameEvent::throwEvent(GameOver);
}

void GameLayer::gotoGameOver() {
    GAMEDATA* game = GAMEDATA::getInstance();
    const int score = game->getCurScore();
    const int best = game->getHistoryScore();
    if (LevelRules::reliveIsClose(score, best, GameUtil::bossCome())) {
        Audio::getInstance()->playReliveNow();
    } else {
        Audio::getInstance()->playAlmostLevel();
    }
    closeReliveLayer();
    reliveLayer_ = ReliveLayer::create();
    if (reliveLayer_) {
        panelParent()->addChild(reliveLayer_, kReliveZ);
        // The boss is drawn above every panel of the layer; the offer and the currency shop
        // opened from it must not lie under its blood bar. It shows again at the next level.
        if (bossController_) bossController_->setVisible(false);
        reliveLayer_->setVideoAvailable(DomobAdvertisement::hasAwardRedeo());
        reliveLayer_->setHandlers([this]() { onReliveVideo(); }, [this]() { onReliveDiamonds(); },
                                  [this]() { onReliveClose(); });
    } else {
        // Without the offer the player could never leave the frozen board.
        zv::log("game layer: the relive offer could not be built; the game is over");
    }
    game->setRelive(false);
    if (!reliveLayer_) {
        removeBoards();
        endGame();
    }
}

void GameLayer::closeReliveLayer() {
    if (!reliveLayer_) return;
    reliveLayer_->removeFromParent();
    reliveLayer_ = nullptr;
}

void GameLayer::onReliveVideo() {
    DomobAdvertisement::showAwardRedeo();
    GAMEDATA::getInstance()->setRelive(true);
}

void GameLayer::onReliveDiamonds() {
    if (GAMEDATA::getInstance()->getDiamond() >= kReliveDiamonds) {
        continueInNewScene(true);
        return;
    }
    showBuyDiamondUI();
    zv::log("you have not enough diamond!");
}

void GameLayer::onReliveClose() {
    closeReliveLayer();
    removeBoards();
    endGame();
}

void GameLayer::onAttrackBoss(int value) {
    if (!bossController_) return;
    bossController_->onAttrackBoss(value);
    // The panel's box shows the hit points left, and its check the boss's fall.
    if (scoreLayer_) scoreLayer_->updateGoal();
}

bool GameLayer::bossIsDeath() {
    return bossController_ && bossController_->bossIsDeath();
}

int GameLayer::bossDamage() {
    // Until the fight has started the controller still holds the previous fight's damage.
    if (!GameUtil::bossCome()) return 0;
    if (bossFightOn_ && bossController_) return bossController_->getDamage();
    return bossStartDamage_;
}

bool GameLayer::bossAimPoint(zv::Vec2* world) {
    if (!bossController_ || !bossController_->isVisible()) return false;
    const zv::Node* boss = bossController_->getBoss();
    if (!boss || !boss->getParent()) return false;
    *world = boss->getParent()->convertToWorldSpace(bossController_->getRestPosition());
    return true;
}

void GameLayer::setPanelHost(zv::Node* host) {
    if (!host || host == panelHost_.get()) return;
    zv::Node* from = panelParent();
    panelHost_ = host;
    for (zv::Node* panel : {static_cast<zv::Node*>(buyLayer_), static_cast<zv::Node*>(inPayLayer_),
                            static_cast<zv::Node*>(reliveLayer_)}) {
        if (!panel || panel->getParent() != from) continue;
        const zv::RefPtr<zv::Node> keep(panel);
        const int z = panel->getLocalZOrder();
        panel->removeFromParentAndCleanup(false);
        host->addChild(panel, z);
    }
}

zv::Node* GameLayer::panelParent() {
    return panelHost_ ? panelHost_.get() : this;
}

bool GameLayer::isModalPanelOpen() const {
    return reliveLayer_ || (inPayLayer_ && inPayLayer_->isOnScreen());
}

void GameLayer::showBuyGoldUI() {
    if (!inPayLayer_) {
        zv::log("game layer: no currency shop to sell gold");
        return;
    }
    inPayLayer_->moveOnScreen();
    inPayLayer_->showBuyGoldUI();
}

void GameLayer::showBuyDiamondUI() {
    if (!inPayLayer_) {
        zv::log("game layer: no currency shop to sell diamonds");
        return;
    }
    inPayLayer_->moveOnScreen();
    inPayLayer_->showBuyDiamondUI();
}

// --- Level flow ------------------------------------------------------------------------------

void GameLayer::floatLevelWord(bool loaded) {
    showLevelStartPanel(loaded);
    const int level = GAMEDATA::getInstance()->getNextLevel();
    placeBoss(loaded);
    loadStarMatrix(loaded);
    // A board built with no move left (a game saved between its last clear and the decision)
    // has no level to start: the reward bar and the decision follow at once, so the panel that
    // starts the level would only lie under them.
    if (starMatrix_ && starMatrix_->isMatrixEnded() && buyLayer_) buyLayer_->moveOffScreen();
    // A continue's board has taken its starting ice from the relive flag. Left set, the flag
    // would hand the next video (the diamond shop's) to a relive of this level instead of the
    // diamonds it was watched for.
    GAMEDATA::getInstance()->setRelive(false);
    Analytics::onBegin(level);
}

void GameLayer::placeBoss(bool loaded) {
    const zv::Size win = winSize();
    bossFightOn_ = false;
    // A resumed boss level goes on from the damage saved with its board; any other starts full.
    bossStartDamage_ = 0;
    if (loaded && GameUtil::bossCome()) {
        const int stored = UserData::getBossDamage();
        if (stored < 0)
            zv::logf("game layer: the stored boss damage %d is negative; the boss starts full",
                     stored);
        else
            bossStartDamage_ = std::min(stored, GameBossLayerController::kHitPoints);
    }
    if (!GameUtil::bossCome()) {
        if (bossController_) bossController_->setPositionX(-win.height);
        return;
    }
    if (!bossController_) {
        bossController_ = GameBossLayerController::create();
        if (!bossController_) {
            zv::log("game layer: the boss could not be built; the boss level cannot be won");
            return;
        }
        addChild(bossController_, kBossZ);
        bossController_->setPositionX(-win.height);
    }
    bossController_->setVisible(true);
    bossController_->setPositionX(win.width / 2);
    // The panel drawn for this level must not show the last fight's damage.
    bossController_->prepareFight();
    if (scoreLayer_) scoreLayer_->updateGoal();
    GameBossLayerController* boss = bossController_;
    scheduleOnce(
        [this, boss](float) {
            boss->holdEntrance(buyLayer_ && buyLayer_->isStartPanelShown());
            boss->onGameStart(bossStartDamage_);
            bossFightOn_ = boss->isEnter();
        },
        0, kBossStartKey);
}

void GameLayer::loadStarMatrix(bool loaded) {
    if (prevStarMatrix_) {
        prevStarMatrix_->removeFromParent();
        prevStarMatrix_.reset();
    }
    prevStarMatrix_ = starMatrix_;
    if (prevStarMatrix_) prevStarMatrix_->setGreyVisible(true);
    starMatrix_ = StarMatrix::create(this, prevStarMatrix_.get(), loaded);
    if (!starMatrix_) {
        zv::log("game layer: the level's board could not be built");
        return;
    }
    starMatrix_->setPosition(StarMatrix::boardOrigin());
    addChild(starMatrix_.get());
}

void GameLayer::showReword(bool show, int left) {
    // One report per end: a board that was built ended has reported already when the layer
    // asks again after building.
    if (rewardShowing_) return;
    const zv::Size win = winSize();
    rewardBar_->setPosition(win.width / 2, win.height + rewardBar_->getContentSize().height);
    if (!show && (!starMatrix_ || !starMatrix_->isEnded())) {
        rewardBar_->setVisible(false);
        return;
    }
    if (show) rewardBar_->setVisible(true);
    const int bonus = GAMEDATA::getInstance()->getJiangli(left);
    leftNumber_->setString(std::to_string(left));
    rewardNumber_->setString(std::to_string(bonus));
    // The stars-left group ends 100 units left of the bar's centre.
    leftLabel_->setPositionX(
        win.width / 2 - 100 -
        (leftLabel_->getContentSize().width + leftNumber_->getContentSize().width + 5));
    // The bonus group starts as far right of the centre, unless its widest number (2000) would
    // then run into the bar's rounded end or off the screen: it moves left to keep clear.
    constexpr float kBarEndRoom = 28;
    const float bonusWidth =
        rewardLabel_->getContentSize().width + 5 + rewardNumber_->getContentSize().width;
    rewardLabel_->setPositionX(std::min(
        win.width / 2 + 100, rewardBar_->getContentSize().width - kBarEndRoom - bonusWidth));

    rewardShowing_ = true;
    auto fly = []() { Audio::getInstance()->playFly(); };
    const Vec2 middle(win.width / 2, win.height / 2), below(win.width / 2, -100);
    // With reduced motion the bar stands in the middle and leaves at once, each move's time
    // still passing, so the bonus comes when it always does.
    const bool still = ReducedMotion::isOn();
    auto move = [this, still](const Vec2& to, bool in) -> zv::FiniteTimeAction* {
        if (still)
            return zv::Sequence::create(
                zv::CallFunc::create([this, to]() { rewardBar_->setPosition(to); }),
                zv::DelayTime::create(kRewardMoveSeconds));
        zv::ActionInterval* glide = zv::MoveTo::create(kRewardMoveSeconds, to);
        return in ? zv::EaseExponentialOut(glide) : zv::EaseExponentialIn(glide);
    };
    zv::Action* flight = zv::Sequence::create(
        zv::CallFunc::create(fly), move(middle, true), zv::DelayTime::create(1.0f),
        zv::CallFunc::create(fly), move(below, false),
        zv::CallFunc::create([this, left]() { addBonusAndDecide(left); }));
    flight->setTag(kRewardTag);
    rewardBar_->runAction(flight);
}

void GameLayer::addBonusAndDecide(int left) {
    rewardShowing_ = false;
    hideLinkNum();
    GAMEDATA* game = GAMEDATA::getInstance();
    {
        // The bonus, the record it sets and what the decision stores (the next level and its
        // board, or the game's end) are one commit: a resume never shows the best score of a
        // bonus beside the score and the board from before it.
        UserData::Batch batch;
        deciding_ = true;
        game->addCurScore(game->getJiangli(left));
        refreshScore();
        // The decision may replace or remove the board; it stays alive until setGrey returns.
        const zv::RefPtr<StarMatrix> board = starMatrix_;
        if (board) board->setGrey();
        deciding_ = false;
        if (!batch.commit()) zv::log("game layer: the level's end could not be stored");
    }
    if (checkpointDue_) {
        checkpointDue_ = false;
        UserData::checkpoint();
    }
    if (left >= 1) Audio::getInstance()->playShatter();
}

void GameLayer::checkpointStore() {
    // A checkpoint folds only what is committed: during a decision it waits for its commit.
    if (deciding_) {
        checkpointDue_ = true;
        return;
    }
    UserData::checkpoint();
}

void GameLayer::updateBeatTip(bool show, int n) {
    if (!linkTip_ || !linkCount_ || !linkPoints_) return;
    if (!show) {
        linkTip_->setVisible(false);
        return;
    }
    linkTip_->setVisible(true);
    linkCount_->setString(std::to_string(n));
    linkPoints_->setString(std::to_string(BoardRules::points(n)));
    if (GameUtil::bossCome()) linkTip_->setVisible(false);
}

void GameLayer::updatePercentTip() {
    const int score = GAMEDATA::getInstance()->getCurScore();
    const int percent = LevelRules::beatenPercent(score);
    if (percent % 5 == 0 && percent > 4 && !percentShown_) {
        percentShown_ = true;
        percentNumber_->setString(std::to_string(percent));
        // It pops at its place instead of rising over the board, where it would cross the
        // score flying up from the stars; it grows from its rest size only as far as keeps it
        // clear of the screen's edges and of that flight's lane.
        for (zv::Node* part :
             {static_cast<zv::Node*>(percentCaption_), static_cast<zv::Node*>(percentNumber_),
              static_cast<zv::Node*>(percentSign_)}) {
            part->stopAllActions();
            part->setVisible(true);
            part->setScale(kPercentPopScale);
            part->runAction(zv::Sequence::create(zv::ScaleTo::create(1.0f, 1.0f),
                                                 zv::DelayTime::create(1.5f), zv::Hide::create()));
        }
    }
    if (percent % 6 == 0 && percent > 5) percentShown_ = false;
}

void GameLayer::clearPrevGreyMatrix() {
    if (prevStarMatrix_) {
        prevStarMatrix_->removeFromParent();
        prevStarMatrix_.reset();
    }
    if (starMatrix_) starMatrix_->setGreyVisible(true);
}

void GameLayer::onGameRestart() {
    GAMEDATA* game = GAMEDATA::getInstance();
    game->setCurLevel(0);
    game->setCurScore(0);
    gotoNextLevel();
    idleSeconds_ = 0;
}

void GameLayer::removeBoards() {
    for (zv::RefPtr<StarMatrix>* board : {&starMatrix_, &prevStarMatrix_}) {
        if (!*board) continue;
        (*board)->removeFromParent();
        board->reset();
    }
}

void GameLayer::saveGame() {
    GAMEDATA* game = GAMEDATA::getInstance();
    if (!starMatrix_ || !game->isGameStared() || newGame_) return;
    // The board's save holds the level and the score; a kill before the flag is written too
    // would leave a board of one game beside the flag of another.
    UserData::Batch batch;
    starMatrix_->saveData();
    UserData::setGameOverFlag(false);
    if (!batch.commit()) zv::log("game layer: the game could not be saved");
}

void GameLayer::relive() {
    stopAllActionsByTag(kReliveTag);
    zv::Action* wait = zv::Sequence::create(
        zv::DelayTime::create(0.5f), zv::CallFunc::create([this]() { continueInNewScene(); }));
    wait->setTag(kReliveTag);
    runAction(wait);
}

// --- The game scene's wiring -----------------------------------------------------------------

void GameLayer::setScoreLayer(ScoreLayer* layer) {
    scoreLayer_ = layer;
}

void GameLayer::targetBlink() {
    if (scoreLayer_) scoreLayer_->targetBlink();
}

void GameLayer::onBombChange() {
    updateBombNum();
}
void GameLayer::onMissileChange() {
    updateMissileNum();
}
void GameLayer::onCrossChange() {
    updateCrossNum();
}
void GameLayer::onSameColorChange() {
    updateSameColorNum();
}

void GameLayer::continueInNewScene(bool paid) {
    GAMEDATA* game = GAMEDATA::getInstance();
    // The spent diamonds, the restored score and the new scene's board are stored together.
    UserData::Batch batch;
    if (paid && !game->useDiamond(kReliveDiamonds)) {
        zv::log("you have not enough diamond!");
        return;
    }
    const int score = game->getCurScore();
    if (starMatrix_) game->setCurScore(starMatrix_->getLevelScore());
    game->setRelive(true);
    GameScene* scene = GameScene::create();
    if (!scene) {
        zv::log("game layer: the continue's game scene could not be built");
        // Nothing is taken for a continue that does not happen.
        game->setCurScore(score);
        if (paid) game->addDiamond(kReliveDiamonds);
        batch.commit();
        return;
    }
    if (GameLayer* next = scene->getGameLayer()) next->saveGame();
    if (!batch.commit()) zv::log("game layer: the continue could not be stored");
    continued_ = true;
    closeReliveLayer();
    SceneFade::fadeIn(scene);
    zv::Director::getInstance()->replaceScene(scene);
}

void GameLayer::onTimer(float) {
    if (!starMatrix_) return;
    ++idleSeconds_;
    if (idleSeconds_ > kIdleTicksBeforeHint) {
        idleSeconds_ = 0;
        starMatrix_->tipStarList();
    }
}

void GameLayer::update(float dt) {
    if (starMatrix_) starMatrix_->updateStar(dt);
}

void GameLayer::visit(zv::Renderer* renderer, const zv::AffineTransform& parentToWorld,
                      float parentOpacity, zv::Color3B parentColor) {
    // The pass copies the boards with their numbers, words and bursts over the stars. Drawn in
    // the frame update, before the actions stepped, that copy lagged one step behind what the
    // layer then drew: a moving number showed twice and a blinking word sank under its copy.
    // For five of every seven seconds the light is away from the board: then the pass and its
    // copy of the boards are neither drawn nor shown, which in play was most of a frame's cost.
    if (lightTarget_) {
        const bool crossing = lightCrossesBoard();
        lightTarget_->setVisible(crossing);
        if (crossing && isVisible() && zv::Director::getInstance()->drawsThisFrame())
            drawLightSweep();
    }
    zv::Layer::visit(renderer, parentToWorld, parentOpacity, parentColor);
}

bool GameLayer::lightCrossesBoard() const {
    if (!lightTarget_ || !lightSprite_ || !boardPlate_) return false;
    return lightSprite_->getWorldBoundingBox().intersectsRect(boardPlate_->getWorldBoundingBox());
}

void GameLayer::buildLightSweep() {
    // A light crossing the board every few seconds is motion for its own sake.
    if (ReducedMotion::isOn()) return;
    const zv::Size win = winSize();
    const zv::Size visible = zv::Director::getInstance()->getVisibleSize();
    lightSprite_ = LightSprite::spriteWithFile("shine.png");
    lightTarget_ =
        lightSprite_ ? zv::RenderTexture::create(visible.width, visible.height) : nullptr;
    if (!lightTarget_) {
        zv::log("game layer: no light sweep over the stars");
        lightSprite_ = nullptr;
        return;
    }
    lightTarget_->setPosition(visible.width / 2, visible.height / 2);
    addChild(lightTarget_, kLightZ);
    // Source times the target's alpha: the light shows only over the stars drawn there first.
    lightSprite_->setBlendFunc({zv::BlendFactor::DstAlpha, zv::BlendFactor::OneMinusSrcAlpha});
    // A child of the target runs its sweep but is drawn only into the target, by hand.
    lightTarget_->addChild(lightSprite_);
    lightSprite_->setAmbient(true);
    const float width = lightSprite_->getContentSize().width;
    lightSprite_->setPosition(-width / 2, visible.height / 2);
    lightSprite_->runAction(zv::RepeatForever::create(zv::Sequence::create(
        zv::Place::create(Vec2(-width / 2, visible.height / 2)),
        zv::MoveBy::create(2.0f, Vec2(win.width + width, 0)), zv::DelayTime::create(5.0f))));
}

void GameLayer::drawLightSweep() {
    if (!lightTarget_ || !lightSprite_) return;
    lightTarget_->beginWithClear(0, 0, 0, 0);
    for (StarMatrix* board : {prevStarMatrix_.get(), starMatrix_.get()}) {
        if (board) lightTarget_->visitNode(board);
    }
    lightTarget_->visitNode(lightSprite_);
    lightTarget_->end();
}

void GameLayer::onEnter() {
    zv::Layer::onEnter();
    addTouchListener();
    schedule([this](float dt) { onTimer(dt); }, 1.0f, kIdleTimerKey);
    idleSeconds_ = 0;
    updateBombNum();
    updateMissileNum();
    updateCrossNum();
    updateSameColorNum();
}

void GameLayer::onExit() {
    if (!continued_) saveGame();
    removeTouchListener();
    unschedule(kIdleTimerKey);
    zv::Layer::onExit();
}

// --- Touches and the tool bar ----------------------------------------------------------------

void GameLayer::buildToolBar() {
    if (!boardPlate_) return;
    const float plateHeight = boardPlate_->getContentSize().height * boardPlate_->getScaleY();
    toolBar_ = ToolBar::create(boardPlate_->getPositionY(), plateHeight);
    if (!toolBar_) {
        zv::log("game layer: the tool bar could not be built");
        return;
    }
    toolBar_->setShopOpener([this](ToolType type) { openToolPanel(type); });
    // Above the boards, so that a dragged tool shows over the stars.
    addChild(toolBar_, kToolBarZ);
}

void GameLayer::addTouchListener() {
    if (touchListener_) return;
    touchListener_ = zv::EventListenerTouchOneByOne::create();
    touchListener_->onTouchBegan = [this](zv::Touch* t, zv::Event* e) {
        return onTouchBegan(t, e);
    };
    touchListener_->onTouchMoved = [this](zv::Touch* t, zv::Event* e) { onTouchMoved(t, e); };
    touchListener_->onTouchEnded = [this](zv::Touch* t, zv::Event* e) { onTouchEnded(t, e); };
    touchListener_->onTouchCancelled = [this](zv::Touch* t, zv::Event* e) {
        onTouchCancelled(t, e);
    };
    zv::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        touchListener_.get(), kTouchPriority);
}

void GameLayer::removeTouchListener() {
    if (!touchListener_) return;
    if (zv::Director* director = zv::Director::peekInstance()) {
        director->getEventDispatcher()->removeEventListener(touchListener_.get());
    }
    touchListener_.reset();
}

bool GameLayer::onTouchBegan(zv::Touch* touch, zv::Event*) {
    if (pauseMenu_ && pauseMenu_->isEnter()) return true;
    const Vec2 p = touch->getLocation();
    clearPrevGreyMatrix();
    // The board may be replaced by what it starts; it stays alive for this touch.
    const zv::RefPtr<StarMatrix> board = starMatrix_;
    if (board && board->isMatrixEnded()) {
        if (toolBar_) toolBar_->disarmAll();
        return true;
    }
    // A touch on a tool's icon does not count as play: the idle hint keeps counting.
    if (toolBar_ && toolBar_->tapSlotAt(p)) return true;
    if (board) {
        if (!toolBar_ || !toolBar_->hasArmed()) {
            board->onTouch(p);
            clearPrevGreyMatrix();
        } else {
            toolTaken(toolBar_->useFirstArmed(board.get(), p));
        }
    }
    idleSeconds_ = 0;
    return true;
}

void GameLayer::onTouchMoved(zv::Touch* touch, zv::Event*) {
    if (!toolBar_ || (pauseMenu_ && pauseMenu_->isEnter())) return;
    toolBar_->dragTo(touch->getLocation());
}

void GameLayer::onTouchEnded(zv::Touch* touch, zv::Event*) {
    if (!toolBar_ || (pauseMenu_ && pauseMenu_->isEnter())) return;
    const zv::RefPtr<StarMatrix> board = starMatrix_;
    toolTaken(toolBar_->releaseAt(board.get(), touch->getLocation()));
}

void GameLayer::onTouchCancelled(zv::Touch*, zv::Event*) {
    if (toolBar_) toolBar_->cancelDrag();
}

void GameLayer::toolTaken(bool taken) {
    if (taken) clearPrevGreyMatrix();
}

void GameLayer::onBomb() {
    if (toolBar_) toolBar_->tap(ToolBar::Bomb);
}
void GameLayer::onMissile() {
    if (toolBar_) toolBar_->tap(ToolBar::Missile);
}
void GameLayer::onCross() {
    if (toolBar_) toolBar_->tap(ToolBar::Cross);
}
void GameLayer::onSameColor() {
    if (toolBar_) toolBar_->tap(ToolBar::SameColor);
}

void GameLayer::updateBombNum() {
    if (toolBar_) toolBar_->updateNum(ToolBar::Bomb);
}
void GameLayer::updateMissileNum() {
    if (toolBar_) toolBar_->updateNum(ToolBar::Missile);
}
void GameLayer::updateCrossNum() {
    if (toolBar_) toolBar_->updateNum(ToolBar::Cross);
}
void GameLayer::updateSameColorNum() {
    if (toolBar_) toolBar_->updateNum(ToolBar::SameColor);
}

std::vector<std::string> GameLayer::armedTools() const {
    return toolBar_ ? toolBar_->armedTools() : std::vector<std::string>{};
}

// --- The tool shop ---------------------------------------------------------------------------

void GameLayer::buildCurrencyShop() {
    inPayLayer_ = INPayLayer::create();
    if (!inPayLayer_) {
        zv::log("game layer: the currency shop could not be built");
        return;
    }
    inPayLayer_->moveOffScreen();
    panelParent()->addChild(inPayLayer_, kCurrencyShopZ);
    GAMEDATA::getInstance()->setINPayLayr(inPayLayer_);
}

void GameLayer::buildToolShop() {
    // Over the boards and the tool bar; under the tips.
    constexpr int kToolShopZ = 10;
    buyLayer_ = BuyLayer::create();
    if (!buyLayer_) {
        zv::log("game layer: the tool shop could not be built");
        return;
    }
    buyLayer_->moveOffScreen();
    panelParent()->addChild(buyLayer_, kToolShopZ);
}

void GameLayer::showLevelStartPanel(bool loaded) {
    if (!buyLayer_) return;
    buyLayer_->forgetChoice();
    buyLayer_->setGameLayer(this, loaded);
    buyLayer_->moveOnScreen();
    buyLayer_->updateLevelNum();
    buyLayer_->buyTempToolUI();
}

void GameLayer::keepSavedGameUntilStart(const SavedGame& newGame) {
    newGame_ = std::make_unique<SavedGame>(newGame);
}

void GameLayer::levelTip(bool, const PowerStarChoice& bought) {
    if (newGame_) {
        // The player starts the new game: it takes the saved game's place in the store.
        const std::unique_ptr<SavedGame> game = std::move(newGame_);
        game->restore();
        saveGame();
    }
    if (buyLayer_) buyLayer_->moveOffScreen();
    if (starMatrix_) starMatrix_->createTempTool(bought);
    // The boss waited for the panel to go before it comes on.
    if (bossController_) bossController_->releaseEntrance();
}

void GameLayer::openToolPanel(ToolType type) {
    if (!buyLayer_) {
        zv::logf("game layer: no tool shop to sell tool %d", static_cast<int>(type));
        return;
    }
    buyLayer_->setGameLayer(this, false);
    buyLayer_->moveOnScreen();
    buyLayer_->buyForeverToolUI(type);
}
