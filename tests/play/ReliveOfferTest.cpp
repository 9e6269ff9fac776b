// The relive offer of a lost level, in a game scene on the director: its three buttons.
#include <gtest/gtest.h>

#include "rules/BoardBlobs.h"
#include "data/ResourceUtil.h"
#include "data/UserData.h"
#include "platform/scene/Button.h"
#include "play/GameLayer.h"
#include "play/GameScene.h"
#include "play/OverMenu.h"
#include "play/ReliveLayer.h"
#include "rewards/INPayLayer.h"
#include "state/GAMEDATA.h"
#include "state/VideoCallback.h"
#include "support/BoardText.h"
#include "support/GameScreenFixture.h"
#include "support/LogCapture.h"

namespace {

class ReliveOfferTest : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        ASSERT_TRUE(ResourceUtil::loadSheets());
    }
    // A resumed game at level index 2 whose level began with 3000 points and now has 3400,
    // lost: the offer is open.
    GameLayer* lose(int diamonds) {
        const BoardGrid grid =
            board({"..........", "..........", "..........", "..........", "..........",
                   "..........", "..........", "..........", "..........", "RRGBP....."});
        UserData::setData(BoardBlobs::encodeColors(grid));
        UserData::setIceData(BoardBlobs::encodeIce(grid));
        UserData::setLevel(2);
        UserData::setScore(3000);
        GAMEDATA* game = GAMEDATA::getInstance();
        game->init(true);
        game->setGameStarted(true);
        game->setGameLoaded(true);
        scene_ = GameScene::create();
        game->setGameLoaded(false);
        EXPECT_NE(scene_.get(), nullptr);
        director()->pushScene(scene_.get());
        frames(1);
        game->setDiamond(diamonds);
        game->setCurScore(3400);
        game->setHistoryScore(9000);
        GameLayer* layer = scene_->getGameLayer();
        layer->gotoGameOver();
        return layer;
    }
    GameScene* running() const { return dynamic_cast<GameScene*>(director()->getRunningScene()); }

    // Keeps the lost scene alive after the director has dropped it, so its address can still be
    // compared and its reference count read.
    zv::RefPtr<GameScene> scene_;
};

// The offer is dimmed over the whole screen as every other panel is: before, the board and the
// score bar stood at full brightness around it.
TEST_F(ReliveOfferTest, TheOfferDimsTheWholeScreen) {
    GameLayer* layer = lose(0);
    ReliveLayer* offer = layer->getReliveLayer();
    ASSERT_NE(offer, nullptr);
    frames(20);
    const zv::Rect visible = director()->getVisibleRect();
    bool covered = false;
    for (zv::Node* child : offer->getChildren()) {
        if (child->getLocalZOrder() >= 0 || !child->isVisible()) continue;
        const zv::Rect box = child->getWorldBoundingBox();
        covered = covered || (box.getMinX() <= visible.getMinX() + 0.5f &&
                              box.getMaxX() >= visible.getMaxX() - 0.5f &&
                              box.getMinY() <= visible.getMinY() + 0.5f &&
                              box.getMaxY() >= visible.getMaxY() - 0.5f);
    }
    EXPECT_TRUE(covered) << "a dim under the offer over the whole screen";
}

TEST_F(ReliveOfferTest, TheVideoButtonIsGreyWithoutAVideoAndTakesTouchesEither) {
    for (bool video : {true, false}) {
        SCOPED_TRACE(video);
        host_.setVideoAvailable(video);
        GameLayer* layer = lose(0);
        ReliveLayer* offer = layer->getReliveLayer();
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->getParent(), scene_->getPanelHost()) << "over the score panel";
        EXPECT_EQ(offer->getLocalZOrder(), GameLayer::kReliveZ);
        const unsigned char tint = video ? 255 : 105;
        EXPECT_EQ(offer->getVideoButton()->getColor(), zv::Color3B(tint, tint, tint));
        EXPECT_TRUE(offer->getVideoButton()->isTouchable());
        EXPECT_FALSE(GAMEDATA::getInstance()->isRelive());
        tap(offer->getVideoButton());
        EXPECT_TRUE(GAMEDATA::getInstance()->isRelive());
        EXPECT_EQ(hostCalls("playVideoAd"), video ? 1 : 2);
        EXPECT_EQ(running(), scene_.get()) << "nothing happens before the video has been watched";
        director()->popScene();
        frames(1);
    }
}

TEST_F(ReliveOfferTest, NineDiamondsOpenTheDiamondPanelAndTheOfferStays) {
    // One short of the price of ten, so the press must leave the diamonds, the offer and the score
    // of 3400 untouched.
    GameLayer* layer = lose(9);
    LogCapture log;
    tap(layer->getReliveLayer()->getDiamondButton());
    frames(2);
    EXPECT_EQ(log.count("you have not enough diamond!"), 1);
    EXPECT_EQ(UserData::getDiamond(), 9);
    EXPECT_TRUE(layer->getINPayLayer()->isDiamondShown());
    EXPECT_NE(layer->getReliveLayer(), nullptr);
    EXPECT_EQ(running(), scene_.get());
    EXPECT_EQ(GAMEDATA::getInstance()->getCurScore(), 3400);
}

TEST_F(ReliveOfferTest, TenDiamondsRestartTheLevelWithItsStartingScoreInThisScenesPlace) {
    GameLayer* layer = lose(10);
    const size_t scenes = director()->getSceneCount();
    tap(layer->getReliveLayer()->getDiamondButton());
    // Spent and stored with the new scene's save, before the new scene shows.
    EXPECT_EQ(UserData::getDiamond(), 0);
    EXPECT_EQ(UserData::getScore(), 3000);
    frames(1);
    GameScene* next = running();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, scene_.get());
    EXPECT_EQ(director()->getSceneCount(), scenes);
    EXPECT_EQ(scene_->getReferenceCount(), 1u) << "the lost scene is released";
    GAMEDATA* game = GAMEDATA::getInstance();
    EXPECT_EQ(game->getCurLevel(), 2);
    EXPECT_EQ(game->getCurScore(), 3000);
    EXPECT_FALSE(game->isRelive()) << "spent on the new scene's board";
    EXPECT_EQ(next->getGameLayer()->getReliveLayer(), nullptr);
    EXPECT_EQ(next->getGameLayer()->getStarMatrix()->getLevelScore(), 3000);
}

TEST_F(ReliveOfferTest, AWatchedVideoAfterThePressContinuesTheLevel) {
    host_.setVideoAvailable(true);
    GameLayer* layer = lose(0);
    tap(layer->getReliveLayer()->getVideoButton());
    onCloseVideoAd();  // the host's callback
    // A little over half a second at 60 frames a second: the restart is not expected in the same
    // instant as the callback.
    frames(32);
    ASSERT_NE(running(), scene_.get());
    EXPECT_EQ(GAMEDATA::getInstance()->getCurScore(), 3000);
    // The player had no diamonds to begin with, so this way of going on needs none.
    EXPECT_EQ(UserData::getDiamond(), 0);
}

TEST_F(ReliveOfferTest, CloseEndsTheGameWithItsStoredEnd) {
    GameLayer* layer = lose(50);
    tap(layer->getReliveLayer()->getCloseButton());
    EXPECT_EQ(layer->getReliveLayer(), nullptr);
    EXPECT_EQ(layer->getStarMatrix(), nullptr);
    EXPECT_EQ(layer->getPrevStarMatrix(), nullptr);
    // The stored game is closed off: level back to 0, the game-over flag set, and the history
    // score of 9000 kept as the best score.
    EXPECT_EQ(UserData::getLevel(), 0);
    EXPECT_TRUE(UserData::getGameOverFlag());
    EXPECT_EQ(UserData::getBestScore(), 9000);
    EXPECT_FALSE(GAMEDATA::getInstance()->isGameStared());
    EXPECT_TRUE(scene_->getOverMenu()->isShown());
    // Fifty would have paid for the offer; declining it costs nothing.
    EXPECT_EQ(UserData::getDiamond(), 50);
}

// A level lost on its bonus: the saved board has no move left and six lone stars, whose 1280
// points leave the level's 3000 short of the third level's 4500. Under the offer the store keeps
// the level as it ended (its board, the score and the best score before the bonus), whatever
// saves the game meanwhile: a game resumed there ends the level again and comes to the same
// offer, not past the target on a second bonus. The record the bonus set goes with the game's end.
TEST_F(ReliveOfferTest, UnderTheOfferTheStoreKeepsTheLevelAsItEnded) {
    const BoardGrid grid =
        board({"..........", "..........", "..........", "..........", "..........", "..........",
               "..........", "..........", "..........", "GBYRPG...."});
    UserData::setData(BoardBlobs::encodeColors(grid));
    UserData::setIceData(BoardBlobs::encodeIce(grid));
    UserData::setLevel(2);
    UserData::setScore(3000);
    UserData::setBestScore(3000);
    UserData::setNewRecord(false);
    UserData::setFirstOver(false);
    GAMEDATA* game = GAMEDATA::getInstance();
    // The second game is the one resumed from what the first left stored.
    for (const char* run : {"played", "resumed"}) {
        SCOPED_TRACE(run);
        game->init(true);
        game->setGameStarted(true);
        game->setGameLoaded(true);
        scene_ = GameScene::create();
        game->setGameLoaded(false);
        ASSERT_NE(scene_.get(), nullptr);
        director()->pushScene(scene_.get());
        frames(100);
        GameLayer* layer = scene_->getGameLayer();
        ASSERT_NE(layer->getReliveLayer(), nullptr);
        EXPECT_EQ(game->getCurScore(), 4280);
        EXPECT_EQ(game->getHistoryScore(), 4280);
        layer->saveGame();  // as going to the background does
        EXPECT_EQ(UserData::getLevel(), 2);
        EXPECT_EQ(UserData::getScore(), 3000);
        EXPECT_EQ(UserData::getBestScore(), 3000);
        EXPECT_FALSE(UserData::IsNewRecord());
        EXPECT_EQ(UserData::getData(), BoardBlobs::encodeColors(grid));
        EXPECT_FALSE(UserData::getGameOverFlag());
    }
    tap(scene_->getGameLayer()->getReliveLayer()->getCloseButton());
    EXPECT_TRUE(UserData::getGameOverFlag());
    EXPECT_EQ(UserData::getBestScore(), 4280);
    // The game-over screen greets the record and clears its flag.
    EXPECT_TRUE(scene_->getOverMenu()->isShown());
    EXPECT_EQ(plays("newRecord.mp3"), 1);
}

}  // namespace
