/*
 * Checks the fixed tables behind the lucky wheel, which are static functions and need no fixture.
 * A roll from 1 to 100 selects an award, with different shares depending on whether a video can be
 * played; the award then leads to the range of angles where the wheel may stop, to the prize
 * amounts and to the pictures. AwardNone stands for "no award" and gives empty results.
 */
#include "rewards/LuckyAward.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(LuckyAward, DrawsByTheWeightsOfVideoAvailability) {
    struct Case {
        int r;
        EnumLuckyAward withVideo, withoutVideo;
    };
    // The rows sit mostly at the limits where one award gives way to the next. With a video
    // OneMore ends at 25 and Bomb covers 26 to 35, so 25, 26, 35 and 36 are tested. Rolls outside
    // 1 to 100, here 0, 101 and -7, give AwardNone.
    const Case cases[] = {
        {0, AwardNone, AwardNone},
        {1, OneMore, Bomb},
        {25, OneMore, Cross},
        {26, Bomb, Cross},
        {30, Bomb, Cross},
        {35, Bomb, Gold_M},
        {36, Cross, Gold_M},
        {45, Cross, Gold_M},
        {46, Cross, ChangeColor},
        {50, Cross, ChangeColor},
        {51, Gold_M, ChangeColor},
        {60, Gold_M, ChangeColor},
        {61, ChangeColor, ChangeColor},
        {65, ChangeColor, ChangeColor},
        {66, ChangeColor, Gold_S},
        {75, ChangeColor, Gold_S},
        {76, Gold_S, Gold_S},
        {90, Gold_S, Gold_S},
        {91, Gold_S, Diamond},
        {95, Gold_S, Diamond},
        {96, Diamond, Diamond},
        {100, Diamond, Diamond},
        {101, AwardNone, AwardNone},
        {-7, AwardNone, AwardNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        EXPECT_EQ(LuckyAward::fromRoll(c.r, true), c.withVideo);
        EXPECT_EQ(LuckyAward::fromRoll(c.r, false), c.withoutVideo);
    }
    // The shares over every possible roll, in per cent; Tools never comes out.
    int with[9] = {}, without[9] = {};
    for (int r = 1; r <= 100; ++r) {
        ++with[LuckyAward::fromRoll(r, true)];
        ++without[LuckyAward::fromRoll(r, false)];
    }
    // Each row adds up to 100. Without a video OneMore cannot be offered, and its 25 per cent go
    // in shares of 5 to Cross, Gold_M, ChangeColor, Gold_S and Diamond; Bomb keeps its 10.
    const int expectWith[9] = {25, 10, 15, 10, 15, 20, 0, 5, 0};
    const int expectWithout[9] = {0, 10, 20, 15, 20, 25, 0, 10, 0};
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(with[k], expectWith[k]) << k;
        EXPECT_EQ(without[k], expectWithout[k]) << k;
    }
}

// The wheel is drawn with these awards' sectors going up from 0 degrees.
constexpr EnumLuckyAward kSectorOrder[8] = {OneMore,     Diamond, Tools, Gold_S,
                                            ChangeColor, Gold_M,  Cross, Bomb};

// Eight awards share 360 degrees, so a sector is 45 wide, and a stop keeps 5 degrees away from
// either edge so that the result is never in doubt. Diamond, at k = 1, has the sector from 45 to
// 90 and stops between 50 and 85. Reordering the sectors in the picture means changing these
// ranges too.
TEST(LuckyAward, EachStopRangeLiesInsideItsDrawnSector) {
    for (int k = 0; k < 8; ++k) {
        const EnumLuckyAward award = kSectorOrder[k];
        SCOPED_TRACE(LuckyAward::name(award));
        const LuckyAward::StopRange stop = LuckyAward::stopRange(award);
        EXPECT_EQ(stop.lo, 45 * k + 5);
        EXPECT_EQ(stop.hi, 45 * k + 40);
    }
    const LuckyAward::StopRange none = LuckyAward::stopRange(AwardNone);
    EXPECT_EQ(none.lo, 0);
    EXPECT_EQ(none.hi, 0);
}

// An award fills only its own amounts and leaves the others at 0; Tools is the exception and gives
// one of each of the four tools.
TEST(LuckyAward, PrizesAndTheirPictures) {
    struct Row {
        EnumLuckyAward award;
        int gold, diamond, bomb, missile, cross, sameColor;
        const char* gift;
        const char* number;
    };
    const Row rows[] = {
        {OneMore, 0, 0, 0, 0, 0, 0, "luck_videl.png", "X1.png"},
        {Bomb, 0, 0, 1, 0, 0, 0, "luck_bomb.png", "X1.png"},
        {Cross, 0, 0, 0, 0, 1, 0, "luck_cross.png", "X1.png"},
        {Gold_M, 1000, 0, 0, 0, 0, 0, "luck_gold_m.png", "X1000.png"},
        {ChangeColor, 0, 0, 0, 1, 0, 0, "luck_changcolor.png", "X1.png"},
        {Gold_S, 200, 0, 0, 0, 0, 0, "luck_gold_s.png", "X100.png"},
        {Tools, 0, 0, 1, 1, 1, 1, "luck_tools.png", "X1.png"},
        {Diamond, 0, 3, 0, 0, 0, 0, "luck_diamond.png", "X1.png"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(LuckyAward::name(r.award));
        const LuckyAward::Prize p = LuckyAward::prize(r.award);
        EXPECT_EQ(p.gold, r.gold);
        EXPECT_EQ(p.diamond, r.diamond);
        EXPECT_EQ(p.bomb, r.bomb);
        EXPECT_EQ(p.missile, r.missile);
        EXPECT_EQ(p.cross, r.cross);
        EXPECT_EQ(p.sameColor, r.sameColor);
        // Compares the characters of the names, not the pointers.
        EXPECT_STREQ(LuckyAward::giftPicture(r.award), r.gift);
        EXPECT_STREQ(LuckyAward::numberPicture(r.award), r.number);
    }
    const LuckyAward::Prize none = LuckyAward::prize(AwardNone);
    EXPECT_EQ(none.gold + none.diamond + none.bomb + none.missile + none.cross + none.sameColor, 0);
    // No award has no picture, which is reported as null and not as an empty name.
    EXPECT_EQ(LuckyAward::giftPicture(AwardNone), nullptr);
}

}  // namespace
