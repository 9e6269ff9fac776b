#include "rules/LevelRules.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {
constexpr std::array<int, 10> kBonus{2000, 1980, 1920, 1820, 1680, 1500, 1280, 1020, 720, 380};
}  // namespace

int LevelRules::target(int index) {
    if (index <= 0) return 0;
    if (index == 1) return 1000;
    // Past this index the closed form leaves the 32-bit range long before 64-bit trouble.
    if (index > 100000) return INT_MAX;
    const int64_t t = index - 2;
    const int64_t target = 2500 + 2000 * t + 10 * t * (t - 1);
    return target > INT_MAX ? INT_MAX : static_cast<int>(target);
}

int LevelRules::targetIndex(int levelNumber) {
    return levelNumber - levelNumber / 5;
}

float LevelRules::bossHealthShare(int damage) {
    return static_cast<float>(std::max(0.0, 1.0 - damage / static_cast<double>(kBossHitPoints)));
}

int LevelRules::bonus(int left) {
    if (left < 0 || left >= static_cast<int>(kBonus.size())) return 0;
    return kBonus[left];
}

LevelRules::Outcome LevelRules::decide(const End& end) {
    if (end.allGrey) return Outcome::GameOver;
    const bool passed = end.boss ? end.bossDefeated : end.score > end.target;
    return passed ? Outcome::Pass : Outcome::Relive;
}

bool LevelRules::reliveIsClose(int score, int best, bool boss) {
    return score >= 0.8 * best && score < best && !boss;
}

int LevelRules::beatenPercent(int score) {
    // Negated as a double: the smallest int has no int negative.
    const double share = 100 * (1 - std::pow(2.7, -static_cast<double>(score) / 80000.0));
    // Only a score far below 0 leaves the int range; the cast would be undefined there.
    if (!(share > static_cast<double>(INT_MIN))) return INT_MIN;
    return static_cast<int>(share);
}
