/*
 * Tests the GAMEDATA singleton, which holds the running game's numbers in memory, writes
 * belongings through to UserData and announces their changes as events. init(true) loads the saved
 * game and init(false) begins a new one. Values are kept within bounds wherever they enter: read
 * from the store, set, added or spent. The last test covers its other role, forwarding calls to
 * the game and wheel screens that have registered with it.
 */
#include "state/GAMEDATA.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/UserData.h"
#include "state/GameEvent.h"
#include "support/LogCapture.h"
#include "support/StoreFixture.h"

namespace {

class GAMEDATATest : public StoreFixture {
protected:
    // Counts the change events of every belonging by name.
    void listen() {
        // Listens to all six events at once, so a change announced under the wrong name shows up
        // in heard_ as well as a missing one.
        for (EnumGameEvent e :
             {BombChange, MissileChange, CrossChange, SameColorChange, GoldChange, DiamondChange})
            GameEvent::regEvent(
                e, [this, e](zv::EventCustom*) { heard_.push_back(GameEvent::getEventName(e)); });
    }
    std::vector<std::string> heard_;
};

TEST_F(GAMEDATATest, UseSpendsOnlyWhatThereIsAndWritesThroughWithOneEvent) {
    GAMEDATA* g = GAMEDATA::getInstance();
    // Set before listen(), so heard_ holds only what the two useBomb() calls cause.
    g->setBomb(1);
    listen();
    // Spending is all or nothing: asking for 2 with 1 in hand returns false, leaves the 1 in
    // memory and store, and announces nothing.
    EXPECT_FALSE(g->useBomb(2));
    EXPECT_EQ(g->getBomb(), 1);
    EXPECT_EQ(UserData::getBomb(), 1);
    EXPECT_TRUE(heard_.empty());
    EXPECT_TRUE(g->useBomb(1));
    EXPECT_EQ(g->getBomb(), 0);
    EXPECT_EQ(UserData::getBomb(), 0);
    EXPECT_EQ(heard_, std::vector<std::string>{"EVENT_BOMB_CHANGE"});
}

TEST_F(GAMEDATATest, EveryBelongingStoresItsOwnKeyAndThrowsItsOwnEvent) {
    GAMEDATA* g = GAMEDATA::getInstance();
    listen();
    struct Case {
        void (GAMEDATA::*add)(int);
        bool (GAMEDATA::*use)(int);
        int (*stored)();
        const char* event;
    };
    const Case cases[] = {
        {&GAMEDATA::addBomb, &GAMEDATA::useBomb, UserData::getBomb, "EVENT_BOMB_CHANGE"},
        {&GAMEDATA::addMissile, &GAMEDATA::useMissile, UserData::getMissile,
         "EVENT_MISSILE_CHANGE"},
        {&GAMEDATA::addCross, &GAMEDATA::useCross, UserData::getCross, "EVENT_CROSS_CHANGE"},
        {&GAMEDATA::addSameColor, &GAMEDATA::useSameColor, UserData::getSameColor,
         "EVENT_SAMECOLOR_CHANGE"},
        {&GAMEDATA::addGold, &GAMEDATA::useGold, UserData::getGold, "EVENT_GOLD_CHANGE"},
        {&GAMEDATA::addDiamond, &GAMEDATA::useDiamond, UserData::getDiamond,
         "EVENT_DIAMOND_CHANGE"},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so the two events expected below are the add and the use of this
        // belonging alone.
        heard_.clear();
        (g->*c.add)(5);
        // Adding 5 and spending 3 leaves 2, read back from the belonging's own key so that a write
        // to a neighbouring key would be noticed.
        EXPECT_EQ(c.stored(), 5) << c.event;
        EXPECT_TRUE((g->*c.use)(3)) << c.event;
        EXPECT_EQ(c.stored(), 2) << c.event;
        EXPECT_EQ(heard_, (std::vector<std::string>{c.event, c.event}));
    }
    heard_.clear();
    g->addGold(0);  // still stored and announced
    EXPECT_EQ(heard_, std::vector<std::string>{"EVENT_GOLD_CHANGE"});
}

TEST_F(GAMEDATATest, ResumeLoadsTheSavedGameAndLeavesTheFlags) {
    UserData::setLevel(7);
    UserData::setScore(20000);
    UserData::setBestScore(30000);
    UserData::setGold(12);
    GAMEDATA* g = GAMEDATA::getInstance();
    EXPECT_EQ(g->getCurLevel(), 0);  // a fresh record starts a new game
    EXPECT_EQ(g->getGold(), 12);
    // Set before init(true) to show that loading a saved game touches the numbers and leaves these
    // flags as they are.
    g->setGameStarted(true);
    g->setRelive(true);
    g->init(true);
    EXPECT_EQ(g->getCurLevel(), 7);
    EXPECT_EQ(g->getNextLevel(), 8);
    EXPECT_EQ(g->getCurScore(), 20000);
    EXPECT_EQ(g->getHistoryScore(), 30000);
    EXPECT_TRUE(g->isGameStared());
    EXPECT_TRUE(g->isRelive());
    EXPECT_FALSE(g->isGameLoaded());
    UserData::setLevel(-3);  // a damaged stored level keeps the level in place
    g->init(true);
    EXPECT_EQ(g->getCurLevel(), 7);
    // A new game starts at level 0 with score 0, although the store still holds the saved score.
    g->init(false);
    EXPECT_EQ(g->getCurLevel(), 0);
    EXPECT_EQ(g->getCurScore(), 0);
}

TEST_F(GAMEDATATest, LevelAndBestScoreRules) {
    GAMEDATA* g = GAMEDATA::getInstance();
    g->setCurLevel(4);
    EXPECT_EQ(g->getNextLevel(), 5);
    g->setCurLevel(-1);
    // A negative level is refused and not clamped to 0: the current level and the next one derived
    // from it both stay.
    EXPECT_EQ(g->getCurLevel(), 4);
    EXPECT_EQ(g->getNextLevel(), 5);
    g->setHistoryScore(999);
    EXPECT_EQ(UserData::getBestScore(), 0);  // memory only until saved
    g->saveHighestScore();
    EXPECT_EQ(UserData::getBestScore(), 999);
    EXPECT_EQ(g->getJiangli(0), 2000);
    // Index 9 is the last one that pays; from 10 on the answer is 0.
    EXPECT_EQ(g->getJiangli(9), 380);
    EXPECT_EQ(g->getJiangli(10), 0);
}

TEST_F(GAMEDATATest, ABeatenBestScoreIsStoredAtOnceWithItsFlag) {
    GAMEDATA* g = GAMEDATA::getInstance();
    g->setHistoryScore(100);
    // 60 plus 40 equals the best score of 100 and is not a record. The 5 added later makes 105,
    // and only then are the score and the record flag stored.
    g->setCurScore(60);
    g->addCurScore(40);  // level with the best: no record yet
    EXPECT_EQ(g->getHistoryScore(), 100);
    EXPECT_EQ(UserData::getBestScore(), 0);
    EXPECT_FALSE(UserData::IsNewRecord());
    {
        // The braces limit the batch's lifetime; the store is checked after them, once the commit
        // has gone through.
        UserData::Batch batch;
        g->addCurScore(5);
        // Inside a batch the record waits for its commit like every other write.
        EXPECT_EQ(g->getHistoryScore(), 105);
        EXPECT_TRUE(batch.commit());
    }
    EXPECT_EQ(g->getCurScore(), 105);
    EXPECT_EQ(UserData::getBestScore(), 105);
    EXPECT_TRUE(UserData::IsNewRecord());
    // A resumed game finds the record without any game over in between.
    GAMEDATA::destroyInstance();
    // The new instance can know 105 only from the store, and saveHighestScore() was never called.
    EXPECT_EQ(GAMEDATA::getInstance()->getHistoryScore(), 105);
}

// Values of a damaged or forged store: each comes back into range with its own log line, and a
// count is written back as it is now held.
TEST_F(GAMEDATATest, StoredNumbersAreReadBackIntoRange) {
    // Created before the values are damaged, so the range checks happen in the init(true) call
    // below, inside the log capture.
    GAMEDATA* g = GAMEDATA::getInstance();
    UserData::setLevel(INT32_MAX);
    UserData::setScore(INT32_MIN);
    UserData::setBestScore(INT32_MAX);
    UserData::setGold(INT32_MAX);
    UserData::setDiamond(-5);
    UserData::setBomb(INT32_MIN);
    UserData::setMissile(7);
    LogCapture log;
    g->init(true);
    EXPECT_EQ(g->getCurLevel(), GAMEDATA::kMaxLevel);
    // The next level may lie one past the highest level.
    EXPECT_EQ(g->getNextLevel(), GAMEDATA::kMaxLevel + 1);
    EXPECT_EQ(g->getCurScore(), 0);
    EXPECT_EQ(g->getHistoryScore(), GAMEDATA::kMaxScore);
    EXPECT_EQ(g->getGold(), GAMEDATA::kMaxCount);
    EXPECT_EQ(UserData::getGold(), GAMEDATA::kMaxCount);
    EXPECT_EQ(g->getDiamond(), 0);
    EXPECT_EQ(UserData::getDiamond(), 0);
    EXPECT_EQ(g->getBomb(), 0);
    // 7 is in range and stays as it is without a log line. That leaves six lines for the six
    // repaired values.
    EXPECT_EQ(g->getMissile(), 7);
    for (const char* what : {"stored level", "stored score", "stored best score", "stored gold",
                             "stored diamonds", "stored bomb count"})
        EXPECT_EQ(log.count(what), 1) << what << "\n" << log.joined();
    EXPECT_EQ(log.lines().size(), 6u) << log.joined();
    // A negative stored level keeps the level in place, and says so.
    UserData::setLevel(-3);
    g->init(true);
    EXPECT_EQ(g->getCurLevel(), GAMEDATA::kMaxLevel);
    EXPECT_EQ(log.count("stored level -3"), 1) << log.joined();
}

TEST_F(GAMEDATATest, SumsStopAtTheirBoundsInsteadOfWrapping) {
    GAMEDATA* g = GAMEDATA::getInstance();
    g->setGold(GAMEDATA::kMaxCount - 1);
    // This sum no longer fits in 32 bits, so it has to be formed without wrapping before it is cut
    // down to the maximum.
    g->addGold(INT32_MAX);
    EXPECT_EQ(g->getGold(), GAMEDATA::kMaxCount);
    EXPECT_EQ(UserData::getGold(), GAMEDATA::kMaxCount);
    // A negative amount spends past nothing and gains past nothing.
    g->setDiamond(3);
    // Spending a negative amount adds: 3 minus INT32_MIN is 2147483651, beyond the 32-bit range,
    // so the count stops at its maximum. In the other direction, adding INT32_MIN below stops at
    // 0.
    EXPECT_TRUE(g->useDiamond(INT32_MIN));
    EXPECT_EQ(g->getDiamond(), GAMEDATA::kMaxCount);
    g->addDiamond(INT32_MIN);
    EXPECT_EQ(g->getDiamond(), 0);
    g->setCurScore(GAMEDATA::kMaxScore - 10);
    // The score stops at its bound first, so the best score it sets is stored within bounds too.
    g->addCurScore(INT32_MAX);
    EXPECT_EQ(g->getCurScore(), GAMEDATA::kMaxScore);
    EXPECT_EQ(UserData::getBestScore(), GAMEDATA::kMaxScore);
    g->addCurScore(INT32_MIN);
    EXPECT_EQ(g->getCurScore(), 0);
    // Opened after the sums, so its two lines belong to the out-of-range level and the negative
    // bomb count.
    LogCapture log;
    g->setCurLevel(INT32_MAX);
    EXPECT_EQ(g->getNextLevel(), GAMEDATA::kMaxLevel + 1);
    g->setBomb(-1);
    EXPECT_EQ(g->getBomb(), 0);
    EXPECT_EQ(log.lines().size(), 2u) << log.joined();
}

TEST_F(GAMEDATATest, ForwardingReachesOnlyARegisteredLiveScreen) {
    // Counts the calls that arrive, so the test can tell which of two screens was reached.
    struct Game : GameLayerLink {
        int saves = 0, relives = 0;
        void saveGame() override { ++saves; }
        void relive() override { ++relives; }
    };
    struct Lucky : LuckyLayerLink {
        int spins = 0;
        void startLuckyWheel() override { ++spins; }
    };
    GAMEDATA* g = GAMEDATA::getInstance();
    g->backExit();
    g->relive();
    g->startLuckyWheel();
    g->showVedioRewardHint();
    g->updateLuckyBtn();  // nothing registered: nothing happens
    EXPECT_TRUE(UserData::getFirstUsedFlag());

    Game first, second;
    Lucky wheel;
    // Only addresses of these local objects are handed over, so the screens have to be withdrawn
    // before they go out of scope, as the end of the test does.
    g->setGameLayer(&first);
    g->setGameLayer(&second);  // the newer screen takes the place
    g->setLuckyLayer(&wheel);
    g->backExit();
    g->relive();
    g->startLuckyWheel();
    EXPECT_EQ(first.saves + first.relives, 0);
    EXPECT_EQ(second.saves, 1);
    EXPECT_EQ(second.relives, 1);
    EXPECT_EQ(wheel.spins, 1);
    // The calls made without a registered screen had left this flag set; the same calls with one
    // clear it.
    EXPECT_FALSE(UserData::getFirstUsedFlag());

    // withdraw() takes effect only for the screen that is registered at the moment. That matters
    // when a new screen registers before the old one is destroyed.
    g->withdraw(&first);  // an older screen going away leaves the newer one registered
    g->relive();
    EXPECT_EQ(second.relives, 2);
    g->withdraw(&second);
    g->withdraw(&wheel);
    // With both screens withdrawn the calls go nowhere, and the counters keep their values.
    g->relive();
    g->startLuckyWheel();
    EXPECT_EQ(second.relives, 2);
    EXPECT_EQ(wheel.spins, 1);
}

}  // namespace
