/*
 * Checks the shop's arithmetic at the amounts where one more star or tool stops being affordable.
 * A power star costs 1000 gold whichever kind it is, and a tool costs 20 diamonds. Choosing and
 * paying are tested apart: a choice can be larger than the gold covers, and paying then drops what
 * is left over.
 */
#include "rules/ShopRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string text(const PowerStarChoice& c) {
    std::string s;
    s += c.rowMissile ? "row " : "";
    s += c.columnMissile ? "column " : "";
    s += c.bombStar ? "bomb " : "";
    return s.empty() ? "nothing" : s;
}

}  // namespace

// The new star is priced together with those chosen already: with one chosen, 2000 gold grants
// another and 1999 does not.
TEST(ShopRulesChoose, AStarIsGrantedOnlyWhileTheGoldCoversItWithThoseChosen) {
    struct Case {
        long long gold;
        int chosen;
        bool granted;
    } cases[] = {{1000, 0, true},  {999, 0, false}, {2000, 1, true},
                 {1999, 1, false}, {3000, 2, true}, {0, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ShopRules::canChoose(c.gold, c.chosen), c.granted)
            << c.gold << " gold, " << c.chosen << " chosen";
}

TEST(ShopRulesPay, RowThenColumnThenBombEachWhileTheGoldLeftCoversIt) {
    struct Case {
        PowerStarChoice chosen;
        long long gold;
        PowerStarChoice paid;
        long long spent;
    } cases[] = {
        {{true, true, true}, 3000, {true, true, true}, 3000},
        {{true, true, true}, 2500, {true, true, false}, 2000},
        {{true, false, true}, 1500, {true, false, false}, 1000},
        {{false, true, true}, 1000, {false, true, false}, 1000},
        {{false, false, true}, 999, {}, 0},
        {{}, 5000, {}, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no payment gives, so the rows that buy nothing prove that pay writes 0
        // itself.
        long long spent = -1;
        const PowerStarChoice paid = ShopRules::pay(c.chosen, c.gold, &spent);
        EXPECT_EQ(text(paid), text(c.paid)) << text(c.chosen) << "with " << c.gold;
        EXPECT_EQ(spent, c.spent) << text(c.chosen) << "with " << c.gold;
    }
}

TEST(ShopRulesTools, TheQuantityStaysBetweenNothingAndWhatAnyDiamondsCouldPay) {
    constexpr int kMax = 999999999;
    EXPECT_EQ(ShopRules::moreTools(0, kMax), 1);
    EXPECT_EQ(ShopRules::moreTools(kMax / ShopRules::kToolPrice - 1, kMax),
              kMax / ShopRules::kToolPrice);
    // One step past the cap of 999999999 / 20 = 49999999 tools leaves the quantity where it is.
    EXPECT_EQ(ShopRules::moreTools(kMax / ShopRules::kToolPrice, kMax),
              kMax / ShopRules::kToolPrice);
    EXPECT_EQ(ShopRules::fewerTools(2), 1);
    EXPECT_EQ(ShopRules::fewerTools(1), 0);
    EXPECT_EQ(ShopRules::fewerTools(0), 0);
    EXPECT_EQ(ShopRules::toolsPrice(3), 60);
    EXPECT_EQ(ShopRules::toolsPrice(kMax / ShopRules::kToolPrice), 999999980)
        << "the largest price fits";
}
