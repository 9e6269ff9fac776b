// What the shops charge and in which order a purchase is paid, as functions over values.
#pragma once

#include "rules/PowerStarChoice.h"

// Stateless; the shops' panels show these and the game state spends them.
class ShopRules {
public:
    // One power star on the level-start panel, in gold.
    static constexpr int kPowerStarPrice = 1000;
    // One tool on the tool panel, in diamonds.
    static constexpr int kToolPrice = 20;

    // A power star may be chosen while the gold owned covers it together with those chosen
    // already: all of them are paid when the level starts.
    static bool canChoose(long long gold, int alreadyChosen);
    // The chosen power stars are paid at the start in the order row, column, bomb, each while
    // the gold left covers it; a star that is not paid is not placed. Answers those paid and,
    // in *spent, what they cost.
    static PowerStarChoice pay(const PowerStarChoice& chosen, long long gold, long long* spent);

    // The tool panel's quantity after one press of its plus button: one more, up to what any
    // diamond count (at most maxCount) could pay for, so the price cannot wrap.
    static int moreTools(int quantity, int maxCount);
    // After one press of its minus button: one fewer, never below 0.
    static int fewerTools(int quantity);
    static int toolsPrice(int quantity) { return quantity * kToolPrice; }
};
