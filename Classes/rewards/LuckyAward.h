// The lucky wheel's eight prizes: where each stops, how often it comes out, what it shows.
#pragma once

enum EnumLuckyAward {
    OneMore = 0,
    Bomb = 1,
    Cross = 2,
    Gold_M = 3,
    ChangeColor = 4,
    Gold_S = 5,
    Tools = 6,
    Diamond = 7,
    AwardNone = 8,
};

// The wheel is drawn with sector k centred at 22.5 + 45k degrees, in the order OneMore,
// Diamond, Tools, Gold_S, ChangeColor, Gold_M, Cross, Bomb going up from 0 degrees; a spin
// stops with the wheel's rotation (modulo 360, clockwise) inside its award's stop range, which
// keeps 5 degrees off both edges of the sector.
class LuckyAward {
public:
    struct StopRange {
        int lo, hi;
    };
    // AwardNone (and any other value) has no sector: {0, 0}.
    static StopRange stopRange(EnumLuckyAward award);

    // The award of a draw r from 1 to 100, by the weights for whether a rewarded video is
    // available now; AwardNone for r outside 1 to 100. Tools is never drawn.
    static EnumLuckyAward fromRoll(int r, bool videoAvailable);

    // What the award adds to the player's belongings.
    struct Prize {
        int gold = 0;
        int diamond = 0;
        int bomb = 0;
        int missile = 0;  // the colour-change tool
        int cross = 0;
        int sameColor = 0;
    };
    // OneMore and AwardNone add nothing.
    static Prize prize(EnumLuckyAward award);

    // The award panel's pictures; nullptr for AwardNone.
    static const char* giftPicture(EnumLuckyAward award);
    static const char* numberPicture(EnumLuckyAward award);

    // The name the runner reports, as in the game ("OneMore", "Gold_S", ...).
    static const char* name(EnumLuckyAward award);
};
