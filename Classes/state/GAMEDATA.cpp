/*
 * Holds the running game's level and scores together with the player's belongings, and carries
 * calls between screens that do not know each other. The instance made on first use loads itself
 * as a new game; init(true) then brings back the saved level and score. The belongings share the
 * helpers spend(), gain() and setCount(), which bound a count and write it to UserData, while the
 * running level and score are only kept in memory here. Screen calls go through unowned pointers,
 * each checked for null first.
 */
#include "state/GAMEDATA.h"

#include "data/UserData.h"
#include "platform/base/Log.h"
#include "platform/base/SafeNumber.h"
#include "platform/scene/Director.h"
#include "state/GameEvent.h"
#include "state/GameUtil.h"
#include "state/SceneFade.h"

namespace {
GAMEDATA* g_instance = nullptr;

// A value read back from the store, or handed in, brought into its bounds with a log line.
int inRange(const char* what, int64_t value, int lo, int hi) {
    // The comparison is made in 64 bits before the cast, so a value too wide for an int cannot
    // slip through by being cut down to one that fits.
    if (value >= lo && value <= hi) return static_cast<int>(value);
    int used = zv::SafeNumber::clamp(value, lo, hi);
    zv::logf("game state: %s %lld is not from %d to %d; %d is used", what,
             static_cast<long long>(value), lo, hi, used);
    return used;
}

// One belonging: its count, its store setter and its change event. Sums are taken in 64 bits
// and kept within the bounds, so neither a huge amount nor a negative one can wrap a count.
bool spend(int* count, int n, void (*store)(int32_t), EnumGameEvent event) {
    // The check comes before any change, so a refusal leaves the count, the store and the
    // listeners untouched. With 3 bombs, a use of 5 returns false and a use of 3 leaves 0.
    if (*count < n) return false;
    *count = zv::SafeNumber::add(*count, -static_cast<int64_t>(n), 0, GAMEDATA::kMaxCount);
    // Memory and store are both updated before the event goes out: dispatch is synchronous, so a
    // listener that asks the getter during the call must already find the new count.
    store(*count);
    GameEvent::throwEvent(event, nullptr);
    return true;
}

// A gain that meets the limit is cut, not refused: 999999990 plus 20 gives 999999999. The event is
// thrown even when the count did not move.
void gain(int* count, int n, void (*store)(int32_t), EnumGameEvent event) {
    *count = zv::SafeNumber::add(*count, n, 0, GAMEDATA::kMaxCount);
    store(*count);
    GameEvent::throwEvent(event, nullptr);
}

void setCount(const char* what, int* count, int n, void (*store)(int32_t)) {
    *count = inRange(what, n, 0, GAMEDATA::kMaxCount);
    // Writes the bounded value back even when it was just read from the store, so a damaged stored
    // count is repaired on loading.
    store(*count);
}
}  // namespace

GAMEDATA* GAMEDATA::getInstance() {
    if (!g_instance) {
        g_instance = new GAMEDATA();
        // The pointer is set before init() runs, so a getInstance() call made during loading would
        // find this instance instead of building a second one.
        g_instance->init(false);
    }
    return g_instance;
}

void GAMEDATA::destroyInstance() {
    // The registered screens are not deleted, but a GAMEDATA pointer fetched earlier is invalid
    // from here on.
    delete g_instance;
    g_instance = nullptr;
}

GAMEDATA::GAMEDATA() = default;

void GAMEDATA::setCurLevel(int level) {
    // Refused before inRange(), which would turn a negative level into 0 and so send the player
    // back to the start.
    if (level < 0) return;
    curLevel_ = inRange("the level", level, 0, kMaxLevel);
    nextLevel_ = curLevel_ + 1;
}

void GAMEDATA::setCurScore(int score) {
    // Sets memory only and does not compare with the best score; addCurScore() is the path that
    // can make a record.
    curScore_ = inRange("the score", score, 0, kMaxScore);
}

void GAMEDATA::setHistoryScore(int score) {
    historyScore_ = inRange("the best score", score, 0, kMaxScore);
}

void GAMEDATA::addCurScore(int points) {
    curScore_ = zv::SafeNumber::add(curScore_, points, 0, kMaxScore);
    // Equalling the best is not a record. With a best of 5000, going from 4900 to 5100 raises the
    // best to 5100 and stores it.
    if (curScore_ <= historyScore_) return;
    historyScore_ = curScore_;
    UserData::setBestScore(historyScore_);
    UserData::setNewRecord(true);
}

int GAMEDATA::getJiangli(int left) const {
    return GameUtil::getJiangli(left);
}

void GAMEDATA::init(bool resume) {
    if (resume) {
        // A negative stored level leaves the previous level in place, as setCurLevel does.
        const int level = UserData::getLevel();
        // Tested here as well as in setCurLevel(), because inRange() would already have made the
        // negative level 0 before that method saw it.
        if (level < 0)
            zv::logf("game state: the stored level %d is negative; level %d is kept", level,
                     curLevel_);
        else
            setCurLevel(inRange("the stored level", level, 0, kMaxLevel));
        curScore_ = inRange("the stored score", UserData::getScore(), 0, kMaxScore);
    } else {
        // Level 0 means none is finished yet, so getNextLevel() answers 1. The saved level and
        // score in the store are not overwritten here.
        curLevel_ = 0;
        nextLevel_ = 1;
        curScore_ = 0;
    }
    // The belongings are loaded for a new game and a resumed one alike, since they outlast a
    // single game. No change event is thrown.
    setCount("the stored bomb count", &bomb_, UserData::getBomb(), UserData::setBomb);
    setCount("the stored missile count", &missile_, UserData::getMissile(), UserData::setMissile);
    setCount("the stored cross count", &cross_, UserData::getCross(), UserData::setCross);
    setCount("the stored same-colour count", &sameColor_, UserData::getSameColor(),
             UserData::setSameColor);
    setCount("the stored gold", &gold_, UserData::getGold(), UserData::setGold);
    setCount("the stored diamonds", &diamond_, UserData::getDiamond(), UserData::setDiamond);
    // This replaces the best score in memory, so a higher one that was not stored yet is lost;
    // storeRecord() has to run before init(). Unlike the counts, a corrected value is not written
    // back.
    historyScore_ = inRange("the stored best score", UserData::getBestScore(), 0, kMaxScore);
}

void GAMEDATA::storeRecord() {
    // Compares with the store, not with memory, so a record that addCurScore() has already written
    // is not written again.
    if (historyScore_ <= UserData::getBestScore()) return;
    UserData::setBestScore(historyScore_);
    UserData::setNewRecord(true);
}

void GAMEDATA::saveHighestScore() {
    // Writes without comparing and leaves the new-record flag alone, unlike storeRecord().
    UserData::setBestScore(historyScore_);
}

void GAMEDATA::setBomb(int n) {
    setCount("the bomb count", &bomb_, n, UserData::setBomb);
}
bool GAMEDATA::useBomb(int n) {
    // The field, the setter and the event must name the same belonging; a mixed-up set would store
    // one count under another's name or redraw the wrong display.
    return spend(&bomb_, n, UserData::setBomb, BombChange);
}
void GAMEDATA::addBomb(int n) {
    gain(&bomb_, n, UserData::setBomb, BombChange);
}

void GAMEDATA::setMissile(int n) {
    setCount("the missile count", &missile_, n, UserData::setMissile);
}
bool GAMEDATA::useMissile(int n) {
    return spend(&missile_, n, UserData::setMissile, MissileChange);
}
void GAMEDATA::addMissile(int n) {
    gain(&missile_, n, UserData::setMissile, MissileChange);
}

void GAMEDATA::setCross(int n) {
    setCount("the cross count", &cross_, n, UserData::setCross);
}
bool GAMEDATA::useCross(int n) {
    return spend(&cross_, n, UserData::setCross, CrossChange);
}
void GAMEDATA::addCross(int n) {
    gain(&cross_, n, UserData::setCross, CrossChange);
}

void GAMEDATA::setSameColor(int n) {
    setCount("the same-colour count", &sameColor_, n, UserData::setSameColor);
}
bool GAMEDATA::useSameColor(int n) {
    return spend(&sameColor_, n, UserData::setSameColor, SameColorChange);
}
void GAMEDATA::addSameColor(int n) {
    gain(&sameColor_, n, UserData::setSameColor, SameColorChange);
}

void GAMEDATA::setGold(int n) {
    setCount("the gold", &gold_, n, UserData::setGold);
}
bool GAMEDATA::useGold(int n) {
    return spend(&gold_, n, UserData::setGold, GoldChange);
}
void GAMEDATA::addGold(int n) {
    gain(&gold_, n, UserData::setGold, GoldChange);
}

void GAMEDATA::setDiamond(int n) {
    setCount("the diamonds", &diamond_, n, UserData::setDiamond);
}
bool GAMEDATA::useDiamond(int n) {
    return spend(&diamond_, n, UserData::setDiamond, DiamondChange);
}
void GAMEDATA::addDiamond(int n) {
    gain(&diamond_, n, UserData::setDiamond, DiamondChange);
}

void GAMEDATA::backExit() {
    if (!gameLayer_) return;
    // Opened before saveGame() so that the game's writes and the first-use flag are committed
    // together.
    UserData::Batch batch;
    gameLayer_->saveGame();
    UserData::setFirstUsedFlag(false);
    if (!batch.commit()) zv::log("game state: the game could not be saved on leaving");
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
    // A new screen may register before the old one is gone; the old one's late withdrawal then
    // finds another pointer here and leaves the successor registered.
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
    // An unregistered maker and a maker that returns no scene end the same way: the current scene
    // stays.
    if (!scene) {
        zv::log("no menu scene to go home to");
        return;
    }
    SceneFade::fadeIn(scene);
    zv::Director::getInstance()->pushScene(scene);
}
