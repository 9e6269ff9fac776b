#include "state/GAMEDATA.h"

#include "data/UserData.h"
#include "platform/base/Log.h"
#include "platform/scene/Director.h"
#include "state/GameEvent.h"
#include "state/GameUtil.h"

namespace {
GAMEDATA* g_instance = nullptr;

// One belonging: its count, its store setter and its change event.
bool spend(int* count, int n, void (*store)(int32_t), EnumGameEvent event) {
    if (*count < n) return false;
    *count -= n;
    store(*count);
    GameEvent::throwEvent(event, nullptr);
    return true;
}

void gain(int* count, int n, void (*store)(int32_t), EnumGameEvent event) {
    *count += n;
    store(*count);
    GameEvent::throwEvent(event, nullptr);
}
}  // namespace

GAMEDATA* GAMEDATA::getInstance() {
    if (!g_instance) {
        g_instance = new GAMEDATA();
        g_instance->init(false);
    }
    return g_instance;
}

void GAMEDATA::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

GAMEDATA::GAMEDATA() = default;

void GAMEDATA::setCurLevel(int level) {
    if (level < 0) return;
    curLevel_ = level;
    nextLevel_ = level + 1;
}

int GAMEDATA::getJiangli(int left) const {
    return GameUtil::getJiangli(left);
}

void GAMEDATA::init(bool resume) {
    if (resume) {
        setCurLevel(UserData::getLevel());
        curScore_ = UserData::getScore();
    } else {
        curLevel_ = 0;
        nextLevel_ = 1;
        curScore_ = 0;
    }
    setBomb(UserData::getBomb());
    setMissile(UserData::getMissile());
    setCross(UserData::getCross());
    setSameColor(UserData::getSameColor());
    setGold(UserData::getGold());
    setDiamond(UserData::getDiamond());
    historyScore_ = UserData::getBestScore();
}

void GAMEDATA::saveHighestScore() {
    UserData::setBestScore(historyScore_);
}

void GAMEDATA::setBomb(int n) {
    bomb_ = n;
    UserData::setBomb(n);
}
bool GAMEDATA::useBomb(int n) {
    return spend(&bomb_, n, UserData::setBomb, BombChange);
}
void GAMEDATA::addBomb(int n) {
    gain(&bomb_, n, UserData::setBomb, BombChange);
}

void GAMEDATA::setMissile(int n) {
    missile_ = n;
    UserData::setMissile(n);
}
bool GAMEDATA::useMissile(int n) {
    return spend(&missile_, n, UserData::setMissile, MissileChange);
}
void GAMEDATA::addMissile(int n) {
    gain(&missile_, n, UserData::setMissile, MissileChange);
}

void GAMEDATA::setCross(int n) {
    cross_ = n;
    UserData::setCross(n);
}
bool GAMEDATA::useCross(int n) {
    return spend(&cross_, n, UserData::setCross, CrossChange);
}
void GAMEDATA::addCross(int n) {
    gain(&cross_, n, UserData::setCross, CrossChange);
}

void GAMEDATA::setSameColor(int n) {
    sameColor_ = n;
    UserData::setSameColor(n);
}
bool GAMEDATA::useSameColor(int n) {
    return spend(&sameColor_, n, UserData::setSameColor, SameColorChange);
}
void GAMEDATA::addSameColor(int n) {
    gain(&sameColor_, n, UserData::setSameColor, SameColorChange);
}

void GAMEDATA::setGold(int n) {
    gold_ = n;
    UserData::setGold(n);
}
bool GAMEDATA::useGold(int n) {
    return spend(&gold_, n, UserData::setGold, GoldChange);
}
void GAMEDATA::addGold(int n) {
    gain(&gold_, n, UserData::setGold, GoldChange);
}

void GAMEDATA::setDiamond(int n) {
    diamond_ = n;
    UserData::setDiamond(n);
}
bool GAMEDATA::useDiamond(int n) {
    return spend(&diamond_, n, UserData::setDiamond, DiamondChange);
}
void GAMEDATA::addDiamond(int n) {
    gain(&diamond_, n, UserData::setDiamond, DiamondChange);
}

void GAMEDATA::backExit() {
    if (!gameLayer_) return;
    gameLayer_->saveGame();
    UserData::setFirstUsedFlag(false);
}

void GAMEDATA::relive() {
    if (gameLayer_) gameLayer_->relive();
}

void GAMEDATA::showVedioRewardHint() {
    if (inPayLayer_) inPayLayer_->showVideoRewardHint();
}

void GAMEDATA::startLuckyWheel() {
    if (luckyLayer_) luckyLayer_->startLuckyWheel();
}

void GAMEDATA::updateLuckyBtn() {
    if (menuLayer_) menuLayer_->updateLuckyBtn();
}

void GAMEDATA::withdraw(const GameLayerLink* screen) {
    if (gameLayer_ == screen) gameLayer_ = nullptr;
}

void GAMEDATA::withdraw(const OverLayerLink* screen) {
    if (overLayer_ == screen) overLayer_ = nullptr;
}

void GAMEDATA::withdraw(const MenuLayerLink* screen) {
    if (menuLayer_ == screen) menuLayer_ = nullptr;
}

void GAMEDATA::withdraw(const INPayLayerLink* screen) {
    if (inPayLayer_ == screen) inPayLayer_ = nullptr;
}

void GAMEDATA::withdraw(const LuckyLayerLink* screen) {
    if (luckyLayer_ == screen) luckyLayer_ = nullptr;
}

namespace {
MenuSceneMaker g_menuSceneMaker = nullptr;
}

void GAMEDATA::setMenuSceneMaker(MenuSceneMaker maker) {
    g_menuSceneMaker = maker;
}

void GAMEDATA::pushMenuScene() {
    zv::Scene* scene = g_menuSceneMaker ? g_menuSceneMaker() : nullptr;
    if (!scene) {
        zv::log("no menu scene to go home to");
        return;
    }
    zv::Director::getInstance()->pushScene(scene);
}
