// A saved game as the store holds it, kept aside while a new game is set up in its place.
#pragma once

#include <cstdint>

#include "data/UserData.h"

// The values that make a game resumable: its board, the ice its level began with, its level and
// score, the damage its boss has taken, and the flag that says a game is saved. A new game builds
// and stores its first board at once; the menu takes the saved game before and puts it back after,
// so that nothing is lost until the new game's first level really starts.
class SavedGame {
public:
    // The values as stored now.
    static SavedGame take();
    // Writes them back in one transaction; false (logged) when that could not be stored.
    bool restore() const;

    int32_t level() const { return level_; }
    int32_t score() const { return score_; }
    bool isGameOver() const { return gameOver_; }

private:
    int32_t level_ = 0;
    int32_t score_ = 0;
    bool gameOver_ = true;
    int32_t bossDamage_ = 0;
    UserData::Blob board_, ice_, levelIce_, levelIceColors_;
};
