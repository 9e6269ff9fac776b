#include "play/GameLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/ResourceUtil.h"
#include "rules/BoardBlobs.h"
#include "data/UserData.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/base/Clock.h"
#include "platform/scene/Image.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/RenderTexture.h"
#include "platform/event/EventDispatcher.h"
#include "platform/store/SettingsStore.h"
#include "state/Audio.h"
#include "play/GameBossLayerController.h"
#include "play/LightSprite.h"
#include "rules/LevelRules.h"
#include "rewards/BuyLayer.h"
#include "state/GAMEDATA.h"
#include "state/GameEvent.h"
#include "state/GameUtil.h"
#include "state/ReducedMotion.h"
#include "support/PowerCutVfs.h"
#include "support/BoardText.h"
#include "support/CountedSounds.h"
#include "support/GameResources.h"
#include "support/LogCapture.h"
#include "support/StoreFixture.h"

namespace {

using Rows = std::vector<std::string>;

// Fills up with empty rows on top to the ten rows of a board: one given row becomes row 9, two
// become rows 8 and 9. At most ten may be passed, because 10 - lower.size() is unsigned and would
// wrap.
Rows bottom(const Rows& lower) {
    Rows rows(10 - lower.size(), "..........");
    rows.insert(rows.end(), lower.begin(), lower.end());
    return rows;
}

// Counts only the LabelAtlas nodes among the direct children, from 0 and in child order. With too
// few of them it returns "", which then shows up as a mismatch against the expected number.
std::string labelText(const zv::Node* parent, int index) {
    int seen = 0;
    for (const zv::Node* child : parent->getChildren()) {
        if (auto* label = dynamic_cast<const zv::LabelAtlas*>(child)) {
            if (seen++ == index) return label->getString();
        }
    }
    return "";
}

class GameLayerTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        GameUtil::resetScreenClass();
        CountedSounds::start();
        UserData::setFirstUsedFlag(false);
    }
    void TearDown() override {
        // Leaving the screen saves a started game, so the layer has to go before
        // StoreFixture::TearDown(). Tests that remove the layer themselves set layer_ to null.
        if (layer_) layer_->removeFromParent();
        layer_ = nullptr;
        // Lets go of objects that only wait for the end of the frame.
        frames(1);
        CountedSounds::stop();
        StoreFixture::TearDown();
    }

    // A game resumed at `level` with `score` on the board drawn by `rows`.
    GameLayer* resume(const Rows& rows, int level, int score) {
        // The saved values come first, because the layer and GAMEDATA take the board, level and
        // score from them and not from arguments.
        const BoardGrid grid = board(rows);
        UserData::setData(BoardBlobs::encodeColors(grid));
        UserData::setIceData(BoardBlobs::encodeIce(grid));
        UserData::setLevel(level);
        UserData::setScore(score);
        GAMEDATA* game = GAMEDATA::getInstance();
        game->init(true);
        game->setGameStarted(true);
        // Raised only while create() runs. With it the layer rebuilds the saved board; the
        // new-game test does not set it and gets 100 stars.
        game->setGameLoaded(true);
        layer_ = GameLayer::create();
        game->setGameLoaded(false);
        scene()->addChild(layer_);
        return layer_;
    }
    // Frames with the board glide, as the layer's own update runs them.
    void tapCell(int i, int j) {
        // The touch point is the board's origin plus the cell's own offset; i is the row and j the
        // column, so (9, 0) is the first cell of the bottom row.
        layer_->getStarMatrix()->onTouch(StarMatrix::boardOrigin() +
                                         StarMatrix::getPositionByIndex(i, j));
    }

    GameResources resources_;
    // Not an owning pointer: the scene keeps the layer alive, so it must be cleared once the layer
    // is taken out.
    GameLayer* layer_ = nullptr;
};

TEST_F(GameLayerTest, RegistersWithTheGameStateAndWithdrawsWhenItGoes) {
    GameLayer* layer = GameLayer::create();
    // GAMEDATA knows the layer only as a GameLayerLink, hence the cast before comparing.
    EXPECT_EQ(GAMEDATA::getInstance()->getGameLayer(), static_cast<GameLayerLink*>(layer));
    frames(1);  // nobody kept it
    EXPECT_EQ(GAMEDATA::getInstance()->getGameLayer(), nullptr);
    GAMEDATA::getInstance()->backExit();  // reaches nothing
}

TEST_F(GameLayerTest, TheLightSweepCrossesTheBoardUnlessMotionIsReduced) {
    for (const bool reduced : {false, true}) {
        // Set before create(), since the layer is checked straight after it, without a frame in
        // between.
        ReducedMotion::setStored(reduced);
        GameLayer* layer = GameLayer::create();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getLightTarget() != nullptr, !reduced);
        EXPECT_EQ(layer->getLightSprite() != nullptr, !reduced);
        if (!reduced) {
            EXPECT_EQ(layer->getLightSprite()->getNumberOfRunningActions(), 1u);
        }
        // The layer was never added to the scene, so this frame releases it before the next round
        // creates another.
        frames(1);
    }
}

TEST_F(GameLayerTest, ANewGameBuildsItsFirstBoardInPlaceAndSavesIt) {
    GAMEDATA::getInstance()->setGameStarted(true);
    layer_ = GameLayer::create();
    scene()->addChild(layer_);
    StarMatrix* m = layer_->getStarMatrix();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getParent(), layer_);
    EXPECT_EQ(m->getPosition(), StarMatrix::boardOrigin());
    EXPECT_EQ(m->getLeftStarNum(), 100);
    EXPECT_EQ(layer_->getPrevStarMatrix(), nullptr);
    if (!m->isMatrixEnded()) {
        EXPECT_EQ(UserData::getData(), BoardBlobs::encodeColors(m->grid()));
    }
    EXPECT_FALSE(UserData::getGameOverFlag());
    frames(3);
    EXPECT_EQ(m->getStar(0, 0)->getPosition(), StarMatrix::getPositionByIndex(0, 0))
        << "the layer drives the glide";
}

TEST_F(GameLayerTest, ResumingRebuildsTheSavedBoard) {
    const Rows rows = bottom({"rGB.......", "RRgPH....."});
    resume(rows, 3, 4000);
    EXPECT_TRUE(boardIs(layer_->getStarMatrix()->grid(), rows));
    EXPECT_EQ(GAMEDATA::getInstance()->getCurLevel(), 3);
    EXPECT_EQ(layer_->getStarMatrix()->getLevelScore(), 4000);
}

TEST_F(GameLayerTest, TheBonusComesOneAndAHalfSecondsAfterTheReportAndThenTheNextLevel) {
    resume(bottom({"RRGBY....."}), 0, 5000);
    StarMatrix* first = layer_->getStarMatrix();
    // The pair brings 20 points. Together with the 80 for four stars in the link tip test this
    // fits 5 * n * n.
    tapCell(9, 0);  // the last pair; G, B and Y are left
    EXPECT_EQ(GAMEDATA::getInstance()->getCurScore(), 5020);
    // The bonus lands on frame 102 after the tap. Checking at 101 and again one frame later
    // catches a bonus that comes too early as well as one that comes too late.
    frames(6 + 95);
    EXPECT_EQ(GAMEDATA::getInstance()->getCurScore(), 5020);
    EXPECT_FALSE(first->isStarGrey(9, 0));
    frames(1);
    EXPECT_EQ(GAMEDATA::getInstance()->getCurScore(), 5020 + 1820);
    EXPECT_TRUE(first->isStarGrey(9, 0));
    EXPECT_EQ(CountedSounds::plays("fly.mp3"), 2);

    // Passed: the next level's board is built with the finished one as its previous board.
    EXPECT_EQ(GAMEDATA::getInstance()->getCurLevel(), 1);
    EXPECT_EQ(layer_->getPrevStarMatrix(), first);
    StarMatrix* next = layer_->getStarMatrix();
    // The finished board is still held as the previous one, so the new board cannot have been
    // given its address.
    ASSERT_NE(next, first);
    // The three stars left over, in column order. They began in columns 2 to 4 and moved to 0 to 2
    // when the pair went, and in those cells of the next board they return as ice.
    const int colours[3] = {StarCode::Green, StarCode::Blue, StarCode::Yellow};
    for (int j = 0; j < 3; ++j) {
        Star* returned = next->getStar(9, j);
        EXPECT_TRUE(returned->isIce());
        EXPECT_EQ(returned->getColor(), colours[j]);
        EXPECT_FALSE(returned->isVisible()) << "hidden while the grey board is shown";
    }
    // Dropping the grey board is what makes the returned stars visible.
    layer_->clearPrevGreyMatrix();
    EXPECT_EQ(layer_->getPrevStarMatrix(), nullptr);
    EXPECT_TRUE(next->getStar(9, 0)->isVisible());
}

TEST_F(GameLayerTest, AResumedBoardWithoutAMoveIsDecidedOnceWithTheBonusOfItsStarsLeft) {
    resume(bottom({"GBY......."}), 0, 5000);
    EXPECT_TRUE(layer_->getStarMatrix()->isMatrixEnded());
    // No tap is needed: the board has no pair when it is resumed, so the end is found without a
    // move.
    frames(97);
    EXPECT_EQ(GAMEDATA::getInstance()->getCurScore(), 5000 + 1820);
    EXPECT_EQ(GAMEDATA::getInstance()->getCurLevel(), 1);
    // Long enough for a second decision, which would show as another bonus, another level or more
    // plays of the sound.
    frames(200);
    EXPECT_EQ(GAMEDATA::getInstance()->getCurScore(), 5000 + 1820);
    EXPECT_EQ(GAMEDATA::getInstance()->getCurLevel(), 1);
    EXPECT_EQ(CountedSounds::plays("fly.mp3"), 2);
}

TEST_F(GameLayerTest, ANoClearLevelEndsTheGame) {
    resume(bottom({"RRGBY....."}), 2, 100);
    GAMEDATA* game = GAMEDATA::getInstance();
    // Differs from the score of 100, so the best score checked below can only come from here.
    game->setHistoryScore(999);
    int overs = 0;
    zv::EventListenerCustom* listener =
        GameEvent::regEvent(GameOver, [&](zv::EventCustom*) { ++overs; });
    // Holds on to the board, which the layer gives up in gameOver(), so that its parent can still
    // be read.
    const zv::RefPtr<StarMatrix> m = layer_->getStarMatrix();
    layer_->gameOver();
    // The listener refers to the local overs, so it must be gone before this test returns.
    GameEvent::unregEvent(listener);
    EXPECT_EQ(layer_->getStarMatrix(), nullptr);
    EXPECT_EQ(m->getParent(), nullptr);
    EXPECT_EQ(UserData::getLevel(), 0);
    EXPECT_TRUE(UserData::getGameOverFlag());
    EXPECT_EQ(UserData::getBestScore(), 999);
    EXPECT_FALSE(game->isGameStared());
    EXPECT_EQ(overs, 1);

    // Nothing is left to save, and the timer and the frame update find no board.
    UserData::setScore(1);
    // The 1 just stored would be overwritten if this saved anything.
    layer_->saveGame();
    EXPECT_EQ(UserData::getScore(), 1);
    // More than the 360 frames after which an idle board shows its hint, so that timer also runs
    // out with no board there.
    frames(400);
}

TEST_F(GameLayerTest, ARestartPlaysTheFirstLevelAgainFromNothingAndSavesNothing) {
    resume(bottom({"RRGBY....."}), 6, 9000);
    GAMEDATA* game = GAMEDATA::getInstance();
    game->setGameStarted(false);  // as after a game over
    StarMatrix* old = layer_->getStarMatrix();
    layer_->onGameRestart();
    EXPECT_EQ(game->getCurLevel(), 0);
    EXPECT_EQ(game->getCurScore(), 0);
    EXPECT_NE(layer_->getStarMatrix(), old);
    EXPECT_EQ(layer_->getStarMatrix()->getLeftStarNum(), 100);
    // A marker: the current score is 0, so a save on leaving the screen would replace the 5.
    UserData::setScore(5);
    layer_->removeFromParent();  // leaving the screen
    layer_ = nullptr;
    EXPECT_EQ(UserData::getScore(), 5);
}

TEST_F(GameLayerTest, SavingWritesTheBoardLevelScoreAndFlagOnlyForAStartedGame) {
    resume(bottom({"RRGBY....."}), 2, 100);
    GAMEDATA* game = GAMEDATA::getInstance();
    game->setCurScore(777);
    UserData::setGameOverFlag(true);
    game->setGameStarted(false);
    layer_->saveGame();
    EXPECT_EQ(UserData::getScore(), 100);
    EXPECT_TRUE(UserData::getGameOverFlag());

    game->setGameStarted(true);
    UserData::setData({});
    layer_->saveGame();
    EXPECT_EQ(UserData::getScore(), 777);
    EXPECT_EQ(UserData::getLevel(), 2);
    EXPECT_FALSE(UserData::getGameOverFlag());
    EXPECT_EQ(UserData::getData(), BoardBlobs::encodeColors(layer_->getStarMatrix()->grid()));

    // Leaving the screen saves too.
    game->setCurScore(888);
    layer_->removeFromParent();
    EXPECT_EQ(UserData::getScore(), 888);
    layer_ = nullptr;
}

TEST_F(GameLayerTest, APowerCutDuringASaveKeepsTheWholeOldSaveOrTheWholeNewOne) {
    resume(bottom({"RRGBY....."}), 2, 100);
    GAMEDATA* game = GAMEDATA::getInstance();
    game->setCurScore(777);
    const UserData::Blob newColours = BoardBlobs::encodeColors(layer_->getStarMatrix()->grid());
    const UserData::Blob oldColours = BoardBlobs::encodeColors(board(bottom({"GG........"})));
    zv::SettingsStore& store = zv::SettingsStore::getInstance();
    const std::string dir = dataDir().path();
    zv::SettingsStore::Options throughVfs;
    throughVfs.vfs = PowerCutVfs::kName;
    PowerCutVfs vfs;
    LogCapture quiet;

    bool completed = false;
    int interrupted = 0;
    for (int64_t cutAt = 0; !completed && cutAt < 200; ++cutAt) {
        SCOPED_TRACE("cut after " + std::to_string(cutAt) + " mutations");
        UserData::setData(oldColours);
        UserData::setLevel(9);
        UserData::setScore(1);
        UserData::setGameOverFlag(true);
        store.close();
        vfs.boot(dir);
        vfs.cutAfter(cutAt);
        store.open(dir, throughVfs);
        layer_->saveGame();
        completed = !vfs.isCut();
        store.close();
        ASSERT_TRUE(vfs.restore());
        ASSERT_TRUE(store.open(dir));
        const bool isNew = UserData::getData() == newColours;
        EXPECT_EQ(UserData::getData(), isNew ? newColours : oldColours);
        EXPECT_EQ(UserData::getLevel(), isNew ? 2 : 9);
        EXPECT_EQ(UserData::getScore(), isNew ? 777 : 1);
        EXPECT_EQ(UserData::getGameOverFlag(), !isNew);
        if (completed) {
            EXPECT_TRUE(isNew);
        } else {
            ++interrupted;
        }
    }
    EXPECT_TRUE(completed);
    EXPECT_GE(interrupted, 3) << "the save was cut at a few points at least";
}

TEST_F(GameLayerTest, TheReliveOfferPlaysTheSoundOfHowCloseTheRecordWas) {
    resume(bottom({"RRGBY....."}), 2, 100);
    GAMEDATA* game = GAMEDATA::getInstance();
    game->setHistoryScore(10000);
    // With a record of 10000, 8000 gets the "relivenow.mp3" sound, while 7999 just below it and
    // 10000, equal to the record, do not. 9000 lies between them but belongs to a boss level,
    // which gets the other sound.
    struct Case {
        int level, score;
        const char* sound;
    } cases[] = {
        {2, 8000, "relivenow.mp3"},
        {2, 7999, "almostlevel.mp3"},
        {2, 10000, "almostlevel.mp3"},
        {4, 9000, "almostlevel.mp3"},  // a boss level
    };
    for (const Case& c : cases) {
        game->setCurLevel(c.level);
        game->setCurScore(c.score);
        game->setRelive(true);
        // The counts add up over the cases and three of them expect the same sound, so only the
        // difference is checked.
        const int before = CountedSounds::plays(c.sound);
        layer_->gotoGameOver();
        EXPECT_EQ(CountedSounds::plays(c.sound) - before, 1) << c.score;
        EXPECT_FALSE(game->isRelive());
    }
}

TEST_F(GameLayerTest, AContinueAfterAVideoRestoresTheLevelsStartingScoreHalfASecondLater) {
    resume(bottom({"RRGBY....."}), 2, 3000);
    GAMEDATA* game = GAMEDATA::getInstance();
    game->setCurScore(4321);
    game->relive();  // the host's callback reaches the layer through the game state
    frames(29);
    EXPECT_EQ(game->getCurScore(), 4321);
    EXPECT_FALSE(game->isRelive());
    frames(1);
    EXPECT_EQ(game->getCurScore(), 3000);
    EXPECT_FALSE(game->isRelive()) << "spent on the continue's board as its level starts";
}

TEST_F(GameLayerTest, TheLevelAfterAContinueGetsTheIceOfTheBoardJustPlayed) {
    // The continued level started with ice everywhere; it ends with two stars left.
    resume(bottom({"R.........", "GB........"}), 2, 9000);
    GAMEDATA* game = GAMEDATA::getInstance();
    game->setRelive(true);  // as a continue's level had it before the flag was cleared
    UserData::setLevelIceData(UserData::Blob(100, 1));
    UserData::setLevelIceColorData(UserData::Blob(100, StarCode::Purple));
    zv::Clock::advance(3);
    const zv::RefPtr<StarMatrix> played = layer_->getStarMatrix();
    played->setGrey();  // 9000 is above the target of level 3: the next level
    StarMatrix* next = layer_->getStarMatrix();
    ASSERT_NE(next, played.get());
    EXPECT_EQ(game->getCurLevel(), 3);
    EXPECT_FALSE(game->isRelive()) << "cleared once the next level has started";
    const BoardGrid grid = next->grid();
    int iced = 0;
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        const GridCell c = GridCell::fromIndex(k);
        if (grid.isIce(c)) ++iced;
    }
    EXPECT_EQ(iced, 3);
    EXPECT_TRUE(grid.isIce(GridCell{8, 0}) && grid.code(GridCell{8, 0}) == StarCode::Red);
    EXPECT_TRUE(grid.isIce(GridCell{9, 0}) && grid.code(GridCell{9, 0}) == StarCode::Green);
    EXPECT_TRUE(grid.isIce(GridCell{9, 1}) && grid.code(GridCell{9, 1}) == StarCode::Blue);
}

TEST_F(GameLayerTest, SixIdleSecondsShowAHint) {
    resume(bottom({"GBYY......", "RRGB......"}), 2, 0);
    StarMatrix* m = layer_->getStarMatrix();
    // Six seconds are 360 frames; one frame earlier there must be no hint yet.
    frames(359);
    EXPECT_TRUE(m->getTipList().empty());
    frames(1);
    EXPECT_EQ(m->getTipList().size(), 2u);
    // Two pairs are equally large, RR in row 9 and YY in row 8. The hint marks the upper one,
    // which starts at (8, 2).
    EXPECT_NE(m->getStar(8, 2)->getActionByTag(Star::kTipEffectTag), nullptr);
}

TEST_F(GameLayerTest, TheLinkTipShowsTheGroupAndItsPointsExceptOnBossLevels) {
    resume(bottom({"RRGBY....."}), 2, 0);
    zv::Sprite* tip = layer_->getLinkTip();
    EXPECT_FALSE(tip->isVisible());
    layer_->showLinkNum(4);
    EXPECT_TRUE(tip->isVisible());
    // The first label holds the number of stars in the group and the second the points it would
    // bring.
    EXPECT_EQ(labelText(tip, 0), "4");
    EXPECT_EQ(labelText(tip, 1), "80");
    layer_->hideLinkNum();
    EXPECT_FALSE(tip->isVisible());
    GAMEDATA::getInstance()->setCurLevel(9);  // level 10
    layer_->showLinkNum(4);
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(GameLayerTest, ThePercentTipShowsAtMultiplesOfFiveAfterAMultipleOfSix) {
    resume(bottom({"RRGBY....."}), 2, 0);
    GAMEDATA* game = GAMEDATA::getInstance();
    zv::Sprite* caption = layer_->getPercentCaption();
    // The steps depend on each other and must stay in order. 4132 shows the tip and uses it up,
    // 4300 is still 5 % and shows nothing, 4984 reaches 6 % and arms it again without showing it,
    // and 8500 shows it at 10 %. The number keeps its last text while hidden, hence "5" in the
    // steps between.
    struct Step {
        int score;
        bool shows;
        const char* number;
    } steps[] = {
        {4131, false, "0"},  // 4 %
        {4132, true, "5"},   // 5 %
        {4300, false, "5"},  // still 5 %: shown once
        {4984, false, "5"},  // 6 %: re-armed
        {8500, true, "10"},  // 10 %
    };
    for (const Step& s : steps) {
        game->setCurScore(s.score);
        layer_->refreshScore();
        EXPECT_EQ(caption->isVisible(), s.shows) << s.score;
        EXPECT_EQ(layer_->getPercentNumber()->getString(), s.number) << s.score;
        // Lets the tip run its course, so that a visible caption in the next step has been shown
        // anew.
        frames(151);  // moved back, waited, hidden
        EXPECT_FALSE(caption->isVisible());
    }
}

// The boss's entrance must not play under a panel: it waits until the level-start panel has
// gone, hidden with its blood bar, and then comes on at once. A board resumed with no move
// left opens no panel (its decision follows at once), so its boss comes on at once too.
TEST_F(GameLayerTest, TheBossComesOnOnlyOnceTheLevelStartPanelHasGone) {
    ASSERT_TRUE(ResourceUtil::loadSheets());
    struct Case {
        const char* name;
        Rows rows;
        bool panel;
    } cases[] = {
        {"a board to play", bottom({"RRGBY.....", "GGBRY....."}), true},
        {"a board with no move left", bottom({"GBY......."}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountedSounds::restart();
        resume(c.rows, 4, 100);  // level 5, the first boss level
        BuyLayer* shop = layer_->getBuyLayer();
        ASSERT_NE(shop, nullptr);
        frames(1);
        GameBossLayerController* boss = layer_->getBossController();
        ASSERT_NE(boss, nullptr);
        ASSERT_NE(boss->getBoss(), nullptr);
        EXPECT_EQ(shop->isStartPanelShown(), c.panel);
        if (c.panel) {
            for (int f = 0; f < 90; ++f) {
                frames(1);
                ASSERT_FALSE(boss->getBoss()->isVisible()) << "frame " << f;
                ASSERT_FALSE(boss->getBloodPlate()->isVisible()) << "frame " << f;
            }
            EXPECT_EQ(CountedSounds::plays("boss_show.mp3"), 0);
            EXPECT_EQ(boss->getDamage(), 0) << "the fight has started all the same";
            zv::Node* start = shop->findDescendantByName("btn_star");
            ASSERT_NE(start, nullptr);
            const zv::Size size = start->getContentSize();
            const zv::Vec2 at =
                start->convertToWorldSpace(zv::Vec2(size.width / 2, size.height / 2));
            zv::EventDispatcher* events = director()->getEventDispatcher();
            events->dispatchTouch(zv::EventDispatcher::TouchPhase::Began, 0, at);
            events->dispatchTouch(zv::EventDispatcher::TouchPhase::Ended, 0, at);
            EXPECT_FALSE(shop->isStartPanelShown());
        }
        frames(1);
        EXPECT_TRUE(boss->getBoss()->isVisible());
        EXPECT_TRUE(boss->getBloodPlate()->isVisible());
        EXPECT_EQ(CountedSounds::plays("boss_show.mp3"), 1);
        EXPECT_TRUE(boss->isEntering());
        frames(60);
        EXPECT_FALSE(boss->isEntering()) << "the whole entrance plays";
        EXPECT_NEAR(boss->getBoss()->getPositionX(), boss->getRestPosition().x, 1e-3);
        layer_->removeFromParent();
        layer_ = nullptr;
        frames(1);
    }
}

// The end-of-level bar says the stars left and the bonus; the largest bonus (2000, for none left)
// ran into the bar's right end. Both groups stay clear of the bar's ends, and on screen.
TEST_F(GameLayerTest, TheRewardBarsWordsStayInsideIt) {
    for (const int left : {0, 3, 9, 15, 100}) {
        if (layer_) layer_->removeFromParent();
        resume(bottom({"GBY......."}), 0, 5000);
        layer_->floatLeftStarMsg(left);  // before the board's own report, which then waits
        zv::Sprite* bar = layer_->getRewardBar();
        const float barWidth = bar->getContentSize().width;
        for (zv::Node* group : bar->getChildren()) {
            float right = group->getPositionX() + group->getContentSize().width;
            for (zv::Node* number : group->getChildren())
                right = std::max(right, group->getPositionX() + number->getPositionX() +
                                            number->getContentSize().width * number->getScaleX());
            EXPECT_GE(group->getPositionX(), 20) << left << " left";
            EXPECT_LE(right, barWidth - 20) << left << " left";
        }
        frames(1);
    }
}

// The light's pass is drawn and shown only while the light crosses the board: away from it,
// the copy of the boards would cost a frame's worth of drawing for nothing.
TEST_F(GameLayerTest, TheLightsPassIsDrawnOnlyWhileTheLightCrossesTheBoard) {
    ReducedMotion::setStored(false);
    auto screen = zv::SdlRenderer::createHeadless(720, 1280);
    ASSERT_TRUE(screen);
    director()->setRenderer(screen.get());
    resume(bottom({"GGRRBBYYPP"}), 3, 100);
    zv::RenderTexture* target = layer_->getLightTarget();
    ASSERT_NE(target, nullptr);
    int crossing = 0, away = 0;
    for (int f = 0; f < 7 * 60; ++f) {  // one whole cycle of the sweep
        frames(1);
        const bool over = layer_->getLightSprite()->getWorldBoundingBox().intersectsRect(
            layer_->getBoardPlate()->getWorldBoundingBox());
        EXPECT_EQ(target->isVisible(), over) << "frame " << f;
        (over ? crossing : away)++;
    }
    EXPECT_GT(crossing, 60) << "the light crosses for about two seconds";
    EXPECT_GT(away, 4 * 60) << "and is away for the rest";
    layer_->removeFromParent();
    layer_ = nullptr;
    frames(1);
    director()->setRenderer(nullptr);
}

// The scenery's picture covers the whole screen at every shape the game runs on: on a short
// phone, fitted to the height alone, it left flat bands of the backdrop at both sides.
TEST_F(GameLayerTest, TheSceneryCoversTheScreenAtEveryShape) {
    const zv::Size shapes[] = {{480, 800},  {720, 1280}, {1080, 2340}, {1440, 3200},
                               {800, 1200}, {768, 1024}, {1280, 720},  {1920, 1080}};
    for (const zv::Size& shape : shapes) {
        director()->setFrameSize(shape.width, shape.height);
        GameUtil::resetScreenClass();
        GameLayer* layer = GameLayer::create();
        ASSERT_NE(layer, nullptr);
        zv::Node* scenery = nullptr;
        for (zv::Node* child : layer->getChildren())
            if (child->getLocalZOrder() == -1) scenery = child;
        ASSERT_NE(scenery, nullptr);
        const zv::Size size = scenery->getContentSize();
        const zv::Vec2 low = scenery->convertToWorldSpace(zv::Vec2(0, 0));
        const zv::Vec2 high = scenery->convertToWorldSpace(zv::Vec2(size.width, size.height));
        const zv::Rect visible = director()->getVisibleRect();
        const std::string at =
            std::to_string(int(shape.width)) + "x" + std::to_string(int(shape.height));
        EXPECT_LE(low.x, visible.getMinX() + 0.01f) << at;
        EXPECT_GE(high.x, visible.getMaxX() - 0.01f) << at;
        EXPECT_LE(low.y, visible.getMinY() + 0.01f) << at;
        EXPECT_GE(high.y, visible.getMaxY() - 0.01f) << at;
        frames(1);
    }
    director()->setFrameSize(720, 1280);
    GameUtil::resetScreenClass();
}

// The light's pass lays a copy of the boards over the stars, for the light to fall on. Drawn at
// any other moment than the boards themselves, the copy showed the numbers flying from a clear
// a second time a step behind, and buried the blinking praise word under its stars. Wherever
// the copy is opaque, it must be exactly the frame drawn without it.
TEST_F(GameLayerTest, TheLightsCopyOfTheBoardsIsTheFrameItIsDrawnIn) {
    ReducedMotion::setStored(false);
    auto screen = zv::SdlRenderer::createHeadless(720, 1280);
    ASSERT_TRUE(screen);
    director()->setRenderer(screen.get());
    resume(bottom({"GGGGGGGGB.", "RRYBRRYBGG", "YBRRYBYRBB"}), 3, 100);
    zv::RenderTexture* target = layer_->getLightTarget();
    ASSERT_NE(target, nullptr);
    // The light stands over the board, its pass drawn in every frame, but adds nothing.
    LightSprite* light = layer_->getLightSprite();
    light->stopAllActions();
    light->setPosition(layer_->getBoardPlate()->getPosition());
    light->setOpacity(0);
    frames(1);
    ASSERT_TRUE(target->isVisible());
    tapCell(7, 0);  // eight greens: a praise word, eight flying values, the points' flight
    int framesOff = 0;
    for (int f = 0; f < 75; ++f) {
        frames(1);
        zv::Image copy, bare;
        ASSERT_TRUE(screen->readPixels(target->getTexture(), &copy));
        // The boards alone, as the layer draws them under everything else it shows.
        std::vector<zv::Node*> hidden;
        for (zv::Node* child : layer_->getChildren()) {
            if (child == layer_->getStarMatrix() || child == layer_->getPrevStarMatrix()) continue;
            if (child->isVisible()) hidden.push_back(child);
            child->setVisible(false);
        }
        director()->drawScene();
        for (zv::Node* child : hidden) child->setVisible(true);
        ASSERT_TRUE(screen->readPixels(nullptr, &bare));
        ASSERT_EQ(copy.width(), bare.width());
        ASSERT_EQ(copy.height(), bare.height());
        int off = 0;
        for (int y = 0; y < copy.height(); ++y)
            for (int x = 0; x < copy.width(); ++x)
                if (copy.colorAt(x, y).a == 255 && copy.pixel(x, y) != bare.pixel(x, y)) ++off;
        if (off > 0) ++framesOff;
    }
    EXPECT_EQ(framesOff, 0) << "frames whose copy differs from the boards drawn";
    layer_->removeFromParent();
    layer_ = nullptr;
    frames(1);
    director()->setRenderer(nullptr);
}

// A boss level's board is stored with its boss's damage; a game resumed there goes on from it,
// and the next save keeps what the fight took since. Other levels store a full boss.
TEST_F(GameLayerTest, AResumedBossFightGoesOnFromTheDamageStoredWithItsBoard) {
    struct Case {
        const char* name;
        int level;
        int stored;
        int resumed;  // the damage the resumed fight starts from
        bool logged;
    } cases[] = {
        {"a full boss", 4, 0, 0, false},
        {"a boss hit twice", 4, 40, 40, false},
        {"a boss one point from its end", 4, 1199, 1199, false},
        {"a negative damage", 4, -5, 0, true},
        {"a level without a boss", 2, 40, 0, false},
    };
    ASSERT_TRUE(ResourceUtil::loadSheets());
    const Rows rows = bottom({"RRGBY.....", "GGBRY....."});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        UserData::setBossDamage(c.stored);
        resume(rows, c.level, 100);
        frames(2);
        GameBossLayerController* boss = layer_->getBossController();
        if (c.level == 4) {
            ASSERT_NE(boss, nullptr);
            EXPECT_EQ(boss->getDamage(), c.resumed);
            EXPECT_FLOAT_EQ(boss->getBloodShare(), LevelRules::bossHealthShare(c.resumed));
            EXPECT_FALSE(boss->bossIsDeath());
        }
        EXPECT_EQ(log.count("stored boss damage"), c.logged ? 1 : 0);
        // Leaving stores the board with what the fight has taken by then.
        if (boss) boss->onAttrackBoss(20);
        layer_->saveGame();
        // A fallen boss's damage is stored as the hit points it had.
        EXPECT_EQ(UserData::getBossDamage(),
                  c.level == 4 ? std::min(c.resumed + 20, LevelRules::kBossHitPoints) : 0);
        EXPECT_EQ(UserData::getData(), BoardBlobs::encodeColors(board(rows)));
        layer_->removeFromParent();
        layer_ = nullptr;
        frames(1);
    }
}

}  // namespace
