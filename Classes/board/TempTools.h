// The one-level power stars bought on a level's start panel, shared by the shop and the board.
#pragma once

// Set by the tool shop's level-start panel, cleared by the game layer as each level starts,
// and read by the board when the start message closes (StarMatrix::createTempTool): a row
// missile, a column missile and a bomb star, each placed on a random plain star.
inline bool s_isBuy_rowmissile = false;
inline bool s_isBuy_colmissile = false;
inline bool s_isBuy_bombmissile = false;
