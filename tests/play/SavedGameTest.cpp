#include "play/SavedGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/UserData.h"
#include "support/StoreFixture.h"

namespace {

class SavedGameTest : public StoreFixture {};

// Every key of a saved game, as a new game's first board overwrites it and the saved game puts
// it back: a boss fight left midway comes back with its damage, not the new game's full boss.
TEST_F(SavedGameTest, PutsBackEveryValueOfTheGameItTook) {
    UserData::setLevel(14);
    UserData::setScore(61230);
    UserData::setGameOverFlag(false);
    UserData::setData(UserData::Blob(100, 2));
    UserData::setIceData(UserData::Blob(100, 1));
    UserData::setLevelIceData(UserData::Blob(100, 0));
    UserData::setLevelIceColorData(UserData::Blob(100, 100));
    UserData::setBossDamage(740);
    const SavedGame saved = SavedGame::take();

    // The new game's first board.
    UserData::setLevel(0);
    UserData::setScore(0);
    UserData::setGameOverFlag(true);
    UserData::setData(UserData::Blob(100, 4));
    UserData::setIceData(UserData::Blob(100, 0));
    UserData::setLevelIceData(UserData::Blob(100, 1));
    UserData::setLevelIceColorData(UserData::Blob(100, 3));
    UserData::setBossDamage(0);

    ASSERT_TRUE(saved.restore());
    EXPECT_EQ(UserData::getLevel(), 14);
    EXPECT_EQ(UserData::getScore(), 61230);
    EXPECT_FALSE(UserData::getGameOverFlag());
    EXPECT_EQ(UserData::getData(), UserData::Blob(100, 2));
    EXPECT_EQ(UserData::getIceData(), UserData::Blob(100, 1));
    EXPECT_EQ(UserData::getLevelIceData(), UserData::Blob(100, 0));
    EXPECT_EQ(UserData::getLevelIceColorData(), UserData::Blob(100, 100));
    EXPECT_EQ(UserData::getBossDamage(), 740);
}

}  // namespace
