/*
 * Checks the rules of the seven-day sign-in cycle on plain values, with no scene or store. A cycle
 * is built from a stored stamp, a day count and the taken flags; startDay() then compares the
 * stamp with today and moves, keeps or restarts the cycle, and only after that do the ready day
 * and a claim make sense. The table of day cases covers that decision, and the tests after it
 * cover gift states, claiming and the gift amounts. Day counts start at 1, while flags, gift
 * states and claims use indexes from 0.
 */
#include "rewards/SignInCycle.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <ostream>
#include <limits>
#include <string>

namespace {

// Seconds in a day without a clock change. The cases for shorter and longer days spell out their
// gaps: 82800 is 23 hours and 90000 is 25.
constexpr int32_t kDay = 86400;
// A local midnight; the cases count from it.
constexpr int32_t kToday = 1'700'006'400;

// Taken flags as text, day 1 first: "xx....." is days 1 and 2 taken.
std::array<bool, SignInCycle::kDays> flags(const char* text) {
    // Starts with no day taken, so a text shorter than the cycle leaves the rest untaken: "x"
    // alone marks index 0. The loop ends at the terminator or after the last day, whichever comes
    // first.
    std::array<bool, SignInCycle::kDays> taken{};
    for (int day = 0; day < SignInCycle::kDays && text[day]; ++day) taken[day] = text[day] == 'x';
    return taken;
}

// The reverse of flags() for a text of full length. Comparing text makes a failure show the whole
// row of days at once.
std::string flagText(const SignInCycle& cycle) {
    std::string text;
    for (int day = 0; day < SignInCycle::kDays; ++day) text += cycle.isTaken(day) ? 'x' : '.';
    return text;
}

using Start = SignInCycle::Start;

// The first group is the record as stored, together with the day on which it is opened; the rest
// is what startDay() must make of it.
struct DayCase {
    const char* what;
    int32_t loginTime;
    int32_t loginDays;
    const char* taken;
    int32_t today;
    // Expected after the day calculation.
    Start start;
    // Counts from 1, while ready below is an index from 0: on the day after day 1, days is 2 and
    // ready is 1.
    int32_t days;
    int32_t time;
    const char* takenAfter;
    int ready;      // the day whose gift can be taken, -1 for none
    bool tomorrow;  // "tomorrow" shown on the claim button
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DayCase. Failures then print the description instead of the raw bytes.
void PrintTo(const DayCase& c, std::ostream* os) {
    *os << c.what;
}

class SignInDays : public testing::TestWithParam<DayCase> {};

// startDay() has to run before the other reads, as they report the record it leaves behind. Its
// result is also handed to isTodayTaken(). In the table only a restart puts today's stamp in
// place; SameDay, NextDay and Wrapped keep the old one, because the stamp otherwise moves with a
// claim.
TEST_P(SignInDays, DayCalculation) {
    const DayCase& c = GetParam();
    SignInCycle cycle(c.loginTime, c.loginDays, flags(c.taken));
    const Start start = cycle.startDay(c.today);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(cycle.loginDays(), c.days);
    EXPECT_EQ(cycle.loginTime(), c.time);
    EXPECT_EQ(flagText(cycle), c.takenAfter);
    EXPECT_EQ(cycle.readyDay(), c.ready);
    EXPECT_EQ(cycle.isTodayTaken(start), c.tomorrow);
}

// Serves both as the stored stamp and as today. Adding even one day to it would overflow 32 bits,
// so the day calculation must not do that in a 32-bit type.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// A gap of 82800 to 90000 seconds is the next day, and 169200 or more a missed day that restarts
// the cycle. A stamp equal to today or ahead of it, as after setting the clock back, counts as the
// same day. The next day raises the count only if the current gift was taken: count 1 with
// "x......" becomes 2, with "......." it stays 1. After a complete seventh day the cycle wraps. A
// count of 9, -3 or 0 or a negative stamp cannot belong to a valid cycle and restarts it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignInDays,
    testing::Values(
        DayCase{"first launch", 0, 0, ".......", kToday, Start::Restarted, 1, kToday, ".......", 0,
                false},
        DayCase{"day 1 taken today", kToday, 1, "x......", kToday, Start::SameDay, 1, kToday,
                "x......", -1, true},
        DayCase{"cycle restarted today, day 1 not taken", kToday, 1, ".......", kToday,
                Start::SameDay, 1, kToday, ".......", 0, false},
        DayCase{"day after day 1", kToday - kDay, 1, "x......", kToday, Start::NextDay, 2,
                kToday - kDay, "x......", 1, false},
        DayCase{"day after day 4", kToday - kDay, 4, "xxxx...", kToday, Start::NextDay, 5,
                kToday - kDay, "xxxx...", 4, false},
        DayCase{"day after a restart whose day 1 was not taken", kToday - kDay, 1, ".......",
                kToday, Start::NextDay, 1, kToday - kDay, ".......", 0, false},
        DayCase{"a missed day", kToday - 2 * kDay, 3, "xxx....", kToday, Start::Restarted, 1,
                kToday, ".......", 0, false},
        DayCase{"a week away", kToday - 7 * kDay, 6, "xxxxxx.", kToday, Start::Restarted, 1, kToday,
                ".......", 0, false},
        DayCase{"wrap after the seventh, the stamp stays", kToday - kDay, 7, "xxxxxxx", kToday,
                Start::Wrapped, 1, kToday - kDay, ".......", 0, false},
        DayCase{"the day after a wrap that was not claimed", kToday - kDay, 1, ".......", kToday,
                Start::NextDay, 1, kToday - kDay, ".......", 0, false},
        DayCase{"clock set back three days, day 2 taken", kToday + 3 * kDay, 2, "xx.....", kToday,
                Start::SameDay, 2, kToday + 3 * kDay, "xx.....", -1, true},
        DayCase{"clock set back, cycle restarted that day", kToday + kDay, 1, ".......", kToday,
                Start::SameDay, 1, kToday + kDay, ".......", 0, false},
        DayCase{"stamp at the end of the 32-bit range", kMax, 3, "xxx....", kToday, Start::SameDay,
                3, kMax, "xxx....", -1, true},
        DayCase{"today at the end of the 32-bit range", 1, 3, "xxx....", kMax, Start::Restarted, 1,
                kMax, ".......", 0, false},
        DayCase{"23-hour day (clocks go forward)", kToday - 82800, 1, "x......", kToday,
                Start::NextDay, 2, kToday - 82800, "x......", 1, false},
        DayCase{"25-hour day (clocks go back)", kToday - 90000, 1, "x......", kToday,
                Start::NextDay, 2, kToday - 90000, "x......", 1, false},
        DayCase{"a missed day across a 23-hour day", kToday - 169200, 2, "xx.....", kToday,
                Start::Restarted, 1, kToday, ".......", 0, false},
        DayCase{"same day, stamp taken an hour off by a clock change", kToday + 3600, 1, "x......",
                kToday, Start::SameDay, 1, kToday + 3600, "x......", -1, true},
        DayCase{"stored days past the cycle", kToday, 9, "xxxxxxx", kToday, Start::Restarted, 1,
                kToday, ".......", 0, false},
        DayCase{"negative stored days", kToday - kDay, -3, "x......", kToday, Start::Restarted, 1,
                kToday, ".......", 0, false},
        DayCase{"a stamp without days", kToday, 0, ".......", kToday, Start::Restarted, 1, kToday,
                ".......", 0, false},
        DayCase{"negative stamp", -kDay, 2, "xx.....", kToday, Start::Restarted, 1, kToday,
                ".......", 0, false}),
    [](const testing::TestParamInfo<DayCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in the name of a case, so "day 1
        // taken today" becomes "day_1_taken_today". Names must also be unique: two descriptions
        // may not differ in punctuation alone.
        std::string name;
        // The cast is needed because std::isalnum() is undefined for negative values, which a
        // plain char can hold.
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(SignInCycle, DaysOutsideTheCycleAreLocked) {
    // Valid indexes run from 0 to 6. With a count of 7 and six gifts taken, index 6 is ready,
    // while -1 and 7 lie outside and must read as locked without touching the flags.
    SignInCycle cycle(kToday, 7, flags("xxxxxx."));
    EXPECT_EQ(cycle.getGfitState(-1), DayGiftLocked);
    EXPECT_EQ(cycle.getGfitState(7), DayGiftLocked);
    EXPECT_EQ(cycle.getGfitState(5), DayGiftTaken);
    EXPECT_EQ(cycle.getGfitState(6), DayGiftReady);
    // With a count of 2, index 1 is today's gift and index 2 has not been reached yet.
    SignInCycle early(kToday, 2, flags("x......"));
    EXPECT_EQ(early.getGfitState(1), DayGiftReady);
    EXPECT_EQ(early.getGfitState(2), DayGiftLocked);
}

// startDay() raises the count from 2 to 3, so the claim takes index 2 and returns it. The claim
// also moves the stamp to today, and a second one finds nothing ready, returns -1 and changes
// nothing.
TEST(SignInCycle, AClaimTakesTheReadyDayOnceWithTodaysStamp) {
    SignInCycle cycle(kToday - kDay, 2, flags("xx....."));
    ASSERT_EQ(cycle.startDay(kToday), Start::NextDay);
    EXPECT_EQ(cycle.claim(kToday), 2);
    EXPECT_EQ(cycle.loginTime(), kToday);
    EXPECT_EQ(flagText(cycle), "xxx....");
    EXPECT_EQ(cycle.claim(kToday), -1);
    EXPECT_EQ(flagText(cycle), "xxx....");
    // The next build the same day finds today's gift taken.
    SignInCycle later(cycle.loginTime(), cycle.loginDays(), cycle.giftDays());
    // Built only from what the claimed cycle hands out, as after storing and loading it. Ten
    // minutes later is still the same day, so the gift stays taken.
    EXPECT_TRUE(later.isTodayTaken(later.startDay(kToday + 600)));
}

TEST(SignInCycle, TheGiftTable) {
    struct Row {
        int day, gold, diamond, bomb, missile, cross, sameColor;
    };
    // Rows are indexed from 0. The last two lie just outside the cycle on either side and must
    // give an empty gift.
    const Row rows[] = {
        {0, 2000, 0, 0, 0, 0, 0}, {1, 500, 0, 0, 0, 1, 0},  {2, 800, 0, 0, 0, 0, 1},
        {3, 1000, 0, 0, 1, 0, 0}, {4, 1200, 0, 1, 0, 0, 0}, {5, 2000, 40, 0, 0, 0, 0},
        {6, 500, 40, 1, 1, 1, 1}, {7, 0, 0, 0, 0, 0, 0},    {-1, 0, 0, 0, 0, 0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.day);
        const DayGift g = SignInCycle::gift(r.day);
        EXPECT_EQ(g.gold, r.gold);
        EXPECT_EQ(g.diamond, r.diamond);
        EXPECT_EQ(g.bomb, r.bomb);
        EXPECT_EQ(g.missile, r.missile);
        EXPECT_EQ(g.cross, r.cross);
        EXPECT_EQ(g.sameColor, r.sameColor);
    }
}

}  // namespace
