/*
 * Pins down the numeric rules of GameUtil (score targets, boss levels, star bonus), its random
 * draws and its clock. The random tests seed the shared stream first, so a run repeats exactly and
 * the measured shares do not flicker between runs. The clock tests change the process's time zone
 * and the platform clock, and their fixture puts both back.
 */
#include "state/GameUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

#include "platform/base/Clock.h"
#include "support/LogCapture.h"

namespace {

TEST(GameUtilRules, TargetsFollowTheirTableAndRecurrence) {
    const int first[] = {0, 1000, 2500, 4500, 6520, 8560, 10620};
    for (int t = 0; t < 7; ++t) EXPECT_EQ(GameUtil::getTarget(t), first[t]) << t;
    EXPECT_EQ(GameUtil::getTarget(-3), 0);
    int64_t previous = GameUtil::getTarget(2);
    for (int t = 3; t <= 14000; ++t) {
        // The step grows by 20 each time: target 3 is 2500 + 2000 = 4500, target 4 is 4500 + 2020
        // = 6520. At t = 14000 the sum is 1987298560, still below INT_MAX, so the whole loop
        // checks the exact recurrence and not the upper limit.
        const int64_t expected = previous + 2000 + 20 * (t - 3);
        ASSERT_EQ(GameUtil::getTarget(t), expected) << t;
        previous = expected;
    }
    EXPECT_EQ(GameUtil::getTarget(20000), INT_MAX) << "no wrap to a negative target";
    EXPECT_EQ(GameUtil::getTarget(INT_MAX), INT_MAX);
}

TEST(GameUtilRules, EveryFifthLevelIsABossAndSharesTheTargetBeforeIt) {
    // Entry 0 is only padding, so that the level number can be used as the index. Levels 4 and 5
    // share target 4, levels 9 and 10 share target 8.
    const int index[] = {0, 1, 2, 3, 4, 4, 5, 6, 7, 8, 8, 9};
    for (int n = 1; n <= 11; ++n) {
        EXPECT_EQ(GameUtil::getTargetIndex(n), index[n]) << "level " << n;
        EXPECT_EQ(GameUtil::bossCome(n), n == 5 || n == 10) << "level " << n;
    }
    EXPECT_TRUE(GameUtil::bossCome(15));
    EXPECT_EQ(GameUtil::getTarget(GameUtil::getTargetIndex(6)), 8560);
}

TEST(GameUtilRules, BonusForStarsLeft) {
    const int bonus[] = {2000, 1980, 1920, 1820, 1680, 1500, 1280, 1020, 720, 380};
    for (int left = 0; left < 10; ++left) {
        EXPECT_EQ(GameUtil::getJiangli(left), bonus[left]);
        EXPECT_EQ(GameUtil::getJiangli(left), 2000 - 20 * left * left);
    }
    // At 10 the formula itself reaches 0. Beyond that it would turn negative, and for -1 it would
    // give 1980, so both ends need the explicit 0.
    EXPECT_EQ(GameUtil::getJiangli(10), 0);
    EXPECT_EQ(GameUtil::getJiangli(100), 0);
    EXPECT_EQ(GameUtil::getJiangli(-1), 0);
}

// --- Random draws --------------------------------------------------------------------------

TEST(GameUtilRandom, RangesAreCoveredEndToEndAndNeverLeft) {
    GameUtil::setRandSeed(7);
    std::set<int> seen;
    for (int n = 0; n < 2000; ++n) {
        const int v = GameUtil::getRandomNum(-3, 2);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 2);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);
    for (int n = 0; n < 100; ++n) {
        // Any int is a valid answer here, so there is nothing to compare; the call exercises a
        // span of 2^32 values, which does not fit in an int.
        const int v = GameUtil::getRandomNum(INT_MIN, INT_MAX);
        (void)v;
        const int w = GameUtil::getRandomNum(INT_MAX - 1, INT_MAX);
        ASSERT_GE(w, INT_MAX - 1);
    }
}

TEST(GameUtilRandom, ASeedGivesTheSameDraws) {
    GameUtil::setRandSeed(12345);
    std::vector<int> a;
    for (int n = 0; n < 20; ++n) a.push_back(GameUtil::getRandomNum(1, 100));
    GameUtil::setRandSeed(12345);
    std::vector<int> b;
    for (int n = 0; n < 20; ++n) b.push_back(GameUtil::getRandomNum(1, 100));
    EXPECT_EQ(a, b);
}

TEST(GameUtilRandom, EqualBoundsDrawNothingAndReversedBoundsFail) {
    GameUtil::setRandSeed(99);
    // Reads the first draw, after which the seed is set again to rewind the stream. If either call
    // below took a draw, the last line would see the second value instead.
    const long firstDraw = lrand48();
    GameUtil::setRandSeed(99);
    LogCapture log;
    EXPECT_EQ(GameUtil::getRandomNum(3, 3), 3);
    EXPECT_EQ(GameUtil::getRandomNum(5, 4), 0);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"get random fail"});
    EXPECT_EQ(lrand48(), firstDraw) << "neither call may use up a draw";
}

int trueCount(int draws, const std::function<bool()>& test) {
    int n = 0;
    for (int k = 0; k < draws; ++k) n += test();
    return n;
}

TEST(GameUtilRandom, BooleanChancesInTenths) {
    GameUtil::setRandSeed(2024);
    const int draws = 20000;
    EXPECT_EQ(trueCount(draws, [] { return GameUtil::getRandomBoolean(1.0f); }), draws);
    EXPECT_EQ(trueCount(draws, [] { return GameUtil::getRandomBoolean(-2.0f); }), 0);
    EXPECT_EQ(trueCount(draws, [] { return GameUtil::getRandomBoolean(std::nanf("")); }), 0);
    // The shares fit a draw of ten equal steps, 0.0 to 0.9, that passes when it does not exceed p:
    // 0.0 passes on one step, 0.6 on seven.
    struct Case {
        float p;
        double share;
    };
    // 0.9f lies just below 0.9, so it passes nine times in ten, not always.
    for (Case c : {Case{0.0f, 0.1}, Case{0.6f, 0.7}, Case{0.9f, 0.9}}) {
        const int n = trueCount(draws, [&c] { return GameUtil::getRandomBoolean(c.p); });
        // With 20000 draws the standard deviation of a share is at most about 0.0035, so 0.015
        // leaves more than four of them.
        EXPECT_NEAR(n / double(draws), c.share, 0.015) << "p = " << c.p;
    }
    EXPECT_NEAR(trueCount(draws, [] { return GameUtil::getRandomBoolean(); }) / double(draws), 0.5,
                0.015);
}

TEST(GameUtilRandom, RateIntInWholePerCent) {
    GameUtil::setRandSeed(31);
    const int draws = 20000;
    EXPECT_EQ(trueCount(draws, [] { return GameUtil::getRateInt(0); }), 0);
    EXPECT_EQ(trueCount(draws, [] { return GameUtil::getRateInt(1); }), 0);
    // A rate r passes on r - 1 draws in a hundred (1 never, 2 once, 65 on 64), but 100 is certain
    // rather than 99 in a hundred.
    EXPECT_EQ(trueCount(draws, [] { return GameUtil::getRateInt(100); }), draws);
    EXPECT_NEAR(trueCount(draws, [] { return GameUtil::getRateInt(2); }) / double(draws), 0.01,
                0.003);
    EXPECT_NEAR(trueCount(draws, [] { return GameUtil::getRateInt(65); }) / double(draws), 0.64,
                0.015);

    LogCapture log;
    EXPECT_FALSE(GameUtil::getRateInt(101));
    EXPECT_FALSE(GameUtil::getRateInt(-1));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"get rate fail", "get rate fail"}));
}

// --- Clock ---------------------------------------------------------------------------------

class GameUtilClock : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // Remembered apart from the value, because getenv gives null for an unset variable and
        // TearDown must then unset it again.
        hadTz_ = tz != nullptr;
        if (hadTz_) savedTz_ = tz;
    }
    void TearDown() override {
        if (hadTz_) {
            setenv("TZ", savedTz_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // The C library may keep the old zone until tzset reads TZ again, so later tests would
        // otherwise run in this test's zone.
        tzset();
        zv::Clock::useRealTime();
    }
    static void zone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }

private:
    bool hadTz_ = false;
    std::string savedTz_;
};

TEST_F(GameUtilClock, NowAndTheLastLocalMidnight) {
    // 2024-03-15 13:45:30 UTC.
    const int64_t moment = 1710510330;
    zv::Clock::startAt(moment);
    EXPECT_EQ(GameUtil::getNowTime(), moment);

    zone("UTC0");
    EXPECT_EQ(GameUtil::getTodayStamp(), 1710460800);
    // Five hours ahead of UTC: 18:45:30 local, the same local day.
    zone("<+05>-5");
    // POSIX zone strings count west as positive, so -5 means ahead of UTC. Local midnight then
    // falls at 19:00 UTC on the 14th, five hours before the UTC one.
    EXPECT_EQ(GameUtil::getTodayStamp(), 1710460800 - 5 * 3600);
    // Twelve hours behind: 01:45:30 local on the 15th.
    zone("<-12>12");
    EXPECT_EQ(GameUtil::getTodayStamp(), moment - (1 * 3600 + 45 * 60 + 30));

    zv::Clock::advance(86400);
    EXPECT_EQ(GameUtil::getNowTime(), moment + 86400);
}

}  // namespace
