/*
 * Turns a draw into an award, and an award into its stop angles, prize, pictures and name. It
 * keeps no state: everything but the prize comes from constant tables indexed by the award's enum
 * value, so the order of the rows and of the bounds must follow the enum.
 */
#include "rewards/LuckyAward.h"

namespace {

// Equal to AwardNone, so the range check in row() rejects that value as well.
constexpr int kAwards = 8;

struct Row {
    const char* name;
    LuckyAward::StopRange stop;
    const char* gift;
    const char* number;
};

constexpr Row kTable[kAwards] = {
    {"OneMore", {5, 40}, "luck_videl.png", "X1.png"},
    {"Bomb", {320, 355}, "luck_bomb.png", "X1.png"},
    {"Cross", {275, 310}, "luck_cross.png", "X1.png"},
    {"Gold_M", {230, 265}, "luck_gold_m.png", "X1000.png"},
    {"ChangeColor", {185, 220}, "luck_changcolor.png", "X1.png"},
    {"Gold_S", {140, 175}, "luck_gold_s.png", "X100.png"},
    {"Tools", {95, 130}, "luck_tools.png", "X1.png"},
    {"Diamond", {50, 85}, "luck_diamond.png", "X1.png"},
};

// Upper bounds of each award's share of 1 to 100, OneMore first. Tools' share is empty.
constexpr int kBoundsWithVideo[kAwards] = {25, 35, 50, 60, 75, 95, 95, 100};
// The bounds are cumulative: Bomb takes 1 to 10 and Cross 11 to 30, a share of 20. OneMore's 0
// lies below the smallest draw, so it does not come out when no video is available.
constexpr int kBoundsWithoutVideo[kAwards] = {0, 10, 30, 45, 65, 90, 90, 100};

const Row* row(EnumLuckyAward award) {
    const int k = static_cast<int>(award);
    return k >= 0 && k < kAwards ? &kTable[k] : nullptr;
}

}  // namespace

LuckyAward::StopRange LuckyAward::stopRange(EnumLuckyAward award) {
    const Row* r = row(award);
    return r ? r->stop : StopRange{0, 0};
}

EnumLuckyAward LuckyAward::fromRoll(int r, bool videoAvailable) {
    if (r < 1 || r > 100) return AwardNone;
    const int* bounds = videoAvailable ? kBoundsWithVideo : kBoundsWithoutVideo;
    // The first bound not below r wins. A draw of 60 gives Gold_M with a video and ChangeColor
    // without one. With a video, 96 passes Gold_S and Tools, both at 95, and gives Diamond.
    for (int k = 0; k < kAwards; ++k)
        if (r <= bounds[k]) return static_cast<EnumLuckyAward>(k);
    return AwardNone;
}

LuckyAward::Prize LuckyAward::prize(EnumLuckyAward award) {
    // All amounts start at 0, so each case sets just what it grants.
    Prize p;
    switch (award) {
        case Bomb:
            p.bomb = 1;
            break;
        case Cross:
            p.cross = 1;
            break;
        case Gold_M:
            p.gold = 1000;
            break;
        case ChangeColor:
            p.missile = 1;
            break;
        case Gold_S:
            p.gold = 200;
            break;
        case Tools:
            p.bomb = p.cross = p.missile = p.sameColor = 1;
            break;
        case Diamond:
            p.diamond = 3;
            break;
        default:
            break;
    }
    return p;
}

const char* LuckyAward::giftPicture(EnumLuckyAward award) {
    const Row* r = row(award);
    return r ? r->gift : nullptr;
}

const char* LuckyAward::numberPicture(EnumLuckyAward award) {
    const Row* r = row(award);
    return r ? r->number : nullptr;
}

const char* LuckyAward::name(EnumLuckyAward award) {
    const Row* r = row(award);
    return r ? r->name : "AwardNone";
}
