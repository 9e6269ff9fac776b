/*
 * Tests the pause of 600 seconds between two prizes of the lucky wheel. The calculation is checked
 * first as a pure function of two moments, then through the singleton with a clock the test
 * controls. saveTime stores the moment of a prize and starts the pause, on1sTimer counts it down,
 * and loading or init works it out again from the stored moment.
 */
#include "rewards/LuckyTimeManager.h"

#include <gtest/gtest.h>

#include <limits>

#include "data/UserData.h"
#include "platform/base/Clock.h"
#include "support/LogCapture.h"
#include "support/StoreFixture.h"

namespace {

// Seconds, fixed so that the results are exact. It must stay below the 32-bit maximum, which one
// of the cases uses as a later moment.
constexpr int64_t kNow = 1'700'000'000;

// The rest is 600 less the time passed, and not below 0: after 100 s it is 500. A stored moment
// 1000 s in the future counts as -1000 s passed and gives 1600.
TEST(LuckyTimeManagerPause, CountDownFromTheStoredMoment) {
    struct Case {
        const char* what;
        int64_t luckyTime;
        int32_t countDown;
    };
    const Case cases[] = {
        {"never", 0, 0},
        {"just taken", kNow, 600},
        {"100 s ago", kNow - 100, 500},
        {"599 s ago", kNow - 599, 1},
        {"600 s ago", kNow - 600, 0},
        {"a day ago", kNow - 86400, 0},
        {"clock set back 1000 s", kNow + 1000, 1600},
        {"end of the 32-bit range", std::numeric_limits<int32_t>::max(),
         static_cast<int32_t>(std::numeric_limits<int32_t>::max() - kNow + 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LuckyTimeManager::countDownAt(c.luckyTime, kNow), c.countDown);
    }
    // However far the clock is set back, the pause stays a positive 32-bit count.
    EXPECT_EQ(LuckyTimeManager::countDownAt(std::numeric_limits<int64_t>::max() / 2, 0),
              std::numeric_limits<int32_t>::max());
}

// The singleton would keep its count from one test to the next, so it is destroyed before and
// after each test, and the real clock is restored at the end.
class LuckyTimeManagerTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        zv::Clock::startAt(kNow);
        LuckyTimeManager::destroyInstance();
    }
    void TearDown() override {
        LuckyTimeManager::destroyInstance();
        zv::Clock::useRealTime();
        StoreFixture::TearDown();
    }
};

TEST_F(LuckyTimeManagerTest, APrizeStartsSixHundredTicksOfPause) {
    LuckyTimeManager* lucky = LuckyTimeManager::getInstance();
    EXPECT_TRUE(lucky->isUnLotteryed());
    EXPECT_EQ(lucky->getCountDown(), 0);

    lucky->saveTime();
    EXPECT_EQ(UserData::getLuckyTime(), "1700000000");
    EXPECT_FALSE(lucky->isUnLotteryed());
    EXPECT_EQ(lucky->getCountDown(), 600);
    // The clock is not advanced here, so the count falls by the ticks alone: 600 - 599 = 1.
    for (int tick = 0; tick < 599; ++tick) lucky->on1sTimer();
    EXPECT_FALSE(lucky->isUnLotteryed());
    EXPECT_EQ(lucky->getCountDown(), 1);
    lucky->on1sTimer();
    EXPECT_TRUE(lucky->isUnLotteryed());
    EXPECT_EQ(lucky->getCountDown(), 0);
    // A tick after the end must leave the count at 0 and not take it below.
    lucky->on1sTimer();
    EXPECT_EQ(lucky->getCountDown(), 0);
}

TEST_F(LuckyTimeManagerTest, AnotherLaunchRecomputesThePauseFromTheClock) {
    LuckyTimeManager::getInstance()->saveTime();
    // Drops the count held in memory, as ending the program would; only the stored moment remains.
    // The new instance gets 600 - 250 = 350 from it without a single tick.
    LuckyTimeManager::destroyInstance();
    zv::Clock::advance(250);
    EXPECT_EQ(LuckyTimeManager::getInstance()->getCountDown(), 350);
    // Time away from the menu is counted when it is entered again.
    zv::Clock::advance(400);
    // By now 650 s have passed since the prize, more than the pause, so working it out again frees
    // the wheel.
    LuckyTimeManager::getInstance()->init();
    EXPECT_TRUE(LuckyTimeManager::getInstance()->isUnLotteryed());
}

TEST_F(LuckyTimeManagerTest, AnUnreadableStoredMomentLeavesTheWheelFree) {
    // Stands for three kinds of bad text: no number at all, a negative one, and one too large for
    // 64 bits.
    for (const char* text : {"garbage", "-300", "99999999999999999999"}) {
        SCOPED_TRACE(text);
        UserData::setLuckyTime(text);
        LogCapture log;
        LuckyTimeManager::getInstance()->loadTime();
        EXPECT_TRUE(LuckyTimeManager::getInstance()->isUnLotteryed());
        EXPECT_EQ(LuckyTimeManager::getInstance()->getCountDown(), 0);
    }
}

}  // namespace
