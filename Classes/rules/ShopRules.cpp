/*
 * Works out affordable purchases from the values passed in alone; nothing is stored, so the caller
 * must deduct what pay() reports in *spent.
 */
#include "rules/ShopRules.h"

#include <initializer_list>

bool ShopRules::canChoose(long long gold, int alreadyChosen) {
    return gold >= static_cast<long long>(kPowerStarPrice) * (alreadyChosen + 1);
}

PowerStarChoice ShopRules::pay(const PowerStarChoice& chosen, long long gold, long long* spent) {
    PowerStarChoice paid;
    long long left = gold;
    for (bool PowerStarChoice::*kind :
         {&PowerStarChoice::rowMissile, &PowerStarChoice::columnMissile,
          &PowerStarChoice::bombStar}) {
        // With 2500 gold and all three chosen, row and column are paid, 500 is left, the bomb is
        // skipped and *spent becomes 2000.
        if (!(chosen.*kind) || left < kPowerStarPrice) continue;
        paid.*kind = true;
        left -= kPowerStarPrice;
    }
    if (spent) *spent = gold - left;
    return paid;
}

int ShopRules::moreTools(int quantity, int maxCount) {
    return quantity < maxCount / kToolPrice ? quantity + 1 : quantity;
}

int ShopRules::fewerTools(int quantity) {
    return quantity > 1 ? quantity - 1 : 0;
}
