/*
 * Copies the eight stored values of a resumable game out of UserData and later writes the same
 * eight back as one batch.
 */
#include "play/SavedGame.h"

#include "platform/base/Log.h"

SavedGame SavedGame::take() {
    SavedGame game;
    game.level_ = UserData::getLevel();
    game.score_ = UserData::getScore();
    game.gameOver_ = UserData::getGameOverFlag();
    game.board_ = UserData::getData();
    game.ice_ = UserData::getIceData();
    game.levelIce_ = UserData::getLevelIceData();
    game.levelIceColors_ = UserData::getLevelIceColorData();
    game.bossDamage_ = UserData::getBossDamage();
    return game;
}

bool SavedGame::restore() const {
    // Opened before the first setter, so that the board, ice, score and flag are stored together
    // and not as a mix of two games.
    UserData::Batch batch;
    UserData::setData(board_);
    UserData::setIceData(ice_);
    UserData::setLevelIceData(levelIce_);
    UserData::setLevelIceColorData(levelIceColors_);
    UserData::setLevel(level_);
    UserData::setScore(score_);
    UserData::setBossDamage(bossDamage_);
    UserData::setGameOverFlag(gameOver_);
    const bool stored = batch.commit();
    // Levels are stored from 0 and reported from 1: a stored 4 is logged as level 5.
    if (!stored) zv::logf("saved game: the game at level %d could not be put back", level_ + 1);
    return stored;
}
