/*
 * Plays the tool bar with simulated touches on a real game scene and checks what is armed, spent
 * and cleared. The fixture stores a board, resumes a game from it and keeps the layer and its bar
 * for the helpers. Touches go through the director's event dispatcher: one on an icon arms a tool,
 * and a later one on a star uses it there. Tool counts live in the GAMEDATA singleton and stars on
 * the board, so the tests read both to tell a used tool from one merely disarmed. Frames are run
 * where an effect or an animation needs time.
 */
#include "play/ToolBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rules/BoardBlobs.h"
#include "board/StarMatrix.h"
#include "play/GameLayer.h"
#include "play/GameScene.h"
#include "play/PauseMenu.h"
#include "rewards/BuyLayer.h"
#include "state/GAMEDATA.h"
#include "support/BoardText.h"
#include "support/GameScreenFixture.h"

namespace {

using Rows = std::vector<std::string>;
using Phase = zv::EventDispatcher::TouchPhase;

// Pairs along every row and none down the columns: (0, 0) and (0, 1) are one red pair, and
// every row holds two reds.
Rows pairsInRows() {
    Rows rows;
    // Odd rows are the even ones shifted by one pair, so the colours above and below each other
    // differ in every column: R over G, G over B, B over P, P over Y, Y over R. A tap therefore
    // clears exactly two stars of the 100.
    for (int i = 0; i < 10; ++i) rows.push_back(i % 2 == 0 ? "RRGGBBPPYY" : "GGBBPPYYRR");
    return rows;
}

// The fields stand in the order of the bar's slots, so {2, 5, 0, 13} means 2 bombs, 5 missiles, no
// cross and 13 of the same-colour tool, and arrays in this order can be indexed by slot number.
struct Counts {
    int bomb, missile, cross, sameColor;
};

class ToolBarTest : public GameScreenFixture {
protected:
    // A resumed game on the board drawn by `rows`, with these tools, on screen.
    GameLayer* play(const Rows& rows, Counts tools = {2, 2, 2, 2}) {
        // The board, its ice, the level and the score are stored before the game is initialised
        // and the scene created, so that both find a saved game to resume.
        const BoardGrid grid = board(rows);
        UserData::setData(BoardBlobs::encodeColors(grid));
        UserData::setIceData(BoardBlobs::encodeIce(grid));
        UserData::setLevel(1);
        UserData::setScore(0);
        GAMEDATA* game = GAMEDATA::getInstance();
        game->init(true);
        game->setGameStarted(true);
        game->setGameLoaded(true);
        // Set after init, which could otherwise replace them, and before the scene is created, so
        // that the bar starts with these counts.
        game->setBomb(tools.bomb);
        game->setMissile(tools.missile);
        game->setCross(tools.cross);
        game->setSameColor(tools.sameColor);
        GameScene* scene = GameScene::create();
        game->setGameLoaded(false);
        EXPECT_NE(scene, nullptr);
        director()->pushScene(scene);
        frames(1);
        // These point into the newest scene. A test that calls play again must fetch icons, rings
        // and labels anew.
        layer_ = scene->getGameLayer();
        bar_ = layer_->getToolBar();
        EXPECT_NE(bar_, nullptr);
        // The level starts when its start panel closes.
        layer_->levelTip(false, PowerStarChoice{});
        return layer_;
    }

    StarMatrix* boardNow() const { return layer_->getStarMatrix(); }
    // Star positions are relative to the board, so its origin is added to get the point a touch
    // needs. The row comes first, then the column.
    static zv::Vec2 cell(int i, int j) {
        return StarMatrix::boardOrigin() + StarMatrix::getPositionByIndex(i, j);
    }
    // Takes the height of the row and not of the icon, because an armed icon bounces and may be
    // away from its resting place.
    zv::Vec2 iconAt(ToolBar::Slot slot) const {
        return zv::Vec2(bar_->getIcon(slot)->getPositionX(), bar_->getRowY());
    }
    // Far above the board, on no icon.
    zv::Vec2 offBoard() const { return zv::Vec2(20, director()->getWinSize().height - 20); }

    // Always touch 0, a single finger. The dispatcher is called directly, so a test can read what
    // the touch did without running a frame.
    void touch(Phase phase, zv::Vec2 p) {
        director()->getEventDispatcher()->dispatchTouch(phase, 0, p);
    }
    void tapAt(zv::Vec2 p) {
        touch(Phase::Began, p);
        touch(Phase::Ended, p);
    }
    // Goes through the midpoint, so the bar hears two moves before the release and takes the touch
    // for a drag and not a tap.
    void drag(zv::Vec2 from, zv::Vec2 to) {
        touch(Phase::Began, from);
        touch(Phase::Moved, (from + to) * 0.5f);
        touch(Phase::Moved, to);
        touch(Phase::Ended, to);
    }
    int left() const { return boardNow()->getLeftStarNum(); }
    // A disarmed icon has no running action, so any action at all counts as bouncing.
    bool bouncing(ToolBar::Slot slot) const {
        return bar_->getIcon(slot)->getNumberOfRunningActions() > 0;
    }

    GameLayer* layer_ = nullptr;
    ToolBar* bar_ = nullptr;
};

// From the right edge inwards the order is missile, same colour, bomb, cross, while the arrays
// below follow the slot numbers. If an icon were 80 wide, the step would be 1.5 * 80 + 30 = 150:
// the missile at right, the same-colour tool at right - 150, the bomb at right - 300 and the cross
// at right - 450.
TEST_F(ToolBarTest, TheSlotsLieInARowFromTheRightWithTheirCountsShown) {
    play(pairsInRows(), {2, 5, 0, 13});
    const float w = bar_->getIcon(ToolBar::Bomb)->getContentSize().width;
    const float right = director()->getWinSize().width - 160;
    const float step = 1.5f * w + 30;
    const float expectedX[ToolBar::kSlots] = {right - 2 * step, right, right - 3 * step,
                                              right - step};
    const char* expectedCount[ToolBar::kSlots] = {"2", "5", "0", "13"};
    for (int k = 0; k < ToolBar::kSlots; ++k) {
        const auto slot = static_cast<ToolBar::Slot>(k);
        SCOPED_TRACE(ToolBar::slotName(slot));
        EXPECT_FLOAT_EQ(bar_->getIcon(slot)->getPositionX(), expectedX[k]);
        EXPECT_EQ(bar_->getIcon(slot)->getPosition(), bar_->getPlate(slot)->getPosition());
        EXPECT_FLOAT_EQ(bar_->getIcon(slot)->getPositionY(), bar_->getRowY());
        EXPECT_EQ(bar_->getCountLabel(slot)->getString(), expectedCount[k]);
        EXPECT_EQ(bar_->getCountLabel(slot)->getCharMapFile(), "number_3.png");
        EXPECT_FALSE(bar_->getDragImage(slot)->isVisible());
        EXPECT_EQ(bar_->getDragImage(slot)->getOpacity(), 200);
        // The whole row is on screen, below the board.
        EXPECT_GT(bar_->getRowY() - bar_->getIcon(slot)->getContentSize().height / 2, 0);
        EXPECT_LT(bar_->getRowY(), StarMatrix::boardOrigin().y);
    }
}

// Each row starts a fresh game with 100 stars and two of each tool. The bomb takes 9 stars, the
// cross 1, and the same-colour tool, aimed at a red star, the 20 reds: two in each of ten rows.
TEST_F(ToolBarTest, ATapArmsTheToolAndATapOnAStarUsesItThere) {
    struct Case {
        ToolBar::Slot slot;
        zv::Vec2 target;
        int leftAfter;  // stars on the board half a second later
        Counts countsAfter;
    };
    const Case cases[] = {
        {ToolBar::Bomb, cell(1, 5), 91, {1, 2, 2, 2}},
        {ToolBar::Cross, cell(4, 4), 99, {2, 2, 1, 2}},
        {ToolBar::SameColor, cell(0, 0), 80, {2, 2, 2, 1}},
        // The colour panel opens; its own choice spends the unit, not the tool bar.
        {ToolBar::Missile, cell(4, 4), 100, {2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToolBar::slotName(c.slot));
        play(pairsInRows());
        tapAt(iconAt(c.slot));
        EXPECT_TRUE(bar_->isArmed(c.slot));
        EXPECT_TRUE(bouncing(c.slot));
        EXPECT_EQ(left(), 100) << "arming uses nothing";

        tapAt(c.target);
        // Just over half a second, for the effects that do not finish within the tap.
        frames(31);
        EXPECT_EQ(left(), c.leftAfter);
        GAMEDATA* game = GAMEDATA::getInstance();
        EXPECT_EQ(game->getBomb(), c.countsAfter.bomb);
        EXPECT_EQ(game->getMissile(), c.countsAfter.missile);
        EXPECT_EQ(game->getCross(), c.countsAfter.cross);
        EXPECT_EQ(game->getSameColor(), c.countsAfter.sameColor);
        EXPECT_TRUE(bar_->armedTools().empty());
        EXPECT_FALSE(bouncing(c.slot));
        // The bounce must not leave the icon where it was interrupted: place and scale both return
        // to rest.
        EXPECT_FLOAT_EQ(bar_->getIcon(c.slot)->getPositionY(), bar_->getRowY());
        EXPECT_FLOAT_EQ(bar_->getIcon(c.slot)->getScale(), bar_->getToolScale());
        EXPECT_EQ(boardNow()->getColorPanel()->isVisible(), c.slot == ToolBar::Missile);
        // The count events redraw the labels.
        const int counts[] = {c.countsAfter.bomb, c.countsAfter.missile, c.countsAfter.cross,
                              c.countsAfter.sameColor};
        for (int k = 0; k < ToolBar::kSlots; ++k) {
            EXPECT_EQ(bar_->getCountLabel(static_cast<ToolBar::Slot>(k))->getString(),
                      std::to_string(counts[k]));
        }
    }
}

TEST_F(ToolBarTest, AnArmedToolKeepsAGlowingRingUntilItIsUsedOrDisarmed) {
    // Used on a star, aimed at nothing, or disarmed by the end of the level.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        play(pairsInRows());
        // Fetched after play, since each round has a new bar with its own rings.
        zv::Sprite* ring = bar_->getRing(ToolBar::Cross);
        ASSERT_NE(ring, nullptr);
        EXPECT_FALSE(ring->isVisible());
        tapAt(iconAt(ToolBar::Cross));
        // Three seconds, longer than any pause between two bounces: the ring never leaves,
        // and it glows (its opacity comes and goes) round the plate.
        int lowest = 255, highest = 0;
        // Takes 36 samples, five frames apart. They may miss the exact ends of the glow, so the
        // limits below ask only for a clear swing, under 200 and over 220.
        for (int f = 0; f < 180; f += 5) {
            frames(5);
            EXPECT_TRUE(ring->isVisible()) << "frame " << f;
            lowest = std::min<int>(lowest, ring->getOpacity());
            highest = std::max<int>(highest, ring->getOpacity());
        }
        EXPECT_LT(lowest, 200);
        EXPECT_GT(highest, 220);
        EXPECT_EQ(ring->getPosition(), bar_->getPlate(ToolBar::Cross)->getPosition());
        if (way == 0) tapAt(cell(4, 4));
        if (way == 1) tapAt(offBoard());
        if (way == 2) bar_->disarmAll();
        frames(1);
        EXPECT_FALSE(ring->isVisible());
        // Only the first way reaches a star, so only there does the count fall from 2 to 1.
        EXPECT_EQ(GAMEDATA::getInstance()->getCross(), way == 0 ? 1 : 2);
    }
}

TEST_F(ToolBarTest, AnArmedToolAimedAtNoStarIsDisarmedAndNotSpent) {
    play(bottom({"RRGGBBPPYY"}));
    // The first target is a cell without a star, as only the bottom row is filled. The second is
    // the tool's own icon: tapping it again switches the tool off.
    for (zv::Vec2 target : {cell(0, 0), iconAt(ToolBar::Bomb)}) {
        tapAt(iconAt(ToolBar::Bomb));
        ASSERT_TRUE(bar_->isArmed(ToolBar::Bomb));
        tapAt(target);
        EXPECT_FALSE(bar_->isArmed(ToolBar::Bomb));
        EXPECT_FALSE(bouncing(ToolBar::Bomb));
        EXPECT_EQ(GAMEDATA::getInstance()->getBomb(), 2);
        EXPECT_EQ(left(), 10);
    }
}

TEST_F(ToolBarTest, WithNoToolArmedATapOnAStarClearsItsGroupAndResetsTheIdleCount) {
    play(pairsInRows());
    // Two and a half seconds, of which the idle count shows the 2 whole ones.
    frames(150);
    ASSERT_EQ(layer_->getIdleSeconds(), 2);
    // A tap on a tool's icon is not play.
    tapAt(iconAt(ToolBar::Cross));
    EXPECT_EQ(layer_->getIdleSeconds(), 2);
    tapAt(iconAt(ToolBar::Cross));  // disarms it, off the board
    // The first tap met no armed tool and hit a slot, so the count stayed at 2. The second was
    // taken as aiming the armed cross, and that resets the count even though no star was hit.
    EXPECT_EQ(layer_->getIdleSeconds(), 0);

    // Lets the count grow again, so that the 0 at the end can only come from the tap on the pair.
    frames(150);
    tapAt(cell(0, 0));
    EXPECT_EQ(left(), 98);
    EXPECT_EQ(boardNow()->getStar(0, 0), nullptr);
    EXPECT_EQ(boardNow()->getStar(0, 1), nullptr);
    EXPECT_EQ(layer_->getIdleSeconds(), 0);
}

// The finger moves between press and release, so the release itself uses the tool and no second
// tap is needed.
TEST_F(ToolBarTest, ADraggedToolIsUsedWhereItIsReleased) {
    play(pairsInRows());
    const zv::Vec2 from = iconAt(ToolBar::Cross);
    touch(Phase::Began, from);
    touch(Phase::Moved, cell(4, 4));
    EXPECT_TRUE(bar_->isDragging(ToolBar::Cross));
    EXPECT_TRUE(bar_->getDragImage(ToolBar::Cross)->isVisible());
    // The image is under the finger at once, with no frame run in between.
    EXPECT_EQ(bar_->getDragImage(ToolBar::Cross)->getPosition(), cell(4, 4));
    touch(Phase::Ended, cell(4, 4));

    EXPECT_EQ(left(), 99);
    EXPECT_EQ(GAMEDATA::getInstance()->getCross(), 1);
    EXPECT_FALSE(bar_->isArmed(ToolBar::Cross));
    EXPECT_FALSE(bar_->getDragImage(ToolBar::Cross)->isVisible());
    // The image goes back to its slot, ready for the next drag.
    EXPECT_EQ(bar_->getDragImage(ToolBar::Cross)->getPosition(), from);

    // Released off the board: disarmed, nothing spent.
    drag(from, offBoard());
    EXPECT_FALSE(bar_->isArmed(ToolBar::Cross));
    EXPECT_EQ(GAMEDATA::getInstance()->getCross(), 1);
    EXPECT_EQ(left(), 99);

    // The colour change dragged onto a star opens the panel and spends nothing here.
    drag(iconAt(ToolBar::Missile), cell(2, 2));
    // As with a tap, the missile only opens the panel, so both units are still there.
    EXPECT_TRUE(boardNow()->getColorPanel()->isVisible());
    EXPECT_EQ(GAMEDATA::getInstance()->getMissile(), 2);
}

// The counterpart of the drag: a release without a move before it must not count as a use, or a
// tap could never arm a tool. Only the drag image goes away.
TEST_F(ToolBarTest, AToolArmedByATapStaysArmedWhenItsTouchEnds) {
    play(pairsInRows());
    touch(Phase::Began, iconAt(ToolBar::Bomb));
    EXPECT_TRUE(bar_->getDragImage(ToolBar::Bomb)->isVisible());
    touch(Phase::Ended, iconAt(ToolBar::Bomb));
    EXPECT_TRUE(bar_->isArmed(ToolBar::Bomb));
    EXPECT_FALSE(bar_->getDragImage(ToolBar::Bomb)->isVisible());
    EXPECT_EQ(left(), 100);
}

TEST_F(ToolBarTest, TwoArmedToolsAreUsedOneTapAtATimeInSlotOrder) {
    play(pairsInRows());
    tapAt(iconAt(ToolBar::SameColor));
    tapAt(iconAt(ToolBar::Bomb));
    // The same-colour tool was armed first, yet the bomb is listed first and used first: the slot
    // order decides, not the order of the taps.
    EXPECT_EQ(layer_->armedTools(), (std::vector<std::string>{"bomb", "samecolor"}));

    tapAt(cell(1, 5));
    EXPECT_EQ(left(), 91);
    EXPECT_EQ(layer_->armedTools(), std::vector<std::string>{"samecolor"});
    EXPECT_TRUE(bouncing(ToolBar::SameColor));
    // One tap uses one tool. The other stays armed, still bounces and has spent nothing.
    EXPECT_EQ(GAMEDATA::getInstance()->getSameColor(), 2);

    // Far from the hole the bomb has made, so that the tap still meets a star.
    tapAt(cell(9, 0));
    frames(31);
    EXPECT_TRUE(layer_->armedTools().empty());
    EXPECT_EQ(GAMEDATA::getInstance()->getBomb(), 1);
    EXPECT_EQ(GAMEDATA::getInstance()->getSameColor(), 1);
    EXPECT_LT(left(), 91);
}

// A tool with a count of 0 cannot be armed; its tap opens the shop for that same tool instead.
TEST_F(ToolBarTest, AnEmptyToolOpensTheShopOfferAndArmsNothing) {
    play(pairsInRows(), {2, 2, 2, 0});
    BuyLayer* shop = layer_->getBuyLayer();
    ASSERT_NE(shop, nullptr);
    ASSERT_FALSE(shop->isOnScreen());
    tapAt(iconAt(ToolBar::SameColor));
    EXPECT_TRUE(shop->isOnScreen());
    EXPECT_EQ(shop->getTool(), ToolSameColor);
    EXPECT_FALSE(bar_->isArmed(ToolBar::SameColor));
    EXPECT_FALSE(bouncing(ToolBar::SameColor));
    EXPECT_FALSE(bar_->getDragImage(ToolBar::SameColor)->isVisible());
    // The shop is put away first, so that it does not stand between the next taps and the game.
    shop->moveOffScreen();
    // A count that fell to 0 while armed: disarmed and not tried.
    tapAt(iconAt(ToolBar::Bomb));
    // Both bombs are spent behind the bar's back, after the arming. The bar has to look at the
    // count again when the star is tapped.
    GAMEDATA::getInstance()->useBomb(2);
    tapAt(cell(1, 5));
    EXPECT_FALSE(bar_->isArmed(ToolBar::Bomb));
    EXPECT_EQ(left(), 100);
}

TEST_F(ToolBarTest, AfterTheLevelHasEndedATouchOnlyDisarmsTheTools) {
    play(noPairs());
    ASSERT_TRUE(boardNow()->isMatrixEnded());
    // A tap on a slot arms nothing once the level has ended, as the last lines check, so the tools
    // are armed through the layer's own handlers.
    layer_->onBomb();
    layer_->onCross();
    frames(60);
    // Remembered after a second of waiting, to show that the tap which disarms the tools does not
    // count as play.
    const int idle = layer_->getIdleSeconds();
    tapAt(cell(3, 3));
    EXPECT_TRUE(layer_->armedTools().empty());
    EXPECT_FALSE(bouncing(ToolBar::Bomb));
    EXPECT_FALSE(bouncing(ToolBar::Cross));
    EXPECT_EQ(left(), 100);
    EXPECT_EQ(GAMEDATA::getInstance()->getBomb(), 2);
    EXPECT_EQ(layer_->getIdleSeconds(), idle);
    // Not even a slot is tapped.
    tapAt(iconAt(ToolBar::Cross));
    EXPECT_FALSE(bar_->isArmed(ToolBar::Cross));
}

// The cross is armed before the menu opens. A tap on a star would use it, a drag would move its
// image and a tap on the bomb would arm a second tool; none of these may happen.
TEST_F(ToolBarTest, WhileThePauseMenuIsOpenTouchesChangeNothing) {
    play(pairsInRows());
    tapAt(iconAt(ToolBar::Cross));
    layer_->getPauseMenu()->enter();
    frames(1);
    tapAt(cell(0, 0));
    drag(iconAt(ToolBar::Cross), cell(4, 4));
    tapAt(iconAt(ToolBar::Bomb));
    EXPECT_EQ(left(), 100);
    EXPECT_EQ(layer_->armedTools(), std::vector<std::string>{"cross"});
    EXPECT_EQ(GAMEDATA::getInstance()->getCross(), 2);
    EXPECT_FALSE(bar_->getDragImage(ToolBar::Cross)->isVisible());
}

TEST_F(ToolBarTest, AnInterruptedDragLeavesNoToolImageBehind) {
    play(pairsInRows());
    touch(Phase::Began, iconAt(ToolBar::Cross));
    touch(Phase::Moved, cell(4, 4));
    // The finger is over a star when the touch is cancelled, yet the tool is not used: only a real
    // release does that.
    touch(Phase::Cancelled, cell(4, 4));
    EXPECT_FALSE(bar_->getDragImage(ToolBar::Cross)->isVisible());
    EXPECT_FALSE(bar_->isDragging(ToolBar::Cross));
    EXPECT_EQ(left(), 100);
    // Still armed, as after a tap: the next tap on a star uses it, and its image stays away.
    tapAt(cell(4, 4));
    EXPECT_EQ(left(), 99);
    EXPECT_FALSE(bar_->getDragImage(ToolBar::Cross)->isVisible());
}

TEST_F(ToolBarTest, ALayerOffScreenHearsNoTouch) {
    play(pairsInRows());
    // The game scene stays on the stack below the new one, so its layer and board still exist and
    // can be read. The frame makes the new scene the running one before the tap.
    director()->pushScene(zv::Scene::create());
    frames(1);
    tapAt(cell(0, 0));
    EXPECT_EQ(left(), 100);
}

}  // namespace
