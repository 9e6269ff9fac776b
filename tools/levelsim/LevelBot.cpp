/*
 * Gives the bots their random numbers and turns a bot's name into a new bot owned by the caller.
 * Names match exactly, case included, so the result needs a null check.
 */
#include "LevelBot.h"

#include "GreedyBot.h"
#include "LookaheadBot.h"
#include "RandomBot.h"
#include "SmallestGroupBot.h"

int BotDice::below(int n) {
    // splitmix64: small, fast and the same everywhere.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The remainder is taken unsigned, so it cannot be negative; n = 0 would divide by zero.
    return static_cast<int>(z % static_cast<uint64_t>(n));
}

std::unique_ptr<LevelBot> LevelBot::byName(const std::string& name) {
    if (name == "random") return std::make_unique<RandomBot>();
    if (name == "smallest") return std::make_unique<SmallestGroupBot>();
    if (name == "greedy") return std::make_unique<GreedyBot>();
    if (name == "lookahead") return std::make_unique<LookaheadBot>(false);
    if (name == "expert") return std::make_unique<LookaheadBot>(true);
    return nullptr;
}
