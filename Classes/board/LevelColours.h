// A level record's colour weights as the board generation reads them.
#pragma once

#include "rules/BoardGenerator.h"

class LevelData;

class LevelColours {
public:
    // The five weights of the record, slot 1 first.
    static ColourWeights weightsOf(const LevelData& record);
};
