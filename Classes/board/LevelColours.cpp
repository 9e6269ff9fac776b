/*
 * Bridges level records and the board generator's input.
 */
#include "board/LevelColours.h"

#include "data/LevelData.h"

// The braces fill by position, so order matters.
ColourWeights LevelColours::weightsOf(const LevelData& record) {
    return {record.getColor1_Weight(), record.getColor2_Weight(), record.getColor3_Weight(),
            record.getColor4_Weight(), record.getColor5_Weight()};
}
